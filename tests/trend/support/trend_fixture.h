/*
 * Builds made-up quotes and minute series, and gives the trend tests a fixture that drives a chart
 * page. Show opens a stock and starts a request cycle, whose packets the page's spy keeps; Heads
 * and Types read them back. AnswerMinutes builds answers from those heads and sends them through
 * Deliver, as Push does with real-time entries, so a request cycle has to run before AnswerMinutes
 * finds anything to answer.
 */
#pragma once

#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "comm/records/trend.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "foundation/codes/code_table.h"
#include "tests/drawbase/support/chart_page.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "trend/figures/trend_figure.h"
#include "trend/trend_panels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kav {

/// That many minutes that swing by one per cent round a price, with 1000 shares or more in each.
inline MinuteSeries SwingingDay(int price, int minutes)
{
    MinuteSeries day;
    quint32 volume = 0;
    for (int minute = 0; minute < minutes; ++minute) {
        const double swing = std::sin(minute / 15.0);
        // The volume is a running total: minute 0 gives 1000, minute 1 adds 1500 and brings it to
        // 2500.
        volume += 1000 + minute % 7 * 500;
        day.items.push_back({.price = price + int(price * swing / 100),
                             .volume = volume,
                             .bidVolume = 50'000 + int(20'000 * swing),
                             .askVolume = 50'000,
                             .openInterest = 9000 + minute,
                             .lead = qint16(60 * swing),
                             .buyCount = qint16(30 + 25 * swing),
                             .sellCount = 30,
                             .adl = int(300 * swing)});
    }
    day.quote.fields[0] = price;
    return day;
}

inline DayTrend FlatDay(int date, int price)
{
    DayTrend day{.date = date, .prevClose = price};
    for (quint32 minute = 1; minute <= 241; ++minute)
        day.points.push_back({.price = price, .volume = minute * 100});
    return day;
}

// An entry with just the latest price and the volume set. The minute is narrowed to 16 bits and so
// must not be negative.
inline RealTimeEntry PushedQuote(const StockCode& code, int minute, int price, quint32 volume)
{
    return {code, {.minute = quint16(minute)}, QuoteRecord::Of(StockQuoteRecord{.latest = price, .volume = volume})};
}

/// A chart page that keeps the packets of each request cycle.
class RequestSpyPage : public TestChartPage {
public:
    std::vector<CQXBase*> GetLinkedParts() const override { return {&spy}; }

    struct Spy : CQXBase {
        void MakeDataRequest(RequestCycle& cycle) override
        {
            // Overwritten, not appended, so a later cycle replaces the packets of the one before.
            packets = cycle.packets;
            flags = cycle.flags;
            ++cycles;
        }
        std::vector<QByteArray> packets;
        SendFlags flags = 0;
        int cycles = 0;
    };
    // Mutable because the const GetLinkedParts hands out a non-const pointer to it.
    mutable Spy spy;
};

class TrendTest : public testing::Test {
protected:
    TrendTest() { RegisterTrendPanels(); }
    ~TrendTest() override
    {
        // The panels go, and queued events run, while the page, the markets and the home still
        // exist.
        page.ReleasePanels();
        ProcessEvents();
    }

    template <typename Panel>
    Panel& Show(PageKind kind, const StockCode& code)
    {
        EXPECT_TRUE(page.OpenStock({.kind = kind, .stock = code}));
        page.RelayoutAll();
        page.RequestData();
        // A panel of another type makes the cast throw, which ends the test.
        return dynamic_cast<Panel&>(*page.GetCurrentPanel());
    }

    /// The heads of the last cycle's requests.
    std::vector<RequestHead> Heads() const
    {
        std::vector<RequestHead> heads;
        for (const QByteArray& packet : page.spy.packets) {
            ByteReader in(packet);
            heads.push_back(RequestHead::Read(in));
        }
        return heads;
    }
    /// Their type words, as "0301 030d".
    QString Types() const
    {
        QStringList types;
        for (const RequestHead& head : Heads())
            types << QString("%1").arg(int(head.type), 4, 16, QChar('0'));
        return types.join(' ');
    }

    void Deliver(const QByteArray& packet) { page.DeliverAnswer({.data = packet}); }
    /// Answers each request for today's minutes with a swinging day.
    void AnswerMinutes(int minutes)
    {
        // Heads returns a copy, so a cycle started by a delivery cannot change the list being
        // walked.
        for (const RequestHead& head : Heads()) {
            if (IsMinuteSeriesType(quint16(head.type)))
                Deliver(BuildMinuteSeries(head, SwingingDay(GetStockRecord(head.stock)->prevClose, minutes)));
        }
    }
    void Push(const std::vector<RealTimeEntry>& entries)
    {
        // The head takes its stock from the first entry, so the list must not be empty.
        Deliver(BuildRealTimeAnswer({.type = RequestType::CodeList, .stock = entries.front().code}, entries));
    }

    static const TrendFigure& Figure(const CQXMinuteFigure* figure)
    {
        return dynamic_cast<const TrendFigure&>(*figure);
    }
    static QString Legend(const CQXMinuteFigure* figure)
    {
        QStringList texts;
        for (const TrendCaption& item : Figure(figure).GetLegend())
            texts << (item.text + item.ValueText()).trimmed();
        return texts.join('|');
    }

    // Members are built in this order and destroyed in reverse, so the page goes first and the
    // home last.
    TempHome home;
    SampleMarkets markets;
    RequestSpyPage page;
};

} // namespace kav
