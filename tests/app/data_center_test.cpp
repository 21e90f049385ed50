#include "app/pages/data_center.h"
#include "foundation/settings/app_profile.h"
#include "infoview/web/web_links.h"
#include "tests/support/temp_home.h"
#include "uikit/text/colour_text.h"
#include "views/config/page_config.h"
#include "views/page_frame.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(DataCenter, LaysItsButtonsOutInRowsOfEight)
{
    const TempHome home;
    CViewDataCenter page;
    page.resize(1000, 600);
    page.RelayoutAll();
    ASSERT_EQ(page.Buttons().size(), 8U);
    EXPECT_EQ(CViewDataCenter::ButtonGap(1000), 48);
    EXPECT_EQ(page.Buttons()[1]->geometry(), QRect(166, 38, 70, 25));
    EXPECT_EQ(page.Buttons()[0]->text(), "新股中心");
    EXPECT_EQ(page.Buttons()[7]->text(), "研究报告");
    // Too narrow for eight: the gaps stay 5 pixels.
    EXPECT_EQ(CViewDataCenter::ButtonGap(400), 5);
    EXPECT_EQ(page.AddLinkButton(255, "x", "y"), 0);
    EXPECT_EQ(page.AddLinkButton(337, "x", "y"), 0);
    // The record lists the links bucket by bucket of their map (id >> 4, 17 buckets), the newest first.
    EXPECT_EQ(page.StoredLinkOrder(), (std::vector<quint16>{263, 262, 261, 260, 259, 258, 257, 256}));
    ASSERT_EQ(page.AddLinkButton(272, "x", "y"), 1);
    EXPECT_EQ(page.StoredLinkOrder().front(), 272) << "bucket 0 comes first";
}

TEST(DataCenter, AddressesNeedTheirHostAndCarryTheAccessOfTheSettings)
{
    const TempHome home;
    for (const auto& [caption, address] : DataCenterLinks())
        EXPECT_TRUE(address.isEmpty()) << caption.toStdString();
    EXPECT_TRUE(CViewDataCenter().GetLink(256).isEmpty());

    ASSERT_TRUE(WriteProfileString("网站地址", GetWebHostKey(WebHost::Research1), "http://127.0.0.1:1"));
    ASSERT_TRUE(WriteProfileString("网站地址", GetWebHostKey(WebHost::Research2), "http://127.0.0.1:2"));
    const auto links = DataCenterLinks();
    EXPECT_EQ(
        links[0].second,
        "http://127.0.0.1:1/rsch/CacheHTML/NewIssues/Calendar.html?user=PYRAKAV&auth=LW7HK2MS9PZ4TN8VRA&type=VIP");
    EXPECT_EQ(links[3].second,
              "http://127.0.0.1:2/rsch/cachehtml/Macro/Economic/cpi_1.html?user=KAV&auth=YT6045EKQ2MX9WJC3N&type=VIP");
    EXPECT_TRUE(links[7].second.contains("Search.html?code=600000&user=PYRAKAV&"));
    ASSERT_TRUE(WriteProfileString("数据中心", "访问名", "a&b c"));
    EXPECT_TRUE(DataCenterLinks()[0].second.contains("?user=a%26b%20c&auth="));
}

/// A frame that only counts the pages asked of it.
class CountingFrame : public PageFrame {
public:
    int GetFrameViewId() const override { return 0; }
    const CPageEntry& GetPageEntry() const override { return m_entry; }
    CViewCutPage* GetCurrentCutPage() const override { return nullptr; }
    bool IsActiveFrame() const override { return true; }
    void ActivateFrame() override {}
    PageFrame* GetViewById(int viewId, bool) override
    {
        asked.push_back(viewId);
        return nullptr;
    }

    std::vector<int> asked;

private:
    CPageEntry m_entry;
};

class QuietDataCenter : public CViewDataCenter {
public:
    void ShowMessage(const QString& text) override { messages << text; }
    QStringList messages;
};

TEST(DataCenter, AButtonWithoutAnAddressDoesNothing)
{
    const TempHome home;
    CountingFrame frame;
    QuietDataCenter page;
    page.SetMainHost(&frame);
    // No research host is set: every address is empty.
    for (const int id : {256, 263, 300}) {
        EXPECT_FALSE(page.OnLinkButton(id)) << id;
        EXPECT_TRUE(frame.asked.empty()) << id;
        EXPECT_TRUE(page.messages.isEmpty()) << id;
    }
    // With an address the browser page is looked for.
    ASSERT_TRUE(page.AddLinkButton(300, "x", "http://127.0.0.1:1/page.html"));
    page.OnLinkButton(300);
    EXPECT_EQ(frame.asked, std::vector<int>{ViewId::Browser});
}

} // namespace
} // namespace kav
