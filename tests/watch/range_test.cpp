/*
 * Checks how a choice of blocks, markets and single stocks turns into a stock list, and how the
 * dialog changes that choice. The fixture loads two small markets into the code table, and the
 * tests then build ranges with BuildRangeStockList and compare stock codes. The built list is
 * shared state: RangeStockList returns the result of the last build, whether a test or the
 * dialog's acceptance caused it. Stocks come from the page in front if there is one, otherwise
 * from block files and the code table. Dialog steps are queued before the blocking DoModal call.
 */
#include "drawbase/channels/block_channel.h"
#include "drawbase/view/main_host.h"
#include "formula/records/range_stock_list.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/pages/page_param.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/list_ctrl_base.h"
#include "watch/range/block_range_dlg.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>

namespace kav {
namespace {

// The market types matter here: a range on 0x1201 brings both of these in, while a range on 0x1206
// brings only the first.
constexpr StockCode kSme{0x1206, "002001"};
constexpr StockCode kGrowth{0x120B, "300001"};
constexpr StockCode kShanghaiTwin{0x1101, "000001"}; // the same code as 平安银行 in another market

class Range : public testing::Test {
protected:
    Range()
    {
        // The tests' expected lists and sizes count on exactly these stocks. Each market also gets
        // its index, which no expected range contains.
        ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block(
            "深证", {SampleMarkets::Stock(SampleMarkets::kShenzhenIndex, "深证成指"),
                     SampleMarkets::Stock(SampleMarkets::kPingan, "平安银行"),
                     SampleMarkets::Stock(SampleMarkets::kVanke, "万科Ａ"), SampleMarkets::Stock(kSme, "新和成"),
                     SampleMarkets::Stock(kGrowth, "特锐德")})));
        ImportMarketBlock(EncodeMarketBlock(
            SampleMarkets::Block("上证", {SampleMarkets::Stock(SampleMarkets::kShanghaiIndex, "上证指数"),
                                          SampleMarkets::Stock(kShanghaiTwin, "孪生"),
                                          SampleMarkets::Stock(SampleMarkets::kPufa, "浦发银行"),
                                          SampleMarkets::Stock(SampleMarkets::kBeer, "重庆啤酒")})));
    }

    // Keeps the order of the records, which the bucket test relies on, and dereferences each one,
    // so a null record must not be passed.
    static std::vector<StockCode> Codes(const std::vector<const StockRecord*>& records)
    {
        std::vector<StockCode> codes;
        for (const StockRecord* record : records)
            codes.push_back(record->stockCode);
        return codes;
    }
    // Takes its argument by value, so the caller's list keeps the order that other checks may
    // still need.
    static std::vector<StockCode> Sorted(std::vector<StockCode> codes)
    {
        std::ranges::sort(codes);
        return codes;
    }

    // Declared before the markets, so the temporary home is there first and goes away last.
    TempHome home;
    SampleMarkets markets;
};

TEST_F(Range, BlocksAndMarketsAreListedByTheActivePage)
{
    // The block file names 600000 while the page below answers 600132, so the result tells which
    // of the two was asked.
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::AddStockArray, {{SampleMarkets::kPufa}}));
    // The source is made while no page exists and still reaches the page created later, so it
    // looks for the active page at each call.
    const RangeStockSource source = ActivePageRangeSource();
    PageParam block;
    block.flags = quint32(PageFamily::SystemBlock);
    block.SetKeyText("银行");
    PageParam market;
    market.stock.marketType = 0x1206;
    // No page is open: the block's file and the code table.
    EXPECT_EQ(Codes(source.blockStocks(block)), std::vector{SampleMarkets::kPufa});
    EXPECT_EQ(Codes(source.marketStocks(market)), std::vector{kSme});

    // No hook is installed for this host: constructing it is enough for the source to find it. It
    // gives the same stock for every description, and the copies in asked show what was requested.
    struct Page : CWekMainHost {
        std::vector<const StockRecord*> ExpandPageToStocks(const PageParam& page, int*) override
        {
            asked.push_back(page);
            return {GetStockRecord(SampleMarkets::kBeer)};
        }
        std::vector<PageParam> asked;
    } page;
    EXPECT_EQ(Codes(source.blockStocks(block)), std::vector{SampleMarkets::kBeer});
    EXPECT_EQ(Codes(source.marketStocks(market)), std::vector{SampleMarkets::kBeer});
    ASSERT_EQ(page.asked.size(), 2u);
    EXPECT_EQ(page.asked[0].Family(), PageFamily::SystemBlock);
    EXPECT_EQ(page.asked[0].GetKeyText(), "银行");
    EXPECT_EQ(page.asked[1].stock.marketType, 0x1206);
    EXPECT_EQ(page.asked[1].flags, page_flags::kMarketReport) << "a cleared description is a market's report";

    // A range built over a page description asks with a copy of it, the block's name and flags or the market put in.
    SetRangeStockSource(ActivePageRangeSource());
    // The kind must survive in both requests. For the block, flags and key are replaced; for the
    // market only the market type is put in, so the extra 5 in the flags and the template's key
    // must still be there.
    PageParam pageTemplate;
    pageTemplate.kind = PageKind::QuoteReport;
    pageTemplate.flags = page_flags::kMarketReport | 5;
    pageTemplate.SetKeyText("模板");
    BuildRangeStockList({{"银行", NamedValue::kBlock}, {"深证其他", 0x1206}}, &pageTemplate);
    // Two requests came from the direct calls above and one from each range item, so entries 2 and
    // 3 belong to the range.
    ASSERT_EQ(page.asked.size(), 4u);
    EXPECT_EQ(std::tuple(page.asked[2].kind, page.asked[2].flags, page.asked[2].GetKeyText()),
              std::tuple(PageKind::QuoteReport, quint32(PageFamily::SystemBlock), QString("银行")));
    EXPECT_EQ(
        std::tuple(page.asked[3].kind, page.asked[3].flags, page.asked[3].GetKeyText(), page.asked[3].stock.marketType),
        std::tuple(PageKind::QuoteReport, page_flags::kMarketReport | 5, QString("模板"), MarketType(0x1206)));
}

TEST_F(Range, ShenzhenASharesBringTheBoardsThatAreNotNamed)
{
    using CodeList = std::vector<StockCode>;
    // 0x1201 alone also yields the 0x1206 and 0x120B stocks, and naming 0x1206 beside it adds no
    // duplicate. 0x1206 alone stays with its own stock. In the last case the items are single
    // stocks given by code, and 699999, which is not in the code table, is dropped without
    // spoiling the rest.
    const struct {
        std::vector<NamedValue> items;
        CodeList expected;
    } cases[] = {
        {{{"深证A股", 0x1201}}, {SampleMarkets::kPingan, SampleMarkets::kVanke, kSme, kGrowth}},
        {{{"深证A股", 0x1201}, {"深证其他", 0x1206}}, {SampleMarkets::kPingan, SampleMarkets::kVanke, kSme, kGrowth}},
        {{{"深证其他", 0x1206}}, {kSme}},
        {{{"600000", kRangeStock}, {"699999", kRangeStock}}, {SampleMarkets::kPufa}},
    };
    // Order is left out of this comparison because the list follows the map's buckets, not the
    // order of the items.
    for (const auto& [items, expected] : cases)
        EXPECT_EQ(Sorted(Codes(BuildRangeStockList(items))), Sorted(expected)) << items.front().name.toStdString();
}

TEST_F(Range, EachCodeOnceTheFirstWinsAndTheMapsOrder)
{
    // The map is keyed by the code text alone: of two stocks with the same code, whatever their markets, only the one
    // added first stays.
    ASSERT_TRUE(BlockFileOp("两市", BlockOp::AddStockArray, {{SampleMarkets::kPingan, kShanghaiTwin}}));
    // The block puts in Shenzhen's 000001 first, so its Shanghai twin is refused twice, from the
    // block and again from the Shanghai market. Six distinct codes remain.
    const std::vector<StockCode> list =
        Codes(BuildRangeStockList({{"两市", NamedValue::kBlock}, {"上证A股", 0x1101}, {"深证A股", 0x1201}}));
    EXPECT_EQ(Sorted(list), Sorted({SampleMarkets::kPingan, SampleMarkets::kPufa, SampleMarkets::kBeer,
                                    SampleMarkets::kVanke, kSme, kGrowth}));
    EXPECT_EQ(Codes(RangeStockList()), list);
    // With Shanghai first the twin takes the key 000001, and this time the Shenzhen stock is the
    // one left out.
    const std::vector<StockCode> shanghaiFirst = Codes(BuildRangeStockList({{"上证A股", 0x1101}, {"深证A股", 0x1201}}));
    EXPECT_EQ(std::ranges::count(shanghaiFirst, kShanghaiTwin), 1);
    EXPECT_EQ(std::ranges::count(shanghaiFirst, SampleMarkets::kPingan), 0);

    // Bucket by bucket, and in a bucket the latest first: "600000" and "600132" share one.
    const auto bucket = [](const StockCode& code) { return RangeBucketOf(code.GetCode().toLatin1()); };
    // Only bucket numbers are compared, so this says nothing about the order inside a bucket; the
    // checks below cover that.
    EXPECT_TRUE(std::ranges::is_sorted(list, {}, bucket));
    ASSERT_EQ(bucket(SampleMarkets::kPufa), bucket(SampleMarkets::kBeer));
    const auto beer = std::ranges::find(list, SampleMarkets::kBeer);
    ASSERT_NE(beer, list.end());
    ASSERT_NE(beer + 1, list.end());
    EXPECT_EQ(beer[1], SampleMarkets::kPufa) << "the stock added later stands first";
    // The character '1' has the code 49, so a one-character key lands in bucket 49 % 17 = 15.
    EXPECT_EQ(RangeBucketOf("1"), 49 % 17);
}

class Holder : public QWidget, public StockRangeHolder {
public:
    // The dialog takes its first ticks from here and hands the accepted choice to SetStockRange,
    // so the holder shows the outcome after the dialog has closed.
    std::vector<NamedValue> StockRange() const override { return range; }
    void SetStockRange(const std::vector<NamedValue>& chosen) override { range = chosen; }
    std::vector<NamedValue> range;
};

TEST_F(Range, TheChooserTicksTheRangeAndRefusesAnEmptyOne)
{
    Holder holder;
    holder.range = {{"上证A股", 0x1101}};
    {
        CBlockRangeDlg dialog(&holder);
        // DoModal blocks, so the answers are queued beforehand and run in order: accept with
        // nothing ticked, press Ok on the refusal, then tick one market and accept again.
        test::ModalAnswerer user;
        user.Do<CBlockRangeDlg>([&](CBlockRangeDlg& shown) {
            CWekListCtrlBase& list = *shown.List();
            EXPECT_EQ(list.GetMarkedItems(), (std::vector<NamedValue>{{"上证A股", 0x1101}}));
            EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1), kSelfBlockName);
            // The row ticked from the holder's range has to be cleared too, or the choice would
            // not be empty and no refusal would come.
            for (int row = 0; row < list.GetItemCount(); ++row)
                list.SetCheck(row, false);
            shown.accept();
        });
        user.Press(DialogResult::Ok);
        user.Do<CBlockRangeDlg>([&](CBlockRangeDlg& shown) {
            for (int row = 0; row < shown.List()->GetItemCount(); ++row)
                shown.List()->SetCheck(row, shown.List()->GetItemText(row) == "深证A股");
            shown.accept();
        });
        // The refusal keeps the dialog open: the answerer meets it a second time.
        dialog.DoModal();
        // The refusal is the second window the answerer meets, hence index 1.
        EXPECT_EQ(user.Texts().value(1), "对不起，您还没有选取分类，请重新选择！");
    }
    ASSERT_EQ(holder.range.size(), 1u);
    EXPECT_EQ(holder.range[0].value, 0x1201);
    // Accepting also rebuilds the shared list: 0x1201 gives its two own stocks plus 002001 and
    // 300001.
    EXPECT_EQ(RangeStockList().size(), 4u);
}

TEST_F(Range, CommonBlocksAreWrittenToTheUsersCatalogue)
{
    // Both files must be in place before UpdateBlockDefinitions, which merges the user's sections
    // into block.def.
    home.WriteText("Block/UsrDefblock.def", "[常用板块]\r\n银行=\r\n[自定义板块]\r\n银行=\r\n钢铁=\r\n");
    home.WriteText("Block/block.def", "[行业]\r\n银行=\r\n");
    UpdateBlockDefinitions();
    for (const QString name : {"银行", "钢铁"})
        BlockFileOp(name, BlockOp::AddStockArray, {{SampleMarkets::kPufa}});
    // Blanks around the name are ignored in the lookup.
    EXPECT_TRUE(CBlockRangeDlg::IsCommonBlock(" 银行 "));
    QWidget owner;
    // The rounds build on each other: the first leaves only one common block, and the second
    // starts from that and unticks it, which empties the section.
    for (const bool tickSteel : {true, false}) {
        CBlockRangeDlg dialog(&owner);
        dialog.SetMode(CBlockRangeDlg::Mode::CommonBlocks);
        test::ModalAnswerer user;
        user.Do<CBlockRangeDlg>([&](CBlockRangeDlg& shown) {
            CWekListCtrlBase& list = *shown.List();
            for (int row = 0; row < list.GetItemCount(); ++row)
                list.SetCheck(row, tickSteel && list.GetItemText(row) == "钢铁");
            shown.accept();
        });
        dialog.DoModal();
        const QStringList expected = tickSteel ? QStringList{"钢铁"} : QStringList{};
        EXPECT_EQ(ReadProfileSection(kCommonBlockSection, home.Path("Block/UsrDefblock.def")), expected);
        // The merged definitions, which the category lists read, follow at once: "银行" is no longer common.
        EXPECT_EQ(ReadProfileSection(kCommonBlockSection, home.Path("Block/block.def")), expected);
        EXPECT_FALSE(CBlockRangeDlg::IsCommonBlock("银行"));
    }
    // Reading an empty section and a missing one could both give an empty list, so the raw text is
    // searched to show that the heading itself is gone.
    EXPECT_FALSE(home.ReadText("Block/UsrDefblock.def").contains(kCommonBlockSection));
}

} // namespace
} // namespace kav
