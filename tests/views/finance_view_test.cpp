#include "views/pages/finance_view.h"

#include "chart/finance/finance_figure.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

FinanceRecord Report(int date, float revenue)
{
    FinanceRecord record;
    record.tag = date;
    record.values[21] = revenue; // 主营收入, field 22
    return record;
}

std::vector<int> Dates(const std::vector<FinanceRecord>& records)
{
    std::vector<int> dates;
    for (const FinanceRecord& record : records)
        dates.push_back(record.tag);
    return dates;
}

class FinanceView : public testing::Test {
protected:
    FinanceView()
    {
        view.resize(900, 700);
        view.OpenStock({.kind = PageKind(117), .stock = SampleMarkets::kPufa});
    }
    QByteArray Answer(const std::vector<FinanceRecord>& records, std::uint8_t id) const
    {
        const RequestHead head{.type = RequestType::FinanceHistory,
                               .requestId = id,
                               .owner = view.GetOwnerValue(),
                               .stock = SampleMarkets::kPufa};
        return BuildRecordList(head, records);
    }

    TempHome home;
    SampleMarkets markets;
    CQXGraphicFinanceView view;
};

TEST_F(FinanceView, OnlyTheLastReportOfEachYearIsKept)
{
    EXPECT_EQ(Dates(CQXGraphicFinanceView::KeepLastOfEachYear(
                  {Report(20051231, 1), Report(20060630, 2), Report(20061231, 3)})),
              (std::vector<int>{20051231, 20061231}));
    const std::vector<FinanceRecord> years{Report(20041231, 1), Report(20050630, 2), Report(20051231, 3),
                                           Report(20060630, 4)};
    view.OnCommData({.code = CommEventCode::Data, .data = Answer(years, view.GetRequestId())});
    EXPECT_EQ(Dates(view.GetRecords()), (std::vector<int>{20041231, 20051231, 20060630}));
    // Three items show, one bar a year; the second is 主营收入.
    ASSERT_EQ(view.GetFigures().size(), 3u);
    const CQXGraphicFinanceFigure& revenue = *view.GetFigures()[1];
    EXPECT_TRUE(revenue.GetTitle().startsWith("主营收入(")) << qPrintable(revenue.GetTitle());
    ASSERT_EQ(revenue.GetBars().size(), 3u);
    EXPECT_EQ(revenue.GetBars()[2].value, 4);
}

TEST_F(FinanceView, AnswersOfAnotherRequestOrCutShortAreIgnored)
{
    const std::vector<FinanceRecord> years{Report(20051231, 1), Report(20061231, 2)};
    view.OnCommData({.code = CommEventCode::Data, .data = Answer(years, std::uint8_t(view.GetRequestId() + 1))});
    EXPECT_TRUE(view.GetRecords().empty());
    QByteArray cut = Answer(years, view.GetRequestId());
    cut.chop(1);
    view.OnCommData({.code = CommEventCode::Data, .data = cut});
    EXPECT_TRUE(view.GetRecords().empty()) << "a count beyond the answer drops it";
}

TEST_F(FinanceView, ScrollingStaysWithinTheNineteenItems)
{
    view.ScrollTo(17);
    view.ScrollTo(view.GetFirstItem() + CQXGraphicFinanceView::kPageStep);
    EXPECT_EQ(view.GetFirstItem(), 18);
    view.ScrollTo(40);
    EXPECT_EQ(view.GetFirstItem(), 18);
    EXPECT_TRUE(view.GetFigures()[1]->GetTitle().isEmpty()) << "cells past the last item stay empty";
    view.ScrollTo(-3);
    EXPECT_EQ(view.GetFirstItem(), 0);
}

} // namespace
} // namespace kav
