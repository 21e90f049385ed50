/*
 * Translates an integer code into a KeyOp for the free function of the same name and returns its
 * success as 1 or 0. The `kav::` prefix is needed, because an unqualified name would find this
 * member first.
 */
#include "drawbase/settings/public_data.h"

#include "foundation/blocks/profile_files.h"

namespace kav {

int CPublicData::ProfileKeyOp(const QString& key, const QString& section, const QString& file, int code,
                              const QString& newKey, const QString& secondFile)
{
    const QString path = file.isEmpty() ? secondFile : file;
    switch (code) {
    case int(KeyOp::Add):
    case int(KeyOp::RemoveEverywhere):
    case int(KeyOp::Remove):
    case int(KeyOp::Rename): return kav::ProfileKeyOp(key, section, path, KeyOp(code), newKey) ? 1 : 0;
    default:
        // Any other code only makes sure that the file exists.
        return kav::ProfileKeyOp({}, section, path, KeyOp::Add) ? 1 : 0;
    }
}

} // namespace kav
