/*
 * Feeds hand-built answers to the quote tables, the trade list, the data window and the fund
 * basket table, and compares the cell texts they produce. An answer passes from the page to the
 * tables, which drop it if its round, stock, length or type does not fit, and otherwise write
 * their cells at once. The first character of a cell's text is a colour mark: plus, minus or
 * blank. Finance records and the public options are shared state, so they are set before the call
 * that reads them and put back afterwards.
 */
#include "column/quote/data_window.h"
#include "column/quote/stock_info.h"
#include "comm/records/trend.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/finance/finance_data.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

using QuoteTablesTest = ColumnTest;
using Cases = std::vector<std::tuple<QString, int, QString>>;

TEST_F(QuoteTablesTest, AShareShowsItsBookAndFigures)
{
    FinanceRecord finance;
    // Capitals are counted in ten-thousands of shares: 250'000 of them are 2.5 billion shares,
    // shown as 25.00亿.
    finance.values[*FinanceRecord::IndexOfField(finance_field::kTotalShares)] = 250'000;
    finance.values[*FinanceRecord::IndexOfField(finance_field::kTradableAShares)] = 90;
    // The quote's price is 10.25, as a rise of 0.25 is 2.50 per cent of 10.00, and 10.25 / 0.5
    // gives the 20.50 expected under 市盈率.
    finance.values[*FinanceRecord::IndexOfField(11195)] = 0.5f;
    SetFinanceRecord(M::kPufa, finance);
    DeliverQuote(ShareQuote());
    // The cells were filled while the quote was delivered, so they keep their figures after the
    // map is emptied. A record set after the quote would not show until the next one.
    ClearFinanceMap();

    EXPECT_EQ(Upper().GetRowsInUse(), 44);
    // The number in each case is how many cells after the caption's own the figure stands; a book
    // row has its price at 0 and its quantity 18 cells on. The figures 委差 3000 and 委比 50 per cent
    // agree with 4500 lots bid against 1500 asked: 3000 / 6000. An unknown figure is shown as a
    // dash.
    for (const auto& [caption, offset, text] : Cases{{"卖⑤", 0, "+10.29"},
                                                     {"卖⑤", 18, "+500"},
                                                     {"买①", 0, "+10.24"},
                                                     {"买①", 18, "+300"},
                                                     {"涨跌", 0, "+0.25"},
                                                     {"幅度", 0, "+2.50%"},
                                                     {"总手", 0, "+12.35万"},
                                                     {"最低", 0, "-9.90"},
                                                     {"量比", 0, "+1.03"},
                                                     {"总额", 0, "+1.26亿"},
                                                     {"市盈率", 0, "+20.50"},
                                                     {"总股本", 0, "+25.00亿"},
                                                     {"委比", 1, "+50.00%"},
                                                     {"委差", 1, "+3000"},
                                                     {"流通股", 0, "+90.00万"},
                                                     {"换手", 0, "+0.14%"},
                                                     {"市盈(动)", 0, " －"}})
        EXPECT_EQ(Value(Upper(), caption, offset), text) << caption.toStdString();

    DeliverTicks(M::kPufa, Ticks(40));
    page.Shot("column_share");

    // A capital of up to ten thousand hundreds of shares divides the volume as it stands; above that it counts
    // in ten-thousandths.
    for (const auto& [tenThousands, text, turnover] : std::vector<std::tuple<float, QString, QString>>{
             {100.0f, "+100.00万", "+0.12%"}, {250.0f, "+0.03亿", "+493.82%"}, {0.0f, " －", " －"}}) {
        // The same record is changed and set again, and a new quote is needed each time to have
        // the cells computed. For 250 the capital is 2.5 million shares, or 0.025亿, which rounds
        // to 0.03亿; the 12.35 million shares traded are nearly five times that, hence 493.82 per
        // cent. A capital of zero gives dashes instead of a division.
        finance.values[*FinanceRecord::IndexOfField(finance_field::kTradableAShares)] = tenThousands;
        SetFinanceRecord(M::kPufa, finance);
        DeliverQuote(ShareQuote());
        ClearFinanceMap();
        EXPECT_EQ(Value(Upper(), "流通股"), text) << tenThousands;
        EXPECT_EQ(Value(Upper(), "换手"), turnover) << tenThousands;
    }
}

TEST_F(QuoteTablesTest, ACountTooWideForItsRoomGivesUpDecimalsBeforeItsFont)
{
    const Font& font = SchemeFont(FontId::SideValue);
    // Measuring the text itself makes the limits exact: at this width nothing is cut, and one
    // pixel less costs the first decimal.
    const int whole = font.TextWidth("9659.88万");
    EXPECT_EQ(ShortenedFigure(font, "9659.88万", whole), "9659.88万") << "it fits";
    EXPECT_EQ(ShortenedFigure(font, "9659.88万", whole - 1), "9659.9万");
    EXPECT_EQ(ShortenedFigure(font, "9659.88万", font.TextWidth("9660万")), "9660万") << "rounded";
    // No form fits into one pixel, so the result stops at the shortest form, the whole number with
    // its unit.
    EXPECT_EQ(ShortenedFigure(font, "9659.88万", 1), "9660万") << "the font shrinks from there";
    // Without the 万 unit the text comes back unchanged even when it cannot fit.
    for (const QString kept : {"1234.56", "-12.34%"})
        EXPECT_EQ(ShortenedFigure(font, kept, 1), kept) << "prices and percentages keep their decimals";
}

TEST_F(QuoteTablesTest, HugeBooksDoNotOverflow)
{
    StockQuoteRecord quote{.latest = 10'000, .volume = 500, .amount = 5'000};
    // One such quantity is beyond a signed 32-bit number and two are beyond an unsigned one, so
    // the sums need a wider type. The ratio is the same for any number of equal levels: (4 - 1) /
    // (4 + 1) = 60 per cent.
    quote.bids.fill({9'990, 4'000'000'000});
    quote.asks.fill({10'000, 1'000'000'000});
    DeliverQuote({M::kPufa, {}, QuoteRecord::Of(quote)});
    EXPECT_EQ(Value(Upper(), "委比", 1), "+60.00%");
    EXPECT_EQ(Value(Upper(), "总额"), "+5000");
}

TEST_F(QuoteTablesTest, StaleForeignAndShortAnswersChangeNothing)
{
    const RealTimeEntry entry = ShareQuote();
    // The packet has to be built before NextRequestId() starts a new round, as its head takes the
    // round that is current at that moment.
    const QByteArray stale = BuildRealTimeAnswer(Head(RequestType::RealTime, M::kPufa), {&entry, 1});
    NextRequestId();
    Deliver(stale);
    // This one belongs to the current round and the right stock; only its missing last four bytes
    // make it unusable.
    Deliver(BuildRealTimeAnswer(Head(RequestType::RealTime, M::kPufa), {&entry, 1}).chopped(4));
    DeliverQuote({M::kBeer, entry.common, entry.quote}, RequestType::CodeList);
    EXPECT_EQ(Value(Upper(), "成交"), " －");
    EXPECT_EQ(Trades().GetRowsInUse(), 0);

    // Without a chart host no trade is written.
    CWekMainHost* host = page.GetMainHost();
    // The host is put back before the second delivery, which shows that the same ticks are taken
    // once it is there.
    page.SetMainHost(nullptr);
    DeliverTicks(M::kPufa, Ticks(3));
    page.SetMainHost(host);
    EXPECT_EQ(Trades().GetRowsInUse(), 0);
    DeliverTicks(M::kPufa, Ticks(3));
    EXPECT_EQ(Trades().GetRowsInUse(), 3);
}

TEST_F(QuoteTablesTest, APastDayTakesOnlyHistoryAnswers)
{
    page.SetPanelMode(PanelMode::History);
    page.RelayoutAll();
    // These are the answers of a live day; in history mode they must leave the dash and the empty
    // list as they are.
    DeliverQuote(ShareQuote());
    DeliverTicks(M::kPufa, Ticks(3));
    EXPECT_EQ(Value(Upper(), "成交"), " －");
    EXPECT_EQ(Trades().GetRowsInUse(), 0);

    Deliver(BuildDayTrend(Head(RequestType::HistoryTrend, M::kPufa), {20240102, 9'000, ShareQuote(8'900).quote}));
    DeliverTicks(M::kPufa, Ticks(3), RequestType::HistoryTicks);
    // The change is taken from the day's own previous close in the answer: 8.90 - 9.00 = -0.10.
    EXPECT_EQ(Value(Upper(), "涨跌"), "-0.10");
    // The price mark follows that close too: 9.95 is above 9.00 and gets a plus, while a live
    // list, measured against 10.00, marks 9.96 with a minus.
    EXPECT_EQ(Row(Trades(), 0), "09:31|+9.95|-5");

    // A past day's list longer than the table shows its end, with the first row shown there selected.
    DeliverTicks(M::kPufa, Ticks(60), RequestType::HistoryTicks);
    // With 60 rows in use and, say, 20 to a group, the first visible row would be 40. The
    // assertion after it makes sure that the list really is longer than the table.
    const int first = Trades().GetRowsInUse() - Trades().GetRowsPerGroup();
    ASSERT_GT(first, 0);
    EXPECT_EQ(Trades().GetFirstVisibleRow(), first);
    EXPECT_EQ(Trades().GetSelectedRow(), first);
}

TEST_F(QuoteTablesTest, AListThatDoesNotReachTheDaysStartListsNoTotalAsATrade)
{
    // The day's trades from the 200,000th share on: each adds 500 shares, five lots.
    std::vector<TickRecord> day = Ticks(40);
    for (TickRecord& tick : day)
        tick.volume += 200'000;
    // Trades come one a minute from 09:30, so the latest 18 of 40 start with the 23rd, at 09:52.
    const auto latest = [&](int count) { return std::vector(day.end() - count, day.end()); };
    struct Case {
        const char* what;
        RequestType type;
        std::vector<TickRecord> ticks;
        bool local;
        int rows;
        QString first;
    };
    // A tick carries the day's running volume, and a row's lots are the difference from the tick
    // before. The first of the store's 18 has none before it and is left out, which makes 17 rows
    // from 09:53. In the server's list that row shows the running total, 200'000 + 23 * 500 =
    // 211'500 shares or 2115 lots. With the whole day at hand only the last 18 rows are listed,
    // but the 22nd trade is known, so the 23rd shows its own 5 lots.
    const Case cases[] = {
        {"the store's 18 latest trades", RequestType::LatestTicks, latest(18), true, 17, "09:53| 10.00|-5"},
        {"the server's latest trades", RequestType::LatestTicks, latest(18), false, 18, "09:52|+10.01|+2115"},
        {"a store that holds the whole day", RequestType::LatestTicks, Ticks(5), true, 5, "09:30|-9.96|+5"},
        {"the whole day with the quote", RequestType::TickTrend, day, false, 18, "09:52|+10.01|+5"},
        {"a short day with the quote", RequestType::TickTrend, Ticks(5), false, 5, "09:30|-9.96|+5"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const RequestHead head = Head(each.type, M::kPufa);
        page.DeliverAnswer({.data = each.type == RequestType::TickTrend
                                        ? BuildTickTrend(head, {.quote = ShareQuote().quote, .ticks = each.ticks})
                                        : BuildRecordList(head, each.ticks),
                            .isLocal = each.local});
        EXPECT_EQ(Trades().GetRowsInUse(), each.rows);
        EXPECT_EQ(Row(Trades(), 0), each.first);
    }
}

TEST_F(QuoteTablesTest, EachMarketHasItsOwnTable)
{
    for (const auto& [code, rows] :
         {std::pair{M::kBond, 38}, {M::kFund, 40}, {M::kShanghaiIndex, 22}, {M::kFuture, 20}, {M::kForex, 10}}) {
        SwitchTo(code);
        EXPECT_EQ(Upper().GetRowsInUse(), rows);
        EXPECT_TRUE(Upper().IsOwnStock(code));
    }

    // The two forex quotes differ only in their fifth figure. While it is 0 the range is withheld;
    // with 10'199 it is (10'500 - 10'000) / 10'000 = 5 per cent.
    DeliverQuote({M::kForex, {}, QuoteRecord::Of(ForexQuoteRecord{10'000, 10'500, 10'000, 10'200, 0, 10'201})});
    EXPECT_EQ(Value(Upper(), "震幅"), " －");
    DeliverQuote({M::kForex, {}, QuoteRecord::Of(ForexQuoteRecord{10'000, 10'500, 10'000, 10'200, 10'199, 10'201})});
    EXPECT_EQ(Value(Upper(), "震幅"), "+5.00%");

    SwitchTo(M::kFuture);
    DeliverQuote({M::kFuture,
                  {},
                  QuoteRecord::Of(FuturesQuoteRecord{
                      .latest = 68'500, .bid = {68'490, 300}, .ask = {68'500, 100}, .prevSettlement = 69'000})});
    // A future's change is measured from the previous settlement: (68'500 - 69'000) / 69'000 =
    // -0.72 per cent. The book ratio is (300 - 100) / 400.
    EXPECT_EQ(Value(Upper(), "涨幅"), "-0.72%");
    EXPECT_EQ(Value(Upper(), "委比"), "+50.00%");
    DeliverTicks(M::kFuture, Ticks(20));
    page.Shot("column_future");

    SwitchTo(M::kBond);
    DeliverQuote({M::kBond, {}, QuoteRecord::Of(StockQuoteRecord{.latest = 100'500, .valueOrInterest = 125})});
    // The price counts in thousandths and the interest in hundredths, so the full price is 100.50
    // + 1.25 = 101.75.
    EXPECT_EQ(Value(Upper(), "利息", 1) + Value(Upper(), "全价", 1), " 1.25+101.75");
    // Without a latest price the full price stays as it was.
    DeliverQuote({M::kBond, {}, QuoteRecord::Of(StockQuoteRecord{.latest = 0, .valueOrInterest = 130})});
    EXPECT_EQ(Value(Upper(), "利息", 1) + Value(Upper(), "全价", 1), " 1.30+101.75");
    for (const QString caption : {"利息", "全价"}) {
        int row = 0;
        while (Upper().GetItemDef(row).caption != caption)
            ++row;
        // The colour stands on the caption's row; the figure below is coloured by its first character.
        EXPECT_EQ(Upper().GetItemDef(row).valueColor, ColorId::FixedText) << caption.toStdString();
        EXPECT_FALSE(Upper().GetItemDef(row + 1).valueColor) << caption.toStdString();
    }

    SwitchTo(M::kFund);
    // A fund's accumulated value arrives in the opened-today field of the common part, in
    // ten-thousandths: 31'400 is 3.14. The quote itself is left empty.
    DeliverQuote({M::kFund, {.openedToday = 31'400}, {}});
    EXPECT_EQ(Value(Upper(), "累计净值"), "+3.14");
}

TEST_F(QuoteTablesTest, TheDataWindowListsTheFiguresOfItsFlags)
{
    // Adding 0x40 to the day-bar layout 0x4 takes out volume, amount and turnover (成交, 金额, 换手) and
    // leaves the order of the others as it was.
    for (const auto& [kind, captions] : {std::pair{0x4, "日期 开盘 最高 最低 收盘 成交 金额 涨幅 涨跌 换手 振幅 数值"},
                                         {0x44, "日期 开盘 最高 最低 收盘 涨幅 涨跌 振幅 数值"},
                                         {0x102, "日期 时间 最新 涨跌 涨幅 均价 手数 总持"},
                                         {0x1, "时间 指数 涨跌 成交"}}) {
        QStringList listed;
        for (const TableItemDef& row : CDrawRDataWindow::RowsOfKind(kind, 0x4100))
            listed << row.caption;
        EXPECT_EQ(listed.join(' '), captions);
    }

    // The third figure carries the change mark but in the plain day-bar layout and where amounts are absent;
    // the average price wants a stock, and not one quoted with a time for each price.
    struct MarkCase {
        std::uint32_t kind;
        std::optional<MarketType> market;
        QString third;
        bool marked;
        bool average;
    };
    for (const MarkCase& c :
         {MarkCase{0x4, 0x1101, "最高", false, false}, MarkCase{0x5, 0x1101, "最高", true, false},
          MarkCase{0x14, 0x1101, "最高", true, false}, MarkCase{0x80, 0x1101, "净值", true, false},
          MarkCase{0x2, 0x1101, "涨跌", true, true}, MarkCase{0x1002, 0x1101, "涨跌", false, true},
          MarkCase{0x2, std::nullopt, "涨跌", true, false}, MarkCase{0x2, 0x5F10, "涨跌", true, false},
          MarkCase{0x40, 0x1101, "涨跌    ", true, false}}) {
        const std::vector<TableItemDef> rows = CDrawRDataWindow::RowsOfKind(c.kind, c.market);
        // Layouts with the 0x2 flag start with a date and a time, as the 0x102 list above does,
        // which moves the figure from index 2 to 3.
        const int third = c.kind & 0x2 ? 3 : 2;
        EXPECT_EQ(rows.at(third).caption, c.third) << c.kind;
        EXPECT_EQ(bool(rows.at(third).flags & ItemFlag::ChangeMark), c.marked) << c.kind;
        EXPECT_EQ(std::ranges::any_of(rows, [](const TableItemDef& row) { return row.caption.startsWith("均"); }),
                  c.average)
            << c.kind;
    }

    CDrawRDataWindow window;
    EXPECT_EQ(window.GetContentFlags(), 1u);
    window.BuildRows(&page, 0x2);
    // This is the width that the captions and empty cells need; the long value shown next has to
    // push it outwards.
    const int narrow = window.GetRect().Width();
    window.ShowValues({" 0105", " 09:30", "+123456789.00"}, &page);
    EXPECT_GT(window.GetRect().Width(), narrow);

    // With the value scale on the right a day-bar table grows to the left; otherwise to the right.
    const QStringList wide{" 20240105", "+1234567890123.00"};
    for (const bool scaleOnRight : {true, false}) {
        CDrawRDataWindow bars;
        bars.SetRect({100, 10, 110, 20});
        bars.BuildRows(&page, 0x4);
        const Rect before = bars.GetRect();
        // The option is set only after the old rectangle was taken and is cleared right after the
        // call, because the side to grow to is decided while the values are shown.
        GetPublicData()->SetOption(Option::ScaleOnRight, scaleOnRight);
        bars.ShowValues(wide, &page);
        GetPublicData()->SetOption(Option::ScaleOnRight, false);
        EXPECT_EQ(bars.GetRect().left < before.left, scaleOnRight);
        EXPECT_EQ(bars.GetRect().right == before.right, scaleOnRight);
        EXPECT_GT(bars.GetRect().Width(), before.Width());
    }

    // A hidden table paints nothing; a shown one paints on paper as on the screen.
    QImage paper(400, 400, QImage::Format_RGB32);
    paper.fill(Qt::white);
    // The copy shares its pixels with the paper until the first painting, when the paper gets its
    // own; the blank stays white.
    const QImage blank = paper;
    {
        CQXDC screen(&paper);
        window.DrawOverlay(screen, &page);
    }
    EXPECT_EQ(paper, blank);
    window.Show(true);
    {
        CQXDC printing(&paper, true);
        window.DrawOverlay(printing, &page);
    }
    EXPECT_NE(paper, blank);
    {
        // The screen pass is painted last, over the printed one, so the frame pixels read below
        // have the colours of the screen scheme.
        CQXDC screen(&paper);
        window.DrawOverlay(screen, &page);
    }
    const Rect frame = window.GetRect();
    EXPECT_EQ(paper.pixelColor(frame.Center().x(), frame.top), SchemeColor(ColorId::HorizontalLine).ToQColor());
    EXPECT_EQ(paper.pixelColor(frame.left, frame.Center().y()), SchemeColor(ColorId::VerticalLine).ToQColor());
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST_F(QuoteTablesTest, AnEtfShowsItsBookBesideThatOfItsBasket)
{
    const StockCode etf(0x1109, "510300");
    // The block has to be imported first: the record looked up below exists only once the market
    // is known, and it is dereferenced without a check.
    ImportMarketBlock(EncodeMarketBlock(M::Block("上海", {M::Stock(etf, "沪深ETF", 3)})));
    auto& table = page.Open<CDrawRStockInfo>(CDrawRStockInfo::Kind::Etf);
    table.BuildRows(&page);
    table.SetStocks(*GetStockRecord(etf));
    table.MoveRect({0, 0, 240, 500}, &page);
    EXPECT_EQ(table.GetRowsInUse(), 42);
    EXPECT_EQ(table.GetItemDef(0).caption + table.GetItemDef(5).caption + table.GetItemDef(41).caption,
              "股票卖⑤ETF买① IOPV");

    // The ETF's prices are a thousand times coarser than those of its basket.
    ByteWriter out;
    // PadTo() fills up to an absolute offset, so every group of figures starts where the reader
    // looks for it whatever stands before. Basket prices are in thousandths, 3'010 becoming 3.010,
    // while the fund's 4 becomes 4.000. The last figure starts at 264 and ends the answer at 268
    // bytes.
    out.U16(0x0307).U8(NextRequestId(0)).PadTo(8);
    etf.Write(out);
    out.U32(100).PadTo(40).I32(3).I32(4).I32(2).I32(4).U32(5'000).F32(20'000);
    out.I32(3).U32(700).PadTo(104).I32(100).PadTo(152).I32(2'990).U32(900).PadTo(192).I32(3'010).U32(800);
    out.PadTo(264).I32(3);
    const QByteArray answer = out.Take();
    Deliver(answer);
    for (const auto& [row, text] : std::vector<std::pair<int, QString>>{
             {4, "+3.010"}, {5, " 3.000"}, {14, "-2.990"}, {20, "+4.000"}, {25, "+8"}, {26, "+7"}, {41, " 3.000"}})
        EXPECT_EQ(table.GetCellText(row), text) << row;

    // A short answer and one about another stock change nothing.
    Deliver(answer.left(260));
    EXPECT_EQ(table.GetCellText(4), "+3.010");
    // The new stock empties the cells, and the complete answer, which is still about the fund,
    // must not fill them again.
    table.SetStocks(*GetStockRecord(M::kPingan));
    Deliver(answer);
    EXPECT_EQ(table.GetCellText(4), " －");
}

} // namespace
} // namespace kav
