#include "column/info/page_tabs.h"
#include "tests/column/column_fixture.h"

#include <QTest>

namespace kav {
namespace {

/// The tab "互动" with a plain window that notes which page it was told to show.
class PageTabsTest : public ColumnTest {
protected:
    PageTabsTest()
    {
        SetTabWindowFactory(RightTab::Interactive,
                            {.create = [](QWidget* parent) { return new QWidget(parent); },
                             .follow = [](QWidget*, const StockRecord&) {},
                             .showPage = [this](QWidget*, int index) { pages.push_back(index); }});
    }
    ~PageTabsTest() override { SetTabWindowFactory(RightTab::Interactive, {}); }

    std::vector<int> pages;
};

TEST_F(PageTabsTest, TheStripStartsOnTheRankingAndAClickShowsTheCaptionsPage)
{
    Bottom().SetActiveTab(RightTab::Interactive);
    auto* strip = dynamic_cast<CDrawRPageTabs*>(Bottom().GetTabPanel());
    ASSERT_TRUE(strip && strip->Window());
    EXPECT_EQ(pages, std::vector{1});
    EXPECT_EQ(strip->GetItemCaption(0), "我的首页");
    EXPECT_EQ(strip->GetItemCaption(1), "高手排名");
    EXPECT_EQ(strip->GetItemCaption(2), "");

    // The window lies below the bar, which the strip paints over the rest of its rectangle.
    const Rect& rect = strip->GetRect();
    ASSERT_FALSE(rect.IsEmpty());
    EXPECT_EQ(strip->Window()->geometry().top(), rect.top + strip->BarHeight() + 2);
    EXPECT_EQ(strip->Window()->geometry().bottom() + 1, rect.bottom);
    EXPECT_TRUE(strip->Window()->isVisible());

    page.repaint();
    ProcessEvents();
    const Rect home = strip->GetItems()[0].rect;
    ASSERT_FALSE(home.IsEmpty());
    QTest::mouseClick(&page, Qt::LeftButton, {}, home.Center());
    EXPECT_EQ(strip->GetCurrentIndex(), 0);
    // The current caption asks again; an index beyond the captions does nothing.
    QTest::mouseClick(&page, Qt::LeftButton, {}, home.Center());
    strip->SelectIndex(2);
    EXPECT_EQ(pages, (std::vector{1, 0, 0}));
    EXPECT_EQ(strip->GetCurrentIndex(), 0);
}

} // namespace
} // namespace kav
