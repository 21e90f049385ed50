/*
 * Runs the block report on a sample market in a temporary home, with a recording route in place of
 * the server. In a full run, Start reads the blocks and sends one quote request, AnswerTo builds
 * the reply from the recorded bytes, OnCommData takes it, and Calculate fills the rows and the
 * store. Other tests break that path off with a timeout, a stop, a lost connection or a foreign
 * answer, or check the parsing of answers, the categories and the stored result by themselves.
 * Block data, market tables and the formula calculation are shared by all grids, so the fixture
 * clears them after each test.
 */
#include "comm/connection/comm_data_manager.h"
#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "comm/sender.h"
#include "formula/calc/formula_calc.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/block_market.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "reports/blocks/block_report.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tools/market/sample_writer.h"
#include "uikit/library/compile_library.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

/// A quote connection that is up and keeps what is sent over it; `connections` counts the connections up apart from
/// what the quote connection serves.
struct Route : RecordingRoute {
    int ConnectionCount() const override { return connections.value_or(RecordingRoute::ConnectionCount()); }
    // Empty leaves the count to the recording route; 0 is a count of its own and says that nothing
    // is up.
    std::optional<int> connections;
};

class BlockReport : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test's body, but TearDown still runs, so it has to
        // cope with a market that is only partly set up.
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 30, .closed = true}));
        ASSERT_TRUE(InitUserBlocks(true));
        ASSERT_TRUE(LoadFormulaLibrary());
    }
    void TearDown() override
    {
        // The calculation is stopped and its queued events are handled first, while the block data
        // and market tables they may refer to still exist.
        GetFormulaCalc().StopAll();
        ProcessEvents();
        GetBlockData() = {};
        DestroyAllMarketTables();
    }

    /// Starts the command and waits until the blocks are read.
    void Start(CGridBlockReport& grid, int command)
    {
        // Waits for the blocks only. A quote request may still be open afterwards, which is why
        // callers go on to check IsWaitingForQuotes.
        grid.Start(command);
        ASSERT_TRUE(WaitFor([&] { return !grid.IsUpdating(); }));
    }

    /// The quote answer to the request, every stock 10 % up from its previous close.
    static QByteArray AnswerTo(const QByteArray& request)
    {
        // Throws if the request cannot be parsed, which fails the test that recorded it.
        const QuoteFieldsRequest asked = ParseQuoteFieldsRequest(request).value();
        ByteReader in(request);
        // The head is taken over from the request, because the grid leaves an answer alone whose
        // head is not its own.
        const RequestHead head = RequestHead::Read(in);
        QuoteFieldsAnswer answer{asked.fieldMask, asked.commonMask};
        for (const StockCode& code : asked.selection.stocks) {
            const StockRecord* stock = GetStockRecord(code);
            // A stock without a record still gets a row, on a close of 1000. Multiplying before
            // dividing keeps the rise in whole numbers: 1000 * 11 / 10 is 1100, whereas 11 / 10
            // taken first would be 1 and no rise at all.
            const qint32 close = stock ? stock->prevClose : 1000;
            answer.rows.push_back({code,
                                   {},
                                   QuoteRecord::Of(StockQuoteRecord{
                                       .open = close, .latest = close * 11 / 10, .volume = 100000, .amount = 1.5e6f})});
        }
        return BuildQuoteFieldsAnswer(head, answer);
    }

    /// Runs the calculation as the program does once the quotes are in.
    static bool Calculate(CGridBlockReport& grid)
    {
        // The grid offers the request and is also the report the calculation talks to, so its own
        // IsRunning tells when the run is over. No offer, or a start that does not return 1,
        // counts as failure at once instead of waiting.
        std::optional<CalcRequest> request = grid.OfferCalcRequest(Command::Open, {});
        if (!request || GetFormulaCalc().StartFormulaCalc({.request = std::move(*request), .report = &grid}) != 1)
            return false;
        return WaitFor([&] { return !grid.IsRunning(); });
    }

    TempHome home;
    Route route;
    // Declared after `route`, so it is undone first and the program is never left with a destroyed
    // route.
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
};

TEST_F(BlockReport, ARunAsksOnceSavesAndIsShownAgainWithinTheHourWithoutAsking)
{
    CGridBlockReport grid;
    grid.resize(1000, 500);
    grid.show();
    Start(grid, Command::Open);
    ASSERT_TRUE(grid.IsWaitingForQuotes());
    ASSERT_EQ(route.sent.size(), 1u);
    const QByteArray request = route.sent[0];
    // The stock list starts at offset 32 with 8 bytes a stock, and the first stock also stands
    // alone at offset 8. With 3 stocks, the word at 16 is 5, the word at 30 is 3, and the request
    // is 36 + 24 = 60 bytes long, 4 of them after the list.
    ByteReader words(request);
    const std::vector<StockCode> stocks = GetExclusiveStock(GetBlockData().blocks);
    EXPECT_EQ(words.U16(), 0x0202);
    EXPECT_EQ(words.At(16).U16(), stocks.size() + 2);
    EXPECT_EQ(words.At(20).U32(), 57u);
    EXPECT_EQ(words.At(28).U16(), 0x0800);
    EXPECT_EQ(words.At(30).U16(), stocks.size());
    EXPECT_EQ(request.size(), 36 + 8 * qsizetype(stocks.size()));
    EXPECT_EQ(quint8(request[3]), 4) << "the quote connection's kind, in bits 2-7";
    const auto codeAt = [&](qsizetype offset) {
        ByteReader at = words.At(offset);
        return StockCode::Read(at);
    };
    EXPECT_EQ(codeAt(8), stocks.front());
    // The order matters too: the request lists the stocks just as GetExclusiveStock returns them.
    for (size_t i = 0; i < stocks.size(); ++i)
        EXPECT_EQ(codeAt(32 + 8 * qsizetype(i)), stocks[i]) << i;

    // Taking the answer ends the wait and writes the quotes to the text log, before any
    // calculation is started.
    grid.OnCommData(Answer(AnswerTo(request)));
    EXPECT_FALSE(grid.IsWaitingForQuotes());
    EXPECT_TRUE(FileExists(GetDataPath(DataPathKind::Setting) + "TextHq.dat"));
    ASSERT_TRUE(Calculate(grid));

    // Every block with members has its row; every member rose 10 %.
    const int blocks = int(
        std::ranges::count_if(GetBlockData().blocks, [](const NamedIdList& block) { return !block.members.empty(); }));
    // With a single block the row count would say little about whether each block gets its row.
    ASSERT_GT(blocks, 1);
    EXPECT_EQ(grid.ResultCount(), blocks);
    const int change = grid.GetColumnIndexById(11364);
    const int count = grid.GetColumnIndexById(11373);
    ASSERT_GE(change, 0);
    EXPECT_EQ(grid.GetItemText(0, change), "涨幅(%)");
    // Row 0 holds the headings, so row 1 is the first block. One character stands before the
    // number and is cut off; text that is no number would turn into 0 and fail.
    EXPECT_EQ(grid.GetItemText(1, change).mid(1).toDouble(), 10);
    EXPECT_FALSE(grid.GetItemText(1, count).isEmpty());
    EXPECT_TRUE(grid.Store().IsValid());
    ASSERT_TRUE(FileExists(BlockReportStore::DefaultPath()));
    // The report has no span of days to show in its title.
    EXPECT_TRUE(grid.DateText().isEmpty()) << qPrintable(grid.DateText());

    // Opened again, by a report of its own: the stored result, and nothing sent.
    CGridBlockReport again;
    again.resize(1000, 500);
    again.show();
    Start(again, Command::Open);
    // The route records for both grids, so a count that is still 1 means the second one sent
    // nothing.
    EXPECT_EQ(route.sent.size(), 1u);
    EXPECT_FALSE(again.IsWaitingForQuotes());
    EXPECT_EQ(again.ResultCount(), blocks);
    EXPECT_EQ(again.GetItemText(1, change), grid.GetItemText(1, change));

    // The leading riser of a row opens that stock.
    const StockRecord* leader = again.FindLeadingStock(true);
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(IsDomestic(leader->stockCode.marketType));
}

TEST_F(BlockReport, ASilentServerEndsTheWaitWithAMessageAndAStoppedRunIsNotKept)
{
    CGridBlockReport grid;
    grid.SetQuoteTimeout(200ms);
    {
        // Must be in place before the wait runs out, since a modal message would otherwise hold up
        // the test with nobody to answer it.
        test::ModalAnswerer user(DialogResult::Ok);
        Start(grid, Command::HotBlockReport);
        ASSERT_TRUE(grid.IsWaitingForQuotes());
        ASSERT_TRUE(WaitFor([&] { return !grid.IsWaitingForQuotes(); }));
        // Waited for separately, as the wait may be over a moment before the message has been
        // answered.
        ASSERT_TRUE(WaitFor([&] { return !user.Texts().isEmpty(); }));
        EXPECT_EQ(user.Texts(), QStringList{"对不起，网络等待超时。请检查网络连接状态！"});
    }
    // A late answer is no longer taken.
    grid.OnCommData(Answer(AnswerTo(route.sent.back())));
    EXPECT_TRUE(GetBlockData().nowData.empty());

    // A run that ends before all its blocks are done is neither saved nor valid.
    Start(grid, Command::HotBlockReport);
    grid.OnCommData(Answer(AnswerTo(route.sent.back())));
    // Taking the offer begins a run without any calculation behind it, so the finish that follows
    // comes with no block done.
    ASSERT_TRUE(grid.OfferCalcRequest(Command::Open, {}).has_value());
    grid.OnCalcFinished(0);
    EXPECT_FALSE(grid.Store().IsValid());
    EXPECT_FALSE(FileExists(BlockReportStore::DefaultPath()));

    // Offline, a recalculation is refused with a word.
    route.online = false;
    test::ModalAnswerer user(DialogResult::Ok);
    Start(grid, Command::HotBlockReport);
    ASSERT_TRUE(WaitFor([&] { return !user.Texts().isEmpty(); }));
    EXPECT_EQ(user.Texts(), QStringList{"对不起，只有在线的情况下才能运行此功能！"});
}

/// A quote answer of records {code, open, latest, volume, amount}, its record area said to be `length` bytes long,
/// followed by `trailing` bytes of no record.
QByteArray NowAnswer(const std::vector<std::pair<StockCode, qint32>>& latest, std::optional<qint32> length = {},
                     int trailing = 0)
{
    // The fields up to the length take 28 bytes and each record 24: 8 for the code and 4 for each
    // of its four numbers.
    ByteWriter out;
    out.U16(0x0202).U8(1).U8(4).U32(0);
    StockCode().Write(out);
    out.U16(0).U16(0).U32(0);
    // By default the length is true and counts the trailing bytes: two records and 10 bytes more
    // give 58.
    out.I32(length.value_or(qint32(24 * latest.size() + trailing)));
    for (const auto& [code, price] : latest) {
        code.Write(out);
        out.I32(price - 10).I32(price).U32(500).F32(1234.5f);
    }
    return out.Take() + QByteArray(trailing, '\x7F');
}

TEST(BlockNowData, RecordsAsTheAnswerHoldsThemAndEachStockOnce)
{
    constexpr StockCode kShanghai{0x1100, "000001"};
    constexpr StockCode kShenzhen{0x1201, "000001"};
    constexpr StockCode kOther{0x1101, "600000"};
    // The parser has to go by whole records that are really there. 58 bytes hold two records and a
    // rest of 10 that is dropped; a length of 120 promises five records, but only one follows.
    // Equal codes in different markets are different stocks.
    const struct {
        const char* what;
        QByteArray answer;
        size_t records;
    } cases[] = {
        {"two whole records and some bytes more", NowAnswer({{kOther, 1000}, {kShanghai, 2000}}, {}, 10), 2},
        {"a record area longer than the answer", NowAnswer({{kOther, 1000}}, 24 * 5), 1},
        {"the same code in two markets", NowAnswer({{kShanghai, 1}, {kShenzhen, 2}}), 2},
        {"no record", NowAnswer({}), 0},
    };
    for (const auto& [what, answer, records] : cases) {
        const auto quotes = CopyNowData(answer);
        // An answer without records is still a valid one and gives an empty map, unlike the
        // refused answer further down, which gives no value.
        ASSERT_TRUE(quotes) << what;
        EXPECT_EQ(quotes->size(), records) << what;
        EXPECT_EQ(FormatNowDataLog(answer).count("\r\n"), qsizetype(records)) << what;
    }
    // The log keeps the answer's order; the map keeps each market's stock apart.
    const QByteArray two = NowAnswer({{kShenzhen, 2}, {kShanghai, 1}});
    // The open is written as price - 10, hence -8 for a price of 2. Shenzhen was put in first and
    // must be logged first, though its market number is the higher one.
    EXPECT_TRUE(
        FormatNowDataLog(two).startsWith("代码:000001 \t最新价: 2 \t开盘价: -8 \t金额: 1234.500 \t总手: 500\r\n"));
    EXPECT_EQ(CopyNowData(two)->at(kShenzhen).latest, 2);
    QByteArray other = two;
    // Spoils the leading 0x0202, so the whole answer is refused although its records are intact.
    other[0] = 0x01;
    EXPECT_FALSE(CopyNowData(other));

    // A stock of several blocks is asked for once.
    const std::vector<NamedIdList> blocks{{"甲", {kOther, kShanghai}}, {"乙", {kShanghai, kShenzhen}}};
    // The stock shared by both blocks keeps the place where it was first met; comparing vectors
    // checks the order as well.
    EXPECT_EQ(GetExclusiveStock(blocks), (std::vector<StockCode>{kOther, kShanghai, kShenzhen}));
}

TEST_F(BlockReport, AnAnswerForAnotherGridIsLeftAlone)
{
    CGridBlockReport grid;
    Start(grid, Command::Open);
    ASSERT_TRUE(grid.IsWaitingForQuotes());
    QByteArray answer = AnswerTo(route.sent.back());
    // Overwrites the four head bytes at offset 4 that AnswerTo copied from the request. The grid
    // must neither end its wait nor store the quotes, so that the right answer can still be taken
    // afterwards.
    answer.replace(4, 4, QByteArray("\x01\x02\x03\x04", 4));
    grid.OnCommData(Answer(answer));
    EXPECT_TRUE(grid.IsWaitingForQuotes());
    EXPECT_TRUE(GetBlockData().nowData.empty());
    grid.OnCommData(Answer(AnswerTo(route.sent.back())));
    EXPECT_FALSE(grid.IsWaitingForQuotes());
    EXPECT_FALSE(GetBlockData().nowData.empty());
}

TEST_F(BlockReport, APartOfALongAnswerMovesTheBarAndStartsTheWaitAgain)
{
    CGridBlockReport grid;
    // A wait ten times the gap between the parts, so that a busy machine that runs the test late does not let it
    // run out between two of them.
    grid.SetQuoteTimeout(1s);
    Start(grid, Command::Open);
    ASSERT_TRUE(grid.IsWaitingForQuotes());
    // Parts keep coming for twice the wait; the report waits on, and takes nothing until the answer is whole.
    for (int part = 1; part <= 20; ++part) {
        QTest::qWait(100);
        // The parts are announced by the shared data manager, not through OnCommData. The count
        // goes from 4 to 80 of 100, so the answer never becomes whole.
        emit GetCommDataManager().EventOccurred(
            ConnectionKind::Quote, CommEvent{.code = CommEventCode::Data, .received = part * 4, .total = 100});
        EXPECT_TRUE(grid.IsWaitingForQuotes()) << part;
    }
    EXPECT_TRUE(GetBlockData().nowData.empty());
    test::ModalAnswerer user(DialogResult::Ok);
    // No more parts come, so the wait started again by the last one now runs out.
    ASSERT_TRUE(WaitFor([&] { return !grid.IsWaitingForQuotes(); }));
    ASSERT_TRUE(WaitFor([&] { return !user.Texts().isEmpty(); }));
    EXPECT_EQ(user.Texts(), QStringList{"对不起，网络等待超时。请检查网络连接状态！"});
}

// Online is any connection that is up, whether or not it is the quote connection.
TEST_F(BlockReport, ARecalculationRunsWhileAnyConnectionIsUp)
{
    CGridBlockReport grid;
    // The quote connection is down but one other is up, which is enough to run.
    route.online = false;
    route.connections = 1;
    {
        test::ModalAnswerer user;
        Start(grid, Command::HotBlockReport);
        EXPECT_TRUE(grid.IsWaitingForQuotes());
        EXPECT_EQ(route.sent.size(), 1u);
        EXPECT_TRUE(user.Texts().isEmpty());
        // Ends the open wait, so the second start below begins from an idle grid.
        grid.Stop();
    }
    route.online = true;
    // The reverse case: the quote connection is up but the count is 0, and the count decides. The
    // request count staying at 1 shows that the refusal comes before anything is sent.
    route.connections = 0;
    test::ModalAnswerer user(DialogResult::Ok);
    Start(grid, Command::HotBlockReport);
    ASSERT_TRUE(WaitFor([&] { return !user.Texts().isEmpty(); }));
    EXPECT_EQ(user.Texts(), QStringList{"对不起，只有在线的情况下才能运行此功能！"});
    EXPECT_EQ(route.sent.size(), 1u);
}

TEST_F(BlockReport, APageOpenedBeforeAnyRunRecalculatesWhenOnline)
{
    route.online = false;
    {
        CGridBlockReport offline;
        offline.show();
        // Gives a start that showing the page might have queued the chance to run, so that the
        // checks below do not pass too early.
        ProcessEvents();
        EXPECT_FALSE(offline.IsUpdating());
        EXPECT_TRUE(route.sent.empty());
    }
    route.online = true;
    CGridBlockReport grid;
    grid.resize(1000, 500);
    grid.show();
    // Nobody calls Start here: showing the page is what sets off the reading and the request.
    ASSERT_TRUE(WaitFor([&] { return grid.IsWaitingForQuotes(); }));
    ASSERT_EQ(route.sent.size(), 1u);
    EXPECT_EQ(ByteReader(route.sent[0]).U16(), 0x0202);
    grid.Stop();

    // Once the blocks are read, a page that opens shows them and asks nothing.
    CGridBlockReport again;
    again.show();
    ProcessEvents();
    EXPECT_FALSE(again.IsUpdating());
    EXPECT_EQ(route.sent.size(), 1u);
}

TEST_F(BlockReport, TheCategoryComesFromTheTitleOrTheMenu)
{
    CGridBlockReport grid;
    Start(grid, Command::Open);
    grid.Stop();
    // The categories are filled in when the blocks are read, so the start above has to come first.
    ASSERT_FALSE(GetBlockData().categories.isEmpty());
    const QString category = GetBlockData().categories.front();
    int asked = 0;
    // Takes the place of the dialog. It picks the category only if it is offered and otherwise
    // answers as if cancelled, which the name check below would catch.
    const ScopedHook chooser(
        CGridBlockReport::SetCategoryChooser,
        CGridBlockReport::CategoryChooser([&](QWidget*, const QStringList& offered) -> std::optional<QString> {
            ++asked;
            EXPECT_EQ(offered.front(), kAllSystemBlocks);
            return offered.contains(category) ? std::optional(category) : std::nullopt;
        }));
    grid.OnTitleCommand(analysis_title::kCategory);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid.CategoryName(), category);
    grid.Stop();
    // The menu command must reach the same chooser as the title did, so the count goes to 2.
    grid.OnAnalysisCommand(Command::ChooseCategory);
    EXPECT_EQ(asked, 2);
}

TEST_F(BlockReport, ACategoryListsOnlyItsBlocksThatExist)
{
    // The results are positions in this list: 医药 is 2 and "tech" finds "Tech" at 1, which makes
    // {2, 1}. The blocks have no members, and are listed all the same.
    const std::vector<NamedIdList> blocks{{"银行", {}}, {"Tech", {}}, {"医药", {}}};
    ASSERT_TRUE(SaveFile(GetBlockDefinitionPath(false),
                         ToGbk(u"[分类甲]\r\n医药=1\r\n不存在=1\r\ntech=1\r\n[分类乙]\r\n没有=1\r\n")));
    // A category whose names match no block and a category that is not in the file both give an
    // empty list, not an error.
    const struct {
        QString category;
        std::vector<int> positions;
    } cases[] = {
        {kAllSystemBlocks, {0, 1, 2}},
        {"全部系统板块", {0, 1, 2}},
        // In the section's order, names compared without case; a name without a block is left out.
        {"分类甲", {2, 1}},
        {"分类乙", {}},
        {"没有这一类", {}},
    };
    for (const auto& [category, positions] : cases)
        EXPECT_EQ(LoadCategoryBlocks(blocks, category), positions) << qPrintable(category);
    EXPECT_EQ(FindBlockIndex(blocks, "TECH"), 1);
    EXPECT_EQ(FindBlockIndex(blocks, "电力"), -1);
}

TEST_F(BlockReport, AStoredBlockThatTheCodeTableLacksIsDroppedAndTheOthersShow)
{
    CGridBlockReport reader;
    Start(reader, Command::Open);
    reader.Stop();
    // Forgets the request of the first grid, so that the check at the end sees only what the
    // second one sends.
    route.sent.clear();
    const StockRecord* known = FindLongNameStock(GetBlockData().blocks.front().name);
    ASSERT_NE(known, nullptr);
    BlockReportStore store;
    store.SetItem(*known, {{11373, AnalysisCell{.value = "3"}}});
    // This code is in no market table, so its row has no stock to stand for and must be left out
    // without taking the other row with it.
    store.SetItem(
        {.stockCode = StockCode(known->stockCode.marketType, "BK9999"), .name = "已撤销", .longName = "已撤销"},
        {{11373, AnalysisCell{.value = "5"}}});
    store.Stamp();
    // Saved to the path from which the report reads its last result when it opens.
    ASSERT_TRUE(store.Save(BlockReportStore::DefaultPath()).Ok());

    // Offline, the report shows what is stored: the block that is still known, alone.
    route.online = false;
    CGridBlockReport grid;
    grid.resize(1000, 500);
    grid.show();
    Start(grid, Command::Open);
    EXPECT_EQ(grid.ResultCount(), 1);
    EXPECT_TRUE(route.sent.empty());
}

/// A report whose cells a test writes itself.
class CellsGrid : public CGridBlockReport {
public:
    using CGridBlockReport::SetStockCells;
};

TEST_F(BlockReport, ALeadingStockOpensByItsNameAndAnEmptyCellOpensNothing)
{
    CellsGrid grid;
    grid.resize(1000, 500);
    grid.show();
    Start(grid, Command::Open);
    grid.Stop();
    const StockRecord* block = FindLongNameStock(GetBlockData().blocks.front().name);
    ASSERT_NE(block, nullptr);
    const StockRecord* share = GetStockRecord({0x1101, "600000"});
    ASSERT_NE(share, nullptr);
    // Finds the block's row by its code, past the heading rows, skipping rows without a stock. The
    // comma returns true once the row is found, whatever the move itself returns. FindLeadingStock
    // depends on this focus.
    const auto focusBlock = [&] {
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
            if (grid.GetRowStock(row) && grid.GetRowStock(row)->stockCode == block->stockCode)
                return grid.MoveFocusCell({row, grid.GetFixedColumnCount()}), true;
        }
        return false;
    };
    // An empty cell and an unknown name differ: the first opens nothing, the second opens the
    // default stock.
    const struct {
        QString riser;
        const StockRecord* opened;
    } cases[] = {
        {share->GetName(), share},
        {"", nullptr},
        // A name that the code table no longer has: the default stock, as the search by name gives it.
        {"不再上市", GetDefaultStockRecord()},
    };
    for (const auto& [riser, opened] : cases) {
        grid.SetStockCells(*block, {{11371, AnalysisCell{.textOnly = true, .value = riser}}});
        // Reports a finished run, so that the grid takes up the cell written by hand without any
        // calculation.
        grid.OnCalcFinished(0);
        ASSERT_TRUE(focusBlock()) << qPrintable(riser);
        const StockRecord* found = grid.FindLeadingStock(true);
        // Compared by code, with an empty optional for null, so that neither pointer is followed
        // when there is no stock.
        EXPECT_EQ(found ? std::optional(found->stockCode) : std::nullopt,
                  opened ? std::optional(opened->stockCode) : std::nullopt)
            << qPrintable(riser);
        int activated = 0;
        const QMetaObject::Connection watch =
            QObject::connect(&grid, &CQXGridTable::StockActivated, [&](const StockRecord&) { ++activated; });
        // The command returns 1 even when the cell is empty and nothing opens; only the signal
        // count tells the two apart.
        EXPECT_EQ(grid.OnAnalysisCommand(Command::OpenLeadingRiser), 1);
        // The handler refers to `activated`, which ends with this pass of the loop, while the grid
        // lives on.
        QObject::disconnect(watch);
        EXPECT_EQ(activated, opened ? 1 : 0) << qPrintable(riser);
    }
}

TEST_F(BlockReport, TheReportSwallowsTheKeysOfOtherPages)
{
    CGridBlockReport grid;
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F1, Qt::NoModifier},
                                         {Qt::Key_F2, Qt::NoModifier},
                                         {Qt::Key_F5, Qt::NoModifier},
                                         {Qt::Key_F10, Qt::NoModifier},
                                         {Qt::Key_P, Qt::ControlModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // A Qt event starts out accepted, so without this the check below would hold even if the
        // grid never touched the key.
        press.ignore();
        QCoreApplication::sendEvent(&grid, &press);
        EXPECT_TRUE(press.isAccepted()) << key;
    }
}

} // namespace
} // namespace kav
