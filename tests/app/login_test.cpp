#include "app/startup/login_library.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/module.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

void WriteLogin(const QString& server)
{
    const IniFile file(GetSettingFile("Kavfrom.ini"));
    file.Set("system", "ip", EncodeProfileBinary(ToGbk(server)));
    file.Set("system", "username", EncodeProfileBinary(ToGbk(u"张三")));
    file.Set("system", "product", "1");
}

TEST(LoginLibrary, SpeaksToTheLibraryOnlyWhileALoginLasts)
{
    const TempHome home;
    WriteLogin("127.0.0.1");
    LoginLibrary library;
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_TRUE(LoginAccount::Read().server.isEmpty()); // the server of an earlier run is forgotten
    EXPECT_EQ(LoginAccount::Read().user, "张三");
    EXPECT_FALSE(library.ReportPresence());
    EXPECT_FALSE(library.RequestInfo());
    EXPECT_FALSE(library.LogOut());

    int successes = 0;
    library.SetLoginSucceeded([&] { ++successes; });
    const Result<Module> velmir = Module::Load("Velmir");
    ASSERT_TRUE(velmir);
    auto* loginSucc = velmir->Find<int()>("LoginSucc");
    ASSERT_TRUE(loginSucc);
    loginSucc();
    EXPECT_EQ(successes, 1);

    // As the library leaves a login.
    WriteLogin("127.0.0.1");
    EXPECT_EQ(LoginAccount::Read().server, "127.0.0.1");
    EXPECT_TRUE(library.ReportPresence());
    EXPECT_TRUE(library.LogOut());
    EXPECT_TRUE(LoginAccount::Read().server.isEmpty());
    EXPECT_TRUE(IniFile(GetSettingFile("Kavfrom.ini")).String("system", "product").isEmpty());
}

TEST(LoginLibrary, AsksForInformationAtMostEveryMinute)
{
    const TempHome home;
    EXPECT_EQ(InfoRequestInterval(), 300);
    for (const auto& [stored, seconds] : {std::pair{"0", 60}, {"59", 60}, {"-5", 60}, {"600", 600}}) {
        IniFile(GetSettingFile("PopupInfo/config.ini")).Set("config", "getinfo_interval", stored);
        EXPECT_EQ(InfoRequestInterval(), seconds) << stored;
    }
}

} // namespace
} // namespace kav
