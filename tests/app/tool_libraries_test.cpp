/*
 * Puts plain functions in the place of the download, trading and chat libraries and checks what
 * the wrapper classes pass to them and how they fail. Exports turns a map of names and function
 * pointers into the lookup that Bind takes, so a test leaves a function out by erasing its name.
 * Most of the fakes write a line to the shared g_calls, and the tests compare that list with the
 * calls they expect, in order. A last test covers the translation of proxy settings into the chat
 * library's kind number.
 */
#include "app/libraries/tool_libraries.h"
#include "tests/support/temp_home.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace kav {

namespace {

/// What the fake libraries were asked, in order.
QStringList g_calls;

void RegisterDialog()
{
    g_calls << "register";
}

void AutoLogin(const char* user, const char* password, int kind, const char* address, const char* port,
               const char* proxyUser, const char* proxyPassword)
{
    // The int overload of arg fills the lowest place marker still left, so the order of the three
    // calls matters: two texts for %1 and %2, the kind for %3, then four texts.
    g_calls << QString("login %1/%2 %3 %4:%5 %6/%7")
                   .arg(user, password)
                   .arg(kind)
                   .arg(address, port, proxyUser, proxyPassword);
}

void FailingLogin(const char*, const char*, int, const char*, const char*, const char*, const char*)
{
    throw std::runtime_error("inside the chat library");
}

void Unregister()
{
    g_calls << "unregister";
}

void ChannelRoom(int room)
{
    g_calls << QString("room %1").arg(room);
}

int Operator(const DownloadRequest* request)
{
    // Returns a number that depends on the request, without recording a call: with an empty
    // g_calls and listFlag 0 it gives 0 + 1 + 0 = 1, with listFlag 1 it gives 2.
    return request->operation == DownloadLibraryOperation::RegisterSite ? int(g_calls.size()) + 1 + request->listFlag
                                                                        : 0;
}

QWidget* CreateWindow(QWidget* parent, int value)
{
    g_calls << QString("window %1").arg(value);
    // Handing back the parent lets a test recognise the result by its address.
    return parent;
}

ExportLookup Exports(std::map<std::string, void*> exports)
{
    // The lambda holds its own copy of the map, so the lookup stays valid after the argument is
    // gone. An unlisted name gives null, as for a function that a library does not export.
    return [exports](const char* name) {
        const auto found = exports.find(name);
        return found == exports.end() ? nullptr : found->second;
    };
}

std::map<std::string, void*> ChatExports()
{
    // The names are matched letter by letter, unusual spellings included; the tests erase entries
    // by these same keys.
    return {{"QwRegisterDialog", reinterpret_cast<void*>(RegisterDialog)},
            {"QwAutoLoggin", reinterpret_cast<void*>(AutoLogin)},
            {"QwUnRegister", reinterpret_cast<void*>(Unregister)},
            {"QwChannalRoom", reinterpret_cast<void*>(ChannelRoom)}};
}

class ToolLibraries : public testing::Test {
protected:
    // The record is a global that outlives a test, so it is emptied before each one of this
    // fixture.
    void SetUp() override { g_calls.clear(); }

    TempHome home; // no saved account, no proxy
};

TEST_F(ToolLibraries, MissingLibrariesDoNothing)
{
    DownloadRequest request{.operation = DownloadLibraryOperation::RegisterSite};
    CDownloadDll download;
    EXPECT_EQ(download.OperatorA(&request), 0) << "before it is loaded";

    CTradeWindowDll trading;
    EXPECT_FALSE(trading.LoadDll());
    QWidget parent;
    EXPECT_EQ(trading.CreateJyWindow(&parent), nullptr);

    CChatDll chat;
    EXPECT_FALSE(chat.Load());
    EXPECT_EQ(chat.Message(), "装载失败,文件qxwin.dll不存在或者已损坏!   ");
    EXPECT_FALSE(chat.Start());
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(ToolLibraries, BoundLibrariesGetWhatTheCallerPasses)
{
    DownloadRequest request{.operation = DownloadLibraryOperation::RegisterSite};
    CDownloadDll download;
    download.Bind(Exports({{"OperatorA", reinterpret_cast<void*>(Operator)}}));
    EXPECT_EQ(download.OperatorA(&request), 1);
    request.listFlag = 1;
    EXPECT_EQ(download.OperatorA(&request), 2) << "the request reaches the library as it is";

    QWidget parent;
    CTradeWindowDll trading;
    trading.Bind(Exports({{"CreateJyWindow", reinterpret_cast<void*>(CreateWindow)}}));
    EXPECT_EQ(trading.CreateJyWindow(&parent), &parent);
    EXPECT_EQ(trading.CreateJyWindow(&parent), &parent);
    EXPECT_EQ(trading.Window(), &parent);
    // Two calls of CreateJyWindow leave one entry: the second gets the window made by the first,
    // without asking the library again.
    EXPECT_EQ(g_calls, QStringList{"window 0"});
}

TEST_F(ToolLibraries, TheChatLibraryRegistersOrLogsInAndSignsOff)
{
    {
        CChatDll chat;
        ASSERT_TRUE(chat.Bind(Exports(ChatExports())));
        EXPECT_TRUE(chat.Load());
        EXPECT_TRUE(chat.Start());
    }
    // No Unload is called in the block above, so the sign-off comes from the destructor.
    EXPECT_EQ(g_calls, (QStringList{"register", "room 1", "unregister"}));

    // Without a registration dialog the library logs in even with no saved account.
    g_calls.clear();
    auto exports = ChatExports();
    exports.erase("QwRegisterDialog");
    // Bind still succeeds without these two functions, whereas a missing QwUnRegister makes it
    // fail in the next test.
    exports.erase("QwChannalRoom");
    CChatDll chat;
    ASSERT_TRUE(chat.Bind(Exports(exports)));
    EXPECT_TRUE(chat.Start());
    chat.Unload();
    // A second Unload must not sign off again; the list below holds one "unregister".
    chat.Unload();
    EXPECT_EQ(g_calls, (QStringList{"login / 0 :0 /", "unregister"}));
}

TEST_F(ToolLibraries, AChatLibraryThatFailsIsLetGoWithTheReason)
{
    auto exports = ChatExports();
    exports.erase("QwUnRegister");
    CChatDll mismatched;
    EXPECT_FALSE(mismatched.Bind(Exports(exports)));
    EXPECT_EQ(mismatched.Message(), "加载接口函数失败,可能使用了不匹配版本的qxwin.dll文件!   ");
    EXPECT_FALSE(mismatched.Start());

    exports = ChatExports();
    // With the dialog gone, Start takes the login path, which is where the fake throws.
    exports.erase("QwRegisterDialog");
    exports["QwAutoLoggin"] = reinterpret_cast<void*>(FailingLogin);
    {
        CChatDll failing;
        ASSERT_TRUE(failing.Bind(Exports(exports)));
        EXPECT_FALSE(failing.Start());
        EXPECT_EQ(failing.Message(), "运行聊天精灵时出现无法预知的错误,请检查文件qxwin.dll的完整性!   ");
        // The exception does not leave Start. It turns into false and a message, and a later Start
        // fails as well.
        EXPECT_FALSE(failing.Start());
    }
    EXPECT_TRUE(g_calls.isEmpty()) << "a library let go is not signed off";
}

TEST(ChatProxy, KindsFollowTheChatLibrarysNumbers)
{
    const std::pair<std::optional<ProxySettings>, int> cases[] = {
        {std::nullopt, 0},
        {ProxySettings{.host = "p", .type = int(ProxyKind::Socket)}, 1},
        {ProxySettings{.host = "p", .type = int(ProxyKind::Http)}, 3},
        {ProxySettings{.host = "p", .type = 2}, 2},
    };
    for (const auto& [proxy, kind] : cases)
        EXPECT_EQ(ChatProxyKind(proxy), kind) << (proxy ? proxy->type : -1);
}

} // namespace
} // namespace kav
