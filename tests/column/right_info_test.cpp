/*
 * Tests the information unit on the right side: two header bars, one above the other, whose pages
 * include a capital-flow pie and the institution ratings. The flow arrives in binary packets,
 * either as the answer to a request of the current round or as a push, and is turned from shares
 * into lots before it is summed, drawn and described in tips. The ratings arrive as web text,
 * which is parsed into five periods and is accepted only with the sequence number of the current
 * stock. Requests are checked through a RequestCycle that collects the packets a page would send.
 */
#include "column/info/capital_flow.h"
#include "column/info/institution_rating.h"
#include "column/info/right_info.h"
#include "column/info/section_tabs.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/app_profile.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/foundation/support/sample_markets.h"

#include <cmath>

namespace kav {
namespace {

using M = SampleMarkets;

class RightInfoTest : public ChartTest {
protected:
    // Members are set up before the constructor's body runs, so the stock records it looks up
    // already exist.
    SampleMarkets markets;

    RightInfoTest()
    {
        page.resize(300, 500);
        unit = &page.Open<CCutRightInfo>(*GetStockRecord(M::kPufa), &page);
    }

    CDrawCapitalFlow& Flow() const { return *unit->GetDealStatistics(); }

    /// A capital-flow answer in shares, small to extra large, buy then sell.
    static QByteArray FlowAnswer(const StockCode& code, std::array<float, 4> buy, std::array<float, 4> sell,
                                 bool push = false, std::optional<std::uint8_t> id = {})
    {
        // NextRequestId(0) reads the current round without starting a new one, so by default the
        // answer is an up-to-date one. Passing an id makes it belong to another round.
        ByteWriter out = BeginPacket(
            {.type = RequestType::PushRegistration, .requestId = id.value_or(NextRequestId(0)), .stock = code});
        out.U32(push ? CDrawCapitalFlow::kPushMask : 0)
            .U16(push ? CDrawCapitalFlow::kPushKind : CDrawCapitalFlow::kSnapshotKind)
            .U16(1);
        code.Write(out);
        for (const float value : buy)
            out.F32(value);
        // A fifth figure stands between the two groups; without it each sell class would be read
        // one place off.
        out.F32(0);
        for (const float value : sell)
            out.F32(value);
        return out.Take();
    }
    void Deliver(const QByteArray& packet) { page.DeliverAnswer({.data = packet}); }

    CCutRightInfo* unit = nullptr;
};

TEST_F(RightInfoTest, SplitsSixtyFortyAndKeepsOnePagePerHeader)
{
    ASSERT_EQ(unit->GetHeaders().size(), 2u);
    EXPECT_EQ(unit->GetStyle() & 0x3000, 0x3000u);
    unit->MoveRect({0, 0, 300, 500}, &page);
    EXPECT_EQ(unit->GetHeaders()[0]->GetRect().top, 0);
    EXPECT_EQ(unit->GetHeaders()[1]->GetRect().top, 300);
    unit->MoveRect({0, 10, 300, 343}, &page);
    // The height of 333 gives 333 * 0.6 = 199.8, which is cut to 199, and the rectangle's top of
    // 10 is added.
    EXPECT_EQ(unit->GetHeaders()[1]->GetRect().top, 10 + 199);
    EXPECT_EQ(unit->GetHeaders()[0]->GetCurrentPanel(), &Flow());
    EXPECT_FALSE(unit->OnStockChanged(*GetStockRecord(M::kPufa))) << "the same record, not reloading";
    EXPECT_TRUE(unit->OnStockChanged(*GetStockRecord(M::kVanke)));
    EXPECT_EQ(unit->GetHeaders()[1]->GetItemCaption(0), "机构评级");
    // An index past the last page gives -1 rather than a page's id.
    EXPECT_EQ(unit->GetHeaders()[1]->GetItemId(3), -1);
    // The pages lie below their caption bars.
    EXPECT_EQ(Flow().GetRect().top, unit->GetHeaders()[0]->GetRect().bottom);
}

TEST_F(RightInfoTest, AsksPerPage)
{
    RequestCycle cycle = RequestCycle::Continue();
    unit->MakeDataRequest(cycle);
    // Both packets come from the capital-flow page: the first, with a mask of 0, asks for the
    // present figures, and the second, with a mask that is not 0, registers for pushes.
    ASSERT_EQ(cycle.packets.size(), 2u) << "the ratings come over the web";
    ByteReader snapshot(cycle.packets[0]);
    EXPECT_EQ(cycle.packets[0].size(), 36);
    EXPECT_EQ(snapshot.At(20).U32(), 0u);
    EXPECT_EQ(snapshot.At(24).U16(), 0x0107);
    EXPECT_EQ(ByteReader(cycle.packets[1]).At(20).U32(), 0x40u);
    EXPECT_EQ(ByteReader(cycle.packets[1]).At(24).U16(), 0xF200);

    RequestCycle ratings = RequestCycle::Continue();
    // Asking the header directly for the ratings page shows that the page adds no packet,
    // whichever page is on top.
    unit->GetHeaders()[0]->MakeDataRequest(ratings, CCutRightInfo::kRatings);
    EXPECT_TRUE(ratings.packets.empty());
}

TEST_F(RightInfoTest, FillsFromTheAnswerAndItsPushes)
{
    Deliver(FlowAnswer(M::kPufa, {100'000, 200'000, 300'000, 1'234'500}, {50'000, 0, 0, 0}));
    // A lot is 100 shares: 1'234'500 shares are 12'345 lots. The buy classes add up to 18'345
    // lots, shown as 1.83万.
    EXPECT_EQ(Flow().GetRecord().buy[CapitalFlowRecord::ExtraLarge], 12'345);
    EXPECT_EQ(Flow().GetBuyTotal(), 1000 + 2000 + 3000 + 12'345);
    EXPECT_EQ(Flow().GetSellTotal(), 500);
    EXPECT_EQ(CDrawCapitalFlow::TotalText(Flow().GetBuyTotal()), "1.83万手");

    // The same code on the Shenzhen exchange is another stock; an answer of an earlier round is old.
    Deliver(FlowAnswer({0x1201, "600000"}, {0, 0, 0, 0}, {1e9f, 0, 0, 0}, true));
    // The id is saved before the next call starts a new round, which makes the answer that carries
    // it outdated. Had it or the Shenzhen push been taken, the sell total would no longer be 500.
    const std::uint8_t earlier = NextRequestId(0);
    NextRequestId();
    Deliver(FlowAnswer(M::kPufa, {0, 0, 0, 0}, {1e6f, 0, 0, 0}, false, earlier));
    EXPECT_EQ(Flow().GetSellTotal(), 500);
    // A push is taken whatever its round.
    Deliver(FlowAnswer(M::kPufa, {0, 0, 0, 0}, {1e6f, 0, 0, 0}, true, earlier));
    EXPECT_EQ(Flow().GetSellTotal(), 10'000);
    page.Shot("right_info");
}

TEST_F(RightInfoTest, FiguresThatAreNoCountsAreZero)
{
    // Not-a-number, negative, far too large and infinite figures each count as zero, so that one
    // bad class cannot spoil the totals. Shares that do not fill a lot are dropped: 999'999 gives
    // 9'999 lots.
    Deliver(FlowAnswer(M::kPufa, {NAN, -500, 1e30f, INFINITY}, {999'999, 0, 0, 0}));
    EXPECT_EQ(Flow().GetBuyTotal(), 0);
    EXPECT_EQ(Flow().GetSellTotal(), 9'999);
    // Totals below ten thousand are written out; above that they are given in 万 with two decimals,
    // so 12'345 becomes 1.23万.
    EXPECT_EQ(CDrawCapitalFlow::TotalText(9'999), "9999手");
    EXPECT_EQ(CDrawCapitalFlow::TotalText(12'345), "1.23万手");
    EXPECT_EQ(CDrawCapitalFlow::TotalText(0), "－手");
    EXPECT_EQ(CDrawCapitalFlow::ValueText(0), "－");
    EXPECT_EQ(CDrawCapitalFlow::ShareText(1.0), "100.00%");
    // A share above the whole cannot be right and is shown as a dash.
    EXPECT_EQ(CDrawCapitalFlow::ShareText(1.5), "－");
    QByteArray cut = FlowAnswer(M::kPufa, {1e6f, 0, 0, 0}, {0, 0, 0, 0});
    // The missing byte belongs to the last sell figure, yet the complete buy figures are not taken
    // either: a short answer is dropped as a whole.
    cut.chop(1);
    Deliver(cut);
    EXPECT_EQ(Flow().GetBuyTotal(), 0);
}

TEST_F(RightInfoTest, TellsTheSectorUnderTheMouse)
{
    unit->MoveRect({0, 0, 300, 500}, &page);
    // 300'000 of 400'000 shares give the buy side 270 degrees. The point 20 right and 5 down lies
    // at about 104 degrees clockwise from the top, inside it; the opposite point lies at about 284
    // degrees, in the sell sector.
    Deliver(FlowAnswer(M::kPufa, {0, 0, 0, 300'000}, {0, 0, 0, 100'000}));
    // The page is painted after its layout, which puts the captions back on their bar.
    page.Shot();
    const Rect& pie = Flow().GetPieRect();
    const QPoint centre = pie.Center();
    // The buy sector runs from the top clockwise to three quarters round.
    const auto tip = Flow().SectorTipAt(centre + QPoint(20, 5));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title, "主买特大");
    EXPECT_EQ(tip->text, "3000 手");
    EXPECT_EQ(Flow().SectorTipAt(centre + QPoint(-20, -5))->title, "主卖特大");
    page.MoveTo(centre + QPoint(20, 5));
    ASSERT_FALSE(page.tips.empty());
    EXPECT_EQ(page.tips.back().title, "主买特大");
}

TEST_F(RightInfoTest, TheRequestsStockIsTheOneAskedFor)
{
    RequestCycle cycle = RequestCycle::Continue();
    // The panel itself still shows another stock; the one named in the cycle has to win, and it
    // must stand both in the packet's head at 8 and in its body at 28.
    cycle.stock = *GetStockRecord(M::kVanke);
    Flow().MakeDataRequest(cycle);
    ASSERT_EQ(cycle.packets.size(), 2u);
    for (const QByteArray& packet : cycle.packets) {
        ByteReader head = ByteReader(packet).At(8);
        ByteReader body = ByteReader(packet).At(28);
        EXPECT_TRUE(IsSameStockCode(StockCode::Read(head), M::kVanke));
        EXPECT_TRUE(IsSameStockCode(StockCode::Read(body), M::kVanke));
    }
}

TEST_F(RightInfoTest, OnlyAHoverShowsASectorsTip)
{
    unit->MoveRect({0, 0, 300, 500}, &page);
    Deliver(FlowAnswer(M::kPufa, {0, 0, 0, 300'000}, {0, 0, 0, 100'000}));
    const QPoint inBuy = Flow().GetPieRect().Center() + QPoint(20, 5);
    page.tips.clear();
    // The result is 0 in both modes because the pie has no handles to drag. The tip is a side
    // effect of the hover alone, so a press must leave the list empty.
    EXPECT_EQ(Flow().HitTestHandle(inBuy, &page, HitMode::Press), 0);
    EXPECT_TRUE(page.tips.empty());
    EXPECT_EQ(Flow().HitTestHandle(inBuy, &page, HitMode::Hover), 0);
    ASSERT_EQ(page.tips.size(), 1u);
    EXPECT_EQ(page.tips.back().text, "3000 手");
}

TEST_F(RightInfoTest, ANarrowRectIsWidenedAndThePieTakesFiftyFourPerCent)
{
    // A rectangle of 2 by 2 is enlarged to the least size the figure needs. The layout takes no
    // view, so null is passed here.
    Flow().MoveRect({10, 20, 12, 22}, nullptr);
    const Rect& rect = Flow().GetRect();
    EXPECT_GT(rect.Width(), 100);
    EXPECT_GT(rect.Height(), 100);
    EXPECT_EQ(Flow().GetPieRect().bottom, int(rect.Height() * 0.54 + rect.top));
    Flow().MoveRect({0, 0, 400, 700}, nullptr);
    EXPECT_EQ(Flow().GetRect(), (Rect{0, 0, 400, 700}));
    // 700 * 0.54 = 378, measured from a top of 0.
    EXPECT_EQ(Flow().GetPieRect().bottom, 378);
}

/// The figure as drawn on a black picture of the page.
QImage DrawnFlow(CDrawCapitalFlow& flow, CQXView& view)
{
    QImage image(400, 700, QImage::Format_RGB32);
    image.fill(Qt::black);
    CQXDC dc(&image);
    flow.Draw(dc, &view);
    return image;
}

/// The topmost row of the rect that holds a white pixel, or -1.
int FirstWhiteRow(const QImage& image, const Rect& rect)
{
    // Rows are the outer loop, so the first hit is the topmost one. Right and bottom are
    // exclusive, and the rectangle has to lie within the image.
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                return y;
        }
    }
    return -1;
}

TEST_F(RightInfoTest, SectorsOfEighteenDegreesOrMoreAreLabelledFromTheirPoint)
{
    Flow().MoveRect({0, 0, 400, 700}, nullptr);
    const QPoint c = Flow().GetPieRect().Center();
    // The radius follows from the shorter side of the pie's area less a margin of 10; the label's
    // point lies another 30 inside the rim.
    const int radius = std::min(Flow().GetPieRect().Width(), Flow().GetPieRect().Height()) / 2 - 10;

    // No numbers yet: the dark disc.
    EXPECT_EQ(Color(DrawnFlow(Flow(), page).pixelColor(c)), Rgb(0x1C, 0x1C, 0x1C));

    // The small buy class takes 5 per cent, the first one: its label lies round 9 degrees from the top.
    Deliver(FlowAnswer(M::kPufa, {5'000'100, 0, 0, 0}, {95'000'100.f, 0, 0, 0}));
    const double theta = 9 * 3.14 / 180;
    // The buy classes run extra large to small, so the small one's sector is the fourth: after 0 degrees.
    const QPoint point(int(c.x() + (radius - 30) * std::sin(theta)), int(c.y() - (radius - 30) * std::cos(theta)));
    const Rect box{point.x() - 13, point.y() - 13, point.x() + 30, point.y() + 13};
    const int top = FirstWhiteRow(DrawnFlow(Flow(), page), box);
    ASSERT_GE(top, 0) << "5 per cent is 18 degrees and labelled";
    // The text box begins at the point's row less 13; its glyphs start a few pixels lower, never at the middle.
    EXPECT_LT(top - box.top, 5) << top - box.top;

    Deliver(FlowAnswer(M::kPufa, {4'900'100, 0, 0, 0}, {95'100'100.f, 0, 0, 0}));
    // The search area is enlarged by 20 on each side, so a label that had merely moved a little
    // would be found as well. At 4.9 per cent the sector spans 17.64 degrees.
    EXPECT_EQ(FirstWhiteRow(DrawnFlow(Flow(), page), box.Inflated(20, 20)), -1) << "4.9 per cent is not";
}

TEST(InstitutionRating, ReadsEachRecordFromWhereItStarts)
{
    // A record holds a leading name, the rating, a word written as %u escapes and six counts, the
    // last of them the total.
    RatingPeriods periods;
    // Each record is split from its start to the end of the text; numbers are read as far as they go ("9]" is 9).
    const QString text = R"(var a=[["x",1.8,"%u589e%u6301",3,5,1,0,0,9],["x",3,"%u4e2d%u6027",1,1],)"
                         R"(["x",2.2,"增持",0,4,2,0,0,6],["x",5,"%u5356%u51fa",0,0,0,0,7,7],["x",4,"w",8]])";
    EXPECT_EQ(ParseRatingText(text, periods), 5);
    EXPECT_EQ(periods[0].period, "一月内");
    EXPECT_EQ(periods[0].word, "增持");
    EXPECT_FLOAT_EQ(periods[0].rating, 1.8f);
    EXPECT_EQ(periods[0].counts, (std::array<std::int32_t, 6>{3, 5, 1, 0, 0, 9}));
    // A short record runs on into the next one: "1]", "[\"x\"", "2.2", the word, "0".
    EXPECT_EQ(periods[1].word, "中性");
    // The count fields are read as whole numbers, so the next record's 2.2 gives 2, while its name
    // and its word give 0.
    EXPECT_EQ(periods[1].counts, (std::array<std::int32_t, 6>{1, 1, 0, 2, 0, 0}));
    EXPECT_EQ(periods[2].word, "") << "an unescaped word is not recognised";
    EXPECT_EQ(periods[3].counts[RatingPeriodRecord::Total], 7);
    // The last record is short: after its end the split starts again from the record's start, whose first value
    // ("[\"x\"") reads as 0.
    EXPECT_FLOAT_EQ(periods[4].rating, 4);
    // After the 8 the fields start again with the name, 4, the word, 8 and the name, which read as
    // 0, 4, 0, 8 and 0.
    EXPECT_EQ(periods[4].counts, (std::array<std::int32_t, 6>{8, 0, 4, 0, 8, 0}));

    // The scale runs from 1 to 5, so 3 lies halfway; a rating outside it has no position and gives
    // -1.
    EXPECT_DOUBLE_EQ(RatingScalePosition(3.0), 0.5);
    EXPECT_EQ(RatingScalePosition(0.5), -1);
    EXPECT_EQ(RatingScalePosition(5.5), -1);
    // A single field is repeated until there are eight, enough for a rating, a word and six
    // counts, so the parser can index them without checking the length.
    EXPECT_EQ(SplitRatingFields(u"[\"x\"").size(), 8);
    EXPECT_EQ(SplitRatingFields(u"[\"x\"").back(), "[\"x\"");
}

TEST(InstitutionRating, RepaintsOnlyWhenAllFiveRecordsCame)
{
    struct CountingView : CQXView {
        int repaints = 0;
        void InvalidateArea(std::optional<Rect>) override { ++repaints; }
    } view;
    // The view is declared first and so outlives the panel that holds its address.
    CDrawInstitutionRating panel(&view);
    panel.MoveRect({0, 0, 10, 10}, &view);
    EXPECT_EQ(panel.GetBodyRect().right, panel.GetMinimumSize().width()) << "widened to the least width";
    EXPECT_EQ(panel.GetBodyRect().bottom, panel.GetMinimumSize().height());
    EXPECT_EQ(panel.GetHeaderRect().bottom + 1, panel.GetBodyRect().top);
    const int before = view.repaints;
    // The 0 is the sequence of a panel whose stock has not changed yet; a text with another number
    // would be dropped before it is parsed.
    panel.OnRatingText(R"([",1,"%u4e70%u5165",1,0,0,0,0,1],[",2,"x",0,0,0,0,0,2])", 0);
    EXPECT_EQ(panel.GetPeriods()[0].word, "买入") << "the records found are kept";
    EXPECT_EQ(panel.GetPeriods()[1].counts[RatingPeriodRecord::Total], 2);
    EXPECT_EQ(view.repaints, before);
    // Five records complete the set, and only then is the area invalidated. The trailing comma
    // does no harm.
    panel.OnRatingText(QString(R"([",3,"w",0,0,0,0,0,1],)").repeated(5), 0);
    EXPECT_GT(view.repaints, before);
}

TEST_F(RightInfoTest, WithoutAHostNothingIsFetched)
{
    EXPECT_TRUE(RatingServiceUrl("600000").isEmpty());
    EXPECT_FALSE(unit->GetRatings()->IsFetching());
    WriteProfileString("InfoWeb", "RatingServiceHost", "127.0.0.1:1");
    // Characters with a meaning in a query are escaped: an ampersand left in the code would start
    // a new parameter.
    EXPECT_EQ(RatingServiceUrl("60&0 0"),
              "http://127.0.0.1:1/rating/data.aspx?MK=RATE&PROC=stock_rating&PARMS=code%7C60%260%200&Multi=0");
    // A text for an earlier stock is dropped.
    const int before = unit->GetRatings()->GetSequence();
    unit->OnStockChanged(*GetStockRecord(M::kVanke));
    unit->GetRatings()->OnRatingText(R"([",1,"%u4e70%u5165",1,0,0,0,0,1])", before);
    EXPECT_EQ(unit->GetRatings()->GetPeriods()[0].word, "");
    unit->GetRatings()->OnRatingText(R"([",1,"%u4e70%u5165",1,0,0,0,0,1])", before + 1);
    EXPECT_EQ(unit->GetRatings()->GetPeriods()[0].word, "买入");
}

} // namespace
} // namespace kav
