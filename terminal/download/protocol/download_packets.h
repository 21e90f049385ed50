#pragma once

#include "download/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <variant>
#include <vector>

// The data download of the quote server (request type 0x0403): the requests that ask for it and the answers that
// bring it, one for each stock or file and one at the end of a run.
KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

/// The operation word of a download request and of its answers (offset 20 of a request, 16 of an answer).
enum class DownloadOperation : std::uint16_t {
    None = 0,
    Download = 1,   ///< K-lines, which replace the local file
    Modify = 2,     ///< bars changed on the server
    TodayFiles = 4, ///< the day's whole market files
    Merge = 8,      ///< K-lines, which are merged into the local file
    Delete = 16,    ///< deleted on the server
    List = 128,     ///< the markets that can be downloaded
    EndOfRun = 0x1000,
};

/// The period word of a download request and of its answers.
enum class DownloadPeriod : std::uint32_t {
    None = 0,
    Day = 16,
    Minute5 = 48,
    Minute1 = 192,
    HistoryTrend = 772,
};

/// Bits of byte 38 of a download request.
enum DownloadFlag : std::uint8_t {
    kDownloadNoToday = 0x01, ///< "不补充当日数据"
    kDownloadAlwaysSet = 0x02,
};

/// A start or end of "from the beginning" and "to the end".
inline constexpr std::uint32_t kWholeRange = 0xFFFFFFFF;

/// (year - 1990) * 100000000 + month * 1000000 + day * 10000 + hour * 100 + minute; fits 1990 to 2032.
std::uint32_t TimeToMinuteTime(const QDateTime& time);
/// The number of a date at 00:00; add 2400 for the end of that day.
std::uint32_t DayStartMinuteTime(const QDate& date);

/// One item of a download: a whole market (its type and six zeros) or one stock.
struct DownloadItem {
    StockCode code{};

    static DownloadItem Market(MarketType type) { return {StockCode(type, "")}; }
    /// The third byte of the eight, the first of the code, tells them apart.
    bool IsMarket() const { return code.IsEmpty(); }
};

/// The head fields of the requests.
struct DataDownloadRequest {
    quint32 owner = 0;
    DownloadOperation operation = DownloadOperation::Download;
    DownloadPeriod period = DownloadPeriod::Day;
    std::uint32_t start = kWholeRange;
    std::uint32_t end = kWholeRange;
    bool noToday = true;
    std::vector<DownloadItem> items{};
};

/// 62 bytes: the list of downloadable markets.
QByteArray BuildDownloadListRequest(quint32 owner);
/// 62 + 8 n bytes: download, today's files or delete.
QByteArray BuildDownloadRequest(const DataDownloadRequest& request);
/// 325 + 40 m bytes: the bars of one stock to be changed on the server.
QByteArray BuildModifyRequest(quint32 owner, DownloadPeriod period, const StockCode& stock,
                              std::span<const KLineRecord> bars);

struct DownloadMarket {
    MarketType type = 0;
    QString name{};
};

struct KLineDownload {
    DownloadOperation operation = DownloadOperation::Download;
    StockCode stock{};
    DownloadPeriod period = DownloadPeriod::None;
    /// 40-byte file records, as they go into the file.
    QByteArrayView data{};
    /// The answer ended before the length that it gives: `data` holds what came.
    bool cutShort = false;
};

struct TodayFile {
    /// A plain file name: a name with a folder in it, or that is not terminated in its field, is no answer.
    QString name{};
    QByteArrayView data{};
};

struct ServerDeleted {
    StockCode stock{};
};

struct EndOfRun {};

struct MarketList {
    std::vector<DownloadMarket> markets{};
};

/// Some other operation word, which is ignored.
struct UnknownDownload {};

using DownloadAnswer = std::variant<MarketList, KLineDownload, TodayFile, ServerDeleted, EndOfRun, UnknownDownload>;

/// An answer of type 0x0403 after unpacking; nothing when it is shorter than its counts and lengths say, or names a
/// file or a code that cannot be a file name. The views point into `answer`.
std::optional<DownloadAnswer> ParseDownloadAnswer(QByteArrayView answer);

/// 0x0104: the notice text; nothing for a notice that is empty or longer than the packet.
std::optional<QString> ParseNoticeAnswer(QByteArrayView answer);

/// A code that can name a file: its text passes the name check and is terminated within its six bytes.
bool IsPlainCode(const StockCode& code);

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
