/*
 * Runs the stock picker as a modal dialog over a small set of sample markets and blocks, and
 * checks what it offers and where a choice ends up. Each test configures a dialog first, then
 * hands Run a lambda that plays the user while DoModal is blocking. Expectations on tabs and lists
 * sit inside that lambda, and those on the outcome follow once Run has returned. Depending on the
 * mode, the choice arrives in the overlay callback, in the fixture's frame as drag data, in a
 * vector of record pointers or in a page description.
 */
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/pages/page_param.h"
#include "foundation/records/stock_record.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/list_ctrl_base.h"
#include "watch/picker/stock_picker_dlg.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace kav {
namespace {

using Mode = CStockPickerDlg::Mode;

/// The frame of an active page, which opens what it is sent.
class Frame : public QWidget, public CWekMainHost, public DragDataReceiver {
public:
    QWidget* GetFrameWindow() override { return this; }
    // Records the call instead of opening anything, so a test can read the choice after the dialog
    // has closed.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        opened.push_back({kind, data.stock, data.text});
        return 1;
    }
    struct Opened {
        DragKind kind;
        StockCode stock;
        QString text;
    };
    std::vector<Opened> opened;
};

// GoogleTest builds a new fixture for each test, so block files and opened stocks do not carry
// over from one test to the next through these members.
class Picker : public testing::Test {
protected:
    // The members are constructed before this body runs, so the temporary home and the sample
    // markets are already in place when the block files are written.
    Picker()
    {
        BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {{SampleMarkets::kMoutai, SampleMarkets::kVanke}});
        // The two definition files decide the tab: a name listed here turns up under "自定板块", one
        // listed in block.def under "系统板块". The stocks of each block are added separately below,
        // under the same name.
        home.WriteText("Block/UsrDefblock.def", "[自定义板块]\r\n银行=\r\n");
        home.WriteText("Block/block.def", "[行业]\r\n酿酒=\r\n");
        BlockFileOp("银行", BlockOp::AddStockArray, {{SampleMarkets::kPufa, SampleMarkets::kPingan}});
        BlockFileOp("酿酒", BlockOp::AddStockArray, {{SampleMarkets::kBeer}});
    }

    /// Runs the dialog and lets `act` play the user.
    static DialogResult Run(CStockPickerDlg& dialog, std::function<void(CStockPickerDlg&)> act)
    {
        // Must exist before DoModal, which does not return until the dialog is closed.
        test::ModalAnswerer user;
        user.Do<CStockPickerDlg>([act](CStockPickerDlg& shown) {
            act(shown);
            // Ends the modal loop when `act` left the dialog open, for instance after a failed
            // ASSERT returned early from the lambda. A dialog that `act` has already closed keeps
            // its own result.
            if (shown.isVisible())
                shown.reject();
        });
        return dialog.DoModal();
    }
    static QStringList Tabs(const CStockPickerDlg& dialog)
    {
        QStringList tabs;
        for (int index = 0; index < dialog.Tabs()->count(); ++index)
            tabs << dialog.Tabs()->tabText(index);
        return tabs;
    }
    static QStringList Texts(const CWekListCtrlBase& list)
    {
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts << list.GetItemText(row);
        return texts;
    }
    static void ChooseTab(CStockPickerDlg& dialog, const QString& tab)
    {
        // An unknown label gives index -1, which QTabBar ignores: the current tab stays, and the
        // expectations after it then fail.
        dialog.Tabs()->setCurrentIndex(Tabs(dialog).indexOf(tab));
    }
    static void ChooseLeft(CStockPickerDlg& dialog, const QString& text)
    {
        dialog.LeftList()->SetSelectionMark(Texts(*dialog.LeftList()).indexOf(text));
    }

    TempHome home;
    SampleMarkets markets;
    Frame frame;
};

TEST_F(Picker, TabsAndCaptionFollowModeAndFilter)
{
    const struct {
        Mode mode;
        MarketType filter;
        QString caption;
        QStringList tabs;
        QString current;
    } cases[] = {
        {Mode::Open, 0, "选择股票", {"系统分类", "系统板块", "自定板块"}, "系统分类"},
        {Mode::Overlay, 0x1101, "叠加股票", {"系统分类", "系统板块", "自定板块", "叠加大盘"}, "叠加大盘"},
        {Mode::Overlay, 0x4100, "叠加合约", {"系统分类", "系统板块", "自定板块"}, "系统分类"},
        {Mode::Open, 0x8100, "选择货币", {"系统分类", "系统板块", "自定板块"}, "系统分类"},
    };
    for (const auto& [mode, filter, caption, tabs, current] : cases) {
        CStockPickerDlg dialog;
        dialog.SetMode(mode);
        dialog.SetMarketFilter(filter);
        Run(dialog, [&](CStockPickerDlg& shown) {
            EXPECT_EQ(shown.windowTitle(), caption);
            EXPECT_EQ(Tabs(shown), tabs);
            EXPECT_EQ(shown.Tabs()->tabText(shown.Tabs()->currentIndex()), current);
            // The single top-level item is the "[行业]" section, whose one block holds one stock. It
            // remains under the stock filter 0x1101 and is gone under 0x4100 and 0x8100.
            EXPECT_EQ(shown.BlockTree()->topLevelItemCount(), filter == 0 || filter == 0x1101 ? 1 : 0);
            if (filter == 0x4100)
                EXPECT_EQ(Texts(*shown.LeftList()), QStringList{"期货"});
        });
    }
}

TEST_F(Picker, OverlayOffersBothIndicesAndOverlaysTheChoice)
{
    CStockPickerDlg dialog;
    dialog.SetMode(Mode::Overlay);
    std::vector<StockCode> overlaid;
    dialog.SetOverlayTarget([&](const StockRecord& stock) { overlaid.push_back(stock.stockCode); });
    const DialogResult result = Run(dialog, [&](CStockPickerDlg& shown) {
        // No tab is chosen first: overlay mode already opens on the list of the two indices.
        EXPECT_EQ(Texts(*shown.StockList()), (QStringList{"上证指数", "深证成指"}));
        shown.StockList()->SetSelectionMark(1);
        // Sets Qt's selected flag in addition to the list's own selection mark, both on row 1, the
        // Shenzhen index.
        shown.StockList()->topLevelItem(1)->setSelected(true);
        shown.OkButton()->click();
    });
    EXPECT_EQ(result, DialogResult::Ok);
    EXPECT_EQ(overlaid, std::vector{SampleMarkets::kShenzhenIndex});
}

TEST_F(Picker, BlocksListTheirStocksAndADoubleClickOpensOne)
{
    CStockPickerDlg dialog;
    dialog.SetMode(Mode::Open);
    Run(dialog, [&](CStockPickerDlg& shown) {
        ChooseTab(shown, "自定板块");
        EXPECT_EQ(Texts(*shown.LeftList()), (QStringList{kSelfBlockName, "银行"}));
        // Changing the tab already selects the first block, so its stocks are listed without a
        // ChooseLeft, in the order in which the fixture added them.
        EXPECT_EQ(Texts(*shown.StockList()), (QStringList{"贵州茅台", "万科Ａ"}));
        ChooseLeft(shown, "银行");
        EXPECT_EQ(Texts(*shown.StockList()), (QStringList{"浦发银行", "平安银行"}));

        ChooseTab(shown, "系统板块");
        EXPECT_TRUE(shown.BlockTree()->isVisible());
        EXPECT_EQ(Texts(*shown.StockList()), QStringList{"重庆啤酒"});

        ChooseTab(shown, "系统分类");
        ChooseLeft(shown, "深证A股");
        EXPECT_EQ(Texts(*shown.StockList()), (QStringList{"平安银行", "万科Ａ"}));
        QTreeWidgetItem* vanke = shown.StockList()->topLevelItem(1);
        // Emitting the signal replaces a real mouse double click; the item passed along is row 1
        // of the list checked above.
        emit shown.StockList()->itemDoubleClicked(vanke, 0);
    });
    // The dialog was never given this frame, yet the choice arrives there. The ASSERT also
    // protects the indexing below.
    ASSERT_EQ(frame.opened.size(), 1u);
    EXPECT_EQ(frame.opened[0].kind, DragKind::Stock);
    EXPECT_EQ(frame.opened[0].stock, SampleMarkets::kVanke);
}

TEST_F(Picker, SeveralStocksInListOrderOrOneFromTheKeyboard)
{
    std::vector<const StockRecord*> picked;
    CStockPickerDlg dialog;
    dialog.SetMode(Mode::ReturnStocks);
    dialog.SetOutputStocks(&picked);
    Run(dialog, [&](CStockPickerDlg& shown) {
        ChooseLeft(shown, "上证A股");
        ASSERT_EQ(shown.StockList()->GetItemCount(), 3);
        // Selected in the order 2, 0, 1 on purpose: the result must still be rows 0, 1, 2, so
        // picked[0] is Pufa and picked[2] is Moutai.
        for (const int row : {2, 0, 1})
            shown.StockList()->topLevelItem(row)->setSelected(true);
        shown.OkButton()->click();
    });
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0]->stockCode, SampleMarkets::kPufa);
    EXPECT_EQ(picked[2]->stockCode, SampleMarkets::kMoutai);

    CStockPickerDlg keyboard;
    keyboard.SetMode(Mode::ReturnStocks);
    // The same vector, still holding three records, shows that a new choice replaces the old
    // content instead of being appended.
    keyboard.SetOutputStocks(&picked);
    const DialogResult result = Run(keyboard, [&](CStockPickerDlg& shown) {
        // The return value 1 means the data was taken, not that a stock was found: the vector
        // stays as it was and the dialog stays open.
        EXPECT_EQ(shown.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock({0x1101, "699999"})), 1);
        EXPECT_EQ(picked.size(), 3u) << "an unknown code is no choice";
        // A known code confirms the dialog by itself, without a click on OK.
        shown.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kBeer));
    });
    EXPECT_EQ(result, DialogResult::Ok);
    // The vector holds pointers, so this compares addresses: the dialog must return the code
    // table's own record, not a copy.
    EXPECT_EQ(picked, std::vector{GetStockRecord(SampleMarkets::kBeer)});
}

TEST_F(Picker, APageDescriptionGetsAMarketOrABlock)
{
    // Declared before the dialog, which receives its address, so it outlives the dialog. The flags
    // have to be set before the dialog runs, as they decide its tab.
    PageParam page;
    page.flags = 0x300;
    CStockPickerDlg dialog;
    dialog.SetMode(Mode::ReturnPage);
    dialog.SetOutputPage(&page);
    const DialogResult result = Run(dialog, [&](CStockPickerDlg& shown) {
        EXPECT_EQ(Tabs(shown), QStringList{"自定板块"});
        EXPECT_FALSE(shown.StockList()->isVisible());
        ChooseLeft(shown, "银行");
        // In this mode the left list is itself the choice, so a double click there confirms the
        // dialog.
        emit shown.LeftList()->itemDoubleClicked(shown.LeftList()->currentItem(), 0);
    });
    EXPECT_EQ(result, DialogResult::Ok);
    EXPECT_EQ(page.GetKeyText(), "银行");
    // A block is described by market type 0x1401 plus its name as key text; a market, as below, by
    // its own type such as 0x1201.
    EXPECT_EQ(page.stock.marketType, 0x1401);

    PageParam market;
    market.flags = 0x100;
    CStockPickerDlg markets;
    markets.SetMode(Mode::ReturnPage);
    markets.SetOutputPage(&market);
    Run(markets, [&](CStockPickerDlg& shown) {
        EXPECT_FALSE(Texts(*shown.LeftList()).contains("上证指数")) << "0x1100 only for both exchanges";
        ChooseLeft(shown, "深证A股");
        shown.OkButton()->click();
    });
    EXPECT_EQ(market.stock.marketType, 0x1201);

    // "所有分类" lists markets and blocks together: each item is still what it names.
    for (const auto& [item, marketType, key] :
         {std::tuple{"深证A股", 0x1201, ""}, std::tuple{"银行", 0x1401, "银行"}}) {
        PageParam all;
        all.flags = 0x900;
        CStockPickerDlg both;
        both.SetMode(Mode::ReturnPage);
        both.SetOutputPage(&all);
        Run(both, [&](CStockPickerDlg& shown) {
            EXPECT_EQ(Tabs(shown), QStringList{"所有分类"});
            ChooseLeft(shown, item);
            shown.OkButton()->click();
        });
        EXPECT_EQ(all.stock.marketType, marketType) << item;
        EXPECT_EQ(all.GetKeyText(), key) << item;
    }
}

TEST_F(Picker, APageDescriptionsFlagsChooseItsOneTabAndList)
{
    const QStringList system{"酿酒"}, user{kSelfBlockName, "银行"};
    const struct {
        quint32 flags;
        // Matters in the third row: with the same flags 0x100 as the first row, kind 272 adds
        // "上证指数" to the list.
        PageKind kind;
        QString tab;
        bool markets;
        bool bothExchanges;
        QStringList blocks;
    } cases[] = {
        {0x100, PageKind(0), "系统分类", true, false, {}},
        {0x400, PageKind(0), "系统分类", true, false, {}},
        {0x100, PageKind(272), "系统分类", true, true, {}},
        {0x200, PageKind(0), "系统板块", false, false, system},
        {0x300, PageKind(0), "自定板块", false, false, user},
        {0x800, PageKind(0), "自定板块/系统板块", false, false, system + user},
        {0x900, PageKind(0), "所有分类", true, false, system + user},
    };
    for (const auto& [flags, kind, tab, markets, bothExchanges, blocks] : cases) {
        PageParam page;
        page.flags = flags;
        page.kind = kind;
        CStockPickerDlg dialog;
        dialog.SetMode(Mode::ReturnPage);
        dialog.SetOutputPage(&page);
        Run(dialog, [&](CStockPickerDlg& shown) {
            EXPECT_EQ(Tabs(shown), QStringList{tab}) << flags;
            const QStringList left = Texts(*shown.LeftList());
            EXPECT_EQ(left.contains("深证A股"), markets) << flags;
            EXPECT_EQ(left.contains("上证指数"), bothExchanges) << flags << " kind " << int(kind);
            // Compares the tail of the list, as markets come before blocks. With flags 0x900 the
            // last three entries must be 酿酒, the user's own block and 银行; with no blocks expected,
            // the tail is empty.
            EXPECT_EQ(left.mid(left.size() - blocks.size()), blocks) << flags;
            if (!markets)
                EXPECT_EQ(left.size(), blocks.size()) << flags;
            // The first row is preselected, so there is a current entry before the user does
            // anything.
            EXPECT_EQ(shown.LeftList()->GetSelectionMark(), 0) << flags;
        });
    }
}

TEST_F(Picker, OneStockIntoThePageDescription)
{
    PageParam page;
    CStockPickerDlg dialog;
    dialog.SetMode(Mode::ReturnStock);
    dialog.SetOutputPage(&page);
    Run(dialog, [&](CStockPickerDlg& shown) {
        ChooseLeft(shown, "上证A股");
        // Rows count from 0, so this is the third Shanghai stock. Selected flag and selection mark
        // are set to the same row.
        shown.StockList()->topLevelItem(2)->setSelected(true);
        shown.StockList()->SetSelectionMark(2);
        shown.OkButton()->click();
    });
    // Here the page description receives the code of a single stock rather than a market type or a
    // block.
    EXPECT_EQ(page.stock, SampleMarkets::kMoutai);
}

} // namespace
} // namespace kav
