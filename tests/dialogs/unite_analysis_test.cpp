#include "comm/answer.h"
#include "comm/request_head.h"
#include "dialogs/tools/unite_analysis.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/sample_writer.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

class UniteAnalysis : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 5, .dayCount = 5, .closed = true}));
        // A group of A and H shares, one of an H share alone, one whose H code the table lacks, and a section that
        // ends the list before the last.
        ASSERT_TRUE(
            SaveFile(Setting("UniteAnalyseStock.ini"), QByteArray("[0]\nA-Type=4353\nA-Code=600000\nH-Type=8448\n"
                                                                  "H-Code=00001\n[1]\nH-Type=8448\nH-Code=00002\n"
                                                                  "[2]\nA-Type=4609\nA-Code=000001\nH-Type=8448\n"
                                                                  "H-Code=09999\n[3]\nA-Type=4353\n[4]\n"
                                                                  "A-Type=4353\nA-Code=600001\n")));
    }
    void TearDown() override { DestroyAllMarketTables(); }
    static QString Setting(const char* name) { return GetDataPath(DataPathKind::Setting) + name; }

    TempHome home;
};

TEST_F(UniteAnalysis, GroupsAndColumnsFromTheirFiles)
{
    CDlgUniteAnalysis dialog;
    dialog.ShowWindow();
    EXPECT_EQ(dialog.List().selectionBehavior(), QAbstractItemView::SelectRows);
    ASSERT_TRUE(dialog.LoadGroups());
    ASSERT_EQ(dialog.Groups().size(), 3u);
    EXPECT_FALSE(dialog.Groups()[1].a);
    // A code that the table does not know gives the table's default record.
    ASSERT_TRUE(dialog.Groups()[2].h);
    EXPECT_EQ(dialog.Groups()[2].h->stockCode, GetDefaultStockRecord()->stockCode);
    ASSERT_TRUE(dialog.LoadColumns());
    ASSERT_EQ(dialog.Columns().size(), 12u);
    EXPECT_TRUE(FileExists(Setting("UniteAnalyseColName.def")));
    EXPECT_EQ(dialog.CellText(0, 0), GetStockRecord({0x1101, "600000"})->GetName());
    EXPECT_EQ(dialog.CellText(0, 6), GetStockRecord({0x2100, "00001"})->GetName());
    EXPECT_EQ(dialog.CellText(1, 0), "");
    EXPECT_EQ(dialog.CellText(2, 6), GetDefaultStockRecord()->GetName());
    EXPECT_EQ(dialog.List().topLevelItemCount(), 3);
    for (int i = 0; i < dialog.List().columnCount(); ++i)
        EXPECT_EQ(dialog.List().columnWidth(i), 70) << "column " << i;
    // The kit's report list: whole lines are chosen and the columns can be dragged about.
    EXPECT_TRUE(dialog.List().header()->sectionsMovable());
    EXPECT_EQ(dialog.List().headerItem()->text(0), dialog.Columns()[0].title);

    // Replacing the first column by the A code, then deleting it; the file keeps what the list shows.
    dialog.SetCurrentColumn(0);
    ASSERT_TRUE(dialog.OnColumnCommand(11223));
    EXPECT_EQ(dialog.CellText(0, 0), "600000");
    ASSERT_TRUE(dialog.OnColumnCommand(CDlgUniteAnalysis::kDeleteColumn));
    EXPECT_EQ(dialog.Columns().size(), 11u);
    ASSERT_TRUE(dialog.SaveColumns());
    CDlgUniteAnalysis again;
    again.LoadGroups();
    ASSERT_TRUE(again.LoadColumns());
    EXPECT_EQ(again.Columns().size(), 11u);

    // A count that the file cannot hold leaves the columns in memory, with a line for each group.
    ASSERT_TRUE(SaveFile(Setting("UniteAnalyseColName.def"), QByteArray("\xFF\xFF\x00\x00\x01\x00", 6)));
    CDlgUniteAnalysis damaged;
    damaged.LoadGroups();
    EXPECT_FALSE(damaged.LoadColumns());
    EXPECT_EQ(damaged.Columns().size(), 12u);
    EXPECT_EQ(damaged.List().topLevelItemCount(), 3);
    EXPECT_EQ(damaged.CellText(0, 0), GetStockRecord({0x1101, "600000"})->GetName());
}

TEST_F(UniteAnalysis, TheQuoteRequestNamesEveryShareOfEveryGroup)
{
    RecordingRoute route(true);
    ServerRoute* previous = SetServerRoute(&route);
    CDlgUniteAnalysis dialog;
    dialog.ShowWindow();
    ASSERT_TRUE(WaitFor([&] { return !route.sent.empty(); }));
    SetServerRoute(previous);
    const QByteArray& packet = route.sent.back();
    ASSERT_EQ(packet.size(), 28 + 24 * 3);
    ByteReader in(packet);
    EXPECT_EQ(in.U16(), 0x0201);
    EXPECT_EQ(in.At(16).U16(), 9) << "three shares for each group";
    ByteReader first = in.At(20);
    EXPECT_EQ(StockCode::Read(first), (StockCode{0x1101, "600000"}));
    EXPECT_EQ(packet.mid(28, 8), QByteArray(8, '\0')) << "a missing B share";
    EXPECT_EQ(packet.right(8), QByteArray(8, '\0'));

    // An answer that carries the request's id is the list's; another is not.
    QByteArray answer = packet.left(20);
    answer[2] = char(dialog.GetRequestId());
    EXPECT_TRUE(dialog.IsAnswerToLastRequest(Answer(answer)));
    answer[2] = char(dialog.GetRequestId() + 1);
    EXPECT_FALSE(dialog.IsAnswerToLastRequest(Answer(answer)));
}

TEST_F(UniteAnalysis, AnUnknownCodeGivesTheDefaultRecordAndAnUnknownCapitalARatioOfNought)
{
    // Group 0 names a code that the table lacks: its line stays, empty, and the groups go on.
    ASSERT_TRUE(SaveFile(Setting("UniteAnalyseStock.ini"),
                         QByteArray("[0]\nA-Type=4353\nA-Code=688999\n[1]\nA-Type=4353\nA-Code=600000\n")));
    FinanceRecord finance;
    finance.values.fill(0);
    finance.values[*FinanceRecord::IndexOfField(11151)] = float(kNoData); // the total capital is not known
    finance.values[*FinanceRecord::IndexOfField(11157)] = 500;
    SetFinanceRecord({0x1101, "600000"}, finance);
    ASSERT_TRUE(GetStockRecord({0x1101, "600000"}));
    CDlgUniteAnalysis dialog;
    ASSERT_TRUE(dialog.LoadGroups());
    ASSERT_EQ(dialog.Groups().size(), 2u);
    ASSERT_TRUE(dialog.Groups()[0].a);
    EXPECT_EQ(dialog.Groups()[0].a->stockCode, GetDefaultStockRecord()->stockCode);
    ASSERT_TRUE(dialog.LoadColumns());
    EXPECT_EQ(dialog.CellText(0, 0), GetDefaultStockRecord()->GetName());
    EXPECT_EQ(dialog.CellText(1, 0), GetStockRecord({0x1101, "600000"})->GetName());
    EXPECT_EQ(dialog.CellText(1, 2), "0.00%") << "A比例 over a total not known";
    EXPECT_EQ(dialog.CellText(1, 11), "0.000000") << "总股本";

    finance.values[*FinanceRecord::IndexOfField(11151)] = 2000;
    SetFinanceRecord({0x1101, "600000"}, finance);
    ASSERT_TRUE(dialog.LoadColumns());
    EXPECT_EQ(dialog.CellText(1, 2), "25.00%");
    EXPECT_EQ(dialog.CellText(1, 11), "2000.000000");
}

TEST_F(UniteAnalysis, TheFirstSortDescendsAndADoubleClickOpensTheSortedLine)
{
    CDlgUniteAnalysis dialog;
    dialog.LoadGroups();
    dialog.LoadColumns();
    dialog.SetCurrentColumn(0);
    dialog.OnColumnCommand(11223); // the A code
    dialog.SortByColumn(0);
    EXPECT_EQ(dialog.CellText(0, 0), "600000");
    EXPECT_EQ(dialog.CellText(2, 0), "");
    dialog.SortByColumn(0);
    EXPECT_EQ(dialog.CellText(0, 0), "");
    EXPECT_EQ(dialog.CellText(2, 0), "600000");
    EXPECT_FALSE(dialog.OpenGroup(7));
}

} // namespace
} // namespace kav
