/*
 * Answers a screening request by testing the day's figures of the market's stocks against a table
 * of named conditions. BuildScreeningAnswer reads the name from the packet, looks it up in
 * Conditions, has FiguresOf work out the figures of a stock and writes the codes that pass.
 * ScreeningConditionNames reads the same table, so a condition added there is both listed and
 * answered. No result is kept between requests.
 */
#include "tools/quotesim/screening_answers.h"

#include "comm/records/packet_body.h"
#include "platform/gbk.h"

#include <functional>

namespace kav {
namespace {

constexpr int kNameOffset = 24;
constexpr int kNameWidth = 32;
constexpr int kLengthOffset = 48;

/// The change of the day so far in per cent, and the volume against that of a usual day at this time.
struct DayFigures {
    double change = 0;
    double volumeRatio = 0;
    int open = 0;
    int last = 0;
};

// The change stays 0 without a previous close or a last price, so such a stock meets no condition
// on the change. From 10000 to 10350 it is 3.5, which passes the limit of 3 but not that of 5.
DayFigures FiguresOf(const TradingDay& day)
{
    const KLineRecord& bar = day.DayBar();
    DayFigures figures{.open = bar.open, .last = bar.close};
    if (day.PrevClose() > 0 && bar.close > 0)
        figures.change = 100.0 * (bar.close - day.PrevClose()) / day.PrevClose();
    const auto [turnover, ratio] =
        TurnoverAndVolumeRatio(day.Stock(), double(bar.volume) * 100, std::max<int>(day.LastOrderBook().minute, 0));
    // The ratio comes in thousandths: 1800 becomes 1.8, above the limit of 1.5.
    figures.volumeRatio = ratio / 1000.0;
    return figures;
}

struct Condition {
    const char* name;
    std::function<bool(const DayFigures&)> meets;
};

const std::vector<Condition>& Conditions()
{
    static const std::vector<Condition> conditions = {
        {"涨幅大于3%", [](const DayFigures& f) { return f.change > 3; }},
        {"涨幅大于5%", [](const DayFigures& f) { return f.change > 5; }},
        {"放量上涨", [](const DayFigures& f) { return f.change > 0 && f.volumeRatio > 1.5; }},
        {"高开高走", [](const DayFigures& f) { return f.last > f.open && f.change > 1; }},
        {"跌幅大于3%", [](const DayFigures& f) { return f.change < -3; }},
        {"跌破开盘价", [](const DayFigures& f) { return f.last > 0 && f.last < f.open; }},
        {"系统股票池", [](const DayFigures& f) { return f.change > 2; }},
    };
    return conditions;
}

} // namespace

QStringList ScreeningConditionNames()
{
    QStringList names;
    for (const Condition& condition : Conditions())
        names << condition.name;
    return names;
}

QByteArray BuildScreeningAnswer(const LiveMarket& market, const RequestHead& head, QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kNameOffset);
    QByteArray raw = in.Bytes(std::min<qsizetype>(kNameWidth, in.Remaining())).toByteArray();
    if (const qsizetype end = raw.indexOf('\0'); end >= 0)
        raw.truncate(end);
    const QString name = FromGbk(raw);
    std::vector<StockCode> stocks;
    for (const Condition& condition : Conditions()) {
        if (name != condition.name)
            continue;
        for (const StockCode& code : market.Codes()) {
            const TradingDay* day = market.Today(code);
            if (day && !code.IsIndex() && !day->IsSuspended() && condition.meets(FiguresOf(*day)))
                stocks.push_back(code);
        }
    }
    ByteWriter out = BeginPacket(head);
    out.PadTo(kLengthOffset);
    // The length counts the four bytes of the stock count as well as the codes, so an unknown
    // condition gives length 4 and count 0.
    out.U32(quint32(4 + stocks.size() * StockCode::kSize)).U32(quint32(stocks.size()));
    for (const StockCode& code : stocks)
        code.Write(out);
    return out.Take();
}

} // namespace kav
