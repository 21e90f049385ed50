/*
 * Gives the account service request texts made of Key=Value lines and compares what it answers, by
 * single values or as whole strings. One service object lives through the test: what is added at
 * the top is what the 20110 requests list further down. State that would change the answers of the
 * table is set only after the table has run.
 */
#include "login/login_protocol.h"
#include "tests/support/printers.h"
#include "tools/quotesim/account_service.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(AccountService, AnswersEachRequestWithItsAction)
{
    AccountService service;
    service.AddAdvert(4, "http://a/p|1.png", "http://a/l");
    service.AddAdvert(9, "http://a/q.png", "http://a/m");
    service.AddInformation(2, "标题", "", "第一行\r\n第二行");
    struct Case {
        const char* request;
        std::vector<std::pair<const char*, const char*>> values;
    };
    const Case cases[] = {
        {"Action=acct_login\r\nUserName=alice\r\nPassWord=pw\r\n",
         {{"Action", "acct_login"}, {"ErrorNo", "0"}, {"password", "pw"}, {"products", "L1,L2"}, {"Volume", "5000"}}},
        {"Action=acct_login\r\nUserName=Refused\r\nPassWord=pw\r\n", {{"ErrorNo", "-6"}, {"password", ""}}},
        {"Action=acct_keepalive\r\nUserName=alice\r\n", {{"Action", "acct_keepalive"}, {"ErrorNo", "0"}}},
        {"Action=acct_logout\r\nUserName=alice\r\n", {{"Action", "acct_logout"}, {"ErrorNo", "0"}}},
        {"Action=80\r\nReqNO=12\r\nMobileCode=alice\r\n",
         {{"Action", "analyst_news"}, {"ReqNO", "12"}, {"ErrorNO", "-80"}}},
        {"Action=nothing\r\n", {{"ErrorNo", "-1"}}},
    };
    for (const Case& test : cases) {
        const QString answer = service.AnswerTo(test.request);
        for (const auto& [key, value] : test.values)
            EXPECT_EQ(AnswerValue(answer, key), value) << test.request << key;
    }

    // Only what is newer than the ids of the request, with "|" and line breaks escaped.
    EXPECT_EQ(service.AnswerTo("Action=20110\r\nLevel=x\r\nVolume=0\r\nErrorNo=0\r\n"),
              "Action=20110\r\n<Grid0>4|http://a/p\x01"
              "1.png|http://a/l\r\n9|http://a/q.png|http://a/m</Grid0><Grid1>2|标题||第一行\x03第二行</Grid1>");
    // Both ids are exclusive bounds: Volume=4 leaves out advert 4 and keeps 9, and ErrorNo=2
    // leaves out information 2. A grid with nothing new keeps its tags.
    EXPECT_EQ(service.AnswerTo("Action=20110\r\nVolume=4\r\nErrorNo=2\r\n"),
              "Action=20110\r\n<Grid0>9|http://a/q.png|http://a/m</Grid0><Grid1></Grid1>");

    // Comes after the table because its keep-alive expects ErrorNo 0, and its Action=80 expects
    // -80 while no news are set.
    service.SetLoggedInElsewhere(true);
    service.SetAnalystsNews({"观点一", "观点二"});
    EXPECT_EQ(AnswerValue(service.AnswerTo("Action=acct_keepalive\r\n"), "ErrorNo"), "-600500");
    EXPECT_TRUE(
        service.AnswerTo("Action=80\r\nReqNO=3\r\n").endsWith("ErrorNO=0\r\nErrorMessage=\r\n观点一\r\n观点二"));
}

} // namespace
} // namespace kav
