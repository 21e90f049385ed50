#pragma once

#include "datastore/export.h"

#include "comm/request_type.h"
#include "datastore/info/info_records.h"

#include <optional>

// Information requests, and the local copies of their answers. Main thread only.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// What a request of the information family asks for.
struct InfoQuery {
    RequestType type = RequestType::None; ///< 0x0501-0x0504 or 0x0507
    quint8 requestId = 0;
    quint32 owner = 0;
    StockCode stock{};
    InfoProviderEntry provider{};          ///< for 0x0504, `keyFormat` is the path itself
    std::optional<InfoTitleRecord> item{}; ///< from 0x0503 on
    bool withoutPath = false;              ///< 0x0502: asked with an empty path where the provider names none
};

/// The request 0x0505 for one information file (436 bytes): the head, an information body that names the file's full
/// path and its download state, and 16 zero bytes.
struct InfoFileRequest {
    static constexpr int kSize = 436;

    quint8 requestId = 0;
    std::array<quint32, 4> state{};
    QString path{};

    QByteArray Write() const;
};

/// The request packet; empty when the provider has no path for it.
QByteArray GetInfoFilePath(const InfoQuery& query);
/// The request 0x0505 for one file, with what was noted at its last download unless `skipState`.
QByteArray LoadDownloadConfig(const QString& path, quint8 requestId, bool skipState = false, quint32 firstWord = 0);

/// The titles of an answer that lists information of that kind; none for any other packet.
std::vector<InfoTitleRecord> GetStockInfoItems(InfoKind kind, QByteArrayView answer);
/// The same, but none when the answer is no list of that kind; an empty list is a list.
std::optional<std::vector<InfoTitleRecord>> ReadStockInfoItems(InfoKind kind, QByteArrayView answer);

struct InfoDateGroup {
    qint32 date = 0;
    std::vector<InfoTitleRecord> items{};
};
/// A new group begins wherever the date changes. Undated items are left out, and long titles cut.
std::vector<InfoDateGroup> GroupInfoItemsByDate(std::span<const InfoTitleRecord> items);

/// Takes the lines of a report-information answer: the codes that the grids mark with "*".
bool LoadReportInfoSet(QByteArrayView text);
bool IsInReportInfoSet(const QString& code);

std::optional<QByteArray> ReadInfoFile(RequestType type, const StockCode& stock, const InfoRequest& request);
/// The path of the stored file; empty when the answer is refused or not meant to be kept.
QString SaveInfoFile(RequestType type, const StockCode& stock, const InfoAnswer& answer);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
