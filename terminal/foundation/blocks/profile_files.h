#pragma once

#include "foundation/export.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Ini files read and written as a pair: each operation is applied to the first file and then to the
// second, so that a caller can merge two files or let the second override the first. A file that is
// not named or does not exist is passed over; when neither is named, the main settings file is used.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The key names of `section`, first file first; a name that both files hold is listed twice. A section
/// without any key gives its raw lines instead.
QStringList ReadProfileSection(const QString& section, const QString& first = {}, const QString& second = {});

/// The same, appended to `names`; a null section lists the section names. True when the first file of the pair
/// exists and is not empty: a first file of 0 bytes still lets the second be read.
bool ReadProfileSection(const QString& section, QStringList& names, const QString& first = {},
                        const QString& second = {});

/// The section names of the pair, first file first.
QStringList ReadProfileSectionNames(const QString& first = {}, const QString& second = {});

/// The non-empty value of the key, cut to 127 bytes; the second file's value wins.
std::optional<QString> ReadProfileStringEx(const QString& section, const QString& key, const QString& first = {},
                                           const QString& second = {});

/// Writes the value into each file of the pair that exists; it creates none. Without a value the key
/// is removed, and with an empty key the whole section. False when nothing was written.
bool WriteProfileStringEx(const QString& section, const QString& key, const std::optional<QString>& value,
                          const QString& first = {}, const QString& second = {});

/// The ";"-separated integers under a key of the main settings file; a piece that is no number gives 0.
std::vector<int> ReadProfileIntList(const QString& section, const QString& key);

/// The integer under a key (0 when the key is absent), or nothing when the file does not exist.
std::optional<int> ReadProfileInt(const QString& section, const QString& key, const QString& file = {});

enum class KeyOp {
    Add = 2,              ///< write the key with an empty value into the section
    RemoveEverywhere = 3, ///< remove the key from every section
    Remove = 4,           ///< remove the key from the section
    Rename = 6,           ///< in every section that holds the key, replace it by `newKey` with an empty value
};

/// Maintains one key of a file whose keys are a list of names. A missing file is created first; without a key
/// nothing more is done.
bool ProfileKeyOp(const QString& key, const QString& section, const QString& file, KeyOp op,
                  const QString& newKey = {});

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
