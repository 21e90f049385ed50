/*
 * Answers the theme requests of the terminal from a fixed list of themes and the stocks of the
 * live market. BuildThemeAnswer reads the function and the item from the packet and passes them to
 * the helper for that function, which fills a body for Answer to put behind the head. The ids link
 * the functions: the theme list gives out theme ids, tracking turns these into article ids, and an
 * article id leads back to its theme. An id outside the list gets the NoData answer.
 */
#include "tools/quotesim/theme_answers.h"

#include "comm/records/packet_body.h"
#include "foundation/codes/code_table.h"
#include "platform/gbk.h"

namespace kav {
namespace {

constexpr quint16 kNoData = 256;
constexpr quint16 kThemes = 769;
constexpr quint16 kAffected = 770;
constexpr quint16 kBackground = 771;
constexpr quint16 kTracking = 772;
constexpr quint16 kArticle = 773;
constexpr quint16 kViewpoints = 774;
constexpr int kFunctionOffset = 24;
constexpr int kItemOffset = 28;

struct Theme {
    const char* title;
    const char* background;
    int firstStock; ///< the theme's stocks are every third from here
};

constexpr Theme kThemeList[] = {
    {"新能源汽车产业链", "政策支持下新能源汽车销量持续增长, 上游材料与整车环节受益。", 0},
    {"数字经济与算力", "算力需求提升, 数据中心与服务器相关公司订单增加。", 1},
    {"消费复苏", "节假日消费数据回暖, 食品饮料与旅游板块走强。", 2},
    {"高端制造", "设备更新政策推动高端装备需求。", 0},
    {"银行估值修复", "银行板块分红率较高, 估值处于低位。", 1},
};

// Writes exactly the given width. The text may take one byte less, so at least one zero ends it:
// 19 bytes at most in a field of 20.
void WriteField(ByteWriter& out, const QString& text, int width)
{
    const QByteArray bytes = ToGbk(text, width - 1);
    out.Bytes(bytes).Zeros(width - int(bytes.size()));
}

// Keeps stocks that have a trading day and a named record, on exchanges up to 0x1200: market type
// 0x1201 is in, 0x1301 is out. Callers may therefore use the record without testing it again.
std::vector<StockCode> SharesOf(const LiveMarket& market)
{
    std::vector<StockCode> shares;
    for (const StockCode& code : market.Codes()) {
        if (!code.IsIndex() && market.Today(code) && GetStockRecord(code) && !GetStockRecord(code)->name.isEmpty() &&
            (code.marketType & 0xFF00) <= 0x1200)
            shares.push_back(code);
    }
    return shares;
}

std::vector<StockCode> StocksOfTheme(const LiveMarket& market, int theme)
{
    std::vector<StockCode> shares = SharesOf(market);
    std::vector<StockCode> stocks;
    // The theme's own number is added to its first stock. Theme 1 starts at 1 + 1 = 2 and takes
    // shares 2, 5, 8 and so on to 23, eight at most; a short market gives fewer or none.
    for (std::size_t i = std::size_t(kThemeList[theme].firstStock) + std::size_t(theme);
         i < shares.size() && stocks.size() < 8; i += 3)
        stocks.push_back(shares[i]);
    return stocks;
}

// A stock without a trading day or a previous close counts as unchanged.
double ChangeOf(const LiveMarket& market, const StockCode& code)
{
    const TradingDay* day = market.Today(code);
    return day && day->PrevClose() > 0 ? 100.0 * (day->DayBar().close - day->PrevClose()) / day->PrevClose() : 0;
}

QByteArray Answer(const RequestHead& head, quint16 function, const ByteWriter& body)
{
    ByteWriter out = BeginPacket(head);
    // The function number stands at byte 20 and the body follows directly at 22.
    out.PadTo(20).U16(function).Bytes(body.Data());
    return out.Take();
}

// The body repeats the function that was asked for, since the function field itself holds kNoData.
QByteArray NoData(const RequestHead& head, quint16 function)
{
    ByteWriter body;
    body.U16(function);
    return Answer(head, kNoData, body);
}

QByteArray Themes(const LiveMarket& market, const RequestHead& head)
{
    ByteWriter body;
    body.U16(quint16(std::size(kThemeList)));
    for (int i = 0; i < int(std::size(kThemeList)); ++i) {
        const std::vector<StockCode> stocks = StocksOfTheme(market, i);
        double sum = 0;
        // A theme without stocks would leave this at -100, so zeros are written for it below,
        // which also avoids dividing by no stocks.
        double best = -100;
        int rising = 0;
        for (const StockCode& code : stocks) {
            const double change = ChangeOf(market, code);
            sum += change;
            best = std::max(best, change);
            rising += change > 0;
        }
        const double average = stocks.empty() ? 0 : sum / double(stocks.size());
        // Found ten minutes apart from 09:30, as HHMMSS.
        const int minutes = 9 * 60 + 30 + i * 10;
        // For the fourth theme 570 + 30 = 600 minutes give 100000, which is 10:00:00; its id is
        // 1004.
        body.I32(minutes / 60 * 10000 + minutes % 60 * 100).I32(1001 + i);
        WriteField(body, QString::fromUtf8(kThemeList[i].title), 84);
        body.F32(float(average)).F32(stocks.empty() ? 0.f : float(best));
        body.F32(stocks.empty() ? 0.f : float(100.0 * rising / double(stocks.size())));
        body.I32(int(stocks.size())).I32(i == 0 ? 0 : 10 * i + 3);
    }
    return Answer(head, kThemes, body);
}

// The five themes have the ids 1001 to 1005, which become 0 to 4; other ids give nothing.
std::optional<int> ThemeIndex(std::int32_t id)
{
    const int index = id - 1001;
    return index >= 0 && index < int(std::size(kThemeList)) ? std::optional(index) : std::nullopt;
}

QByteArray Text(const RequestHead& head, quint16 function, const QString& text)
{
    ByteWriter body;
    const QByteArray bytes = ToGbk(text);
    // The length leaves out the zero byte that ends the text.
    body.I32(int(bytes.size())).Bytes(bytes).U8(0);
    return Answer(head, function, body);
}

QByteArray Viewpoints(const LiveMarket& market, const RequestHead& head)
{
    static const char* const kRatings[] = {"买入", "增持", "中性"};
    static const char* const kHouses[] = {"样本证券研究所", "示例投资顾问", "模拟财经"};
    std::vector<StockCode> shares = SharesOf(market);
    if (shares.size() > 12)
        shares.resize(12);
    ByteWriter body;
    body.U16(quint16(shares.size()));
    for (int i = 0; i < int(shares.size()); ++i) {
        // SharesOf has already dropped codes without a record, so the pointer is not null.
        const StockRecord* stock = GetStockRecord(shares[i]);
        // Prices are in thousandths: 12340 becomes 12.34, from which the three prices below are
        // taken as factors.
        const double close = stock->prevClose / 1000.0;
        body.I32(shares[i].GetTrimmedCode().toInt()).I32(20240100 + 1 + i % 28);
        WriteField(body, QString::fromUtf8(kRatings[i % 3]), 20);
        WriteField(body, QString::fromUtf8(kHouses[i % 3]), 20);
        WriteField(body, QString::number(5 + i % 7) + "%", 20);
        body.F32(float(close * 1.1)).F32(float(close * 0.95)).F32(float(close * 1.2)).F32(float(100 + 37 * i));
        body.U8(i % 2 ? 1 : 255).U8(1).U8(i % 3 ? 1 : 255);
        WriteField(body, QString::fromUtf8("业绩稳定增长, 估值合理"), 49);
        body.U8(0).U8(quint8(1 + i % 3)).U8(i % 2 ? 1 : 255);
    }
    return Answer(head, kViewpoints, body);
}

} // namespace

bool IsThemeFunction(quint16 function)
{
    // One range check is enough because the function numbers run from 769 to 774 without a gap.
    return function >= kThemes && function <= kViewpoints;
}

QByteArray BuildThemeAnswer(const LiveMarket& market, const RequestHead& head, QByteArrayView packet)
{
    ByteReader in(packet);
    const quint16 function = in.At(kFunctionOffset).U16();
    const std::int32_t item = in.At(kItemOffset).I32();
    // The theme list and the viewpoints don't depend on an item, so they are answered before it is
    // looked at.
    if (function == kThemes)
        return Themes(market, head);
    if (function == kViewpoints)
        return Viewpoints(market, head);
    if (function == kArticle) {
        // An article id is the theme id with one more digit: 10021 / 10 gives 1002, the second
        // theme. This has to come before the lookup below, which takes the item as a plain theme
        // id.
        const std::optional<int> theme = ThemeIndex(item / 10);
        if (!theme)
            return NoData(head, kArticle);
        return Text(head, kArticle,
                    QString::fromUtf8(kThemeList[*theme].title) + "\n\n" +
                        QString::fromUtf8(kThemeList[*theme].background) + "\n本文为样本行情服务的示例文章。");
    }
    const std::optional<int> theme = ThemeIndex(item);
    if (!theme)
        return NoData(head, function);
    switch (function) {
    case kAffected: {
        const std::vector<StockCode> stocks = StocksOfTheme(market, *theme);
        ByteWriter body;
        body.U16(quint16(stocks.size()));
        for (const StockCode& code : stocks)
            code.Write(body);
        return Answer(head, kAffected, body);
    }
    case kBackground: return Text(head, kBackground, QString::fromUtf8(kThemeList[*theme].background));
    case kTracking: {
        ByteWriter body;
        body.U16(3);
        for (int i = 0; i < 3; ++i) {
            // Three entries, newest first, from 20240105 down to 20240103. The second theme's
            // articles get the ids 10020 to 10022, which the article branch above divides by ten
            // again.
            body.Zeros(6).I32(20240105 - i).I32((1001 + *theme) * 10 + i);
            WriteField(body, QString::fromUtf8(kThemeList[*theme].title) + QString(" 跟踪%1").arg(i + 1), 150);
        }
        return Answer(head, kTracking, body);
    }
    default: return NoData(head, function);
    }
}

} // namespace kav
