#include "bars/frames/multi_splitter.h"
#include "comm/containers.h"
#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/market_table.h"
#include "foundation/markets/market_type.h"
#include "grid/control/cell_text.h"
#include "infoservice/theme/pyr_page.h"
#include "infoservice/theme/pyr_records.h"
#include "platform/gbk.h"
#include "platform/owner_token.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/views/support/test_desk.h"
#include "uikit/lists/tint_list.h"
#include "uikit/support/control_id.h"
#include "uikit/tips/data_tip.h"
#include "views/view_id.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kav {
namespace {

struct Route : RecordingRoute {
    Route() : RecordingRoute(true) {}

    /// The sub-functions of the service's requests, in the order sent.
    std::vector<int> Functions() const
    {
        std::vector<int> functions;
        for (const QByteArray& packet : sent) {
            ByteReader in(packet);
            if (in.U16() == 0x0F02 && packet.size() == 36)
                functions.push_back(in.At(24).U16());
        }
        return functions;
    }

    /// Whether a code list subscribes to the stock.
    bool Subscribes(const StockCode& code) const
    {
        for (const QByteArray& packet : sent) {
            ByteReader in(packet);
            if (in.U16() != 0x0A01)
                continue;
            const std::int32_t count = in.At(16).I32();
            in.Seek(20);
            for (int i = 0; i < count && in.Ok(); ++i) {
                if (StockCode::Read(in) == code)
                    return true;
            }
        }
        return false;
    }

    /// The quote requests sent, by the stocks each asks for.
    std::vector<int> QuoteRequestSizes() const
    {
        std::vector<int> counts;
        for (const QByteArray& packet : sent) {
            ByteReader in(packet);
            if (in.U16() == 0x0201)
                counts.push_back(int(in.At(16).I32()));
        }
        return counts;
    }
};

/// The answer of the service to the page, under the current request id.
QByteArray ServiceAnswer(std::uint32_t owner, PyrFunction function, const QByteArray& body)
{
    ByteWriter head;
    head.U16(0x0F02).U8(NextRequestId(0)).U8(0).U32(owner).PadTo(16);
    return BuildPyrAnswer(head.Take(), function, body);
}

QByteArray Counted(int count, const QByteArray& records)
{
    ByteWriter out;
    out.U16(quint16(count)).Bytes(records);
    return out.Take();
}

QByteArray Text(const QString& text)
{
    ByteWriter out;
    const QByteArray bytes = ToGbk(text);
    out.I32(text.isEmpty() ? 0 : 1).Bytes(bytes).U8(0);
    return out.Take();
}

void Pause(int milliseconds)
{
    (void)WaitFor([] { return false; }, std::chrono::milliseconds(milliseconds));
}

TEST(PyrRequest, Layout)
{
    const QByteArray request = BuildPyrRequest(PyrFunction::Tracking, 5, 0xABCD, 1003);
    ASSERT_EQ(request.size(), 36);
    ByteReader in(request);
    EXPECT_EQ(in.U16(), 0x0F02);
    EXPECT_EQ(in.U8(), 5);
    EXPECT_EQ(in.U8(), 4);
    EXPECT_EQ(in.U32(), 0xABCDu);
    EXPECT_EQ(request.mid(8, 8), QByteArray(8, '\0'));
    EXPECT_EQ(in.At(16).U16(), 2);
    EXPECT_EQ(in.At(24).U16(), 772);
    EXPECT_EQ(in.At(26).U16(), 1);
    EXPECT_EQ(in.At(28).I32(), 1003);
}

TEST(PyrRecords, CellsAsTheListsShowThem)
{
    ThemeRecord theme{.time = 93512,
                      .id = 7,
                      .title = "题材",
                      .percent1 = 0,
                      .percent2 = -1.5f,
                      .percent3 = 40,
                      .count = 8,
                      .count2 = 0};
    EXPECT_EQ(ThemeCells(theme), (QStringList{"09:35", "题材", " －", "-1.50%", "8", "40%", "New"}));
    theme.percent1 = 2;
    theme.percent2 = 0.0000001f;
    theme.percent3 = 0;
    theme.count2 = 12;
    EXPECT_EQ(ThemeCells(theme), (QStringList{"09:35", "题材", "+2.00%", " －", "8", " －", "12"}));

    for (const auto& [number, code] : {std::pair{600519, "600519"}, {1600519, "600519"}, {1, "000001"}})
        EXPECT_EQ(ViewpointRecord{.number = number}.Code(), code);
    const ViewpointRecord viewpoint{.date = 20070315,
                                    .text3 = "8%",
                                    .value1 = 1.5f,
                                    .rangeLow = 1,
                                    .rangeHigh = 2,
                                    .attention = 12,
                                    .mark1 = 255,
                                    .rangeMark = 1,
                                    .mark3 = 1,
                                    .sign3 = 255};
    const ViewpointCells cells = FormatViewpointCells(viewpoint);
    EXPECT_EQ(cells.date, "03-15");
    EXPECT_EQ(cells.value1, "-1.500↓");
    EXPECT_EQ(cells.range, "+1.00~2.00↑");
    EXPECT_EQ(cells.text3, "-8%↑");
    EXPECT_EQ(cells.attention, "12次关注");
}

TEST(PyrRecords, AnswersAreBoundedByTheirLength)
{
    const QByteArray two = WriteThemeRecord({.id = 1, .title = "甲"}) + WriteThemeRecord({.id = 2, .title = "乙"});
    // A count beyond what came gives the records that came.
    const auto themes = ParsePyrAnswer(ServiceAnswer(1, PyrFunction::Themes, Counted(500, two)));
    ASSERT_TRUE(themes);
    ASSERT_EQ(themes->themes.size(), 2u);
    EXPECT_EQ(themes->themes[1].title, "乙");

    // A title that fills its field has no zero; it is cut at the field.
    ThemeRecord full{.title = QString(120, 'x')};
    const auto cut = ParsePyrAnswer(ServiceAnswer(1, PyrFunction::Themes, Counted(1, WriteThemeRecord(full))));
    EXPECT_EQ(cut->themes[0].title.size(), 83);

    const auto none = ParsePyrAnswer(ServiceAnswer(1, PyrFunction::Background, Text({})));
    EXPECT_FALSE(none->text);
    ByteWriter noData;
    noData.U16(772);
    EXPECT_EQ(ParsePyrAnswer(ServiceAnswer(1, PyrFunction::NoData, noData.Take()))->noDataFunction, 772);
    EXPECT_FALSE(ParsePyrAnswer(QByteArray(10, '\0')));
}

class ThemePage : public testing::Test {
protected:
    ThemePage() { RegisterThemeViews(); }

    CChildFramePyr& Open()
    {
        auto& page = dynamic_cast<CChildFramePyr&>(desk.Show(ViewId::Viewpoints));
        page.OpenDefaultPage();
        return page;
    }

    /// The answer as the answer dispatch hands it to the windows.
    static void Deliver(const QByteArray& bytes) { SendToAnswerWindows(Answer(bytes)); }

    static int DataRows(const CQXGridCtrl* grid) { return grid->GetRowCount() - grid->GetFixedRowCount(); }
    /// The text that the column shows on the data row.
    static QString Cell(CQXGridTable* grid, int row, int columnId)
    {
        const int column = grid->GetColumnIndexById(ColumnId(columnId));
        GridCell* cell = column < 0 ? nullptr : grid->GetCell(grid->GetFixedRowCount() + row, column);
        return cell ? GetShownText(cell->text, grid->GetColumnObject(column)->GetFlags()) : QString("(none)");
    }
    static void Press(QWidget* target, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }

    TempHome home;
    TestDesk desk;
    Route route;
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
};

TEST_F(ThemePage, ThemeListThenOneBatchForTheFocusedThemeAndItsArticle)
{
    CChildFramePyr& page = Open();
    ASSERT_TRUE(WaitFor([&] { return !route.Functions().empty(); }));
    EXPECT_EQ(route.Functions(), std::vector<int>{769});
    CGridTablePyrNews* themes = page.News()->NewsGrid();
    ASSERT_TRUE(themes);
    EXPECT_EQ(page.News()->Table()->GetWindowId(), 101);
    EXPECT_EQ(page.Affected()->Table()->GetWindowId(), 102);
    // The windows go by their numbers: the table windows 101 and 102, the tracking list 10505 and its background 10504.
    EXPECT_EQ(FindControl(page.News(), 101), page.News()->Table());
    EXPECT_EQ(FindControl(page.Affected(), 102), page.Affected()->Table());
    EXPECT_EQ(FindControl(page.LeftBottom(), 10505), page.LeftBottom()->Tracking());
    EXPECT_EQ(FindControl(page.LeftBottom(), 10504), page.LeftBottom()->Background());
    EXPECT_EQ(page.Affected()->Table()->GetTitle(), "影响个股");

    const QByteArray records = WriteThemeRecord({.time = 93000, .id = 11, .title = "甲", .percent1 = 2}) +
                               WriteThemeRecord({.time = 94000, .id = 12, .title = "乙", .percent1 = -1.5f});
    route.sent.clear();
    Deliver(ServiceAnswer(themes->Owner(), PyrFunction::Themes, Counted(2, records)));
    ASSERT_EQ(DataRows(themes), 2);
    EXPECT_EQ(Cell(themes, 0, 11757), "09:30");
    EXPECT_EQ(Cell(themes, 0, 11759), "+2.00%");
    EXPECT_EQ(Cell(themes, 1, 11759), "-1.50%");
    EXPECT_EQ(Cell(themes, 1, 11763), "New");
    // A fresh list asks for its focused row's details 80 ms later: the tracking pane's (the background it puts into
    // the batch, then its own tracking request), then the affected stocks'.
    ASSERT_TRUE(WaitFor([&] { return route.Functions().size() >= 3; }));
    EXPECT_EQ(route.Functions(), (std::vector<int>{771, 772, 770}));
    EXPECT_EQ(ByteReader(route.sent.front()).At(28).I32(), 11);
    // Moving the focus twice in a row asks once, for where it stopped.
    route.sent.clear();
    themes->setFocus();
    Press(themes, Qt::Key_Down);
    Press(themes, Qt::Key_Up);
    Press(themes, Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] { return route.Functions().size() >= 3; }));
    Pause(150);
    EXPECT_EQ(route.Functions(), (std::vector<int>{771, 772, 770}));
    EXPECT_EQ(ByteReader(route.sent.front()).At(28).I32(), 12);

    // A count of 0 leaves the list; an answer under an older request id, or to another window, is not the list's.
    route.sent.clear();
    Deliver(ServiceAnswer(themes->Owner(), PyrFunction::Themes, Counted(0, {})));
    QByteArray older = ServiceAnswer(themes->Owner(), PyrFunction::Themes, Counted(1, records.left(112)));
    older[2] = char(NextRequestId(0) - 1);
    Deliver(older);
    const OwnerToken other;
    Deliver(ServiceAnswer(other.Value(), PyrFunction::Themes, Counted(1, records.left(112))));
    EXPECT_EQ(DataRows(themes), 2);
    // Each answer of the list's own runs the focus change again, for the row in focus.
    ASSERT_TRUE(WaitFor([&] { return route.Functions().size() >= 3; }));
    EXPECT_EQ(ByteReader(route.sent.front()).At(28).I32(), 12);
    // The page hands every list answer of the service to the focus change, also one that the list does not take.
    route.sent.clear();
    Deliver(ServiceAnswer(other.Value(), PyrFunction::Themes, Counted(1, records.left(112))));
    EXPECT_EQ(DataRows(themes), 2);
    ASSERT_TRUE(WaitFor([&] { return route.Functions().size() >= 3; }));
    EXPECT_EQ(ByteReader(route.sent.front()).At(28).I32(), 12);
    // "自动调整列宽" (30073) fits the columns to their texts; the theme columns never sort.
    themes->SetColumnWidth(1, 4);
    EXPECT_TRUE(page.News()->ExecuteCommand(30073));
    EXPECT_GT(themes->GetColumnWidth(1), 4);
    EXPECT_FALSE(themes->CanSortColumn(1));

    CLeftBottomView* left = page.LeftBottom();
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Tracking,
                          Counted(1, WriteTrackingRecord({.date = 20240105, .articleId = 77, .title = "进展 追踪"}))));
    ASSERT_EQ(left->Tracking()->topLevelItemCount(), 1);
    EXPECT_EQ(left->Tracking()->topLevelItem(0)->text(0), "2024-01-05  进展 追踪");
    // Its header stands a fifth higher than its font asks.
    auto* header = static_cast<CTintHeaderCtrl*>(left->Tracking()->header());
    EXPECT_EQ(header->HeightRatio(), 1.2F);
    const int asked = header->sizeHint().height();
    header->SetHeightRatio(1.0F);
    EXPECT_EQ(int(header->sizeHint().height() * 1.2), asked);
    header->SetHeightRatio(1.2F);
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Background, Text("背景\r\n第二行")));
    EXPECT_EQ(left->Background()->toPlainText(), "【题材背景】\n背景\n第二行");
    // It reads in the reading font, with the terminal's scroll bars.
    EXPECT_EQ(left->Background()->font(), SchemeFont(FontId::InfoText).ToQFont());
    EXPECT_NE(left->Background()->verticalScrollBar()->style(), QApplication::style());

    CGridTableAffectedStock* affected = page.Affected()->Grid();
    ASSERT_TRUE(affected);
    route.sent.clear();
    Deliver(ServiceAnswer(affected->Owner(), PyrFunction::AffectedStocks, [] {
        ByteWriter out;
        out.U16(3);
        SampleMarkets::kPufa.Write(out);
        StockCode(0x1101, "699999").Write(out);
        SampleMarkets::kMoutai.Write(out);
        return out.Take();
    }()));
    ASSERT_EQ(DataRows(affected), 2); // 699999 is no stock
    EXPECT_EQ(affected->GetRowStock(affected->GetFixedRowCount())->stockCode, SampleMarkets::kPufa);
    // Their quotes are asked for, and pushed from then on; the affected stocks sort by a header as a report does.
    ASSERT_TRUE(WaitFor([&] { return !route.QuoteRequestSizes().empty(); }));
    EXPECT_EQ(route.QuoteRequestSizes(), std::vector<int>{2});
    EXPECT_TRUE(affected->CanSortColumn(affected->GetColumnIndexById(Column::Code)));
    {
        // Enter on a row opens its stock the way a report's row does, through the program's frames.
        std::vector<StockCode> opened;
        const ScopedHook hooks(SetGridPageHooks, {.openStockPage = [&](const GridStockPageOpening& opening) {
                                   opened.push_back(opening.stock->stockCode);
                                   return nullptr;
                               }});
        affected->setFocus();
        QTest::keyClick(affected, Qt::Key_Return);
        EXPECT_EQ(opened, std::vector{SampleMarkets::kPufa});
    }

    route.sent.clear();
    left->OnTrackingDblClk(0);
    ASSERT_TRUE(WaitFor([&] { return !route.Functions().empty(); }));
    EXPECT_EQ(route.Functions(), std::vector<int>{773});
    EXPECT_EQ(ByteReader(route.sent.front()).At(28).I32(), 77);
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Article, Text("正文")));
    ASSERT_TRUE(left->Article());
    EXPECT_EQ(left->Article()->windowTitle(), "追踪");
    EXPECT_EQ(left->Article()->Text()->toPlainText(), "正文");
    EXPECT_EQ(FindControl(left->Article(), 10503), left->Article()->Text());

    // A second article re-uses the dialog, with its own caption; a title without a blank gives none.
    CDlgPyrArticle* article = left->Article();
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Tracking,
                          Counted(1, WriteTrackingRecord({.date = 20240106, .articleId = 78, .title = "无空格"}))));
    left->OnTrackingDblClk(0);
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Article, Text("又一篇")));
    EXPECT_EQ(left->Article(), article);
    EXPECT_EQ(article->windowTitle(), "无空格");
    EXPECT_EQ(article->Text()->toPlainText(), "又一篇");
    // An article or background whose value is 0 changes nothing.
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Article, Text("")));
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::Background, Text("")));
    EXPECT_EQ(article->Text()->toPlainText(), "又一篇");
    EXPECT_EQ(left->Background()->toPlainText(), "【题材背景】\n背景\n第二行");

    // "No data" for the tracking pane empties what it names; for a list, the list, whatever it names.
    const auto noData = [](std::uint16_t function) {
        ByteWriter out;
        out.U16(function);
        return out.Take();
    };
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::NoData, noData(772)));
    EXPECT_EQ(left->Tracking()->topLevelItemCount(), 0);
    EXPECT_FALSE(left->Background()->toPlainText().isEmpty());
    Deliver(ServiceAnswer(left->Owner(), PyrFunction::NoData, noData(771)));
    EXPECT_TRUE(left->Background()->toPlainText().isEmpty());
    Deliver(ServiceAnswer(affected->Owner(), PyrFunction::NoData, noData(769)));
    EXPECT_EQ(DataRows(affected), 0);
    EXPECT_EQ(DataRows(themes), 2);
    Deliver(ServiceAnswer(themes->Owner(), PyrFunction::NoData, noData(0)));
    EXPECT_EQ(DataRows(themes), 0);
    article->hide();
}

TEST_F(ThemePage, ATabCommandReplacesThePanesAtTheirSizes)
{
    CChildFramePyr& page = Open();
    page.resize(1000, 700);
    page.RelayoutAll();
    ASSERT_TRUE(page.News());
    const std::vector<CViewPyrPane*> themePanes = page.PageViews();
    ASSERT_EQ(themePanes.size(), 2u);
    EXPECT_TRUE(qobject_cast<CLeftBottomView*>(themePanes[0]));
    EXPECT_TRUE(qobject_cast<CViewPyrAffectedStock*>(themePanes[1]));
    const int top = page.OuterSplitter()->GetPaneSize(0);

    QPointer<CViewPyrPane> old = themePanes[0];
    route.sent.clear();
    page.SelectTab(42561);
    EXPECT_EQ(page.CurrentTab(), kViewpointTab);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(page.ViewPoint());
    EXPECT_FALSE(page.News());
    const std::vector<CViewPyrPane*> chartPanes = page.PageViews();
    ASSERT_EQ(chartPanes.size(), 2u);
    EXPECT_TRUE(qobject_cast<CViewPyrTrend*>(chartPanes[0]));
    EXPECT_TRUE(qobject_cast<CViewPyrTech*>(chartPanes[1]));
    EXPECT_EQ(page.OuterSplitter()->GetPaneSize(0), top);
    EXPECT_EQ(page.GetViewTitle(), "明星观点");
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(route.Functions(), 774) > 0; }));
    // Choosing the tab that is current changes nothing.
    CViewPyrViewPoint* viewpoints = page.ViewPoint();
    page.SelectTab(42561);
    EXPECT_EQ(page.ViewPoint(), viewpoints);
    page.SelectTab(42560);
    EXPECT_TRUE(page.News());
}

TEST_F(ThemePage, AnIndexFuturesPageOfAffectedStocksGainsItsIndex)
{
    MarketTable* shanghai = FindMarketTableExact(0x1100);
    ASSERT_TRUE(shanghai);
    StockRecord csi300;
    csi300.stockCode = StockCode(0x1100, "000300");
    csi300.name = "沪深300";
    shanghai->AddRecord(csi300);
    CChildFramePyr& page = Open();
    CGridTableAffectedStock* affected = page.Affected()->Grid();
    Deliver(ServiceAnswer(affected->Owner(), PyrFunction::AffectedStocks, [] {
        ByteWriter out;
        out.U16(1);
        SampleMarkets::kPufa.Write(out);
        return out.Take();
    }()));
    ASSERT_EQ(DataRows(affected), 1);
    PageParam futures = affected->GetPageParam();
    futures.stock.marketType = kMarketIndexFuturesContracts;
    affected->RefreshAfterUpdate(futures);
    ASSERT_EQ(DataRows(affected), 2);
    EXPECT_EQ(affected->GetRowStock(affected->GetFixedRowCount() + 1)->stockCode.GetTrimmedCode(), "000300");
}

TEST_F(ThemePage, ViewpointChartsFollowTheFocusedRow)
{
    const SampleFormulas formulas;
    SampleFormulas::AddToGroup("PYRA_OEM", "VIEWPOINT_TECH", "K:CLOSE;");
    CChildFramePyr& page = Open();
    page.SelectTab(42561);
    ASSERT_EQ(page.CurrentTab(), kViewpointTab);
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(route.Functions(), 774) > 0; }));
    CGridTablePyrViewPoint* list = page.ViewPoint()->ViewPointGrid();
    ASSERT_TRUE(list);
    // The viewpoint grid's images are the program's cell images: three of 16 x 16 with their white cut out.
    const ImageStrip* images = CQXGridCtrl::GetCellImageList();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->Count(), 3);
    EXPECT_EQ(images->ImageSize(), QSize(16, 16));
    for (int image = 0; image < images->Count(); ++image) {
        EXPECT_EQ(images->Image(image).pixelColor(0, 0).alpha(), 0) << image;
        EXPECT_EQ(images->Image(image).pixelColor(8, 8).alpha(), 255) << image;
    }
    EXPECT_TRUE(list->SetItemImage(list->GetFixedRowCount() - 1, 0, 1));
    const QByteArray records =
        WriteViewpointRecord({.number = 600000, .date = 20070315, .text1 = "买入", .value1 = 1.5f, .mark1 = 255}) +
        WriteViewpointRecord({.number = 9999999, .date = 20240105}) +
        WriteViewpointRecord({.number = 1600519, .date = 20240104});
    Deliver(ServiceAnswer(list->Owner(), PyrFunction::Viewpoints, Counted(3, records)));
    ASSERT_EQ(DataRows(list), 2); // 999999 is no stock
    EXPECT_EQ(Cell(list, 0, 11764), "03-15");
    EXPECT_EQ(Cell(list, 0, 11771), "-1.500↓");
    EXPECT_EQ(Cell(list, 1, 11765), "600519");
    EXPECT_FALSE(list->CanSortColumn(list->GetColumnIndexById(ColumnId(11765))));
    ASSERT_TRUE(WaitFor([&] {
        const StockRecord* shown = page.Tech()->GetCurrentStock();
        return shown && shown->stockCode == SampleMarkets::kPufa;
    }));
    list->setFocus();
    Press(list, Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] {
        const StockRecord* shown = page.Trend()->GetCurrentStock();
        return shown && shown->stockCode == SampleMarkets::kMoutai;
    }));

    // The charts follow the list only: other keys do not move them to another stock or kind.
    ASSERT_TRUE(WaitFor([&] {
        const StockRecord* shown = page.Tech()->GetCurrentStock();
        return shown && shown->stockCode == SampleMarkets::kMoutai;
    }));
    for (CViewCutPage* chart : {static_cast<CViewCutPage*>(page.Trend()), static_cast<CViewCutPage*>(page.Tech())}) {
        const PageKind kind = chart->GetPageParam().kind;
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_PageDown, Qt::Key_PageUp})
            Press(chart, key);
        Pause(50);
        EXPECT_EQ(chart->GetCurrentStock()->stockCode, SampleMarkets::kMoutai);
        EXPECT_EQ(chart->GetPageParam().kind, kind);
    }
}

TEST_F(ThemePage, TheBottomRowKeepsItsHeightAndItsPanesHalveTheWidth)
{
    CChildFramePyr& page = Open();
    for (const QSize size : {QSize(1000, 700), QSize(1280, 900), QSize(800, 420)}) {
        page.resize(size);
        page.RelayoutAll();
        EXPECT_EQ(page.InnerSplitter()->height(), 250) << size.width() << "x" << size.height();
        EXPECT_LE(std::abs(page.LeftBottom()->width() - page.Affected()->width()), 1) << size.width();
    }
}

TEST_F(ThemePage, WithoutTheViewpointIndicatorTheKLinePaneShowsNoChart)
{
    const SampleFormulas formulas;
    // The indicator counts only in the viewpoint module's formula group.
    SampleFormulas::Add("VIEWPOINT_TECH", "K:CLOSE;");
    CChildFramePyr& page = Open();
    page.SelectTab(42561);
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(route.Functions(), 774) > 0; }));
    Deliver(ServiceAnswer(page.ViewPoint()->ViewPointGrid()->Owner(), PyrFunction::Viewpoints,
                          Counted(1, WriteViewpointRecord({.number = 600000, .date = 20240105}))));
    ASSERT_TRUE(WaitFor([&] {
        const StockRecord* shown = page.Trend()->GetCurrentStock();
        return shown && shown->stockCode == SampleMarkets::kPufa;
    }));
    EXPECT_TRUE(page.Tech()->isHidden());
    EXPECT_FALSE(page.Trend()->isHidden());
}

TEST_F(ThemePage, ViewpointsWaitForTheCodeTablesAndAskTheQuotesOfRowsInSight)
{
    bool ready = false;
    const ScopedHook tables(SetCodeTableQuery, [&] { return ready; });
    CChildFramePyr& page = Open();
    // Wide enough for every column: a scroll bar that comes or goes would change the rows in sight.
    page.resize(1800, 900);
    page.RelayoutAll();
    page.SelectTab(42561);
    // While the code tables are renewed the list waits in steps of 200 ms.
    Pause(450);
    EXPECT_EQ(std::ranges::count(route.Functions(), 774), 0);
    ready = true;
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(route.Functions(), 774) > 0; }));

    CGridTablePyrViewPoint* list = page.ViewPoint()->ViewPointGrid();
    QByteArray records;
    for (const char* code : {"600000", "600519", "000001"})
        records += WriteViewpointRecord(
            {.number = QByteArray(code).toInt(), .date = 20240105, .text1 = "买入", .description = "估值偏低"});
    route.sent.clear();
    Deliver(ServiceAnswer(list->Owner(), PyrFunction::Viewpoints, Counted(3, records)));
    ASSERT_EQ(DataRows(list), 3);
    // A fresh list asks the quotes of its rows in sight with the charts' requests.
    ASSERT_TRUE(WaitFor([&] { return !route.QuoteRequestSizes().empty(); }));
    EXPECT_EQ(route.QuoteRequestSizes(), std::vector<int>{3});

    // The turnover of a quote: the day's volume against the tradable shares.
    FinanceRecord finance;
    finance.values[*FinanceRecord::IndexOfField(11157)] = 50'000;
    SetFinanceRecord(SampleMarkets::kPufa, finance);
    ByteWriter head;
    head.U16(0x0201).U8(NextRequestId(0)).U8(0).U32(list->Owner());
    SampleMarkets::kPufa.Write(head);
    ByteReader headBytes(head.Data());
    const RealTimeEntry quote{
        SampleMarkets::kPufa, {.minute = 7}, QuoteRecord::Of(StockQuoteRecord{.latest = 10'500, .volume = 1'000'000})};
    Deliver(BuildRealTimeAnswer(RequestHead::Read(headBytes), std::vector{quote}));
    EXPECT_EQ(Cell(list, 0, 11775), "0.20");
    EXPECT_EQ(Cell(list, 0, 11774), "+5.00%"); // 10.500 against 10.000

    // A fund's change has the fund's price decimals.
    Deliver(ServiceAnswer(list->Owner(), PyrFunction::Viewpoints,
                          Counted(1, WriteViewpointRecord({.number = 510050, .date = 20240105}))));
    ASSERT_EQ(DataRows(list), 1);
    ByteWriter fundHead;
    fundHead.U16(0x0201).U8(NextRequestId(0)).U8(0).U32(list->Owner());
    SampleMarkets::kFund.Write(fundHead);
    ByteReader fundHeadBytes(fundHead.Data());
    const RealTimeEntry fundQuote{
        SampleMarkets::kFund, {.minute = 7}, QuoteRecord::Of(StockQuoteRecord{.latest = 2'550, .volume = 1'000})};
    Deliver(BuildRealTimeAnswer(RequestHead::Read(fundHeadBytes), std::vector{fundQuote}));
    EXPECT_EQ(Cell(list, 0, 11774), "+" + QString::number(2.0, 'f', GetPriceDecimals(SampleMarkets::kFund)) + "%");
    EXPECT_GT(GetPriceDecimals(SampleMarkets::kFund), 2); // more than the shares have
    route.sent.clear();
    Deliver(ServiceAnswer(list->Owner(), PyrFunction::Viewpoints, Counted(3, records)));
    ASSERT_EQ(DataRows(list), 3);
    // The fresh list's focus change, with the quotes of its rows.
    ASSERT_TRUE(WaitFor([&] { return !route.QuoteRequestSizes().empty(); }));
    // A pushed quote of a row's stock, under no owner, updates the row as well.
    ASSERT_TRUE(WaitFor([&] { return route.Subscribes(SampleMarkets::kPufa); }));
    ByteWriter pushHead;
    pushHead.U16(0x0A01).U8(0).U8(0).U32(0);
    SampleMarkets::kPufa.Write(pushHead);
    ByteReader pushHeadBytes(pushHead.Data());
    RealTimeEntry pushed = quote;
    pushed.quote = QuoteRecord::Of(StockQuoteRecord{.latest = 10'500, .volume = 2'000'000});
    Deliver(BuildRealTimeAnswer(RequestHead::Read(pushHeadBytes), std::vector{pushed}));
    EXPECT_EQ(Cell(list, 0, 11775), "0.40");
    EXPECT_TRUE(list->IsRedrawTimerActive()) << "pushed quotes start the grid's redraw time anew";
    ClearFinanceMap();

    // Stepping inside the list moves only the charts, once, 80 ms after the last step; stepping past its end asks the
    // quotes again.
    Pause(150);
    route.sent.clear();
    list->setFocus();
    list->MoveFocusCell({list->GetFixedRowCount(), list->GetFixedColumnCount()});
    Press(list, Qt::Key_Down);
    Press(list, Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] { return !route.sent.empty(); }));
    Pause(150);
    EXPECT_TRUE(route.QuoteRequestSizes().empty());
    route.sent.clear();
    Press(list, Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] { return !route.QuoteRequestSizes().empty(); }));

    // Behind another page a refreshed list asks for nothing: the page in front keeps its quotes.
    desk.Show(ViewId::TechAnalysis);
    route.sent.clear();
    Deliver(ServiceAnswer(list->Owner(), PyrFunction::Viewpoints, Counted(3, records)));
    Pause(300);
    EXPECT_TRUE(route.sent.empty());
    desk.Show(ViewId::Viewpoints);

    // The data tip of a rating shows its text and description.
    const QRect cell = list->GetCellRect(list->GetFixedRowCount(), list->GetColumnIndexById(ColumnId(11767)));
    ASSERT_FALSE(cell.isEmpty());
    QMouseEvent move(QEvent::MouseMove, cell.center(), list->mapToGlobal(cell.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    EXPECT_EQ(list->Tip()->GetText(), "买入 估值偏低");
}

} // namespace
} // namespace kav
