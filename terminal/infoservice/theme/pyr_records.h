#pragma once

#include "infoservice/export.h"

#include "foundation/markets/stock_code.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The theme and viewpoint service that the quote server relays: its 36-byte requests (0x0F02) and the records of its
// answers.
KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

/// The sub-functions of the service.
enum class PyrFunction : std::uint16_t {
    NoData = 256, ///< answer only: the sub-function that has no data
    Themes = 769,
    AffectedStocks = 770,
    Background = 771,
    Tracking = 772,
    Article = 773,
    Viewpoints = 774,
};

/// The request of the service: a request head of type 0x0F02 without a stock, two 8-byte units behind it that name
/// the sub-function and the item.
struct PyrRequest {
    static constexpr int kSize = 36;
    PyrFunction function{};
    std::uint8_t requestId = 0;
    std::uint32_t owner = 0; ///< the answers come back to it
    std::int32_t item = 0;   ///< the theme's id (770-772) or the article's (773)

    QByteArray Write() const;
};
/// A request of the sub-function; the item id is the theme's (770-772) or the article's (773).
QByteArray BuildPyrRequest(PyrFunction function, std::uint8_t requestId, std::uint32_t owner, std::int32_t item = 0);

struct ThemeRecord {
    static constexpr int kSize = 112;
    std::int32_t time = 0; ///< HHMMSS
    std::int32_t id = 0;
    QString title{};
    float percent1 = 0;
    float percent2 = 0;
    float percent3 = 0;
    std::int32_t count = 0;
    std::int32_t count2 = 0;
};

struct TrackingRecord {
    static constexpr int kSize = 164;
    std::int32_t date = 0; ///< YYYYMMDD
    std::int32_t articleId = 0;
    QString title{};
};

struct ViewpointRecord {
    static constexpr int kSize = 139;
    std::int32_t number = 0; ///< the code as a number
    std::int32_t date = 0;
    QString text1{};
    QString text2{};
    QString text3{};
    float value1 = 0;
    float rangeLow = 0;
    float rangeHigh = 0;
    float attention = 0;
    std::uint8_t mark1 = 0;
    std::uint8_t rangeMark = 0;
    std::uint8_t mark3 = 0;
    QString description{};
    std::uint8_t colourClass = 0;
    std::uint8_t sign3 = 0;

    /// The code of the number's last six decimal digits, zero-padded.
    QString Code() const;
};

/// One answer of the service, parsed as far as its sub-function says; every walk is bounded by the answer's length
/// and every text by its field.
struct PyrAnswer {
    PyrFunction function{};
    std::uint16_t noDataFunction = 0; ///< of a 256 answer
    std::vector<ThemeRecord> themes{};
    std::vector<StockCode> stocks{};
    std::vector<TrackingRecord> tracking{};
    std::vector<ViewpointRecord> viewpoints{};
    std::optional<QString> text{}; ///< background (771) or article (773), when the answer has one
};
std::optional<PyrAnswer> ParsePyrAnswer(QByteArrayView answer);

/// The answers as the sample server writes them.
QByteArray BuildPyrAnswer(const QByteArray& requestHead16, PyrFunction function, const QByteArray& body);
QByteArray WriteThemeRecord(const ThemeRecord& record);
QByteArray WriteTrackingRecord(const TrackingRecord& record);
QByteArray WriteViewpointRecord(const ViewpointRecord& record);

/// The cells of a theme row: time, title, the three percentages and the two counts.
QStringList ThemeCells(const ThemeRecord& record);
/// The cells of a viewpoint row that its record gives: date, the three texts, attention, value and range.
struct ViewpointCells {
    QString date, text1, text2, attention, text3, value1, range;
};
ViewpointCells FormatViewpointCells(const ViewpointRecord& record);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
