#pragma once

#include "foundation/export.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ByteReader;
class ByteWriter;

/// One financial statement of one stock.
struct StatementRecord {
    static constexpr int kSize = 486;

    QString code{};
    std::uint32_t reportDate = 0;
    std::int32_t updateStamp = 0;
    std::array<float, 118> figures{};

    /// Whether every figure is all but zero.
    bool IsEmpty() const;
    static StatementRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};

/// The stock's statement file; the folder for an empty code, nothing for a code that is no file name.
QString GetStatementFilePath(const QString& code = {});

/// Installs the history of financial statements, one file for each stock. Meant for a worker thread.
class FinanceStatmentFile {
public:
    using Progress = std::function<void(qint64 doneBytes, qint64 totalBytes)>;

    struct Result {
        QString text{}; ///< for the user
        int installed = 0;
        bool complete = false;
    };

    /// Adds records to the files that are there; false when one could not be written.
    static bool InstallRecords(std::span<const StatementRecord> records);
    /// Replaces all statements by those of a package. The old ones go only once the new ones are
    /// in place; after a stop, only the stocks installed so far are replaced.
    static Result InstallPackage(const QString& path, const Progress& progress = {}, std::stop_token stop = {});
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
