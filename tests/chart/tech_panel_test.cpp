/*
 * Drives a technical chart panel through answers built in memory, keys, mouse actions and direct
 * calls, and checks what follows in its bars, window, cursor, layout, requests, pictures and
 * exported text. The fixture opens one panel on kStock and gives it 400 day bars, the last of them
 * on 20240105. An answer reaches the panel with its owner value and a request id, and one with an
 * older id is dropped. Several tests push two quotes or more, because the first quote of a day
 * sets the day's totals and the next one changes the bars. Layouts are compared as text, made by
 * LayoutOf.
 */
#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/common_indicators.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/data/daily_big_orders.h"
#include "chart/kline/panel/magnifier.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/init_data.h"
#include "comm/records/packet_body.h"
#include "datastore/info/info_records.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/setting_items.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/market_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/gui/image_strip.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/request_listener.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/market_data.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/tabs/cool_tab.h"

#include <QGuiApplication>
#include <QTest>
#include <QtEndian>

#include <limits>
#include <map>
#include <set>

namespace kav {
namespace {

constexpr StockCode kStock = SampleMarkets::kPufa;

// The members are built in the order they are declared: markets, formulas and menus first, then
// the panel, which looks up its stock and its indicators as it opens. The constructor's body runs
// last and delivers the bars.
class TechPanelTest : public ChartTest {
protected:
    TechPanelTest() { Receive(SampleDayBars(400)); }
    // The base class releases the panels as well, but its destructor runs after the members of
    // this class are gone. Releasing them here lets the panels go while the markets, formulas and
    // menus still stand. The options and the ex-rights list are global, so they are reset for the
    // next test.
    ~TechPanelTest() override
    {
        page.ReleasePanels();
        GetPublicData()->RestoreDefaultOptions();
        ClearExRightsMap();
    }

    // The stock must be one of the sample markets, since the looked-up record is dereferenced
    // without a check. Each call opens another panel; `panel` stays the one that the fixture
    // opened.
    CCutTechAnalysis& Open(const StockCode& code)
    {
        return page.Open<CCutTechAnalysis>(page.GetPageRect(), &page, *GetStockRecord(code),
                                           CCutTechAnalysis::Options());
    }
    // Delivers history bars as the answer to a request of `panel`. An `idOffset` of 0 gives the
    // answer the id that the panel takes as current, and -1 makes it a late answer to an earlier
    // request. Another `code` addresses a stock laid over the main one.
    void Receive(const std::vector<KLineRecord>& bars, StockCode code = kStock, int idOffset = 0)
    {
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = std::uint8_t(NextRequestId(0) + idOffset),
                               .owner = panel.GetOwnerValue(),
                               .stock = code};
        panel.OnAnswer(Answer(BuildKLineAnswer(head, bars)));
    }
    /// Sets the program's ex-rights options and tells the panel, as the ex-rights commands do.
    void SwitchExRights(ExRightsMode mode)
    {
        // Two options hold the three modes: None is off and off, Forward is on and off, Backward
        // is on and on. Setting them changes no bars by itself; the panel adjusts its prices when
        // the update hint reaches it.
        GetPublicData()->SetOption(Option::ExRightsAdjust, mode != ExRightsMode::None);
        GetPublicData()->SetOption(Option::ExRightsBackward, mode == ExRightsMode::Backward);
        panel.NotifyUpdate(nullptr, {.kind = UpdateHint::Kind::FormulaChanged});
    }
    // Writes the layout as one line: regions from top to bottom are parted by '/', the figures
    // within a region by '+'. "KLINE+MA+净值/VOL/MACD" is thus three regions, the first with three
    // figures. Hidden figures are listed too.
    static QString LayoutOf(const CCutTechAnalysis& chart)
    {
        QStringList regions;
        for (const IndicatorSetEntry& entry : chart.GetFigureLayoutList())
            regions << (QStringList(entry.name) + entry.indicators).join('+');
        return regions.join('/');
    }
    // The name must be that of a figure that the panel has now, because the pointer is
    // dereferenced unchecked. Tests for a missing figure call FindFigureByName themselves. After a
    // change of layout the figure should be looked up again.
    CDrawTechKLine& Figure(const QString& name) { return *panel.FindFigureByName(name); }
    // All figures must show the same stretch of bars as the main chart, or a bar and its indicator
    // values would no longer stand one below the other.
    void ExpectOneWindow()
    {
        for (const auto* figure : panel.GetFigures<CDrawTechKLine>()) {
            EXPECT_EQ(figure->GetFirstVisible(), Figure("KLINE").GetFirstVisible());
            EXPECT_EQ(figure->GetVisibleCount(), Figure("KLINE").GetVisibleCount());
        }
    }

    // Keep the members in this order. The panel's initialiser reads the stock record from the
    // markets and its indicators from the formulas, so both must exist before it.
    SampleMarkets markets;
    SampleFormulas formulas;
    // The tabs under a big-order chart, as the program's menus have them.
    const ScopedHook<CQXDrawObj::MenuSource> menus{CQXDrawObj::SetMenuSource, [](int id) -> std::optional<MenuItems> {
                                                       if (id != 31917)
                                                           return std::nullopt;
                                                       return MenuItems{
                                                           {"大单净量", Command::BigOrderNetIndicator},
                                                           {"大单金额(亿)", Command::BigOrderAmountIndicator},
                                                           {"散户数量", Command::RetailCountIndicator}};
                                                   }};
    CCutTechAnalysis& panel = Open(kStock);
};

TEST_F(TechPanelTest, OpensWithOneRequestAndTheDefaultIndicators)
{
    // One packet covers the opening of the chart, for one stock. The figure 净值 has its place in
    // the layout from the start but stays hidden.
    RequestCycle cycle;
    panel.MakeDataRequest(cycle);
    ASSERT_EQ(cycle.packets.size(), 1U);
    EXPECT_EQ(cycle.stocks, std::vector{kStock});
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL/MACD");
    EXPECT_FALSE(Figure("净值").IsVisible());
    EXPECT_EQ(Figure("KLINE").GetVisibleEnd(), 400);
    EXPECT_EQ(Figure("MACD").GetIndicator()->GetDataLength(), 400);
    ExpectOneWindow();
    page.Shot("tech_panel");

    // An answer with an earlier id is dropped: its 500 bars would otherwise have taken the count
    // from 400 to 500.
    Receive(SampleDayBars(500), kStock, -1);
    EXPECT_EQ(panel.GetMainData().Count(), 400);
}

// Counts the pixels that are not pure black. On a picture filled with black first, a result above
// 0 shows that something was drawn.
int CountLit(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixel(x, y) != QColor(Qt::black).rgb();
    return lit;
}

TEST_F(TechPanelTest, AnIndicatorOverTheMainChartHasItsImageBeforeItsTitle)
{
    const ImageStrip& images = GetPublicData()->GetImageList();
    ASSERT_FALSE(images.IsEmpty());
    page.Shot();
    // Draws the overlay of one figure alone on a black picture and cuts out the 16 by 16 pixels
    // where its title begins. The result can then be compared, pixel for pixel, with the icon
    // drawn by itself on black.
    const auto titleStart = [&](CDrawTechKLine& figure) {
        QImage image(page.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        figure.DrawOverlay(dc, &page);
        return image.copy(figure.GetLegendRect().left, figure.GetRect().top, 16, 16);
    };
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::black);
    {
        // The block ends the drawing on the icon before the picture is compared.
        CQXDC dc(&icon);
        images.Draw(dc, SharedIcon::Indicator, {0, 0});
    }
    // The main chart leads its region and has none; the average that follows it has that of an indicator.
    EXPECT_NE(titleStart(Figure("KLINE")), icon);
    EXPECT_EQ(titleStart(Figure("MA")), icon);
    // A title marked as hit shows its first image selected.
    Figure("MA").GetIndicator()->AddHighlight(0x20000000);
    // The highlight must change the image but not wipe it out, so the check for a difference is
    // joined by one for lit pixels; an empty square would pass the first alone.
    const QImage selected = titleStart(Figure("MA"));
    EXPECT_NE(selected, icon);
    EXPECT_GT(CountLit(selected), 0);
}

TEST_F(TechPanelTest, AfterCloseInformationMarksTheDaysOfDailyBars)
{
    // The hook turns a request into plain bytes, the path key followed by the stock's code, so
    // that the packets of a cycle can be counted by comparing them with one expected text. It
    // stays in force until the test ends.
    const ScopedHook builder(SetInfoRequestBuilder, [](const StockCode& code, const QString& pathKey, std::uint8_t) {
        return (pathKey + code.GetCode()).toUtf8();
    });
    // Each call starts a fresh cycle and counts the information requests in it. The count is 1
    // while the list is still wanted and 0 once an answer has come, even after an empty list.
    const auto infoRequests = [&] {
        RequestCycle cycle;
        panel.MakeDataRequest(cycle);
        return std::ranges::count(cycle.packets, QByteArray("%s盘后资讯路径600000"));
    };
    EXPECT_EQ(infoRequests(), 1);
    page.AddViewStyle(ViewStyle::Unit);
    EXPECT_EQ(infoRequests(), 0) << "a unit of a larger page";
    page.RemoveViewStyle(ViewStyle::Unit);

    const std::uint32_t day = panel.GetMainData().records.at(390).date;
    // Answers with the panel's current request id and owner, so the stock is the one thing in the
    // head that can make the panel refuse the list. Each item is a date and a title.
    const auto answer = [&](StockCode stock, std::initializer_list<std::pair<std::uint32_t, const char*>> items) {
        ByteWriter data;
        for (const auto& [date, title] : items)
            InfoTitleRecord{.date = qint32(date), .title = title}.Write(data);
        const InfoAnswer info{.request = {.provider = {.keyFormat = "%s盘后资讯路径"}}, .data = data.Data()};
        panel.OnAnswer(Answer(BuildInfoAnswer({.type = RequestType::InfoPath,
                                               .requestId = NextRequestId(0),
                                               .owner = panel.GetOwnerValue(),
                                               .stock = stock},
                                              info)));
    };
    // A bar has titles when its flag is set and its marks hold items of the expected type. If
    // either is missing the list is empty, so the same call also shows that marks have been taken
    // away.
    const auto titlesOf = [&](int index) {
        const KLineRecord& bar = panel.GetMainData().records.at(index);
        const auto* items = bar.marks ? std::any_cast<BarInfoItems>(&bar.marks->info) : nullptr;
        return (bar.flags & kBarInfoItem) && items ? items->titles : QStringList();
    };
    // Two items of one day gather on that day's bar in the order sent. The item of 20000101 is
    // older than the first bar and lands on none.
    answer(kStock, {{day, "年报"}, {day, "分红"}, {20000101, "旧闻"}});
    EXPECT_EQ(titlesOf(390), (QStringList{"年报", "分红"}));
    EXPECT_TRUE(titlesOf(389).isEmpty());
    EXPECT_EQ(infoRequests(), 0);

    // A second list replaces the first; another stock's list changes nothing.
    answer(kStock, {{day, "更正"}});
    EXPECT_EQ(titlesOf(390), QStringList{"更正"});
    answer(SampleMarkets::kFuture, {{day, "别家"}});
    EXPECT_EQ(titlesOf(390), QStringList{"更正"});

    // Ctrl+Enter opens the cursor day's item in the information browser.
    std::vector<QString> opened;
    {
        // Stands in for the information browser. The reader accepts answers with request id 77 and
        // makes one item of the year 2000 from them; the opener notes the stock, the path key, the
        // length of the list and the item's title, or "-" when there is no item for the day.
        const ScopedHook browser(
            SetKLineInfoBrowser,
            {.readModuleAnswer = [](const Answer& module) -> std::optional<std::vector<InfoTitleRecord>> {
                 if (module.head.requestId != 77)
                     return std::nullopt;
                 return std::vector<InfoTitleRecord>{{.date = 20000101, .title = "模块"}};
             },
             .open =
                 [&](const StockRecord& stock, const InfoProviderEntry& entry, std::span<const InfoTitleRecord> items,
                     const InfoTitleRecord* item) {
                     opened.push_back(stock.GetCode() + entry.keyFormat + QString::number(items.size()) +
                                      (item ? item->title : "-"));
                 }});
        panel.MoveCursorTo(390, 100, &page);
        EXPECT_TRUE(page.Type(Qt::Key_Return, Qt::ControlModifier));
        panel.MoveCursorTo(389, 100, &page);
        page.Type(Qt::Key_Return, Qt::ControlModifier);
        // Both keys open the browser with the whole list of one item. Bar 390 passes its own item,
        // while bar 389 has none and passes null, which the hook writes as "-".
        EXPECT_EQ(opened, (std::vector<QString>{"600000%s盘后资讯路径1更正", "600000%s盘后资讯路径1-"}));
        // So does a double click on the day's mark, also beside a narrow bar.
        const CDrawTechKLine& chart = Figure("KLINE");
        // A point at the bar's place across and 8 pixels under the top of the plot, where the
        // day's mark takes a double click.
        const auto markOf = [&](int index) {
            return QPoint(int(chart.GetBarXOfRecord(index)), chart.GetFigurePlotRect().top + 8);
        };
        page.DoubleClick(markOf(391));
        page.DoubleClick(markOf(380));
        // Two entries came from the keys, so one of the two double clicks opened the browser.
        // Beside the mark, on bar 391, the click still counts for bar 390; on bar 380, ten bars
        // away, it does not.
        EXPECT_EQ(opened.size(), 3U);
        EXPECT_EQ(opened.back(), "600000%s盘后资讯路径1更正");

        // The module's lists replace the items too, but only its own answers of the right type.
        const auto moduleAnswer = [&](std::uint8_t id, std::uint16_t type) {
            const QByteArray bytes = BeginPacket({.type = RequestType(type), .requestId = id, .stock = kStock}).Take();
            page.DeliverPush({.code = CommEventCode::Data, .data = bytes});
        };
        moduleAnswer(76, 0x0102);
        moduleAnswer(77, 0x0101);
        // The first answer had an id that the reader refuses, the second a type that does not
        // match, so the marks are as they were.
        EXPECT_EQ(titlesOf(390), QStringList{"更正"});
        page.AddViewStyle(ViewStyle::Unit);
        moduleAnswer(77, 0x0102);
        EXPECT_EQ(titlesOf(390), QStringList{"更正"}) << "a unit of a larger page";
        page.RemoveViewStyle(ViewStyle::Unit);
        moduleAnswer(77, 0x1102); // 0x0F0F of it is 0x0102
        // The accepted list holds one item of the year 2000, which fits no bar. As a list replaces
        // the items before it, the mark of bar 390 goes.
        EXPECT_TRUE(titlesOf(390).isEmpty());
    }

    // An empty list is an answer: the marks go.
    answer(kStock, {{day, "更正"}});
    answer(kStock, {});
    EXPECT_TRUE(titlesOf(390).isEmpty());

    // F8 leads from day bars to week bars, and for those no information is asked, though the day
    // bars were asked for it before.
    page.Type(Qt::Key_F8);
    EXPECT_EQ(infoRequests(), 0);

    // The lead index asks, and is answered, under the code of the exchange's index.
    CCutTechAnalysis& index = Open(SampleMarkets::kShanghaiIndex);
    RequestCycle cycle;
    index.MakeDataRequest(cycle);
    EXPECT_EQ(std::ranges::count(cycle.packets, QByteArray("%s盘后资讯路径000001")), 1);
}

TEST_F(TechPanelTest, OtherMarketsGetTheirOwnIndicators)
{
    // The sub-charts depend on the market: the future has OPI below the volume, and the forex rate
    // has no volume region at all.
    EXPECT_EQ(LayoutOf(Open(SampleMarkets::kFuture)), "KLINE+MA+净值/VOL/OPI");
    EXPECT_EQ(LayoutOf(Open(SampleMarkets::kForex)), "KLINE+MA+净值/MACD/KDJ");
}

TEST_F(TechPanelTest, APageOpensOnNinePeriodsAndTitlesTheMultiDayBarsByItsSetting)
{
    // This is a reference into the program's settings, so the old text is kept and put back by
    // hand after the loop. Both "0" and an empty text give the multi-day bars 10 days.
    SettingItem& days = *GetPublicData()->GetSettingItem(SettingKey::MultiDayCount);
    const QString before = days.text;
    for (const auto& [setting, title] :
         {std::pair{"0", "10日线"}, std::pair{"15", "15日线"}, std::pair{"", "10日线"}}) {
        days.text = setting;
        panel.SetPeriod(Period::Multi);
        EXPECT_EQ(panel.GetPeriodTitle(), title) << setting;
    }
    days.text = before;
    panel.SetPeriod(Period::Minute180);
    EXPECT_EQ(panel.GetPeriodTitle(), "180分");
    // A period number that the panel does not have falls back to day bars.
    panel.SetPeriod(Period(11));
    EXPECT_EQ(panel.GetPeriodTitle(), "日线");

    CCutTechAnalysis& opened = page.Open<CCutTechAnalysis>(page.GetPageRect(), &page, *GetStockRecord(kStock),
                                                           CCutTechAnalysis::Options{.period = Period::Minute180});
    // A panel does not open on every period that it can be switched to: SetPeriod took Minute180
    // just above, but as an opening option it gives day bars.
    EXPECT_EQ(opened.GetPeriod(), Period::Day);
}

TEST_F(TechPanelTest, TheSameRecordKeepsTheDataAndAChangedOneOfTheStockReloads)
{
    StockRecord stock = *GetStockRecord(kStock);
    // The return value tells whether the chart was reset. For an equal record it is false and the
    // bars stay; a changed previous close is enough for true, and the chart is then empty until
    // new bars arrive.
    EXPECT_FALSE(panel.OnStockChanged(stock));
    EXPECT_EQ(panel.GetMainData().Count(), 400);
    stock.prevClose += 10;
    EXPECT_TRUE(panel.OnStockChanged(stock));
    EXPECT_EQ(panel.GetMainData().Count(), 0);
}

TEST_F(TechPanelTest, KeysMoveTheCursorZoomAndChangeThePeriod)
{
    page.Type(Qt::Key_Left);
    // With no cursor shown, Left puts it on the last bar, 399.
    EXPECT_EQ(panel.GetCursorBarIndex(), 399);
    const int visible = Figure("KLINE").GetVisibleCount();
    for (int i = 0; i < 5; ++i)
        page.Type(Qt::Key_Left, Qt::ControlModifier);
    // Ctrl+Left moves by a quarter of the window, rounded down. With 100 visible bars five presses
    // go back 125, from 399 to 274. That is before the window's first bar, so the window moves
    // along and begins on the cursor.
    EXPECT_EQ(panel.GetCursorBarIndex(), 399 - 5 * (visible / 4));
    EXPECT_EQ(Figure("KLINE").GetFirstVisible(), panel.GetCursorBarIndex());
    page.Type(Qt::Key_Up);
    // Up widens the bars, so fewer of them fit. The figures must still share one window after the
    // zoom.
    EXPECT_LT(Figure("KLINE").GetVisibleCount(), visible);
    ExpectOneWindow();
    page.Shot("tech_panel_cursor");

    page.Type(Qt::Key_Return);
    // Enter on an earlier day asks the page for that day's trend. Escape then hides the cursor,
    // which the index -1 stands for.
    EXPECT_EQ(page.commands, std::vector<CommandId>{Command::HistoryTrend});
    EXPECT_TRUE(page.Type(Qt::Key_Escape));
    EXPECT_EQ(panel.GetCursorBarIndex(), -1);
    page.Type(Qt::Key_F8);
    EXPECT_EQ(panel.GetPeriodTitle(), "周线");
    EXPECT_EQ(page.GetPeriod(), int(Period::Week));
    // A new period empties the chart until its own bars have come. The page is told the period as
    // well.
    EXPECT_EQ(panel.GetMainData().Count(), 0);
}

TEST_F(TechPanelTest, RightShowsTheCursorOnTheFirstVisibleBarAndEnterOnTheLastBarOpensNoDay)
{
    // With no cursor shown, Right begins at the window's first bar, as Left begins at the last
    // one.
    page.Type(Qt::Key_Right);
    EXPECT_EQ(panel.GetCursorBarIndex(), Figure("KLINE").GetFirstVisible());
    page.Type(Qt::Key_End, Qt::ControlModifier);
    // This must hold before Enter is pressed, since Enter on an earlier bar does send a command.
    ASSERT_EQ(panel.GetCursorBarIndex(), panel.GetMainData().Count() - 1);
    page.Type(Qt::Key_Return);
    EXPECT_TRUE(page.commands.empty());
}

TEST_F(TechPanelTest, OnlyTheCrosshairKeepsTheCursorLineInsideThePlots)
{
    // A height 50 pixels under the page's lower edge, so it lies outside all plots. With the
    // crosshair option on, the line is pulled back into a plot and the tip shows a value; with it
    // off, the tip stays empty.
    const int below = page.GetPageRect().bottom + 50;
    for (const bool crosshair : {true, false}) {
        GetPublicData()->SetOption(Option::CursorFollowsMouse, crosshair);
        panel.MoveCursorTo(300, below, &page);
        ASSERT_EQ(panel.GetCursorBarIndex(), 300);
        // Below the plots no scale gives a value.
        EXPECT_EQ(panel.GetTipBox(CCutBase::TipBox::B)->GetText().isEmpty(), !crosshair) << crosshair;
    }
}

TEST_F(TechPanelTest, MoveLeftAndRightShiftTheWindowByAQuarter)
{
    const CDrawTechKLine& main = Figure("KLINE");
    const int visible = main.GetVisibleCount();
    // With more than 8 bars a quarter is at least 2, so a shift by a quarter cannot be mistaken
    // for one by a single bar.
    ASSERT_GT(visible, 8);
    ASSERT_EQ(main.GetVisibleEnd(), main.GetDataCount());
    const int first = main.GetFirstVisible();
    EXPECT_TRUE(panel.OnCommand(Command::MoveLeft));
    EXPECT_EQ(main.GetFirstVisible(), first - visible / 4);
    EXPECT_TRUE(panel.OnCommand(Command::MoveLeft));
    EXPECT_EQ(main.GetFirstVisible(), first - 2 * (visible / 4));
    // Right, the cursor goes a quarter past the window's end and the window ends on it.
    EXPECT_TRUE(panel.OnCommand(Command::MoveRight));
    // With 100 of 400 bars visible, the window first begins at 300 and two steps left bring it to
    // 250, ending before 350. The step right puts the cursor on 350 + 25 = 375, and the window
    // that ends on it begins at 276, one more than 275.
    EXPECT_EQ(main.GetFirstVisible(), first - visible / 4 + 1);
    EXPECT_EQ(main.GetCursorIndex(), main.GetVisibleEnd() - 1);
    ExpectOneWindow();
}

TEST_F(TechPanelTest, OlderHistoryLeavesWindowAndCursorOnTheirBars)
{
    // The window must leave the newest bars first. Otherwise it could stay right by clinging to
    // the end of the data, without following its own bars.
    panel.OnCommand(Command::MoveLeft);
    const int first = Figure("KLINE").GetFirstVisible();
    page.Click({400, 200});
    const int cursor = panel.GetCursorBarIndex();
    ASSERT_GT(cursor, first);
    // The 100 bars end on the weekday before the oldest bar held, so they go in front without
    // overlap. Every index grows by 100, and window and cursor must grow with it to stay on the
    // same days.
    Receive(SampleDayBars(100, GetPreviousWeekday(int(panel.GetMainData().records.front().date))));
    EXPECT_EQ(Figure("KLINE").GetFirstVisible(), first + 100);
    EXPECT_EQ(panel.GetCursorBarIndex(), cursor + 100);
    ExpectOneWindow();
}

TEST_F(TechPanelTest, TheCursorMovesByTheBarsThatAnAnswerAdds)
{
    Receive(SampleDayBars(500));
    panel.MoveCursorTo(100, 100, &page);
    ASSERT_EQ(panel.GetCursorBarIndex(), 100);
    // Three days after the last one: the cursor goes three bars on, as for bars that come before it.
    Receive(SampleDayBars(3, 20240110));
    // The 5th of January 2024 is a Friday, so the three bars are those of the 8th, 9th and 10th.
    // None repeats a day that is held already: 500 + 3 = 503.
    ASSERT_EQ(panel.GetMainData().Count(), 503);
    EXPECT_EQ(panel.GetCursorBarIndex(), 103);
}

TEST_F(TechPanelTest, AnAnswerOfOtherFiguresOnTheSameDaysRangesEachFigureOverItsNewLines)
{
    // The same days, so the window stays on the newest bars and each figure takes the same window again.
    std::vector<KLineRecord> bars = SampleDayBars(400);
    // Doubling a price and taking 9'000 off keeps the order of low, open, close and high, and it
    // changes the spread as well as the level: 10'000 becomes 11'000, and 11'000 becomes 13'000.
    // Volumes grow by half, so the volume figure needs a new range too.
    for (KLineRecord& bar : bars) {
        for (std::int32_t* price : {&bar.open, &bar.high, &bar.low, &bar.close})
            *price = *price * 2 - 9'000;
        bar.volume = bar.volume * 3 / 2;
    }
    const int first = Figure("KLINE").GetFirstVisible();
    // The ranges before the answer are kept by indicator name. A range that is right but the same
    // as before would not show that it was measured again.
    std::map<QString, ValueBounds> before;
    for (const auto* figure : panel.GetFigures<CDrawTechKLine>())
        before[figure->GetIndicator()->GetName()] = figure->GetIndicator()->GetRange();
    Receive(bars);
    ASSERT_EQ(panel.GetMainData().records.back().close, bars.back().close);
    ASSERT_EQ(Figure("KLINE").GetFirstVisible(), first);
    int checked = 0;
    for (const auto* figure : panel.GetFigures<CDrawTechKLine>()) {
        const CTechAnalysisObj& indicator = *figure->GetIndicator();
        // The main chart and the lines over it are left out; the ranges checked here are those of
        // the sub-charts.
        if (indicator.IsMainChart() || indicator.IsDrawnOverMainChart())
            continue;
        SCOPED_TRACE(indicator.GetName().toStdString());
        ValueBounds expected;
        for (const FormulaLine& line : indicator.Lines()) {
            // A line counts for the range when it is drawn and not marked as out of range. Of such
            // a line the valid values inside the window count, so bars before the start of an
            // average are passed over.
            if (!line.TestStyle(FormulaLine::Drawn) || line.TestStyle(FormulaLine::OutOfRange))
                continue;
            for (int bar = first; bar < figure->GetVisibleEnd(); ++bar) {
                if (const double value = line.data.ValueOrNoData(bar); IsValidValue(value))
                    expected.Include(value);
            }
        }
        if (expected.IsEmpty())
            continue; // a figure that draws no lines
        EXPECT_EQ(indicator.GetRange().minimum, expected.minimum);
        EXPECT_EQ(indicator.GetRange().maximum, expected.maximum);
        EXPECT_NE(indicator.GetRange().maximum, before[indicator.GetName()].maximum);
        ++checked;
    }
    // Guards against a loop that skips everything: at least two figures must have been compared.
    EXPECT_GE(checked, 2);
}

TEST_F(TechPanelTest, PushesReachTheLastBarAndTheIndicators)
{
    const QString before = Figure("MACD").GetIndicator()->GetValuesText(399, " ");
    // The first quote sets the day's totals and the second changes the last bar. The price also
    // serves as the volume in shares, so the day's volume grows along with it.
    for (const int price : {10'000, 13'000}) {
        const RealTimeEntry quote = SampleQuote(kStock, price, price);
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&quote, 1})));
    }
    EXPECT_EQ(panel.GetMainData().records.back().close, 13'000);
    EXPECT_NE(Figure("MACD").GetIndicator()->GetValuesText(399, " "), before);
    // The main chart's range must take in the new price, which lies above all sample bars.
    EXPECT_GT(Figure("KLINE").GetIndicator()->GetMaxValue(), 13'000);
}

TEST_F(TechPanelTest, AQuotePaintsWhatARepaintOfTheWholePageShows)
{
    page.Shot();
    // The scale's lower end before the quotes. The day's 13'020 shares are about 130 in a bar's
    // unit, far under the 20'000 of the lowest sample bar, so this end must fall.
    const double volumeBottom = Figure("VOL").GetAxisMinimum();
    // The first quote of the day sets its totals; quotes within the scale follow, one that raises the highest price
    // and so moves it, and one with the cursor shown. The day's volume is below that of every bar before, so that
    // each quote moves the volume figure's scale while the other figures change at their newest bar.
    for (const int price : {10'000, 10'010, 10'040, 13'000, 13'010, 13'020}) {
        if (price == 13'020)
            page.Type(Qt::Key_Left);
        const RealTimeEntry quote = SampleQuote(kStock, price, price);
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&quote, 1})));
        ASSERT_EQ(panel.GetMainData().records.back().close, price);
        // The first picture comes from what the quote invalidated, the second from a repaint of
        // everything. A difference means that the quote left an outdated part on the page.
        const QImage pushed = page.Shot();
        page.InvalidateArea();
        EXPECT_EQ(pushed, page.Shot()) << price;
    }
    EXPECT_LT(Figure("VOL").GetAxisMinimum(), volumeBottom);
}

TEST_F(TechPanelTest, ThePageDrawnInNarrowColumnsShowsWhatItShowsDrawnWhole)
{
    // The time axis and the period box beside it draw only what meets the area being drawn, as a quote's strip at
    // the newest bar, which reaches the axis, asks: columns of every width and offset must still show each label,
    // its tick and the box whole.
    const auto draw = [&](QImage& image, const std::optional<QRect>& clip) {
        // Draws the page on the given picture, limited to the clip when there is one. Each call
        // has its own painter, so no clip is carried over from one column to the next.
        QPainter painter(&image);
        if (clip)
            painter.setClipRect(*clip);
        CQXDC dc(painter);
        page.DrawPage(dc);
    };
    QImage whole(page.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    draw(whole, std::nullopt);
    // The page is 800 wide. Columns of 3 and 17 do not divide it evenly, so their edges fall at
    // changing places in the labels, and the last column reaches over the page's edge.
    for (const int width : {3, 17, 40}) {
        SCOPED_TRACE(width);
        QImage pieces(page.size(), QImage::Format_RGB32);
        pieces.fill(Qt::black);
        for (int left = 0; left < page.width(); left += width)
            draw(pieces, QRect(left, 0, width, page.height()));
        EXPECT_EQ(pieces, whole);
    }
}

TEST_F(TechPanelTest, TheCursorPaintsWhatARepaintOfTheWholePageShows)
{
    // The picture as the screen has it, painted again only where the page was invalidated, against the page painted
    // whole: a moved crosshair must leave nothing of where it was, and its titles and tips must follow it.
    const auto plotMiddle = [&](const QString& figure) { return Figure(figure).GetFigurePlotRect().Center().y(); };
    // Bars wide enough to leave the magnifier out.
    for (int i = 0; i < 10 && Figure("KLINE").GetBarStep() <= kMagnifiedBarStep; ++i)
        page.Type(Qt::Key_Up);
    // The loop above gives up after ten presses, so the width of the bars is checked before the
    // test relies on the magnifier staying away.
    ASSERT_GT(Figure("KLINE").GetBarStep(), kMagnifiedBarStep);
    // Painted whole without the kept picture, which a paint of the window would mark as stale all over.
    const auto whole = [&] {
        QImage image(page.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        CQXDC dc(painter);
        page.DrawPage(dc);
        return image;
    };
    QImage shown = page.RenderPicture().convertedTo(QImage::Format_RGB32);
    // Checks two things at each step: the partly repainted picture equals one painted whole, and
    // it differs from the step before. Without the second check a step that did nothing would
    // pass. The new picture then becomes the one to differ from.
    const auto expectWhole = [&](const char* step) {
        const QImage rendered = page.RenderPicture().convertedTo(QImage::Format_RGB32);
        EXPECT_EQ(rendered, whole()) << step;
        EXPECT_NE(rendered, shown) << step;
        shown = rendered;
    };
    const int last = panel.GetMainData().Count() - 1;
    panel.MoveCursorTo(last - 10, plotMiddle("KLINE"), &page);
    expectWhole("shown on the candles");
    panel.MoveCursorTo(last - 15, plotMiddle("VOL"), &page);
    expectWhole("to the volumes");
    panel.MoveCursorTo(last - 16, plotMiddle("MACD"), &page);
    expectWhole("to the next figure");
    // A height of -1 lies in no plot, so the vertical line moves and the level line goes.
    panel.MoveCursorTo(last - 30, -1, &page);
    expectWhole("without its level line");
    page.Type(Qt::Key_Left);
    expectWhole("by a key");
    page.Type(Qt::Key_Left, Qt::ControlModifier);
    expectWhole("by a quarter of the window");
    // Quotes under the crosshair: the first sets the day's totals, the next changes the newest bar.
    for (const int price : {10'500, 10'520}) {
        const RealTimeEntry quote = SampleQuote(kStock, price, price);
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&quote, 1})));
        // Here the picture is compared with the whole one and need not differ from the last,
        // because the first quote of the day may change nothing that can be seen.
        EXPECT_EQ(page.RenderPicture().convertedTo(QImage::Format_RGB32), whole()) << price;
    }
    // The quotes changed the picture since the last step, so it is taken again. Otherwise Escape
    // would seem to have an effect even if it had none.
    shown = page.RenderPicture().convertedTo(QImage::Format_RGB32);
    page.Type(Qt::Key_Escape);
    expectWhole("gone");
    // Narrow bars bring the magnifier with the crosshair.
    for (int i = 0; i < 10 && Figure("KLINE").GetBarStep() > kMagnifiedBarStep; ++i)
        page.Type(Qt::Key_Down);
    ASSERT_LE(Figure("KLINE").GetBarStep(), kMagnifiedBarStep);
    // Zooming out changed the whole page; the comparison starts again from this picture.
    shown = page.RenderPicture().convertedTo(QImage::Format_RGB32);
    for (const int index : {last - 50, last - 60}) {
        panel.MoveCursorTo(index, plotMiddle("KLINE"), &page);
        expectWhole("magnified");
    }
    page.Type(Qt::Key_Escape);
    expectWhole("magnifier gone");
}

TEST_F(TechPanelTest, ThePageLeavesItsBackgroundToTheFiguresAsIfItWereFilledFirst)
{
    // The page is not filled where a figure fills its plot: nothing of what was there before may show.
    ASSERT_TRUE(panel.FindFigureByName("VOL"));
    // The picture starts out magenta, so a pixel that neither the page nor a figure paints shows
    // at once. With `filledFirst` the page's background goes underneath before the drawing, and
    // the result must be no different.
    const auto draw = [&](bool filledFirst) {
        QImage image(page.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        CQXDC dc(painter);
        if (filledFirst)
            page.EraseBackground(dc, page.GetPageRect());
        page.DrawPage(dc);
        return image;
    };
    const QImage painted = draw(false);
    EXPECT_EQ(painted, draw(true));
    EXPECT_EQ(painted, page.Shot());
}

TEST_F(TechPanelTest, TheMarketsNextDayAppendsADailyBarThatItsQuotesGoOnWith)
{
    // Copied, not referred to: the records change below, and the copy is what Friday's bar must
    // still equal at the end.
    const KLineRecord friday = panel.GetMainData().records.back();
    ASSERT_EQ(friday.date, std::uint32_t(SampleMarkets::kDate));
    const auto push = [&](const StockQuoteRecord& record) {
        const RealTimeEntry entry{kStock, {.minute = 1}, QuoteRecord::Of(record)};
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&entry, 1})));
    };
    // A quote of Friday as its bar stands, which is the first one and only sets the day's totals.
    push({.open = friday.open, .high = friday.high, .low = friday.low, .latest = friday.close, .volume = 50'000});
    // A quote that repeats the bar's own prices must leave it untouched, volume and amount
    // included, although the quote has other totals.
    ASSERT_EQ(panel.GetMainData().records.back(), friday);
    // The server pushes the code table of Monday, as the dispatcher installs it.
    MarketBlock block = SampleMarkets::Blocks().front();
    // Only the head's date moves to Monday. The block is then packed as an answer and parsed
    // again, so what is installed has gone through the same form as a pushed table.
    block.head.date = 20240108;
    const RequestHead head{.type = RequestType::CodeTable};
    for (MarketBlock& parsed : ParseCodeTableAnswer(BuildCodeTableAnswer(head, {&block, 1}, true)))
        ASSERT_TRUE(InstallMarketBlock(std::move(parsed)));

    push({.open = 10'120, .high = 10'150, .low = 10'110, .latest = 10'130, .volume = 3'000, .amount = 30'000});
    // A reference to the panel's own records, so the checks after the next quote see the changed
    // bar without asking again.
    const std::vector<KLineRecord>& bars = panel.GetMainData().records;
    ASSERT_EQ(bars.size(), 401u);
    EXPECT_EQ(bars[399], friday);
    EXPECT_EQ(bars.back().date, 20240108u);
    EXPECT_EQ(std::tuple(bars.back().open, bars.back().high, bars.back().low, bars.back().close),
              std::tuple(10'120, 10'150, 10'110, 10'130));
    // Quotes count shares and bars count lots of 100, so 3'000 shares give 30.
    EXPECT_EQ(bars.back().volume, 30u);

    // Later quotes of the day change its bar.
    push({.open = 10'120, .high = 10'150, .low = 10'020, .latest = 10'040, .volume = 5'000, .amount = 50'000});
    ASSERT_EQ(bars.size(), 401u);
    // The day's later quote lowers the low and moves the close in the same bar; the count stays
    // 401 and the open stays as it was.
    EXPECT_EQ(std::tuple(bars.back().open, bars.back().low, bars.back().close), std::tuple(10'120, 10'020, 10'040));
    EXPECT_EQ(bars[399], friday);
    EXPECT_EQ(Figure("KLINE").GetVisibleEnd(), 401);
}

TEST_F(TechPanelTest, ALiveBarPastTheWindowMovesItOnAndLeavesFivePlacesFree)
{
    // Five-minute bars up to the day before; the quotes of the market's day begin bars of their own.
    panel.SetPeriod(Period::Minute5);
    // Turns day bars into minute bars by giving each day one bar at 15:00. That is enough to fill
    // the window with bars from before the market's current day.
    const auto closingBars = [](int count, int lastDay) {
        std::vector<KLineRecord> bars = SampleDayBars(count, lastDay);
        for (KLineRecord& bar : bars)
            bar.date = MakeMinuteKey(int(bar.date), 1500);
        return bars;
    };
    Receive(closingBars(400, 20240104));
    const CDrawTechKLine& main = Figure("KLINE");
    const int visible = main.GetVisibleCount();
    ASSERT_LT(visible, 400);
    ASSERT_EQ(main.GetFirstVisible(), 400 - visible);

    std::uint32_t volume = 10'000;
    // The volume is the day's total, so it has to grow with each quote. The minute decides which
    // five-minute bar the quote belongs to.
    const auto quote = [&](int minute) {
        const RealTimeEntry entry = SampleQuote(kStock, 10'100, volume += 1000, minute);
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&entry, 1})));
    };
    quote(7);
    quote(8);
    // Minutes 7 and 8 fall into the same bar. The first quote only sets the totals and the second
    // begins the bar, so the count goes from 400 to 401.
    ASSERT_EQ(panel.GetMainData().Count(), 401);
    // With 100 places in the window, it begins at 401 - 100 + 5 = 306 and shows bars 306 to 400.
    // That is 95 bars, with five places empty on the right.
    EXPECT_EQ(main.GetFirstVisible(), 401 - visible + 5);
    EXPECT_EQ(main.GetVisibleEnd(), 401);
    ExpectOneWindow();
    // Later bars fill the free places.
    quote(9);
    quote(12);
    // Minute 9 still belongs to the bar of minutes 7 and 8, while minute 12 begins the next one.
    // The new bar takes a free place and the window stays where it is.
    ASSERT_EQ(panel.GetMainData().Count(), 402);
    EXPECT_EQ(main.GetFirstVisible(), 401 - visible + 5);

    // A window on older bars stays on them.
    panel.OnCommand(Command::MoveLeft);
    const int first = main.GetFirstVisible();
    // The window must end before the newest bar here, or the next check would not be about a
    // window on older bars.
    ASSERT_LT(first + visible, 402);
    quote(17);
    ASSERT_EQ(panel.GetMainData().Count(), 403);
    EXPECT_EQ(main.GetFirstVisible(), first);

    // A window of all bars takes in the new ones.
    ASSERT_TRUE(panel.StepZoomLevel(-panel.GetZoomLevel()));
    // Stepping back by the current level leads to level 0, where all 403 bars are visible. From
    // then on the window grows with the data, at either end.
    ASSERT_EQ(main.GetVisibleCount(), 403);
    quote(22);
    ASSERT_EQ(panel.GetMainData().Count(), 404);
    EXPECT_EQ(main.GetFirstVisible(), 0);
    EXPECT_EQ(main.GetVisibleCount(), 404);
    // These ten bars end on the weekday before the oldest one. The window of all bars still begins
    // at 0 instead of moving on by ten.
    Receive(closingBars(10, GetPreviousWeekday(int(SampleDayBars(400, 20240104).front().date))));
    ASSERT_EQ(panel.GetMainData().Count(), 414);
    EXPECT_EQ(main.GetFirstVisible(), 0);
    EXPECT_EQ(main.GetVisibleEnd(), 414);
    ExpectOneWindow();
}

TEST_F(TechPanelTest, ExRightsCanBeSwitchedOffAgain)
{
    SetExRightsList(kStock, {{.date = 20240104, .bonusShares = 1}});
    const int original = panel.GetMainData().records.front().close;
    SwitchExRights(ExRightsMode::Forward);
    // One bonus share for each share held halves the prices from before 20240104. Switching the
    // adjustment off must bring back the exact price, which half of a rounded number could not
    // give.
    EXPECT_EQ(panel.GetMainData().records.front().close, original / 2);
    SwitchExRights(ExRightsMode::None);
    EXPECT_EQ(panel.GetMainData().records.front().close, original);
}

TEST_F(TechPanelTest, AZoomToARangeCanBeTakenBack)
{
    const int first = Figure("KLINE").GetFirstVisible();
    panel.OnZoomToFit({ZoomKind::FitBars, 30, 350});
    // The zoom asks for 30 bars that end with bar 350, so 321 to 350. The window may show a few
    // more, but fewer than 40.
    EXPECT_LE(Figure("KLINE").GetFirstVisible(), 321);
    EXPECT_GT(Figure("KLINE").GetVisibleEnd(), 350);
    EXPECT_LT(Figure("KLINE").GetVisibleCount(), 40);
    ExpectOneWindow();
    MenuItems menu{{"返回", Command::Back}};
    panel.PrepareContextMenu(menu);
    EXPECT_EQ(menu.front().text, "取消放大(&B)");
    // While the pan mode is on, Escape ends that mode and nothing else. The zoom is still there
    // for ExitCursorMode to take back.
    panel.AddStyle(PanelStyle::Pan);
    page.Type(Qt::Key_Escape);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::Pan));
    EXPECT_TRUE(panel.ExitCursorMode());
    EXPECT_EQ(Figure("KLINE").GetFirstVisible(), first);
    // The zoom has been taken back, so there is nothing left to leave. The return value says
    // whether there was something, and the menu's text changes back accordingly.
    EXPECT_FALSE(panel.ExitCursorMode());
    panel.PrepareContextMenu(menu);
    EXPECT_EQ(menu.front().text, "返回(&B)");
}

TEST_F(TechPanelTest, EscapeTakesBackTheZoomAndTheCrosshairTogether)
{
    // One Escape has to undo both states here: the cursor goes, the earlier window returns and the
    // crosshair option is switched off again. Nothing is left in the zoom history.
    const int first = Figure("KLINE").GetFirstVisible();
    panel.OnZoomToFit({ZoomKind::FitBars, 30, 350});
    page.Type(Qt::Key_Left);
    ASSERT_GE(panel.GetCursorBarIndex(), 0);
    EXPECT_TRUE(page.Type(Qt::Key_Escape));
    EXPECT_EQ(panel.GetCursorBarIndex(), -1);
    EXPECT_EQ(Figure("KLINE").GetFirstVisible(), first);
    EXPECT_FALSE(panel.HasZoomHistory());
    EXPECT_FALSE(HasOption(Option::CursorFollowsMouse));
}

TEST_F(TechPanelTest, ChosenIndicatorsGoWhereTheyBelong)
{
    SampleFormulas::Add("BOLL", "M:MA(CLOSE,20);", CExpression::MainChart);
    panel.ApplyIndicator("KDJ");
    panel.ApplyIndicator("BOLL");
    // BOLL is a main chart formula and takes the place of MA, while KDJ takes the last sub-chart's
    // place. The figure 净值 stays through the change.
    EXPECT_EQ(LayoutOf(panel), "KLINE+BOLL+净值/VOL/KDJ");
    panel.ApplyIndicator("BOLL");
    page.Type(Qt::Key_Home);
    // MA and MACD are back, but MA now stands after 净值, so the order within a region is not the
    // opening one.
    EXPECT_EQ(LayoutOf(panel), "KLINE+净值+MA/VOL/MACD");
    EXPECT_FALSE(panel.SetRegionCount(1));
    EXPECT_TRUE(panel.SetRegionCount(3));
    EXPECT_FALSE(panel.SetRegionCount(9));
    EXPECT_EQ(LayoutOf(panel), "KLINE+净值+MA/VOL/MACD");
    // False does not mean that nothing happened: asking for 2 regions removes the last one and
    // still gives false, while 9 gives false and leaves the layout alone.
    EXPECT_FALSE(panel.SetRegionCount(2));
    EXPECT_EQ(LayoutOf(panel), "KLINE+净值+MA/VOL");
    EXPECT_TRUE(panel.SetRegionCount(3));
    // The region that comes back is not the one removed but the entry that the bottom list has for
    // this place.
    EXPECT_EQ(LayoutOf(panel), "KLINE+净值+MA/VOL/" + GetBottomIndicators()[1]);
    EXPECT_FALSE(panel.DeleteFigure(FixedId::MainFigure));
    ExpectOneWindow();
}

TEST_F(TechPanelTest, ARegionIsMaximisedAndALayoutSurvivesSaving)
{
    // Bars of days only take the crosshair there; those of minutes maximise the sub-chart.
    page.DoubleClick(Figure("MACD").GetRect().Center());
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL/MACD");
    EXPECT_GE(panel.GetCursorBarIndex(), 0);
    EXPECT_TRUE(page.commands.empty());
    panel.SetPeriod(Period::Minute5);
    // The first double click leaves the main region and the clicked sub-chart, the second brings
    // VOL back in its old place.
    page.DoubleClick(Figure("MACD").GetRect().Center());
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/MACD");
    page.DoubleClick(Figure("MACD").GetRect().Center());
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL/MACD");

    // A layout that does not begin with the main chart gets it in front, with its usual lines.
    panel.ApplyLayout({{"VOL", true}, {"KLINE", true, {"KDJ"}}});
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值+KDJ/VOL");
    // Names in a layout are matched without regard to case. Given the main chart first, the layout
    // gets the lines it names and no others, so 净值 is gone.
    panel.ApplyLayout({{"kline", true, {"MA"}}, {"VOL", true}, {"MACD", true}});
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA/VOL/MACD");
    panel.ApplyLayout({{"KLINE", true, {"MA", "净值"}}, {"VOL", true}, {"MACD", true}});

    // From here the state is made different from that of a new panel: an extra figure, another
    // period and another zoom. Each can then be recognised after loading.
    panel.ShowFormula(*GetHostTables().FindFormula(FormulaKind::Tech, "KDJ"), DragKind::FormulaOverlay);
    panel.SetPeriod(Period::Month);
    panel.StepZoomLevel(2);
    ArchiveWriter out;
    panel.Serialize(out);
    const QByteArray stored = out.Take();

    CCutTechAnalysis& other = Open(SampleMarkets::kBeer);
    // A record that lacks its last three bytes must leave the chart on its stock.
    ArchiveReader cut(QByteArrayView(stored).chopped(3));
    other.Deserialize(cut);
    EXPECT_EQ(other.GetStockInfo()->stockCode, SampleMarkets::kBeer);
    ArchiveReader in(stored);
    other.Deserialize(in);
    EXPECT_EQ(LayoutOf(other), "KLINE+MA+净值/VOL/MACD+KDJ");
    EXPECT_EQ(other.GetPeriod(), Period::Month);
    // The opening level 7 and the two steps before saving make 9.
    EXPECT_EQ(other.GetZoomLevel(), 9);
}

TEST_F(TechPanelTest, AStoredEdgeFarOffScreenLaysOutNoMoreBarsThanAWindowHolds)
{
    ArchiveWriter out;
    panel.Serialize(out);
    QByteArray stored = out.Take();
    // The record begins with the object's id and rectangle: left, top, right, bottom.
    constexpr int kRightEdge = 12;
    // The offset passes the id, left and top, four bytes each. The right edge becomes the largest
    // 32-bit number, a width that no window has.
    qToLittleEndian(std::numeric_limits<qint32>::max(), stored.data() + kRightEdge);

    CCutTechAnalysis& other = Open(SampleMarkets::kBeer);
    ArchiveReader in(stored);
    other.Deserialize(in);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(LayoutOf(other), LayoutOf(panel));
    EXPECT_GT(other.FindFigureByName("KLINE")->GetVisibleCount(), 0);
    // Loading succeeds and the layout is kept, but the number of visible bars stays within
    // 2'097'152 instead of following the stored width.
    EXPECT_LE(other.FindFigureByName("KLINE")->GetVisibleCount(), 1 << 21);
}

TEST_F(TechPanelTest, SubChartsAreDraggedByTheirTitles)
{
    // The page is painted before each drag, and the drag starts in the middle of the figure's
    // title as it stands then.
    const auto drag = [this](const QString& name, QPoint to) {
        page.Shot();
        page.Drag(Figure(name).GetLegendRect().Center(), to);
    };
    // Three places to drop a title: near the page's lower edge it becomes the last region, in the
    // middle of another sub-chart it joins that region, and above the page the figure is removed.
    drag("VOL", {300, 595});
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/MACD/VOL");
    drag("MACD", Figure("VOL").GetRect().Center());
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL+MACD");
    drag("MACD", {300, -50});
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL");

    page.Drag({300, Figure("KLINE").GetRect().bottom}, {300, 200});
    // The edge between two regions is dragged to 200, and the lines over the main chart end there
    // too. Half the page's height then puts the edge at 100, so the regions keep their shares.
    EXPECT_EQ(Figure("MA").GetRect().bottom, 200);
    page.resize(800, 300);
    ProcessEvents();
    EXPECT_EQ(Figure("VOL").GetRect().top, 100);
}

TEST_F(TechPanelTest, NarrowBarsBringUpTheMagnifier)
{
    // A single pixel on the magnifier's frame tells whether it is shown. It is white with the
    // frame and has another colour without it.
    const auto hasFrame = [this] { return page.Shot("tech_panel_magnifier").pixelColor(77, 21) == Qt::white; };
    page.Click({400, 200});
    EXPECT_FALSE(hasFrame());
    panel.StepZoomLevel(-5);
    EXPECT_TRUE(hasFrame());
}

TEST_F(TechPanelTest, ThreeStocksCanBeLaidOverAndDeleteRemovesThem)
{
    test::ModalAnswerer user;
    // The answers are used in the order given: Yes to the percentage question at the first stock,
    // Ok to the message at the fourth. With the percentage scale on, the second and third stocks
    // ask nothing.
    user.Press(DialogResult::Yes).Press(DialogResult::Ok);
    for (const StockCode& code : {SampleMarkets::kBeer, SampleMarkets::kVanke, SampleMarkets::kMoutai})
        EXPECT_TRUE(panel.AddOverlayStock(*GetStockRecord(code)));
    EXPECT_FALSE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kPingan)));
    EXPECT_EQ(user.Texts(), (QStringList{"是否切换到百分比坐标?", "超出最大叠加支数，不能再叠加！"}));
    // The overlay's bars end weeks before those of the main stock, so the picture also covers days
    // on which one of the two has no bar.
    Receive(SampleDayBars(300, 20231201), SampleMarkets::kBeer);
    page.Shot("tech_panel_overlay");

    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kBeer));
    // The new main stock is one of the three laid over, so it is not counted as an overlay of
    // itself. The third is not lost: back on the first stock there are three again.
    EXPECT_EQ(panel.GetOverlayStocks().size(), 2U);
    panel.OnStockChanged(*GetStockRecord(kStock));
    EXPECT_EQ(panel.GetOverlayStocks().size(), 3U);
    page.Type(Qt::Key_Delete);
    EXPECT_FALSE(panel.HasOverlays());
    page.Shot();
}

TEST_F(TechPanelTest, AnOverlayTakesTheFirstFreeIdAndNoKeepsTheValueScale)
{
    // Index 0 belongs to figures of the main stock, so the others are those of overlays. The ids
    // are sorted because the children need not stand in the order of their ids.
    const auto overlayIds = [this] {
        std::vector<int> ids;
        for (const CQXBase* child : panel.GetChildren()) {
            const auto* figure = dynamic_cast<const CDrawTechKLine*>(child);
            if (figure && !figure->HasFigureIndex(0))
                ids.push_back(figure->GetFigureIndex());
        }
        std::ranges::sort(ids);
        return ids;
    };
    test::ModalAnswerer user;
    // Six stocks are added in the course of this test: two, three and one. After No the scale
    // still shows values, so each of them asks anew.
    for (int question = 0; question < 6; ++question)
        user.Press(DialogResult::No);
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kVanke)));
    EXPECT_TRUE(Figure("KLINE").GetPainter()->TestStyle(PainterStyle::ShowValues));
    EXPECT_EQ(overlayIds(), (std::vector<int>{1, 2}));

    panel.DeleteOverlayFigures();
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kMoutai)));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kVanke)));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    for (CQXBase* child : panel.GetChildren()) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(child);
        if (figure && figure->HasFigureIndex(1)) {
            ASSERT_TRUE(panel.DeleteFigure(figure->GetId()));
            // Leaves the loop at once, since the deletion changes the list of children that is
            // being walked.
            break;
        }
    }
    // The remaining stocks keep their ids 2 and 3; they do not move up. The next stock added takes
    // the gap at 1.
    EXPECT_EQ(overlayIds(), (std::vector<int>{2, 3}));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kMoutai)));
    EXPECT_EQ(overlayIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(user.Texts().count("是否切换到百分比坐标?"), 6);
    EXPECT_TRUE(Figure("KLINE").GetPainter()->TestStyle(PainterStyle::ShowValues));
}

TEST_F(TechPanelTest, ZoomStepsStopAtTheNarrowestBarsAndShowTheWidestAnew)
{
    ASSERT_EQ(panel.GetZoomLevel(), 7);
    // Nine steps lead from level 7 to 16, the last of kZoomLevelCount levels. One step more is
    // refused and changes nothing.
    for (int level = 8; level < CCutTechAnalysis::kZoomLevelCount; ++level)
        EXPECT_TRUE(panel.StepZoomLevel(1));
    EXPECT_EQ(panel.GetZoomLevel(), 16);
    EXPECT_FALSE(panel.StepZoomLevel(1));
    EXPECT_EQ(panel.GetZoomLevel(), 16);

    page.resize(300, 600);
    ProcessEvents();
    while (panel.GetZoomLevel() > 0)
        ASSERT_TRUE(panel.StepZoomLevel(-1));
    // Out of level 0 the bars are laid out again at level 0; a larger step out is refused.
    EXPECT_TRUE(panel.StepZoomLevel(-1));
    EXPECT_EQ(panel.GetZoomLevel(), 0);
    EXPECT_FALSE(panel.StepZoomLevel(-2));
    EXPECT_EQ(panel.GetZoomLevel(), 0);
}

TEST_F(TechPanelTest, ShiftHeldKeepsTheZoomAcrossAChangeOfStock)
{
    panel.StepZoomLevel(2);
    panel.ScrollOrStretch(CCutTechAnalysis::ScrollCode::ShrinkTop);
    const int level = panel.GetZoomLevel();
    const float top = panel.GetStretch().top;
    // Both values must differ from those of a fresh chart, or keeping them could not be told from
    // resetting them.
    ASSERT_NE(level, 7);
    ASSERT_NE(top, 1.0F);

    // Key events from the keyboard set the state that the panel reads.
    QTest::keyPress(&page, Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    EXPECT_TRUE(panel.OnStockChanged(*GetStockRecord(SampleMarkets::kBeer)));
    EXPECT_EQ(panel.GetZoomLevel(), level);
    EXPECT_EQ(panel.GetStretch().top, top);
    QTest::keyRelease(&page, Qt::Key_Shift);
    // The release must have reached the application's state before the next change of stock, which
    // is the one that resets zoom and stretch.
    ASSERT_FALSE(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    EXPECT_TRUE(panel.OnStockChanged(*GetStockRecord(SampleMarkets::kVanke)));
    EXPECT_EQ(panel.GetZoomLevel(), 7);
    EXPECT_EQ(panel.GetStretch().top, 1.0F);
}

TEST_F(TechPanelTest, AStretchStepAndItsOppositeLeaveTheFactorAtOne)
{
    using Code = CCutTechAnalysis::ScrollCode;
    for (const auto& [shrink, grow] :
         {std::pair{Code::ShrinkTop, Code::GrowTop}, {Code::GrowBottom, Code::ShrinkBottom}}) {
        panel.ScrollOrStretch(shrink);
        panel.ScrollOrStretch(grow);
    }
    // Compared exactly, on purpose: a step and its opposite must not leave a rounding rest, or the
    // factor would drift with use.
    EXPECT_EQ(panel.GetStretch().top, 1.0F);
    EXPECT_EQ(panel.GetStretch().bottom, 1.0F);
    panel.ScrollOrStretch(Code::ShrinkTop);
    // One step alone multiplies by five sixths, the opposite of a step by 1.2.
    EXPECT_FLOAT_EQ(panel.GetStretch().top, float(0.8333333333333334));
}

TEST_F(TechPanelTest, SubChartsMoveToTheFirstAndLastPlacesAndAskBeforeTheyAreDeleted)
{
    ASSERT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL/MACD");
    // Moves and deletions name a figure by its id, which stays the same when the figure changes
    // its region.
    const std::int32_t vol = Figure("VOL").GetId();
    const std::int32_t macd = Figure("MACD").GetId();
    // A figure cannot be moved onto itself, and the id -1 belongs to none. Of the special targets
    // used below, -200 stands for the last place and -100 for the first.
    EXPECT_FALSE(panel.MoveFigure(vol, vol, true));
    EXPECT_FALSE(panel.MoveFigure(-1, macd, false));
    EXPECT_TRUE(panel.MoveFigure(vol, -200, false));
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/MACD/VOL");
    EXPECT_TRUE(panel.MoveFigure(macd, vol, false));
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL+MACD");
    // MACD is in that region already, so the same move again changes nothing and gives false.
    EXPECT_FALSE(panel.MoveFigure(macd, vol, false));
    // One of several figures takes a region of its own in the place of the first.
    EXPECT_TRUE(panel.MoveFigure(macd, -100, false));
    EXPECT_EQ(LayoutOf(panel), "MACD/KLINE+MA+净值/VOL");

    test::ModalAnswerer user;
    user.Press(DialogResult::No).Press(DialogResult::Yes);
    // After No the result is 0 and the figure stays; after Yes it is not 0 and the figure is gone.
    // The question comes up both times.
    EXPECT_EQ(panel.DeleteFigure(macd, 1), 0);
    EXPECT_NE(panel.FindFigureByName("MACD"), nullptr);
    EXPECT_EQ(panel.DeleteFigure(macd, 1), 2);
    EXPECT_EQ(panel.FindFigureByName("MACD"), nullptr);
    EXPECT_EQ(user.Texts(), (QStringList{"您真的确定删除？", "您真的确定删除？"}));
    // The main chart's figure is not deleted, and ids without a figure give 0 as well.
    EXPECT_EQ(panel.DeleteFigure(Figure("KLINE").GetId(), 2), 0);
    EXPECT_EQ(panel.DeleteFigure(-1, 0), 0);
    EXPECT_EQ(panel.DeleteFigure(-2, 0), 0); // no line is picked
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/VOL");
}

TEST_F(TechPanelTest, TheTopEdgeOfItsOwnLastRegionGivesASubChartThePlaceAbove)
{
    page.Shot();
    // Copied before the drag, because the drop point is measured from where the region was.
    const Rect macd = Figure("MACD").GetRect();
    const QPoint title = Figure("MACD").GetLegendRect().Center();
    // The drop lies 2 pixels under the top edge of the region that the figure already has. This
    // counts as the place above, so MACD and VOL change places.
    page.Drag(title, {title.x() + 40, macd.top + 2});
    EXPECT_EQ(LayoutOf(panel), "KLINE+MA+净值/MACD/VOL");
}

TEST_F(TechPanelTest, IntervalStatisticsComeFromTheFigureUnderTheLastRightPress)
{
    const IntervalStats everyDay{.beginDate = 19900101, .endDate = 20991231};
    // Nothing has been pressed yet, so no figure is known and there are no statistics. The range
    // takes in all sample bars, so the dates cannot be the reason.
    EXPECT_FALSE(panel.OnPanelRequest(everyDay));
    page.Press(Figure("KLINE").GetRect().Center(), Qt::RightButton);
    const std::optional<IntervalStats> stats = panel.OnPanelRequest(everyDay);
    ASSERT_TRUE(stats);
    EXPECT_TRUE(IsSameStockCode(stats->code, kStock));
    EXPECT_EQ(panel.GetHandleCursor(0)->shape(), Qt::CrossCursor);
}

TEST_F(TechPanelTest, TheStockWaitingToBeLaidOverIsLetInPastTheLimitWithoutTheScaleQuestion)
{
    test::ModalAnswerer user;
    user.Press(DialogResult::No).Press(DialogResult::No).Press(DialogResult::Ok);
    panel.SetPendingItem(*GetStockRecord(SampleMarkets::kBeer));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kVanke)));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kMoutai)));
    // Two stocks are laid over and one is waiting, which makes three, so this stock gets the limit
    // message. The waiting one is then let in without a question.
    EXPECT_FALSE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kPingan)));
    EXPECT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    EXPECT_EQ(user.Texts(),
              (QStringList{"是否切换到百分比坐标?", "是否切换到百分比坐标?", "超出最大叠加支数，不能再叠加！"}));
    EXPECT_TRUE(panel.IsOverlaid(*GetStockRecord(SampleMarkets::kBeer)));
    // The main stock counts as shown too, while the id 0 is not reported as one used by an
    // overlay.
    EXPECT_TRUE(panel.IsOverlaid(*GetStockRecord(kStock)));
    EXPECT_FALSE(panel.IsOverlaid(*GetStockRecord(SampleMarkets::kPingan)));
    EXPECT_TRUE(panel.IsOverlayIdUsed(3));
    EXPECT_FALSE(panel.IsOverlayIdUsed(0));
    EXPECT_FALSE(panel.IsOverlayIdUsed(4));
    EXPECT_FALSE(panel.ResetPercentScale()); // the main chart shows values
}

TEST_F(TechPanelTest, AnOverlayIsAlignedToTheMainDatesAndTheInverseRateTurnsThePricesOver)
{
    test::ModalAnswerer user(DialogResult::No);
    panel.SetMainChartKind(ChartKind::CloseLine);
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    // Laying a stock over the chart sets the main chart back from the close line to candles.
    EXPECT_EQ(panel.GetMainChartKind(), ChartKind::Candles);
    Receive(SampleDayBars(300, 20231201), SampleMarkets::kBeer);
    const KLineDataSet& main = panel.GetMainData();
    const KLineDataSet& overlay = *panel.GetDataSets()[1];
    // The overlay gets one record for each bar of the main stock. Its own data ends on 20231201,
    // so the records after that have the placeholder date and prices of 0, and the same index
    // means the same day in both sets.
    ASSERT_EQ(overlay.Count(), main.Count());
    EXPECT_EQ(overlay.records.back().date, kNoBarDate);
    EXPECT_EQ(overlay.records.back().close, 0);
    const auto present = std::ranges::find(main.records, 20231201U, &KLineRecord::date) - main.records.begin();
    EXPECT_EQ(overlay.records[std::size_t(present)].date, 20231201U);

    const KLineRecord before = main.records[100];
    panel.ToggleInverseRate();
    // The prices are turned over one by one and not put in order again, so the former high is now
    // the smaller number. The overlay is turned along with the main stock.
    EXPECT_LT(main.records[100].high, main.records[100].low);
    EXPECT_LT(overlay.records[100].high, overlay.records[100].low);
    panel.ToggleInverseRate();
    for (const auto& [now, then] :
         {std::pair{main.records[100].high, before.high}, {main.records[100].low, before.low}})
        EXPECT_NEAR(now, then, then / 50);
}

TEST_F(TechPanelTest, ABigOrderChartFollowsTheStockBelowTheVolume)
{
    SampleFormulas::Add("大单净量", "N:VOL;");
    SampleFormulas::Add("大单BBD(亿)", "B:VOL;");
    // Gives the text of the region just above the named one, or an empty text when the name is
    // missing or stands first. The whole region must match, so a figure that shares its region is
    // not found.
    const auto after = [this](const QString& name) {
        const QStringList regions = LayoutOf(panel).split('/');
        const qsizetype at = regions.indexOf(name);
        return at > 0 ? regions[at - 1] : QString();
    };
    SampleFormulas::Add("大单金额(亿)", "A:AMOUNT;");
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kPingan));
    EXPECT_EQ(after("大单净量"), "VOL") << LayoutOf(panel).toStdString();

    // Tabs at its foot switch the chart among the big-order figures.
    CWekCoolTab* tabs = panel.GetBigOrderTabs();
    ASSERT_TRUE(tabs);
    // The selected tab must name the figure shown. Each tab keeps its command as data, by which
    // the third one is recognised.
    EXPECT_EQ(tabs->GetItemText(tabs->GetCurSel()), "大单净量");
    EXPECT_EQ(tabs->GetTabStyle(), TabStyle::Bottom | TabStyle::Dark);
    EXPECT_EQ(tabs->GetItemData(2).toInt(), Command::RetailCountIndicator);
    page.Shot("big_order_tabs");
    const Rect chart = Figure("大单净量").GetRect();
    // The strip begins two pixels under the chart's region. Its room is taken once, and repeated
    // measuring must not shrink the chart further.
    EXPECT_EQ(tabs->geometry().top(), chart.bottom + 2);
    // The strip's room is not taken for the chart's own height when the heights are measured again.
    for (int move = 0; move < 3; ++move)
        panel.OnChildMoved(panel);
    EXPECT_EQ(Figure("大单净量").GetRect().Height(), chart.Height());
    EXPECT_EQ(tabs->geometry().top(), Figure("大单净量").GetRect().bottom + 2);
    // Sent as a click, so the panel changes the figure. The new figure must take the same place
    // under VOL, and the tabs must follow.
    emit tabs->TabChanged(1, TabNotice::Click);
    EXPECT_EQ(after("大单金额(亿)"), "VOL") << LayoutOf(panel).toStdString();
    EXPECT_EQ(tabs->GetItemText(tabs->GetCurSel()), "大单金额(亿)");
    emit tabs->TabChanged(0, TabNotice::Click);
    const QString layout = LayoutOf(panel);
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kVanke));
    // Another stock of the same kind keeps the whole layout, with the big-order figure where it
    // was.
    EXPECT_EQ(LayoutOf(panel), layout);
    page.tips.push_back({.title = "样", .text = "bar"});
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kPufa));
    EXPECT_TRUE(page.tips.back().text.isEmpty()) << "a tip of the old stock's bars goes";
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kVanke));
    // The record is emptied so that the next entry can come only from the repeated change, which
    // itself gives false.
    page.panelStocks.clear();
    EXPECT_FALSE(panel.OnStockChanged(*GetStockRecord(SampleMarkets::kVanke)));
    EXPECT_EQ(page.panelStocks, std::vector{SampleMarkets::kVanke}) << "the same stock again still tells the page";

    // The index gets its own big-order figure in place of the stock's, and the Hong Kong stock
    // gets none, so the tabs go as well.
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kShanghaiIndex));
    EXPECT_EQ(after("大单BBD(亿)"), "VOL") << LayoutOf(panel).toStdString();
    EXPECT_FALSE(LayoutOf(panel).contains("大单净量"));
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kHongKong));
    EXPECT_FALSE(LayoutOf(panel).contains("大单")) << LayoutOf(panel).toStdString();
    EXPECT_FALSE(panel.GetBigOrderTabs());
}

TEST_F(TechPanelTest, TheBigOrderRegionChangesWithTheKindOfStock)
{
    SampleFormulas::Add("大单净量", "N:VOL;");
    SampleFormulas::Add("大单BBD(亿)", "B:VOL;");
    // Borrows a complete record and changes its code, so that codes outside the sample markets can
    // be tried too.
    const auto stock = [](StockCode code) {
        StockRecord record = *GetStockRecord(SampleMarkets::kPingan);
        record.stockCode = code;
        return record;
    };
    struct Row {
        StockCode from;
        StockCode to;
        const char* layout;
    };
    for (const Row& row : {
             // A share has 大单净量 under the volume and a lead index has 大单BBD(亿). Any other index in
             // these rows has no big-order region, also when the stock before it had one.
             Row{SampleMarkets::kPufa, {0x1101, "600001"}, "KLINE+MA+净值/VOL/大单净量/MACD"},
             Row{SampleMarkets::kPufa, SampleMarkets::kShanghaiIndex, "KLINE+MA+净值/VOL/大单BBD(亿)/MACD"},
             Row{SampleMarkets::kPingan, {0x1200, "399005"}, "KLINE+MA+净值/VOL/MACD"},
             Row{SampleMarkets::kShanghaiIndex, {0x1100, "000300"}, "KLINE+MA+净值/VOL/MACD"},
             Row{SampleMarkets::kShenzhenIndex, SampleMarkets::kPingan, "KLINE+MA+净值/VOL/大单净量/MACD"},
         }) {
        SCOPED_TRACE(row.from.GetCode().toStdString() + " to " + row.to.GetCode().toStdString());
        // Each chart opens on a Hong Kong stock, which has no big-order region. What the final
        // layout shows then comes from the two changes that follow.
        CCutTechAnalysis& chart = page.Open<CCutTechAnalysis>(
            page.GetPageRect(), &page, stock(SampleMarkets::kHongKong), CCutTechAnalysis::Options());
        chart.OnStockChanged(stock(row.from));
        chart.OnStockChanged(stock(row.to));
        EXPECT_EQ(LayoutOf(chart).toStdString(), row.layout);
    }
}

TEST_F(TechPanelTest, ALayoutGivesTheLeadIndicesTheirOwnBigOrderFigure)
{
    SampleFormulas::Add("大单净量", "N:VOL;");
    SampleFormulas::Add("大单金额(亿)", "A:VOL;");
    SampleFormulas::Add("大单BBD(亿)", "B:VOL;");
    const IndicatorSet layout{{"KLINE", true, {"MA"}}, {"VOL", true}, {"大单金额(亿)", true}};
    for (const auto& [code, wanted] : {std::pair{SampleMarkets::kShanghaiIndex, "KLINE+MA/VOL/大单BBD(亿)"},
                                       std::pair{SampleMarkets::kShenzhenIndex, "KLINE+MA/VOL/大单BBD(亿)"},
                                       std::pair{SampleMarkets::kPingan, "KLINE+MA/VOL/大单金额(亿)"}}) {
        CCutTechAnalysis& chart = Open(code);
        // The layout names the share's figure. On the two lead indices it is exchanged for theirs
        // in the same region; the share takes it as written.
        chart.ApplyLayout(layout);
        EXPECT_EQ(LayoutOf(chart).toStdString(), wanted) << code.GetCode().toStdString();
    }
}

TEST_F(TechPanelTest, OnlyStocksAndTheTwoLeadIndicesAskForTheirBigOrderDays)
{
    SampleFormulas::Add("大单净量", "N:VOL;");
    SampleFormulas::Add("大单BBD(亿)", "B:VOL;");
    struct Row {
        StockCode code;
        bool asks;
    };
    for (const Row& row : {Row{SampleMarkets::kPingan, true}, Row{SampleMarkets::kShanghaiIndex, true},
                           Row{SampleMarkets::kShenzhenIndex, true}, Row{{0x1200, "399005"}, false},
                           Row{{0x1100, "000300"}, false}, Row{SampleMarkets::kHongKong, false}}) {
        SCOPED_TRACE(row.code.GetCode().toStdString());
        StockRecord stock = *GetStockRecord(SampleMarkets::kPingan);
        stock.stockCode = row.code;
        CCutTechAnalysis& chart =
            page.Open<CCutTechAnalysis>(page.GetPageRect(), &page, stock, CCutTechAnalysis::Options());
        // Codes that get no big-order figure of their own are given one by hand. An empty list of
        // packets is then due to the kind of stock and not to a missing figure.
        if (!LayoutOf(chart).contains("大单"))
            chart.ApplyIndicator("大单净量");
        ASSERT_TRUE(LayoutOf(chart).contains("大单")) << LayoutOf(chart).toStdString();
        const auto bigOrderPackets = [&] {
            RequestCycle cycle;
            chart.MakeDataRequest(cycle);
            std::vector<qsizetype> sizes;
            for (const QByteArray& packet : cycle.packets) {
                // A packet begins with its type as a 16-bit little-endian number. The sizes of the
                // matching ones tell the two requests apart: 44 bytes is the history, 36 the push
                // registration.
                if (qFromLittleEndian<quint16>(packet.constData()) == quint16(RequestType::PushRegistration))
                    sizes.push_back(packet.size());
            }
            return sizes;
        };
        const std::vector<qsizetype> wanted = row.asks ? std::vector<qsizetype>{44, 36} : std::vector<qsizetype>();
        EXPECT_EQ(bigOrderPackets(), wanted);
        // The push registration alone asks for no kind of stock.
        RequestCycle push;
        chart.MakePushRequest(push);
        EXPECT_EQ(push.packets.size(), 1U);
        if (row.asks) {
            // A chart of a past day, or one that takes no pushes, asks for the history only.
            for (const std::uint32_t style : {0x4000U, 0x10000000U}) {
                chart.AddStyle(style);
                EXPECT_EQ(bigOrderPackets(), std::vector<qsizetype>{44}) << style;
                // Taken off again, so that the second style is tried by itself.
                chart.RemoveStyle(style);
            }
        }
        chart.SetPeriod(Period::Week);
        // The big-order records are by day, so a chart of weeks asks for neither history nor
        // pushes.
        EXPECT_TRUE(bigOrderPackets().empty());
        RequestCycle weekly;
        chart.MakePushRequest(weekly);
        EXPECT_TRUE(weekly.packets.empty());
    }
}

TEST_F(TechPanelTest, InTheLastRegionTheBigOrderTabsGoUnderTheTimeAxis)
{
    SampleFormulas::Add("大单净量", "N:VOL;");
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kPingan));
    CWekCoolTab* tabs = panel.GetBigOrderTabs();
    ASSERT_TRUE(tabs);
    // In the last region the tabs go under the time axis, and no figure of the region runs under them.
    const CDrawTechKLine& last = Figure("MACD");
    // The room that the time axis takes under the plot, measured before the drag. Afterwards the
    // tabs must leave at least as much below each plot of the region.
    const int axisRoom = last.GetRect().bottom - last.GetFigurePlotRect().bottom;
    page.Shot();
    page.Drag(Figure("大单净量").GetLegendRect().Center(), last.GetRect().Center());
    ASSERT_TRUE(LayoutOf(panel).endsWith("MACD+大单净量")) << LayoutOf(panel).toStdString();
    ASSERT_TRUE(panel.GetBigOrderTabs());
    for (const QString name : {"MACD", "大单净量"}) {
        EXPECT_LE(Figure(name).GetRect().bottom, tabs->geometry().top()) << name.toStdString();
        EXPECT_GE(tabs->geometry().top() - Figure(name).GetFigurePlotRect().bottom, axisRoom) << name.toStdString();
    }
}

/// Keeps the days that the chart hands the right-hand column.
struct BigOrderDaySpy : CQXBase, BigTradeReceiver {
    void OnBigTrade(const BigTradeRecord& day) override { shown.push_back(day.key); }
    std::vector<std::uint32_t> shown;
};

// Builds an answer with the mask, the stream, the number of days and then the days themselves. A
// mask other than 0 makes it a push, 0 the history. After its date a record is filled with one
// character, by which a test can tell which answer a day came from.
QByteArray BigOrderDays(const RequestHead& head, std::uint32_t mask, std::vector<std::pair<std::uint32_t, char>> days)
{
    ByteWriter out = BeginPacket(head);
    out.U32(mask)
        .U16(std::uint16_t(mask ? BigOrderStream::Push : BigOrderStream::TradeHistory))
        .U16(std::uint16_t(days.size()));
    for (const auto& [date, fill] : days)
        out.U32(date).Bytes(QByteArray(BigTradeRecord::kSize - 4, fill));
    return out.Take();
}

TEST_F(TechPanelTest, TheDailyBigOrdersGoToTheColumnOneADay)
{
    BigOrderDaySpy column;
    page.linkedParts = {&column};
    // The default mask 0 sends a history list; BigOrderMask::Trades sends a push. The head is
    // otherwise that of a current request, so a refused day is refused for its date or its stock.
    const auto answer = [&](std::vector<std::pair<std::uint32_t, char>> days, std::uint32_t mask = 0,
                            StockCode code = kStock) {
        const RequestHead head{.type = RequestType::PushRegistration,
                               .requestId = NextRequestId(0),
                               .owner = panel.GetOwnerValue(),
                               .stock = code};
        panel.OnAnswer(Answer(BigOrderDays(head, mask, std::move(days))));
    };
    // Writes each kept day as its date and fill character, "20240103a" for instance, so one text
    // shows the order and the origin of the records.
    const auto days = [&] {
        QStringList texts;
        for (const BigTradeRecord& day : panel.GetBigOrderDays().Days())
            texts << QString("%1%2").arg(day.key).arg(day.details.front());
        return texts.join(' ');
    };
    answer({{0, 'z'}}, BigOrderMask::Trades);
    EXPECT_EQ(panel.GetBigOrderDays().Count(), 0) << "a pushed record without a date is no day";
    answer({{20240103, 'a'}, {0, 'z'}, {20240103, 'b'}, {20240104, 'a'}});
    EXPECT_EQ(days(), "20240103a 20240104a") << "in a first list the first of a day counts";
    answer({{20240104, 'c'}, {20240105, 'c'}, {0, 'z'}});
    EXPECT_EQ(days(), "20240103a 20240104c 20240105c") << "a later list replaces the days it repeats";
    EXPECT_EQ(column.shown, (std::vector<std::uint32_t>{20240104, 20240105}));

    answer({{20240102, 'p'}}, BigOrderMask::Trades);
    answer({{20240105, 'q'}}, BigOrderMask::Trades, SampleMarkets::kVanke);
    EXPECT_EQ(days(), "20240103a 20240104c 20240105c") << "an older day, or another stock's, is dropped";
    answer({{20240105, 'p'}}, BigOrderMask::Trades);
    answer({{20240108, 'p'}}, BigOrderMask::Trades);
    EXPECT_EQ(days(), "20240103a 20240104c 20240105p 20240108p");
    // Two days came from the lists and two from the accepted pushes. The two pushes that were
    // dropped did not reach the column.
    EXPECT_EQ(column.shown.size(), 4u);

    // The records end with the bars: the last bar has the last record, and a bar before the first record has none.
    const DailyBigOrders& records = panel.GetBigOrderDays();
    // Counted from the end: with 4 records and 400 bars, bar 399 has record 3 and bar 396 has
    // record 0. Bar 395 lies before the first record, and 400 is no bar.
    EXPECT_EQ(records.OfBar(399, 400)->key, 20240108u);
    EXPECT_EQ(records.OfBar(396, 400)->key, 20240103u);
    EXPECT_EQ(records.OfBar(395, 400), nullptr);
    EXPECT_EQ(records.OfBar(400, 400), nullptr);
    page.Click({400, 200});
    EXPECT_EQ(column.shown.size(), 4u) << "bar " << panel.GetCursorBarIndex() << " has no record";
    const CDrawTechKLine& bars = Figure("KLINE");
    page.Click({bars.IndexValueToPoint({397, 0}).x(), 200});
    ASSERT_EQ(panel.GetCursorBarIndex(), 397);
    // Bar 397 has the second of the four records, that of the 4th.
    EXPECT_EQ(column.shown.back(), 20240104u);

    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kVanke));
    EXPECT_EQ(records.Count(), 0);
    // The page lives on after this test's locals, so the pointer to the column is taken out before
    // the column is destroyed.
    page.linkedParts.clear();
}

TEST_F(TechPanelTest, HiddenBarsTakeNoChartKindAndTheStatisticsGoToTheView)
{
    // "修改数据" asks the view for its window, unless one is open already.
    EXPECT_TRUE(panel.OnCommand(Command::ModifyData, 0));
    EXPECT_EQ(page.commands.back(), Command::ModifyData);
    {
        QWidget window;
        CQXDrawObj::SetDataWindow(&window, [](CQXDrawObj*) {});
        EXPECT_TRUE(panel.OnCommand(Command::ModifyData, 0));
        // The count is still one, so the command went to the open window and not to the view.
        EXPECT_EQ(page.commands.size(), 1u);
        // The registration ends before the local window is destroyed, so the program keeps no
        // pointer to it.
        CQXDrawObj::SetDataWindow(nullptr, {});
    }

    const CTechAnalysisObj& bars = *Figure("KLINE").GetIndicator();
    ASSERT_TRUE(panel.OnCommand(Command::ToggleBars, 0));
    EXPECT_FALSE(bars.IsDisplayed());
    // While the bars are hidden every command from 28724 to 28731 is refused, 28729 and 28730 among them.
    for (CommandId command = Command::CandleChart; command <= Command::LastChartKind; ++command)
        EXPECT_FALSE(panel.OnCommand(command, 0)) << command;
    EXPECT_FALSE(bars.IsDisplayed());
    EXPECT_NE(bars.GetChartKind(), ChartKind::CloseLine);
    EXPECT_EQ(page.commands.size(), 1u) << "the data window is not asked for";

    EXPECT_TRUE(panel.OnCommand(Command::PhaseStatistics, 0));
    EXPECT_EQ(page.commands.back(), Command::PhaseStatistics);
}

TEST_F(TechPanelTest, TheScaleSeriesAndIndicatorCommandsAnswerZeroOnceDone)
{
    const CFigurePainter& painter = *Figure("KLINE").GetPainter();
    // The percentage scale has no style of its own: it is on when ShowValues is off.
    const auto percent = [&] { return !painter.TestStyle(PainterStyle::ShowValues); };
    struct Row {
        CommandId command;
        std::function<bool()> done;
    };
    // The commands run in this order on one chart, and some rows undo the one before: PlainScale
    // follows PercentScale, ScaleOnLeft follows ScaleOnRight and PlainSeries follows
    // CompressedSeries. Another order would let such a row pass without an effect.
    const Row rows[] = {
        {Command::PercentScale, percent},
        {Command::PlainScale, [&] { return !percent(); }},
        {Command::LogarithmicScale, [&] { return painter.GetAxisMode() == 5; }},
        {Command::ProportionalScale, [&] { return painter.GetAxisMode() == 4; }},
        {Command::GoldenSectionScale, [&] { return painter.GetAxisMode() == 7; }},
        {Command::EqualDivisionScale, [&] { return painter.GetAxisMode() == 8; }},
        {Command::FlipScale, [&] { return Figure("KLINE").TestFigureFlag(FigureFlag::Flipped); }},
        {Command::ScaleOnRight, [] { return HasOption(Option::ScaleOnRight); }},
        {Command::ScaleOnLeft, [] { return !HasOption(Option::ScaleOnRight); }},
        {Command::InverseRate, [&] { return panel.IsInverseRate(); }},
        {Command::CompressedSeries, [&] { return panel.IsCompressedSeries(); }},
        {Command::PlainSeries, [&] { return !panel.IsCompressedSeries(); }},
        {Command::ToggleIndicators, [&] { return !panel.AnyFigureOfKind(IndicatorKind::Ordinary); }},
        {Command::NewFormula, [] { return true; }},
    };
    for (const Row& row : rows) {
        // False is not a failure here. The command has been carried out, as the row's own check
        // shows.
        EXPECT_FALSE(panel.OnCommand(row.command, 0)) << row.command;
        EXPECT_TRUE(row.done()) << row.command;
    }
    // The interval statistics and the data window answer 1 whatever the view makes of them.
    EXPECT_TRUE(panel.OnCommand(Command::PhaseStatistics, 0));
    EXPECT_TRUE(panel.OnCommand(Command::ModifyData, 0));
}

TEST_F(TechPanelTest, AStockLaidOverASubChartFollowsThePercentageScale)
{
    test::ModalAnswerer user(DialogResult::Yes);
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer), Figure("VOL").GetId()));
    // The answer Yes was given for a stock over VOL, yet the main chart changes its scale as well,
    // and so does the new figure.
    EXPECT_FALSE(Figure("KLINE").GetPainter()->TestStyle(PainterStyle::ShowValues));
    for (const CQXBase* child : panel.GetChildren()) {
        const auto* figure = dynamic_cast<const CDrawTechKLine*>(child);
        if (figure && figure->HasFigureIndex(1))
            EXPECT_FALSE(figure->GetPainter()->TestStyle(PainterStyle::ShowValues));
    }
}

TEST_F(TechPanelTest, AMainChartKindReachesTheStocksLaidOverIt)
{
    test::ModalAnswerer user;
    user.Press(DialogResult::No);
    user.Press(DialogResult::No);
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kVanke)));
    // Collects the chart kinds of the main stock and of those laid over it. With two overlays
    // there must be three.
    const auto kinds = [this] {
        std::vector<ChartKind> found;
        for (const CQXBase* child : panel.GetChildren()) {
            const auto* figure = dynamic_cast<const CDrawTechKLine*>(child);
            if (figure && figure->GetIndicator()->IsMainChart())
                found.push_back(figure->GetIndicator()->GetChartKind());
        }
        return found;
    };
    panel.SetMainChartKind(QString("close"));
    EXPECT_EQ(kinds(), std::vector<ChartKind>(3, ChartKind::CloseLine));

    // Counts how often a text stands in the run log, which is written in GBK. A log that cannot be
    // read counts as 0.
    const auto logged = [](const char* text) {
        return ReadFile(GetSettingFile("runlog.dat")).ValueOr({}).count(ToGbk(QString::fromUtf8(text)));
    };
    const qsizetype before = logged("文件：CutTechAnalysisData 行：3664 \r\n\t\t\t描述：内存分配错误");
    // "MA" is no chart kind. The request leaves one entry in the log and the three figures as they
    // were. The count is compared with the one before, since the log may hold such entries
    // already.
    panel.SetMainChartKind(QString("MA"));
    EXPECT_EQ(logged("文件：CutTechAnalysisData 行：3664 \r\n\t\t\t描述：内存分配错误"), before + 1);
    EXPECT_EQ(logged("行：3681"), 0);
    EXPECT_EQ(kinds(), std::vector<ChartKind>(3, ChartKind::CloseLine));
}

TEST_F(TechPanelTest, TheRegionCountFillsFromTheBottomListAndKeepsTheMainChart)
{
    const QStringList bottom = GetBottomIndicators();
    ASSERT_GE(bottom.size(), 3);
    ASSERT_FALSE(panel.SetRegionCount(2));
    test::ModalAnswerer user;
    user.Press(DialogResult::No);
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    // Changing the number of regions takes the overlays away.
    EXPECT_TRUE(panel.SetRegionCount(3));
    EXPECT_FALSE(panel.HasOverlays());
    // The third region, at index 2, is filled with the list's entry at index 1, as the main
    // chart's region is not in that list.
    EXPECT_EQ(LayoutOf(panel).split('/').value(2), bottom[1]);
    EXPECT_FALSE(panel.SetRegionCount(bottom.size() + 1)) << "a list one short refuses";
    const QString before = LayoutOf(panel);
    EXPECT_TRUE(panel.SetRegionCount(panel.GetRegionCount()));
    EXPECT_EQ(LayoutOf(panel), before);
    // Nothing below the main chart stays with no regions asked for, and the main chart's region stays.
    EXPECT_TRUE(panel.SetRegionCount(0));
    EXPECT_EQ(panel.GetRegionCount(), 1);
    EXPECT_TRUE(LayoutOf(panel).startsWith("KLINE"));
}

TEST_F(TechPanelTest, TheExportHoldsTheVisibleBars)
{
    std::vector<KLineRecord> bars = SampleDayBars(400);
    // An amount whose decimals must be rounded: the export writes it in units of 10'000, so
    // 123'456'789 becomes 12345.679.
    bars.back().amount = 123456789;
    Receive(bars);
    const CDrawTechKLine& chart = Figure("KLINE");
    const QString close = QString::number(bars.back().close / 1000.0, 'f', 3);
    // Kind 0 parts the columns by two tabs, any other kind by one; the date is always followed by one.
    for (const auto& [kind, tab] : {std::pair{0, QString("\t\t")}, std::pair{1, QString("\t")}}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(panel.Export(home.Path("out.txt"), ExportKind(kind)), ExportResult::Done);
        const QStringList lines = home.ReadText("out.txt").split("\r\n", Qt::SkipEmptyParts);
        EXPECT_EQ(lines.front(), "股票名:浦发银行\t股票代码:600000");
        // Two lines come before the bars, one with the stock's name and code and one with the
        // column titles.
        ASSERT_EQ(lines.size(), chart.GetVisibleCount() + 2);
        EXPECT_TRUE(lines[1].startsWith("日期" + tab + "开盘价" + tab)) << lines[1].toStdString();
        EXPECT_TRUE(lines.back().startsWith(QString::number(bars.back().date) + "\t" +
                                            QString::number(bars.back().open / 1000.0, 'f', 3) + tab))
            << lines.back().toStdString();
        EXPECT_TRUE(lines.back().contains(close + tab + QString::number(bars.back().volume) + tab + "12345.679" + tab))
            << lines.back().toStdString();
        // The header's date is followed by the separator, a row's by one tab.
        EXPECT_EQ(lines.back().count('\t') + tab.size() - 1, lines[1].count('\t'));
    }

    test::ModalAnswerer user(DialogResult::Ok);
    // The path runs through a file as if it were a folder, so the file cannot be created. The user
    // is told and the result is Failed.
    EXPECT_EQ(panel.Export(home.Path("out.txt/inside"), ExportKind(1)), ExportResult::Failed);
    EXPECT_EQ(user.Texts(), QStringList{"保存失败"});
}

TEST_F(TechPanelTest, TheExportStartsAtTheFirstBarsWithEmptyCellsAndGivesEachOverlayASection)
{
    test::ModalAnswerer user;
    user.Press(DialogResult::No).Press(DialogResult::No);
    for (const StockCode& code : {SampleMarkets::kBeer, SampleMarkets::kVanke})
        ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(code)));
    Receive(SampleDayBars(400), SampleMarkets::kBeer);
    Receive(SampleDayBars(400), SampleMarkets::kVanke);
    // The work is in the condition: Down is pressed until the first bar is visible or the key is
    // no longer taken.
    while (Figure("KLINE").GetFirstVisible() > 0 && page.Type(Qt::Key_Down)) {
    }
    ASSERT_EQ(Figure("KLINE").GetFirstVisible(), 0);

    ASSERT_EQ(panel.Export(home.Path("out.txt"), ExportKind(1)), ExportResult::Done);
    // The line before the overlays parts the text in two: the main stock's section and one text
    // that holds the sections of both overlays.
    const QStringList sections = home.ReadText("out.txt").split("\r\n以下为叠加股票行情数据");
    ASSERT_EQ(sections.size(), 2);
    const QStringList main = sections[0].split("\r\n", Qt::SkipEmptyParts);
    const int visible = Figure("KLINE").GetVisibleEnd();
    ASSERT_EQ(main.size(), visible + 2);
    // The first bar has no MACD yet: its cells stay empty and the columns stay in line.
    EXPECT_TRUE(main[1].contains("MACD"));
    EXPECT_EQ(main[2].count('\t'), main[1].count('\t'));
    // Four tabs in a row at the end are cells without a value. A cell left out would move the
    // columns after it.
    EXPECT_TRUE(main[2].endsWith("\t\t\t\t")) << main[2].toStdString();
    EXPECT_EQ(sections[1].count("股票名:"), 2);
    const QStringList overlay = sections[1].split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(overlay.size(), 3);
    EXPECT_TRUE(overlay[0].startsWith("股票名:"));
    EXPECT_EQ(overlay[1], "日期\t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t");
    // Each of the two overlays has its own name line and title line and as many rows as the main
    // stock.
    EXPECT_EQ(overlay.size(), 2 * (visible + 2));
}

TEST_F(TechPanelTest, ARealHistoryZoomsOutWholeAndShowsWeeksMonthsAndAdjustedPrices)
{
    // The first row holds the column titles and is dropped. Without the data file nothing is left,
    // and the test is skipped.
    const QList<QStringList> rows = ReadMarketData("600000-day.csv").mid(1);
    if (rows.isEmpty())
        GTEST_SKIP() << "no market data";
    std::vector<KLineRecord> bars;
    std::set<int> weeks;
    std::set<int> months;
    for (const QStringList& row : rows) {
        // Prices become whole thousandths by rounding; cutting them off could lose one, since a
        // decimal is seldom exact as a double.
        const auto price = [&](int column) { return qRound(row[column].toDouble() * 1000); };
        bars.push_back({row[0].toUInt(), price(1), price(2), price(3), price(4), qint32(row[6].toLongLong() / 1000),
                        row[5].toUInt() / 100});
        int year = 0;
        // The week's own year is taken, not the day's: 20241230 lies in week 1 of 2025 and gives
        // 202501. With the day's year it would be counted in a week of early 2024.
        const int week = ToQDate(row[0].toInt()).weekNumber(&year);
        weeks.insert(year * 100 + week);
        months.insert(row[0].toInt() / 100);
    }
    Receive(bars);
    CDrawTechKLine& chart = Figure("KLINE");
    ASSERT_EQ(panel.GetMainData().Count(), int(bars.size()));
    // Down is pressed before the count is looked at, and the loop ends when all bars are visible
    // or the key is refused.
    while (page.Type(Qt::Key_Down) && chart.GetVisibleCount() < int(bars.size())) {
    }
    EXPECT_EQ(chart.GetFirstVisible(), 0);
    EXPECT_EQ(chart.GetVisibleEnd(), int(bars.size()));
    page.Shot("real_day_all");

    // The table gives bonus shares and dividends for ten shares, so both are divided by 10 to be
    // per share.
    ExRightsList events;
    for (const QStringList& row : ReadMarketData("600000-exrights.csv").mid(1))
        events.push_back(
            {.date = row[0].toInt(), .bonusShares = row[1].toFloat() / 10, .dividend = row[2].toFloat() / 10});
    SetExRightsList(kStock, events);
    SwitchExRights(ExRightsMode::Forward);
    EXPECT_LT(panel.GetMainData().records.front().close, bars.front().close);
    // A forward adjustment changes the prices before the events and leaves the newest price alone.
    EXPECT_EQ(panel.GetMainData().records.back().close, bars.back().close);
    page.Shot("real_day_forward");
    SwitchExRights(ExRightsMode::None);

    for (const auto& [period, count, name] : {std::tuple(Period::Week, weeks.size(), "real_week"),
                                              std::tuple(Period::Month, months.size(), "real_month")}) {
        panel.SetPeriod(period);
        // The change of period emptied the chart. The same day bars are sent again, and the panel
        // joins them into as many weeks or months as were counted above.
        Receive(bars);
        EXPECT_EQ(panel.GetMainData().Count(), int(count)) << name;
        EXPECT_EQ(panel.GetMainData().records.back().close, bars.back().close) << name;
        page.Shot(name);
    }
}

} // namespace
TEST_F(TechPanelTest, APointGivesItsBarWithTheStockThePriceTipAndThePeriod)
{
    CDrawTechKLine& kline = Figure("KLINE");
    // Any bar inside the window would do; the third after the first keeps clear of the plot's
    // edge.
    const int index = kline.GetFirstVisible() + 3;
    const Rect plot = kline.GetFigurePlotRect();
    const QPoint point(int(kline.GetBarXOfRecord(index)), (plot.top + plot.bottom) / 2);
    // The cursor must stand on the point first, since the price is compared with the one shown in
    // the cursor's tip.
    panel.MoveCursorTo(index, point.y(), &page);

    const CCutTechAnalysis::BarAt at = panel.GetBarRecordAt(point);
    ASSERT_TRUE(at.bar);
    EXPECT_EQ(at.bar->date, panel.GetMainData().records[index].date);
    EXPECT_EQ(at.bar->close, panel.GetMainData().records[index].close);
    ASSERT_TRUE(at.stock);
    EXPECT_TRUE(IsSameStockCode(at.stock->stockCode, kStock));
    EXPECT_EQ(at.period, Period::Day);
    EXPECT_GT(at.price, 0);
    EXPECT_DOUBLE_EQ(at.price, panel.GetTipBox(CCutBase::TipBox::B)->GetText().toDouble());

    // On the panel's edge there is no bar, but the rest is given all the same.
    const CCutTechAnalysis::BarAt edge = panel.GetBarRecordAt({0, point.y()});
    EXPECT_FALSE(edge.bar);
    EXPECT_TRUE(edge.stock);
    EXPECT_EQ(edge.period, Period::Day);
}

TEST_F(TechPanelTest, ASetTakesTheBarsThatAnotherShowsOnlyWhenItBelongsToAPanel)
{
    // A set outside any panel can serve as the source of bars but not as the target, where the
    // call gives false and leaves it empty. A null source is refused as well, and the target keeps
    // its bars.
    KLineDataSet source;
    source.records = SampleDayBars(5);
    KLineDataSet& target = *panel.GetDataSets().front();
    ASSERT_GT(target.rawRecords.size(), 5u);

    EXPECT_FALSE(ReplaceChartKLineData(target, nullptr));
    EXPECT_GT(target.rawRecords.size(), 5u);
    KLineDataSet loose;
    EXPECT_FALSE(ReplaceChartKLineData(loose, &source));
    EXPECT_TRUE(loose.rawRecords.empty());

    // The panel takes the valid bars, in their order, and draws them at once.
    source.records[1].low = 0;
    ASSERT_TRUE(ReplaceChartKLineData(target, &source));
    // The bar with a low of 0 is left out, so four of five remain and the target's second bar is
    // the source's third.
    ASSERT_EQ(target.rawRecords.size(), 4u);
    EXPECT_EQ(target.rawRecords[1].date, source.records[2].date);
    EXPECT_EQ(target.rawRecords.back().close, source.records.back().close);
    ASSERT_EQ(target.Count(), 4);
    EXPECT_EQ(target.records.back().date, source.records.back().date);
    ReleaseChartKLineData(target);
    EXPECT_TRUE(target.rawRecords.empty() && target.records.empty());
}

TEST_F(TechPanelTest, ACycleIsSentOnceUntilTheNextRequestOrStock)
{
    // It counts what the page's units pass on, so a cycle that is not sent leaves the number as it
    // is.
    LinkedRequestListener listener(page);
    panel.RequestData();
    EXPECT_EQ(listener.asked, 1);
    panel.SendKLineRequests();
    // The cycle of RequestData has gone out already, so this call sends nothing. RequestData
    // itself always starts a new one.
    EXPECT_EQ(listener.asked, 1);
    panel.RequestData();
    EXPECT_EQ(listener.asked, 2);
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kBeer));
    // Noted afresh, because the change of stock may itself have asked. What matters is that one
    // more cycle can be sent after it.
    const int afterChange = listener.asked;
    panel.SendKLineRequests();
    EXPECT_EQ(listener.asked, afterChange + 1);
}

TEST_F(TechPanelTest, AnOverlaysNewBarsAreLinedUpWithTheMainStocksThatStayAsTheyWere)
{
    test::ModalAnswerer user;
    user.Press(DialogResult::No);
    ASSERT_TRUE(panel.AddOverlayStock(*GetStockRecord(SampleMarkets::kBeer)));
    const std::vector<KLineRecord> mainBefore = panel.GetMainData().records;
    const KLineDataSet& overlay = *panel.GetDataSets().at(1);
    // No set has this id, so the call gives false.
    EXPECT_FALSE(panel.ReplaceBaseBars(overlay.id + 5, SampleDayBars(3)));

    const std::vector<KLineRecord> bars = SampleDayBars(3);
    ASSERT_TRUE(panel.ReplaceBaseBars(overlay.id, bars));
    EXPECT_EQ(panel.GetMainData().records, mainBefore);
    // The three raw bars stay as sent, while the shown records are filled up to the main stock's
    // number. The last days agree, so the new bars stand at the end.
    ASSERT_EQ(overlay.Count(), panel.GetMainData().Count());
    EXPECT_EQ(overlay.records.back().date, panel.GetMainData().records.back().date);
    EXPECT_EQ(overlay.rawRecords.size(), 3U);
}

TEST_F(TechPanelTest, ADialogsBarsAreShownAtOnceWithTheCursorKeptOnThem)
{
    EXPECT_FALSE(panel.UpdateKLineData(7, SampleDayBars(3)));
    panel.MoveCursorTo(panel.GetMainData().Count() - 1, 100, &page);
    ASSERT_EQ(panel.GetCursorBarIndex(), panel.GetMainData().Count() - 1);

    std::vector<KLineRecord> bars = SampleDayBars(50);
    ASSERT_TRUE(panel.UpdateKLineData(0, bars));
    EXPECT_EQ(panel.GetMainData().records, bars);
    // The formulas read their values through this source, so its number of bars has to change
    // together with the records.
    EXPECT_EQ(panel.GetMainData().source.BarCount(), 50);
    EXPECT_EQ(Figure("KLINE").GetDataCount(), 50);
    // The cursor was on the last of 400 bars. With 50 bars its old index 399 no longer exists, and
    // it goes to the last one, 49.
    EXPECT_EQ(panel.GetCursorBarIndex(), 49);
}

} // namespace kav
