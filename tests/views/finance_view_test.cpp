/*
 * Drives the finance page in two settings: as a bare widget fed hand-built answers, and in a desk
 * of frames beside the chart page. In the first, records are encoded under the view's own owner
 * value and request id, handed to OnCommData and read back through the kept records and the
 * figures. In the second, keys, typed text, clicks and the export command go to the page, and the
 * active page, the tips or the written file show the outcome. An answer counts only while it
 * carries the request id that the view holds at that moment.
 */
#include "foundation/commands/command_id.h"
#include "views/pages/finance_view.h"

#include "chart/finance/finance_figure.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "drawbase/settings/public_data.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tests/views/support/test_desk.h"
#include "uikit/tips/data_tip.h"
#include "uikit/tips/stock_tip.h"
#include "views/page/chart_tools.h"
#include "views/page/page_params.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kav {
namespace {

// The tag holds the report date as yyyymmdd, by which reports are told apart by year. Giving each
// report its own revenue lets a test see from a bar's value which report survived.
FinanceRecord Report(int date, float revenue)
{
    FinanceRecord record;
    record.tag = date;
    record.values[21] = revenue; // 主营收入, field 22
    return record;
}

// Reduces the records to their tags in order, so that one comparison checks both which reports
// were kept and their sequence.
std::vector<int> Dates(const std::vector<FinanceRecord>& records)
{
    std::vector<int> dates;
    for (const FinanceRecord& record : records)
        dates.push_back(record.tag);
    return dates;
}

// Holds a finance view without any frame. Members are built in the order declared, so the
// temporary home and the sample markets exist before the view and outlive it.
class FinanceView : public testing::Test {
protected:
    FinanceView()
    {
        view.resize(900, 700);
        view.OpenStock({.kind = PageKind(117), .stock = SampleMarkets::kPufa});
    }
    // Encodes the records as a history answer for this view. Owner and stock always match, so the
    // id alone decides whether the view takes it: pass GetRequestId() for an answer that fits.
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
    // 2006 has two reports, so 20061231 replaces 20060630; the single report of 2005 stays.
    EXPECT_EQ(Dates(CQXGraphicFinanceView::KeepLastOfEachYear(
                  {Report(20051231, 1), Report(20060630, 2), Report(20061231, 3)})),
              (std::vector<int>{20051231, 20061231}));
    // The last report of a year need not be the year-end one: 20050630 gives way to 20051231, but
    // 20060630 is all there is for 2006 and stays.
    const std::vector<FinanceRecord> years{Report(20041231, 1), Report(20050630, 2), Report(20051231, 3),
                                           Report(20060630, 4)};
    view.OnCommData({.code = CommEventCode::Data, .data = Answer(years, view.GetRequestId())});
    EXPECT_EQ(Dates(view.GetRecords()), (std::vector<int>{20041231, 20051231, 20060630}));
    // Three items show, one bar a year; the second is 主营收入.
    ASSERT_EQ(view.GetFigures().size(), 3u);
    const CQXGraphicFinanceFigure& revenue = *view.GetFigures()[1];
    EXPECT_TRUE(revenue.GetTitle().startsWith("主营收入(")) << qPrintable(revenue.GetTitle());
    ASSERT_EQ(revenue.GetBars().size(), 3u);
    // Bar 2 belongs to 20060630 with revenue 4. Had the dropped report of 2005 kept its bar, 3
    // would stand here.
    EXPECT_EQ(revenue.GetBars()[2].value, 4);
}

TEST_F(FinanceView, AnswersOfAnotherRequestOrCutShortAreIgnored)
{
    const std::vector<FinanceRecord> years{Report(20051231, 1), Report(20061231, 2)};
    // The cast wraps 255 + 1 to 0, so the id differs from the current one whatever its value.
    view.OnCommData({.code = CommEventCode::Data, .data = Answer(years, std::uint8_t(view.GetRequestId() + 1))});
    EXPECT_TRUE(view.GetRecords().empty());
    // The id fits this time and only the length is short by one byte. Nothing is taken from such
    // an answer, not even the first record, which is still whole.
    QByteArray cut = Answer(years, view.GetRequestId());
    cut.chop(1);
    view.OnCommData({.code = CommEventCode::Data, .data = cut});
    EXPECT_TRUE(view.GetRecords().empty()) << "a count beyond the answer drops it";
}

TEST_F(FinanceView, ScrollingStaysWithinTheNineteenItems)
{
    view.ScrollTo(17);
    // 17 plus a page step of three would be 20, but the last item has index 18 and the view stops
    // there.
    view.ScrollTo(view.GetFirstItem() + CQXGraphicFinanceView::kPageStep);
    EXPECT_EQ(view.GetFirstItem(), 18);
    view.ScrollTo(40);
    EXPECT_EQ(view.GetFirstItem(), 18);
    // With item 18 in the first cell, the second cell would need item 19, which does not exist.
    EXPECT_TRUE(view.GetFigures()[1]->GetTitle().isEmpty()) << "cells past the last item stay empty";
    view.ScrollTo(-3);
    EXPECT_EQ(view.GetFirstItem(), 0);

    // A notch of the wheel and a click beside the scroll bar's thumb page by three items.
    QWheelEvent wheel({10, 100}, view.mapToGlobal(QPointF(10, 100)), {}, {0, -240}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    // A delta of -240 is two notches of 120, so the view goes from item 0 to 2 * 3 = 6.
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(view.GetFirstItem(), 6);
    QScrollBar* bar = view.findChild<QScrollBar*>();
    ASSERT_TRUE(bar);
    // The bar has to have followed the wheel: its page step back starts from 6 and gives 3, and
    // the single step after it gives 4.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view.GetFirstItem(), 3);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.GetFirstItem(), 4);
}

/// The finance page in a frame of its own, beside the chart page.
class FinancePage : public testing::Test {
protected:
    FinancePage()
    {
        // Registration comes before the desk is asked for the page by its view id. The fixture
        // only points at the page and never deletes it.
        RegisterFinanceView();
        finance = dynamic_cast<CQXGraphicFinanceView*>(&desk.Show(ViewId::FinanceFigures));
        finance->OpenStock({.kind = PageKind(117), .stock = SampleMarkets::kBeer});
    }
    using M = SampleMarkets;

    TempHome home;
    TestDesk desk;
    CQXGraphicFinanceView* finance = nullptr;
};

TEST_F(FinancePage, FunctionKeysAndWizardNumbersGoToTheChartPageWithTheStock)
{
    struct Case {
        std::function<void(CQXGraphicFinanceView&)> act;
        PageKind kind;
    };
    // Both helpers return a lambda that captures its argument by value, because it runs later,
    // when the helper's own call is over.
    const auto type = [](const QString& text) {
        return [text](CQXGraphicFinanceView& page) {
            page.OnCompileDragData(DragKind::Stock, DragDataInfo::ForText(text));
        };
    };
    const auto press = [](Qt::Key key) { return [key](CQXGraphicFinanceView& page) { QTest::keyClick(&page, key); }; };
    // The chart page starts with the intraday chart; F5 there turns it to the K-lines, F3 to the Shanghai lead.
    for (const Case& test : std::vector<Case>{{press(Qt::Key_F5), PageKind::StockKLine},
                                              {type("05"), PageKind::StockKLine},
                                              {press(Qt::Key_F3), PageKind::ShanghaiLead},
                                              {type("03"), PageKind::ShanghaiLead}}) {
        // Each case gets a new chart page showing kPufa's intraday chart, so no kind is left over
        // from the case before. The finance page is shown last to be in front when the key or text
        // arrives.
        desk.Close(ViewId::TechAnalysis);
        desk.Show(ViewId::TechAnalysis).ShowPage(MakeTrendPage({}, M::kPufa));
        desk.Show(ViewId::FinanceFigures);
        test.act(*finance);
        CViewCutPage& chart = desk.Active();
        EXPECT_NE(&chart, finance);
        EXPECT_EQ(chart.GetPageParam().kind, test.kind);
        // The chart page was opened with kPufa, so finding kBeer there proves that the stock came
        // along from the finance page.
        if (test.kind == PageKind::StockKLine)
            EXPECT_EQ(StockCode::FromRecord(chart.GetCurrentStock()), M::kBeer);
    }
}

TEST_F(FinancePage, TypedStockStaysOnThePage)
{
    const std::uint8_t before = finance->GetRequestId();
    const QRect title(0, 0, finance->width(), finance->GetTitleHeight());
    // Only the title strip is compared, so a change in the figures below cannot make the check
    // pass.
    const QImage named = finance->RenderPicture().copy(title);
    finance->OnCompileDragData(DragKind::Stock, DragDataInfo::ForText(M::kPufa.GetCode()));
    EXPECT_NE(finance->RenderPicture().copy(title), named) << "the title names the new stock";
    EXPECT_EQ(&desk.Active(), finance);
    EXPECT_EQ(StockCode::FromRecord(finance->GetCurrentStock()), M::kPufa);
    EXPECT_NE(finance->GetRequestId(), before) << "the new stock's history is asked for";
}

TEST_F(FinancePage, HelpPointerClickShowsTheTextUnderItOnce)
{
    const QPoint title = finance->GetFigures()[0]->GetRect().ToQRect().topLeft() + QPoint(40, 4);
    QTest::mouseMove(finance, title);
    // The tip comes with a delay. It must be up before the click, or its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(WaitFor([&] { return finance->GetStockTip().isVisible(); }));
    GetPublicData()->SetOption(Option::HelpMode, true);
    QTest::mouseClick(finance, Qt::LeftButton, {}, title);
    // One click uses the help mode up, which is why the second click below, made without setting
    // it again, brings no tip.
    EXPECT_FALSE(HasOption(Option::HelpMode));
    EXPECT_TRUE(GetDataTip()->isVisible());
    EXPECT_TRUE(GetDataTip()->GetText().startsWith("应收款")) << qPrintable(GetDataTip()->GetText());
    EXPECT_FALSE(finance->GetStockTip().isVisible()) << "the pointer's own tip makes way";
    CloseDataTip();
    QTest::mouseClick(finance, Qt::LeftButton, {}, title);
    EXPECT_FALSE(GetDataTip()->isVisible()) << "a plain click shows nothing";
}

TEST_F(FinancePage, ExportOffersThePictureAlone)
{
    // Stays empty if the chooser is never called, which keeps that case apart from a call with
    // false.
    std::optional<bool> offeredPictureOnly;
    const QString path = home.Path("finance.bmp");
    ScopedHook chooser(SetExportChooser, [&](CViewCutPage&, bool pictureOnly) -> std::optional<ExportChoice> {
        offeredPictureOnly = pictureOnly;
        return ExportChoice{path, ExportKind::Picture};
    });
    // Set up before the command runs, because the confirmation box is modal and has to be answered
    // from within ExecuteCommand.
    test::ModalAnswerer user;
    user.Do<CMessageBox>([&](CMessageBox& box) {
        EXPECT_EQ(box.GetText(), "确定输出文件到：" + path + "吗？");
        FindControl<QAbstractButton>(&box, int(DialogResult::Yes))->click();
    });
    EXPECT_TRUE(finance->ExecuteCommand(Command::ExportChart));
    EXPECT_EQ(offeredPictureOnly, true);
    // An image that cannot be read has width 0, so this also proves that a BMP file was written at
    // the path.
    EXPECT_EQ(QImage(path, "BMP").width(), finance->width());
}

} // namespace
} // namespace kav
