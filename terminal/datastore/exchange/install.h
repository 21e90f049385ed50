#pragma once

#include "datastore/export.h"

#include "datastore/exchange/dfx_builder.h"

#include <variant>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// A ".dad" or ".dfx" file, a zip archive of such files, or a folder of ".day" files.
struct DayDataPackage {
    QString path{};
};

struct StatementPackage {
    QString path{};
};

using DataJob = std::variant<DayDataPackage, StatementPackage, DfxBuildParams>;

/// Installs a package into the local files, where it adds to the history that is there, or exports them. Meant for a
/// worker thread. The result is the report for the user, which also tells of every failure.
QString InstallDataPackage(const DataJob& job, const TransferProgress& progress = {}, std::stop_token stop = {});

bool IsZipFile(const QString& path);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
