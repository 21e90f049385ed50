/*
 * Checks the lookups that turn market and stock codes into names, the table of shared objects, the
 * local day file reader, aligned text with small decimals, and the rights table for information
 * windows. Much of this works on program-wide state: the newest chart host, the drag data, the
 * code tables and the one CPublicData. The tests therefore set up a temporary home and sample
 * markets first, and clear the drag data when they are done with it. Text drawing is checked by
 * painting the expected picture by hand and comparing whole images.
 */
#include "datastore/exchange/day_files.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_objects.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"
#include "foundation/info/info_rights_table.h"
#include "foundation/pages/drag_data.h"
#include "foundation/records/kline_record.h"
#include "foundation/records/stock_record.h"
#include "platform/bytes.h"
#include "platform/gui/image_strip.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace kav {
namespace {

TEST(MarketNames, NameSubMarketsCategoriesAndBlockKinds)
{
    const TempHome home;
    const SampleMarkets markets;
    // This has to run before the host below is constructed, since the same arguments give a name
    // as soon as a host exists.
    EXPECT_EQ(GetMarketSubName(0x1100, 1), "") << "no chart host";
    const CWekMainHost host; // the newest host is the one that GetMainHost finds
    EXPECT_EQ(GetMarketSubName(0x1100, 1), "上证A股");
    EXPECT_EQ(GetMarketSubName(0x1200, 0), "深证指数");
    // An unknown sub-market of a known market and an unknown market both give an empty text.
    EXPECT_EQ(GetMarketSubName(0x1100, 9), "");
    EXPECT_EQ(GetMarketSubName(0x7700, 1), "");

    const auto nameOf = [](MarketType type) {
        // Only the market type differs between the calls; the code stays the same, so the name
        // must come from the type.
        const StockRecord stock{.stockCode = {type, "000001"}};
        return GetMarketGroupName(&stock);
    };
    EXPECT_EQ(nameOf(0x1141), "所有A股");
    EXPECT_EQ(nameOf(0x114A), "所有权证");
    // A category without a name gives an empty text, although its neighbours of the same market
    // have one.
    EXPECT_EQ(nameOf(0x1145), "");
    EXPECT_EQ(nameOf(0x4662), "概念板块"); // no table names the block kinds
    EXPECT_EQ(nameOf(0x4665), "板块指数");
    EXPECT_EQ(nameOf(0x1201), "深证A股");
    EXPECT_EQ(GetMarketGroupName(nullptr), "");
}

TEST(MarketNames, ADraggedStockStandsInForAMissingKey)
{
    const TempHome home;
    const SampleMarkets markets;
    EXPECT_EQ(StockCodeToText(&SampleMarkets::kPufa), "600000");
    EXPECT_EQ(StockCodeToText(nullptr), "");
    EXPECT_EQ(LookupStockEntry(&SampleMarkets::kBeer)->stockCode, SampleMarkets::kBeer);
    // The drag data is global, so it is emptied before the null lookup is expected to find
    // nothing.
    SetGlobalDragData({});
    EXPECT_EQ(LookupStockEntry(nullptr), nullptr);
    SetGlobalDragData(DragDataInfo::ForStock(SampleMarkets::kPufa));
    EXPECT_EQ(LookupStockEntry(nullptr)->stockCode, SampleMarkets::kPufa);
    // Left in place, the dragged stock would answer null lookups in later tests of the same
    // process.
    SetGlobalDragData({});
}

TEST(SharedObjects, TheTableIsFilledOnceInItsOrder)
{
    const TempHome home;
    // The table belongs to the program-wide object and is filled only once, so this must be the
    // first call of BuildSharedObjects in the process; otherwise the last entry would not be the
    // address of first.
    CPublicData& data = *GetPublicData();
    int first = 1;
    int second = 2;
    // Seven entries are fixed and first is the eighth. The null ends the list, so second is not
    // counted.
    ASSERT_EQ(data.BuildSharedObjects({&first, nullptr, &second}), 8) << "the extra entries end at the null one";
    const auto& table = data.GetSharedObjects();
    ASSERT_EQ(table.size(), 8U);
    // std::get throws when an entry holds another type, so each of these reads checks the type at
    // that position as well as the value.
    for (int at = 0; at < 3; ++at)
        EXPECT_NE(std::get<IndexListMap*>(table[at]), nullptr) << at;
    EXPECT_NE(std::get<IndexListMap*>(table[0]), std::get<IndexListMap*>(table[1]));
    EXPECT_EQ(std::get<int (*)(CExpression*, char)>(table[3]), &EditBottomIndexList);
    EXPECT_NE(std::get<const void*>(table[4]), std::get<const void*>(table[5]));
    EXPECT_EQ(std::get<const ImageStrip*>(table[6]), &data.GetImageList());
    EXPECT_FALSE(data.GetImageList().IsEmpty());
    EXPECT_EQ(std::get<const void*>(table[7]), &first);
    // The count comes back unchanged, and second is not added.
    EXPECT_EQ(data.BuildSharedObjects({&second}), 8) << "filled once";
}

// The reader takes the day file of the data folders; taking the code table down frees it with the markets.
TEST(SharedObjects, TheLocalReaderReadsDayFilesUntilTheCodeTablesGo)
{
    const TempHome home;
    const SampleMarkets markets;
    ByteWriter out;
    KLineRecord{.date = 20260302, .open = 10, .high = 12, .low = 9, .close = 11}.WriteFile(out);
    // BuildDataFilePath gives the place where the reader will look, while home.Write is handed a
    // path relative to the home folder, hence the conversion.
    home.Write(QDir(home.Path()).relativeFilePath(BuildDataFilePath(SampleMarkets::kPufa, DataFileKind::Day)),
               out.Take());
    LocalDataReader* reader = GetDataFileReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(GetDataFileReader(), reader) << "one reader for the program";
    const std::vector<KLineRecord> bars = reader->ReadDayRecords(SampleMarkets::kPufa, 1);
    ASSERT_EQ(bars.size(), 1U);
    EXPECT_EQ(bars[0].close, 11);
    // The charts' reading: the store's, of the block's period.
    const std::vector<KLineRecord> charted =
        reader->ReadLocalData({.baseKind = BarKind::Day, .code = SampleMarkets::kPufa});
    ASSERT_EQ(charted.size(), 1U);
    EXPECT_EQ(charted[0].date, 20260302U);
    EXPECT_EQ(charted[0].close, 11);
    // A stock without a day file gives an empty list.
    EXPECT_TRUE(reader->ReadLocalData({.baseKind = BarKind::Day, .code = SampleMarkets::kBeer}).empty());

    // The pointer in reader must not be used after this call.
    ReleaseCodeTables();
    EXPECT_TRUE(IsCodeTableEmpty());
    EXPECT_EQ(GetStockRecord(SampleMarkets::kPufa), nullptr);
}

// "12.5%" with a decimal font: the 12, then the 5 in the decimal font, then the "%"; the point is not drawn.
TEST(AlignedText, TheDecimalsTakeTheirOwnFontAndThePointIsLeftOut)
{
    const Font main = CPublicData::CreateFont("宋体", 16);
    const Font small = CPublicData::CreateFont("宋体", 10);
    const Rect rect{0, 0, 120, 20};
    // Paints on a fresh black image with the main font and white text, so two results differ only
    // by what draw does. The number that draw returns is handed out only if the caller asks for
    // it.
    const auto paint = [&](const std::function<int(Canvas&)>& draw, int* left = nullptr) {
        QImage image(120, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        dc.SelectFont(main);
        dc.SetTextColor(kWhite);
        const int x = draw(dc);
        if (left)
            *left = x;
        return image;
    };
    int left = -1;
    const QImage drawn = paint(
        [&](Canvas& dc) {
            return CPublicData::DrawAlignedText(dc, "12.5%", -1, rect, TextFlag::SingleLine, &small, true);
        },
        &left);
    // The same text in three pieces: the 5 starts where the 12 ends, and the percent sign follows
    // after the width of the 5 in the small font. No room is left for the point.
    const QImage expected = paint([&](Canvas& dc) {
        dc.TextOut(0, 0, "12");
        dc.SelectFont(small);
        dc.TextOut(main.TextWidth("12"), 0, "5");
        dc.SelectFont(main);
        dc.TextOut(main.TextWidth("12") + small.TextWidth("5"), 0, "%");
        return 0;
    });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(drawn, expected);
    // A counter-check: if the plain text gave the same picture, the equality above would prove
    // nothing about fonts or the point.
    EXPECT_NE(drawn, paint([&](Canvas& dc) {
                  dc.TextOut(0, 0, "12.5%");
                  return 0;
              }));
}

// A name that the table does not know counts as 1, which is allowed, both alone and within a
// group.
TEST(InfoRights, UnknownNamesAreAllowedAndOnlyAnActiveTableFlagsWindows)
{
    InfoRightsTable table;
    EXPECT_EQ(table.GetValue("资讯"), 1);
    EXPECT_EQ(table.GetItemValue("组", "资讯"), 1);
    EXPECT_TRUE(table.IsAllowed("资讯"));
    // The flag is stored while the table is inactive and takes effect once SetActive(true) is
    // called, so the order of the two calls does not matter.
    table.SetWindowFlag(7, 1);
    EXPECT_TRUE(table.IsWindowUnflagged(7)) << "not active";
    table.SetActive(true);
    EXPECT_FALSE(table.IsWindowUnflagged(7));
    EXPECT_TRUE(table.IsWindowUnflagged(8));
    table.Clear();
    // Either a dropped flag or a table that is inactive again would give this answer; the test
    // does not tell them apart.
    EXPECT_TRUE(table.IsWindowUnflagged(7));
}

} // namespace
} // namespace kav
