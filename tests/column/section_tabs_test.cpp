#include "column/info/section_tabs.h"
#include "drawbase/view/request_cycle.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

/// A page that records what its header hands it.
struct Page : CQXDrawObj {
    Page() : CQXDrawObj(Rect{}) {}
    bool MoveRect(const Rect& rect, CQXView*) override
    {
        m_rect = rect;
        return true;
    }
    void MakeDataRequest(RequestCycle& cycle) override { cycle.packets.push_back(QByteArray(1, char(mark))); }
    int HitTestHandle(QPoint, CQXView*, HitMode) override { return 7; }
    void SetStockInfo(const StockRecord&) override { ++stocks; }
    int mark = 0;
    int stocks = 0;
};

using SectionTabsTest = ColumnTest;

TEST_F(SectionTabsTest, TheHeaderKeepsTheBarAndGivesTheCurrentPageTheRest)
{
    Page first, second;
    first.mark = 1;
    second.mark = 2;
    CDrawRSectionTabs header(&page);
    EXPECT_EQ(header.AddItem(1000, "成交统计", &first), 0);
    EXPECT_EQ(header.AddItem(1001, "机构评级", &second), 1);
    EXPECT_EQ(header.GetCurrentPanel(), &first);

    // Before any layout or paint no caption has a place, so a click selects nothing.
    EXPECT_FALSE(header.OnLButtonDown({.pos = {5, 5}}, &page));
    EXPECT_EQ(header.GetCurrentIndex(), 0);

    const int h = header.CaptionBarHeight();
    header.MoveRect({0, 100, 200, 400}, &page);
    EXPECT_EQ(header.GetRect(), (Rect{0, 100, 200, 100 + h}));
    EXPECT_EQ(first.GetRect(), (Rect{0, 100 + h, 200, 400}));
    // Until the next paint the current caption covers the page: a click there is the current caption's.
    EXPECT_EQ(header.GetItems()[0].rect, first.GetRect());
    EXPECT_TRUE(header.OnLButtonDown({.pos = {50, 300}}, &page));
    EXPECT_EQ(header.GetCurrentIndex(), 0);

    // An area lower than the bar: the bar keeps its height and the page's area is what is left, however little.
    header.MoveRect({0, 100, 200, 105}, &page);
    EXPECT_EQ(header.GetRect(), (Rect{0, 100, 200, 100 + h}));
    EXPECT_EQ(first.GetRect(), (Rect{0, 100 + h, 200, 105}));
    header.MoveRect({0, 100, 200, 400}, &page);

    EXPECT_EQ(header.SelectItem(1), 0);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    EXPECT_EQ(second.GetRect(), (Rect{0, 100 + h, 200, 400}));
    EXPECT_EQ(header.SelectItem(2), -1);
    EXPECT_EQ(header.GetItemId(2), -1);
    EXPECT_EQ(header.GetItemCaption(1), "机构评级");
}

TEST_F(SectionTabsTest, RequestsHitsAndStocksGoToTheCurrentPage)
{
    Page first;
    first.mark = 1;
    CDrawRSectionTabs header(&page);
    header.AddItem(1000, "成交统计", &first);
    const std::pair<int, qsizetype> cases[] = {{0, 1}, {1000, 1}, {1001, 0}, {-1, 1}};
    for (const auto& [pageId, packets] : cases) {
        RequestCycle cycle = RequestCycle::Continue();
        header.MakeDataRequest(cycle, pageId);
        EXPECT_EQ(cycle.packets.size(), packets) << pageId;
    }

    EXPECT_EQ(header.HitTestHandle({1, 1}, &page, HitMode::Press), 7);
    first.Show(false);
    EXPECT_EQ(header.HitTestHandle({1, 1}, &page, HitMode::Press), 0);

    EXPECT_TRUE(header.ChangeStock(*GetStockRecord(M::kBeer)));
    EXPECT_EQ(first.stocks, 1);
}

} // namespace
} // namespace kav
