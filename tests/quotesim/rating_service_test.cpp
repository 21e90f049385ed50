/*
 * Runs the institution rating panel against a rating service on this machine whose answers can be
 * delayed, and checks whose ratings are shown when the stock changes, or the page closes, before a
 * fetch is over. The fixture starts the service and writes its address into the profile before a
 * test opens the panel. Each test sets the delay first, then steers by the service's request count
 * or by the panel's fetching flag, and compares the periods shown with those parsed from the
 * service's own text.
 */
#include "column/info/institution_rating.h"
#include "column/info/right_info.h"
#include "foundation/settings/app_profile.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/wait.h"
#include "tools/quotesim/rating_service.h"

namespace kav {
namespace {

using M = SampleMarkets;

class RatingServiceTest : public ChartTest {
protected:
    SampleMarkets markets;
    RatingService service;

    RatingServiceTest()
    {
        EXPECT_TRUE(service.Listen());
        WriteProfileString("InfoWeb", "RatingServiceHost", QString("127.0.0.1:%1").arg(service.Port()));
    }

    static RatingPeriods Expected(const QString& code)
    {
        RatingPeriods periods;
        ParseRatingText(QString::fromLatin1(RatingService::RatingsOf(code)), periods);
        return periods;
    }
};

TEST_F(RatingServiceTest, OnlyTheLastStockOfASlowFetchShows)
{
    service.SetDelay(std::chrono::milliseconds(300));
    auto& unit = page.Open<CCutRightInfo>(*GetStockRecord(M::kPufa), &page);
    CDrawInstitutionRating& ratings = *unit.GetRatings();
    EXPECT_TRUE(ratings.IsFetching());
    unit.OnStockChanged(*GetStockRecord(M::kVanke));
    ASSERT_TRUE(WaitFor([&] { return !ratings.IsFetching(); }));
    const RatingPeriods expected = Expected("000002");
    // Had both stocks the same counts, a late answer for the first could not be told from the
    // right one.
    EXPECT_NE(expected[4].counts, Expected("600000")[4].counts) << "the stocks have ratings of their own";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ratings.GetPeriods()[i].word, expected[i].word);
        EXPECT_EQ(ratings.GetPeriods()[i].counts, expected[i].counts);
    }
    EXPECT_FALSE(ratings.GetPeriods()[0].word.isEmpty());
    // The answer for the first stock was dropped before it came, or came to nobody.
    QTest::qWait(400);
    // 400 ms outlast the delay of 300 ms, so a late answer would have changed the counts by now.
    EXPECT_EQ(ratings.GetPeriods()[4].counts, expected[4].counts);
}

TEST_F(RatingServiceTest, ARequestAskedAgainSinceIsNotFetched)
{
    service.SetDelay(std::chrono::milliseconds(200));
    auto& unit = page.Open<CCutRightInfo>(*GetStockRecord(M::kPufa), &page);
    CDrawInstitutionRating& ratings = *unit.GetRatings();
    ASSERT_TRUE(WaitFor([&] { return service.RequestCount() == 1; }));
    // While the first fetch runs the stock changes twice: the middle request is dropped before its fetch.
    unit.OnStockChanged(*GetStockRecord(M::kVanke));
    unit.OnStockChanged(*GetStockRecord(M::kPufa));
    ASSERT_TRUE(WaitFor([&] { return !ratings.IsFetching(); }));
    // Three requests were made but two fetched: the first and the last, both for 600000.
    EXPECT_EQ(service.RequestCount(), 2);
    EXPECT_EQ(ratings.GetPeriods()[4].counts, Expected("600000")[4].counts);
}

TEST_F(RatingServiceTest, ClosingThePageDuringAFetchIsCalm)
{
    service.SetDelay(std::chrono::milliseconds(200));
    page.Open<CCutRightInfo>(*GetStockRecord(M::kPufa), &page);
    ASSERT_TRUE(WaitFor([&] { return service.RequestCount() == 1; }));
    page.ReleasePanels();
    QTest::qWait(400); // the answer comes to nobody
}

} // namespace
} // namespace kav
