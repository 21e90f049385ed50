/*
 * Checks the small services around the dispatcher: manager mode, the two account texts with their
 * expiry prompt, and the server shown for a connection. Answers are fed in as raw packets through
 * OnAnswerData, and signal spies count what comes out. The flag and the account texts are global,
 * so a test sets them itself before it relies on them.
 */
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/frame_services.h"
#include "comm/records/packet_body.h"
#include "tests/support/temp_home.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(FrameServices, TheManagerModeNeedsTheFlagOrTheMarker)
{
    SetHiddenModeFlag(false);
    EXPECT_FALSE(IsManagerMode());
    EXPECT_FALSE(IsManagerMode(QByteArrayView("QANTRO", 6))) << "the marker is the word and its zero";
    EXPECT_TRUE(IsManagerMode(QByteArrayView("QANTRO", 7)));
    SetHiddenModeFlag(true);
    EXPECT_TRUE(IsManagerMode());
    // The flag outlives the test, so it is put back for those that run later.
    SetHiddenModeFlag(false);
}

TEST(FrameServices, TheAccountAnswerGivesTheTextsAndWarnsOfItsEnd)
{
    TempHome home;
    CCommDataManager manager;
    AnswerDispatcher dispatcher(manager);
    QSignalSpy prompts(&dispatcher, &AnswerDispatcher::PromptReceived);
    QSignalSpy changed(&dispatcher, &AnswerDispatcher::AccountTextsChanged);
    const auto receive = [&](int daysLeft) {
        ByteWriter out = BeginPacket({.type = RequestType::Account});
        // Behind the 16 bytes of head stand two texts of fixed width, 32 and 20 bytes, and then
        // the days left.
        out.PadTo(16).Text(u"模拟账户,演示行情", 32).Text(u"张三", 20).I32(daysLeft);
        dispatcher.OnAnswerData(out.Data(), ConnectionKind::Quote);
    };
    receive(31);
    EXPECT_EQ(GetAccountTexts().first, "模拟账户");
    EXPECT_EQ(GetAccountTexts().second, "演示行情");
    EXPECT_EQ(changed.size(), 1);
    SetAccountTexts("一,二,三");
    EXPECT_EQ(GetAccountTexts().second, "二") << "the second field alone";
    SetAccountTexts("一");
    EXPECT_EQ(GetAccountTexts().second, "");
    EXPECT_TRUE(prompts.isEmpty());
    // The prompt starts at 30 days: 31 stayed silent, 30 prompts once, and 0 below adds no second
    // prompt.
    receive(30);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0][0].toString(), "张三您好,您的帐户还有 30 天将要到期，请关注，谢谢！");
    receive(0);
    EXPECT_EQ(prompts.size(), 1);

    // Only the last step's connection counts: with two markets switched on, that of the futures.
    SiteConfig site = CServerSiteList::ReadSiteInfo();
    site.marketSwitches[1] = true;
    CServerSiteList::WriteSiteCommonInfo(site);
    receive(30);
    // Three signals so far, for 31, 30 and 0 days; the quote answer just received added none.
    EXPECT_EQ(changed.size(), 3);
    // A bare head without texts is enough to raise the signal, as long as it comes over the
    // connection that counts.
    dispatcher.OnAnswerData(BeginPacket({.type = RequestType::Account}).Take(), ConnectionKind::Futures);
    EXPECT_EQ(changed.size(), 4);
}

TEST(FrameServices, TheServerOfAConnection)
{
    TempHome home;
    CServerSiteList::WriteServerEntry({"行情一", "quotes.example", 7709});
    CServerSiteList::SaveServer("行情一", ConnectionKind::Quote);
    CCommDataManager manager;
    EXPECT_EQ(GetServerSiteName(manager), "");
    EXPECT_EQ(GetConnectionCount(manager), 0);
    manager.CreateConnections();
    EXPECT_EQ(GetServerSiteName(manager), "行情一");
    EXPECT_EQ(GetServerAddress(manager), "quotes.example");
    // A server was saved for the quote connection alone.
    EXPECT_EQ(GetServerAddress(manager, ConnectionKind::Futures), "");
    EXPECT_EQ(GetConnectionCount(manager), 0) << "six connections are made, none of them is up";
}

} // namespace
} // namespace kav
