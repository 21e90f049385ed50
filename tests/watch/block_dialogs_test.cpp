/*
 * Runs the block dialogs, the block wizard's pages and the text import against real block files in
 * a temporary home, then checks what the windows show and what the files hold. Each test starts
 * from the same two blocks, A and B, which share one stock, and from custom stocks loaded after
 * those files exist. Modal windows are driven by a ModalAnswerer whose entries are queued before
 * DoModal and used in the order the windows open, so the queue has to match the calls made inside
 * the first handler. Results are mostly read back with ReadBlockCodes, which makes the order of
 * the codes part of what is tested.
 */
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/records/stock_record.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_cal_dlg.h"
#include "watch/blocks/block_include_dlg.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/blocks/block_name_dlg.h"
#include "watch/custom/block_import.h"
#include "watch/custom/custom_stock_sync.h"
#include "watch/wizard/block_wizard.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

namespace kav {
namespace {

using test::ModalAnswerer;
using Codes = std::vector<StockCode>;

// A holds Pufa, Beer and Moutai and B holds Moutai and Pingan, so Moutai is the whole overlap.
// Many expected lists and counts below follow from that, and a change to either block changes
// them.
class BlockDialogs : public testing::Test {
protected:
    // The members are already built when this body runs. The definition file comes first because
    // it names the blocks, then their stocks are added. The custom stocks are registered and
    // loaded last, so the login sees the finished files.
    BlockDialogs()
    {
        home.WriteText("Block/UsrDefblock.def", "[自定义板块]\r\nA=\r\nB=\r\n");
        BlockFileOp("A", BlockOp::AddStockArray,
                    {{SampleMarkets::kPufa, SampleMarkets::kBeer, SampleMarkets::kMoutai}});
        BlockFileOp("B", BlockOp::AddStockArray, {{SampleMarkets::kMoutai, SampleMarkets::kPingan}});
        SetCustomStocks(&custom);
        custom.LoadAtLogin();
    }
    // The registered pointer refers to a member, so it is taken back here, before the members are
    // destroyed. Otherwise it would dangle into the next test.
    ~BlockDialogs() override { SetCustomStocks(nullptr); }

    // Keeps the order of the records, and dereferences each pointer without a check, so a list
    // with a null entry must not be passed.
    static Codes CodesOf(const std::vector<const StockRecord*>& records)
    {
        Codes codes;
        for (const StockRecord* record : records)
            codes.push_back(record->stockCode);
        return codes;
    }

    // Declaration order matters: the home is built first and destroyed last, so the other three
    // members live entirely within its lifetime.
    TempHome home;
    SampleMarkets markets;
    CWekMainHost host;
    CustomStockSync custom;
};

TEST_F(BlockDialogs, BlockSetsCombineInTheirOrders)
{
    using Op = CBlockCalDlg::Operation;
    const StockCode p = SampleMarkets::kPufa, b = SampleMarkets::kBeer, m = SampleMarkets::kMoutai,
                    a = SampleMarkets::kPingan;
    // A union is the first block in its own order, followed by the second block's stocks that are
    // not there yet: Pufa, Beer, Moutai from A, then only Pingan from B.
    EXPECT_EQ(CodesOf(CBlockCalDlg::Combine(Op::Union, "A", "B")), (Codes{p, b, m, a}));
    EXPECT_EQ(CodesOf(CBlockCalDlg::Combine(Op::Difference, "A", "B")), (Codes{p, b}));
    EXPECT_EQ(CodesOf(CBlockCalDlg::Combine(Op::Intersection, "A", "B")), (Codes{m}));
    // Block names are matched without regard to case. If "a" were taken for an unknown block,
    // nothing would be subtracted and all three stocks would remain.
    EXPECT_TRUE(CBlockCalDlg::Combine(Op::Difference, "A", "a").empty());
    EXPECT_EQ(CodesOf(CBlockCalDlg::Combine(Op::Intersection, "A", "A")), (Codes{p, b, m}));

    // The same code in another market is another stock.
    BlockFileOp("C", BlockOp::AddStockArray, {{StockCode(0x1201, "600000")}});
    EXPECT_TRUE(CBlockCalDlg::Combine(Op::Intersection, "A", "C").empty());
}

// Five windows answer inside the one calculation dialog: the message about the missing groups, a
// block chooser for each group, and a chooser for the target block. The handler's calls and the
// queue after it must stay in step.
TEST_F(BlockDialogs, TheCalculationAsksForMissingGroupsAndAddsItsResult)
{
    CBlockCalDlg dialog;
    ModalAnswerer user;
    user.Do<CBlockCalDlg>([](CBlockCalDlg& shown) {
        // Index 2 is the intersection, as the single stock in the result shows: A and B share only
        // Moutai.
        shown.Operations()->setCurrentIndex(2);
        // No group is chosen yet, so this call ends in the message box that the queued Ok closes.
        // The second call, after both choices, does the calculation.
        shown.OnCalculate();
        shown.OnChooseGroup1();
        shown.OnChooseGroup2();
        shown.OnCalculate();
        EXPECT_EQ(shown.ResultTitleText(), "计算结果:共    1 只股票");
        const auto* result = FindControl<QTreeWidget>(&shown, CBlockCalDlg::ResultList);
        EXPECT_EQ(result->columnWidth(0), 80);
        EXPECT_EQ(result->columnWidth(1), 80);
        shown.OnAddToBlock();
        shown.reject();
    });
    user.Press(DialogResult::Ok); // 请选择两个股票组合!
    // Queues one answer for the block chooser. The block name is captured by value because the
    // handler runs later, when the chooser opens, long after this call has returned.
    const auto choose = [&user](const QString& block) {
        user.Do<CBlockManagerDlg>([block](CBlockManagerDlg& manager) {
            // The row is searched by its text, so the test does not depend on the order in which
            // the chooser lists the blocks. If no row matches, the chooser is accepted with
            // whatever it had selected.
            for (int row = 0; row < manager.Blocks()->GetItemCount(); ++row) {
                if (manager.Blocks()->GetItemText(row) == block) {
                    manager.Blocks()->SetSelectionMark(row);
                    manager.Blocks()->topLevelItem(row)->setSelected(true);
                }
            }
            manager.accept();
        });
    };
    choose("A");
    choose("B");
    choose(kSelfBlockName);
    dialog.DoModal();
    // The calculation dialog takes entry 0 of the texts, since it was the first window answered,
    // so the message box is entry 1.
    EXPECT_EQ(user.Texts().value(1), "请选择两个股票组合!");
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), Codes{SampleMarkets::kMoutai});
}

TEST_F(BlockDialogs, ARefusedClearingKeepsTheResultAndOnlyANewFirstGroupClearsIt)
{
    CBlockCalDlg dialog;
    ModalAnswerer user;
    const auto choose = [&user](const QString& block) {
        user.Do<CBlockManagerDlg>([block](CBlockManagerDlg& manager) {
            for (int row = 0; row < manager.Blocks()->GetItemCount(); ++row) {
                if (manager.Blocks()->GetItemText(row) == block) {
                    manager.Blocks()->SetSelectionMark(row);
                    manager.Blocks()->topLevelItem(row)->setSelected(true);
                }
            }
            manager.accept();
        });
    };
    // The counts and the title are taken while the dialog runs and compared after it has closed.
    // The handler captures them by reference, so they must outlive DoModal.
    int counts[3] = {};
    QString title;
    user.Do<CBlockCalDlg>([&](CBlockCalDlg& shown) {
        auto* result = FindControl<QTreeWidget>(&shown, CBlockCalDlg::ResultList);
        shown.OnChooseGroup1();
        shown.OnChooseGroup2();
        // The operation is left at its initial one, a union: three stocks of A and one more from B
        // make the 4 expected below.
        shown.OnCalculate();
        result->clearSelection();
        // With no row selected this asks whether to delete the whole result, and the queued No
        // refuses. The title still changes to the deletion wording, with the count unchanged at 4.
        shown.OnRemoveStocks(); // nothing selected: the whole result? No
        counts[0] = result->topLevelItemCount();
        title = shown.ResultTitleText();
        shown.OnChooseGroup2();
        counts[1] = result->topLevelItemCount();
        // The answer to this chooser is A again, so the result is cleared by the act of choosing a
        // first group, even when the group is the one already set.
        shown.OnChooseGroup1();
        counts[2] = result->topLevelItemCount();
        shown.reject();
    });
    choose("A");
    choose("B");
    user.Press(DialogResult::No);
    choose("B");
    choose("A");
    dialog.DoModal();
    EXPECT_TRUE(user.Texts().contains("确认要删除全部的结果？")) << qPrintable(user.Texts().join(","));
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(title, "删除结果:还有    4 只股票");
    EXPECT_EQ(counts[1], 4) << "a new second group keeps the result";
    EXPECT_EQ(counts[2], 0) << "a new first group clears it";
}

// The custom stocks are filled to 278, two short of the limit. Three more would make 281 and are
// refused as a whole; two more make exactly 280 and are taken.
TEST_F(BlockDialogs, BatchAddRespectsThe280Limit)
{
    std::vector<StockRecord> many;
    // The codes run from 610000 to 610277, since index 5, for example, is padded to "0005". None
    // equals a sample stock added later, so no addition is lost as a duplicate.
    for (int index = 0; index < 278; ++index)
        many.push_back(SampleMarkets::Stock({0x1101, QString("61%1").arg(index, 4, 10, QChar('0'))}, "股"));
    Codes held;
    for (const StockRecord& stock : many)
        held.push_back(stock.stockCode);
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {held}));
    const std::vector<const StockRecord*> shown{GetStockRecord(SampleMarkets::kPufa),
                                                GetStockRecord(SampleMarkets::kBeer),
                                                GetStockRecord(SampleMarkets::kMoutai)};
    // The refused round has to come first. It leaves the list at 278, which the second round needs
    // to reach 280; the other way round the list would already be full.
    for (const int ticked : {3, 2}) {
        CBlockBatch dialog(nullptr, shown);
        ModalAnswerer user;
        user.Do<CBlockBatch>([&](CBlockBatch& batch) {
            EXPECT_FALSE(FindControl<QPushButton>(&batch, CBlockBatch::AddButton)->isEnabled());
            // Code and name, 80 pixels wide each, centred.
            for (const int column : {0, 1}) {
                EXPECT_EQ(batch.List()->columnWidth(column), 80) << column;
                EXPECT_EQ(batch.List()->topLevelItem(0)->textAlignment(column), int(Qt::AlignHCenter)) << column;
            }
            for (int row = 0; row < ticked; ++row)
                batch.List()->SetCheck(row, true);
            // The check marks are set from code, so the handler is called directly to bring the
            // button's state up to date.
            batch.OnCheckChanged();
            EXPECT_TRUE(FindControl<QPushButton>(&batch, CBlockBatch::AddButton)->isEnabled());
            // The return value is true in both rounds, so it does not tell whether the stocks were
            // added. The refusal shows only in the message and in the unchanged file.
            EXPECT_TRUE(batch.OnBlockChosen(kSelfBlockName));
            batch.reject();
        });
        // Only the refused round opens a message box. An answer queued for the other round would
        // have no window to close.
        if (ticked == 3)
            user.Press(DialogResult::Ok);
        dialog.DoModal();
        if (ticked == 3)
            EXPECT_EQ(user.Texts().value(1), "自选股数量超过280,请删除部分后再添加！");
        EXPECT_EQ(ReadBlockCodes(kSelfBlockName).size(), ticked == 3 ? 278u : 280u);
    }
    // Rows 0 and 1 were ticked and are appended in row order, so Beer ends the list.
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName).back(), SampleMarkets::kBeer);
}

TEST_F(BlockDialogs, TheBlocksOfAStockListTheCustomStocksLast)
{
    // Moutai is now in A, B and the custom stocks, which gives three rows. The number in each row
    // is the size of the block, not a position in it.
    ASSERT_EQ(custom.Replace({SampleMarkets::kMoutai}), CustomStockOutcome::Changed);
    CBlockIncludeDlg dialog(GetStockRecord(SampleMarkets::kMoutai), nullptr);
    ASSERT_TRUE(dialog.Refresh());
    EXPECT_EQ(dialog.windowTitle(), "贵州茅台(600519)所属板块");
    QStringList rows;
    for (int row = 0; row < dialog.List()->topLevelItemCount(); ++row)
        rows << dialog.List()->topLevelItem(row)->text(0) + ' ' + dialog.List()->topLevelItem(row)->text(1);
    // B comes before A although the definition file names A first, and the custom stocks follow
    // both.
    EXPECT_EQ(rows, (QStringList{"B 2", "A 3", "自选板块 1"}));
    // Shown over its owner, with the block names 150 pixels wide and the counts 60, both centred.
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    // The flags are passed along because setParent without them would turn the dialog into a plain
    // child widget inside the owner. The call also hides the widget, so it is shown afterwards.
    dialog.setParent(&owner, dialog.windowFlags());
    dialog.show();
    // Up to the window frame's few pixels, which the window learns only when it is shown.
    EXPECT_LE((dialog.geometry().center() - owner.geometry().center()).manhattanLength(), 4);
    EXPECT_EQ(dialog.List()->headerItem()->text(1), "支数");
    EXPECT_EQ(dialog.List()->columnWidth(0), 150);
    EXPECT_EQ(dialog.List()->columnWidth(1), 60);
    for (const int column : {0, 1})
        EXPECT_EQ(dialog.List()->topLevelItem(0)->textAlignment(column), int(Qt::AlignCenter)) << column;
    dialog.hide();
    // The owner is declared after the dialog and so is destroyed first. It would delete the dialog
    // as its child, although the dialog lives on the stack, so the link is cut here.
    dialog.setParent(nullptr, dialog.windowFlags());

    // A null stock is refused with false. The change to a real stock is seen in the list and title
    // only after the next Refresh.
    EXPECT_FALSE(dialog.SetStock(nullptr));
    ASSERT_TRUE(dialog.SetStock(GetStockRecord(SampleMarkets::kVanke)));
    dialog.Refresh();
    // Vanke is in neither A nor B nor the custom stocks. The list is then empty, but the title
    // still follows the stock.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.windowTitle(), "万科Ａ(000002)所属板块");
}

TEST_F(BlockDialogs, TheBlocksOfAStockOutliveTheChartThatGaveTheStock)
{
    // A chart hands out its own copy of the stock, and the window stays when the chart goes.
    auto chartStock = std::make_unique<StockRecord>(*GetStockRecord(SampleMarkets::kMoutai));
    CBlockIncludeDlg dialog(chartStock.get(), nullptr);
    // The record is freed before the first Refresh, so the dialog can only pass by holding its own
    // copy. A kept pointer would be read after its release.
    chartStock.reset();
    // A page without a stock shows the window again on the stock it had.
    EXPECT_FALSE(dialog.SetStock(nullptr));
    ASSERT_TRUE(dialog.Refresh());
    EXPECT_EQ(dialog.windowTitle(), "贵州茅台(600519)所属板块");
    // Only A and B are listed, as the custom stocks hold nothing in this test.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);

    auto pageStock = std::make_unique<StockRecord>(*GetStockRecord(SampleMarkets::kVanke));
    const StockRecord* current = pageStock.get();
    // This dialog has no stock at first, only a callback that gives the page's current one.
    // Refresh alone does not ask it and returns false; OnRefresh does, and takes the stock over.
    CBlockIncludeDlg following(nullptr, nullptr, [&current] { return current; });
    EXPECT_FALSE(following.Refresh());
    following.OnRefresh();
    // From here on the callback returns null, as on a page without a stock. OnRefresh then keeps
    // Vanke, from the dialog's own copy, since the page's record is gone.
    pageStock.reset();
    current = nullptr;
    following.OnRefresh();
    ASSERT_TRUE(following.Refresh());
    EXPECT_EQ(following.windowTitle(), "万科Ａ(000002)所属板块");
}

TEST_F(BlockDialogs, TheCategoryChooserNeedsAChoice)
{
    CBlockSubTypeSelect dialog(nullptr);
    ModalAnswerer user;
    user.Do<CBlockSubTypeSelect>([](CBlockSubTypeSelect& shown) {
        EXPECT_EQ(shown.windowTitle(), "板块类型选择");
        EXPECT_EQ(shown.List()->GetItemText(0), "全部板块股");
        // Accepting without a selection must leave the dialog open, which is why the visibility is
        // checked before a row is picked and accepted again.
        shown.List()->clearSelection();
        shown.accept();
        EXPECT_TRUE(shown.isVisible());
        // Row 1 is the user's own block section here, and GetChosen returns it after the dialog
        // has closed.
        shown.List()->SetSelectionMark(1);
        shown.List()->topLevelItem(1)->setSelected(true);
        shown.accept();
    });
    EXPECT_EQ(dialog.DoModal(), DialogResult::Ok);
    EXPECT_EQ(dialog.GetChosen(), kUserBlockSection);
}

// The limit counts bytes, not characters: sixteen Chinese characters at two bytes each make 32.
// The window title is also different before the dialog is shown and while it runs.
TEST_F(BlockDialogs, TheNewNameOpensOnASelectedDefaultAndTakesNoMoreThan32Bytes)
{
    CBlockNameDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "新建名称");
    ModalAnswerer user;
    user.Do<CBlockNameDlg>([](CBlockNameDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), "新建板块");
        EXPECT_EQ(shown.Edit()->selectedText(), "板块");
        for (const int hidden : {CBlockNameDlg::kNoteId, CBlockNameDlg::kNewCustomId, CBlockNameDlg::kNewBlockId})
            EXPECT_FALSE(FindControl(&shown, hidden)->isVisible()) << hidden;
        // Typing replaces the selected default; sixteen characters of two bytes fill it, and no byte more fits.
        const QString sixteen = QString(16, QChar(0x94a2));
        for (const QChar c : sixteen + "铁a") {
            // The characters are sent as single key presses, so each one passes through the edit's
            // own key handling. The last two, one of two bytes and one of a single byte, both
            // arrive when the edit is full.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(shown.Edit(), &key);
        }
        EXPECT_EQ(shown.Edit()->text(), sixteen);
        shown.accept();
    });
    EXPECT_EQ(dialog.DoModal(), DialogResult::Ok);
    EXPECT_EQ(dialog.GetName(), QString(16, QChar(0x94a2)));
}

TEST_F(BlockDialogs, AnImportTakesCrLfAndLfLines)
{
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        // The market is written in decimal: 4353 is 0x1101 and 4609 is 0x1201. Of the four lines,
        // the second has no code and is skipped, the third is accepted despite its extra word, and
        // the fourth is dropped as its code is not among the sample stocks.
        const QByteArray text = "4353 600000" + end + "4353" + end + "4609 000001 extra" + end + "4353 699999" + end;
        EXPECT_EQ(ParseBlockImport(text), (Codes{SampleMarkets::kPufa, SampleMarkets::kPingan}));
    }
    const QString file = home.Write("list.txt", "4353 600000\n4353 600519\n");
    // The second pass imports the same file again and still reports success, while the lists
    // checked below hold each stock once.
    for (int time = 0; time < 2; ++time) {
        EXPECT_TRUE(ImportBlockFromText(nullptr, kSelfBlockName, file));
        EXPECT_TRUE(ImportBlockFromText(nullptr, "B", file));
    }
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), (Codes{SampleMarkets::kPufa, SampleMarkets::kMoutai}));
    // B already had Moutai, which keeps its place at the front, and only Pufa is appended.
    EXPECT_EQ(ReadBlockCodes("B"), (Codes{SampleMarkets::kMoutai, SampleMarkets::kPingan, SampleMarkets::kPufa}));

    ModalAnswerer user(DialogResult::Ok);
    EXPECT_FALSE(ImportBlockFromText(nullptr, "B", home.Path("missing.txt")));
    EXPECT_EQ(user.Texts(), QStringList{"导入板块失败, 请重试!"});
}

// An import is not bound by the limit that the dialogs enforce: the custom stocks are full
// beforehand, both stocks of the file are still appended, and no message appears.
TEST_F(BlockDialogs, AnImportIntoTheCustomStocksTakesTheWholeFilePastTheLimit)
{
    Codes held;
    for (int index = 0; index < kMaxCustomStocks; ++index)
        held.push_back({0x1101, QString("61%1").arg(index, 4, 10, QChar('0'))});
    ASSERT_EQ(custom.Replace(held, false), CustomStockOutcome::Changed);
    const QString file = home.Write("list.txt", "4353 600000\r\n4353 600519\r\n");
    // No answer is queued, because the import is expected to open no window. The list of texts
    // below must therefore be empty.
    const ModalAnswerer user;
    EXPECT_TRUE(ImportBlockFromText(nullptr, kSelfBlockName, file));
    const Codes codes = ReadBlockCodes(kSelfBlockName);
    ASSERT_EQ(codes.size(), std::size_t(kMaxCustomStocks) + 2);
    EXPECT_EQ(Codes(codes.end() - 2, codes.end()), (Codes{SampleMarkets::kPufa, SampleMarkets::kMoutai}));
    EXPECT_EQ(user.Texts(), QStringList());
}

// Clicking the category that is already current changes no selection, so the page has to react to
// the click itself. It drops the new name and shows the category's blocks again.
TEST_F(BlockDialogs, AClickOnTheCurrentCategoryEndsTheNamingOfANewBlock)
{
    ZUBBlockPPageBlock page(nullptr);
    page.category = kUserBlockSection;
    page.FillCategoryList();
    QLineEdit* name = FindControl<QLineEdit>(&page, ZUBBlockPPageBlock::NameEdit);
    page.OnNewBlock();
    ASSERT_TRUE(name->isEnabled());
    QTreeWidgetItem* current = page.Categories()->topLevelItem(0);
    ASSERT_EQ(page.Categories()->currentItem(), current);
    emit page.Categories()->itemClicked(current, 0);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(page.Blocks()->GetItemText(0), kSelfBlockName);
    // A click on another row does change the category. Row 0 is the user's section on this page
    // and row 1 is the list of all blocks.
    emit page.Categories()->itemClicked(page.Categories()->topLevelItem(1), 0);
    EXPECT_EQ(page.category, ZUBBlockPPageBlock::kAllBlocks);
}

// The name can be edited in the list, but the edit is thrown away: the row, the page's chosen
// block and the definition file all keep "A".
TEST_F(BlockDialogs, AWizardBlockNameEditedInPlaceShowsItsOldNameAgainAndChangesNothing)
{
    ZUBBlockPPageBlock page(nullptr);
    page.category = kUserBlockSection;
    page.FillCategoryList();
    page.show();
    CWekListCtrlBase* blocks = page.Blocks();
    // The custom stocks take row 0 and are not named in the definition file, so A is in row 1 and
    // the file check below lists only A and B.
    ASSERT_EQ(blocks->GetItemCount(), 3);
    EXPECT_EQ(blocks->GetItemText(0), kSelfBlockName);
    blocks->setFocus();
    blocks->SetSelectionMark(1);
    ASSERT_EQ(page.blockName, "A");
    // Looks the editor up again on every call instead of keeping a pointer, because the view
    // deletes the editor when the edit ends.
    const auto editor = [&] { return qobject_cast<QLineEdit*>(blocks->indexWidget(blocks->model()->index(1, 0))); };
    QTest::keyClick(blocks, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr) << "F2 edits the selected block's name";
    editor()->setText("改名");
    QTest::keyClick(editor(), Qt::Key_Return);
    // The editor goes away only once events are processed after Return, so the test polls for it.
    EXPECT_TRUE(WaitFor([&] { return editor() == nullptr; }));
    EXPECT_EQ(blocks->GetItemText(1), "A");
    EXPECT_EQ(page.blockName, "A");
    EXPECT_EQ(ReadProfileSection(kUserBlockSection, home.Path("Block/UsrDefblock.def")), (QStringList{"A", "B"}));
    // A click on the selected block starts the edit too.
    const QRect row = blocks->visualItemRect(blocks->topLevelItem(1));
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport. Qt's own
    // editing on a selected item waits out the double-click interval first, hence the polling.
    QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(WaitFor([&] { return editor() != nullptr; }));
}

TEST_F(BlockDialogs, TheWizardBuildsABlockFromAMarket)
{
    ZUBBlockWIZDlg wizard;
    wizard.SetCategory(ZUBBlockPPageBlock::kAllBlocks);
    ModalAnswerer user;
    user.Do<ZUBBlockWIZDlg>([](ZUBBlockWIZDlg& shown) {
        // The suggested name is left as it is, and the stored block is later read back under it.
        shown.BlockPage()->OnNewBlock();
        shown.OnNext();
        EXPECT_EQ(shown.windowTitle(), "新建板块维护");
        ZUBBlockPPageT& stocks = *shown.StockPage();
        stocks.Categories()->setCurrentIndex(stocks.Categories()->findText("上证A股"));
        ASSERT_EQ(stocks.Found()->count(), 3);
        stocks.SearchKind()->setCurrentIndex(stocks.SearchKind()->findText("代码"));
        stocks.Filter()->setText("茅台");
        EXPECT_EQ(stocks.Found()->count(), 0) << "a code search looks at the code only";
        // A code search matches any part of the code: "0051" occurs in 600519, but in neither of
        // the other two codes.
        stocks.Filter()->setText("0051");
        EXPECT_EQ(stocks.Found()->count(), 1);
        stocks.SearchKind()->setCurrentIndex(1);
        stocks.Filter()->setText("茅台");
        ASSERT_EQ(stocks.Found()->count(), 1);
        stocks.Found()->setCurrentRow(0);
        stocks.OnAdd();
        stocks.Filter()->clear();
        // Moutai was added first, so this appends Pufa and Beer behind it. In a normal block,
        // added stocks leave the found list, which ends up empty.
        stocks.OnAddAll();
        EXPECT_EQ(stocks.Selected()->count(), 3) << "each stock once";
        EXPECT_EQ(stocks.Found()->count(), 0);
        stocks.Selected()->setCurrentRow(0);
        // False moves the item down. The selection goes from Moutai, Pufa, Beer to Pufa, Moutai,
        // Beer, the order expected in the file.
        stocks.MoveSelectedItem(false);
        shown.OnFinish();
    });
    EXPECT_EQ(wizard.DoModal(), DialogResult::Ok);
    EXPECT_EQ(ReadBlockCodes("新建板块"), (Codes{SampleMarkets::kPufa, SampleMarkets::kMoutai, SampleMarkets::kBeer}));
    EXPECT_EQ(ReadProfileSection("全部板块", home.Path("Block/UsrDefblock.def")), QStringList{"新建板块"});
}

// For the custom stocks, added items stay in the found list and get a trailing star, unlike a
// normal block, where they move out. Three Shanghai and two Shenzhen stocks make the 5 stored
// below.
TEST_F(BlockDialogs, TheWizardMarksTheCustomStocksCopiesAndKeepsEachStockOnce)
{
    ZUBBlockPPageT page(nullptr);
    page.FillSelectedList(kSelfBlockName);
    page.Categories()->setCurrentIndex(page.Categories()->findText("上证A股"));
    page.OnAddAll();
    EXPECT_EQ(page.Found()->count(), 3) << "the custom stocks' copies stay, marked";
    EXPECT_TRUE(page.Found()->item(0)->text().endsWith('*'));
    page.Categories()->setCurrentIndex(page.Categories()->findText("深证A股"));
    page.OnAddAll();
    EXPECT_EQ(page.SelectedStocks().size(), 5u);
    ASSERT_TRUE(StoreBlockStocks(nullptr, kSelfBlockName, {}, false, page.SelectedStocks()));
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName).size(), 5u);
}

TEST_F(BlockDialogs, TheWizardFiltersCodesInTheCodeAndNamesInTheWholeText)
{
    ZUBBlockPPageT page(nullptr);
    page.Categories()->setCurrentIndex(page.Categories()->findText("上证A股"));
    struct Case {
        int kind;
        const char* text;
        bool pufaFound;
    };
    // Kind 0 compares with the code alone. Kind 1 compares with the whole text of the item,
    // "600000 浦发银行", so "600000 浦", which spans code and name, is found too.
    for (const Case& test : {Case{0, "600000", true}, Case{0, "浦发", false}, Case{1, "浦发", true},
                             Case{1, "600000 浦", true}, Case{1, "深发", false}}) {
        page.SearchKind()->setCurrentIndex(test.kind);
        page.Filter()->setText(test.text);
        // The second and third cases share the text "浦发". Setting an equal text emits no change
        // signal, so without this call the third case would still see the empty result of the code
        // search.
        page.OnFilter(); // "过滤": a new search kind alone does not filter again
        const bool found = !page.Found()->findItems("600000 浦发银行", Qt::MatchExactly).isEmpty();
        EXPECT_EQ(found, test.pufaFound) << test.kind << ' ' << test.text;
    }
    page.Filter()->clear();
    EXPECT_GT(page.Found()->count(), 1) << "an empty filter lists the category again";
}

TEST_F(BlockDialogs, TheWizardGivesARemovedCustomStockBackToItsMarkedCopy)
{
    ZUBBlockPPageT page(nullptr);
    page.FillSelectedList(kSelfBlockName);
    page.Categories()->setCurrentIndex(page.Categories()->findText("上证A股"));
    page.OnAddAll();
    ASSERT_EQ(page.Found()->count(), 3);
    const int held = page.Selected()->count();
    page.Selected()->setCurrentRow(held - 1);
    // The text is copied before the removal, because the item it belongs to leaves the selected
    // list.
    const QString removed = page.Selected()->currentItem()->text();
    page.OnRemove();
    // The found list already shows this stock as a marked copy. Removing the stock clears the star
    // on that copy and selects it, so the count stays at 3.
    EXPECT_EQ(page.Found()->count(), 3) << "no second item of one stock";
    ASSERT_NE(page.Found()->currentItem(), nullptr);
    EXPECT_EQ(page.Found()->currentItem()->text(), removed) << "selected and no longer marked";
    EXPECT_EQ(page.Selected()->count(), held - 1);
    page.OnRemoveAll();
    EXPECT_EQ(page.Selected()->count(), 0);
    // The item data identifies the stock. A set drops repeats, so its size equals the row count
    // only when no stock is listed twice.
    QSet<qint64> stocks;
    for (int row = 0; row < page.Found()->count(); ++row)
        stocks.insert(page.Found()->item(row)->data(Qt::UserRole).toLongLong());
    EXPECT_EQ(stocks.size(), page.Found()->count()) << "each stock listed once";
    EXPECT_GE(page.Found()->count(), held);
    for (int row = 0; row < page.Found()->count(); ++row)
        EXPECT_FALSE(page.Found()->item(row)->text().endsWith('*')) << "no copy stays marked";
    // Adding everything once more shows that the page has let go of the removed stocks. One still
    // taken for selected would be skipped and the counts would differ.
    page.OnAddAll();
    EXPECT_EQ(page.Selected()->count(), page.Found()->count()) << "every stock can be added again";
}

// With 279 entries there is room for one of the three Shanghai stocks. The first is added and
// marked, the second meets the limit and ends the run, so there is one warning and not one for
// each stock left over. The batch dialog differs: it refuses its whole selection.
TEST_F(BlockDialogs, TheCustomBlockTakesNoMoreThan280StocksAndWarnsOnce)
{
    ZUBBlockPPageT page(nullptr);
    page.FillSelectedList(kSelfBlockName);
    page.Selected()->clear();
    // Plain numbered items are enough to fill the list, as the limit depends on how many rows are
    // selected.
    for (int stock = 0; stock < 279; ++stock)
        page.Selected()->addItem(QString::number(stock));
    page.Categories()->setCurrentIndex(page.Categories()->findText("上证A股"));
    ASSERT_EQ(page.Found()->count(), 3);
    {
        ModalAnswerer user(DialogResult::Ok);
        page.OnAddAll();
        EXPECT_EQ(user.Texts(), QStringList{"自选股数量超过280,请删除部分后再添加！"});
    }
    EXPECT_EQ(page.Selected()->count(), 280);
    EXPECT_EQ(page.Found()->count(), 3);
    EXPECT_TRUE(page.Found()->item(0)->text().endsWith('*'));
    EXPECT_FALSE(page.Found()->item(1)->text().endsWith('*')) << "beyond the limit the items stay as they were";
    {
        ModalAnswerer user(DialogResult::Ok);
        // Row 1 is still unmarked, so this tries a stock that was not added before. The full list
        // refuses it with the same message.
        page.Found()->setCurrentRow(1);
        page.OnAdd();
        EXPECT_EQ(user.Texts(), QStringList{"自选股数量超过280,请删除部分后再添加！"});
    }
    EXPECT_EQ(page.Selected()->count(), 280);
    EXPECT_EQ(page.Found()->count(), 3);
}

// Unlike the block calculation, storing the custom stocks treats one code in two markets as a
// clash. The Shanghai entry gives way to the later Shenzhen one, which keeps its place behind
// Pingan.
TEST_F(BlockDialogs, TheCustomBlockKeepsTheLaterOfTwoStocksWithOneCode)
{
    StockRecord shanghai, shenzhen, other;
    shanghai.stockCode = StockCode(0x1101, "600000");
    shenzhen.stockCode = StockCode(0x1201, "600000");
    other.stockCode = SampleMarkets::kPingan;
    ASSERT_TRUE(StoreBlockStocks(nullptr, kSelfBlockName, {}, false, {&shanghai, &other, &shenzhen}));
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), (Codes{SampleMarkets::kPingan, shenzhen.stockCode}));
}

TEST_F(BlockDialogs, TheWizardListsABlockFromItsFileInTheBlockFolder)
{
    std::vector<const StockRecord*> read;
    // Spaces around the name are ignored, and the return value is the number of stocks read.
    EXPECT_EQ(ReadBlockFileStocks(read, " A "), 3);
    EXPECT_EQ(ReadBlockFileStocks(read, ""), 0);
    EXPECT_EQ(ReadBlockFileStocks(read, "没有"), 0);
    // The vector still holds A's three stocks, so the calls that returned 0 neither cleared it nor
    // added to it.
    EXPECT_EQ(CodesOf(read), (Codes{SampleMarkets::kPufa, SampleMarkets::kBeer, SampleMarkets::kMoutai}));
    ZUBBlockPPageT page(nullptr);
    page.FillSelectedList("B");
    EXPECT_EQ(CodesOf(page.SelectedStocks()), (Codes{SampleMarkets::kMoutai, SampleMarkets::kPingan}));
}

} // namespace
} // namespace kav
