#include "installer/self_install.h"
#include "platform/files.h"
#include "tests/support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sodium.h>

namespace kav {
namespace {

TEST(SelfInstall, ProgramsAndModulesGoWhereTheyRun)
{
    const TempHome home;
    const QString programs = home.Path("bin/");
    EXPECT_EQ(InstalledProgramPath(programs, "kav.exe"), programs + "kav");
    EXPECT_EQ(InstalledProgramPath(programs, "Compile.dll"), programs + "libCompile.so");
    ASSERT_TRUE(SaveFile(home.Path("lib/libVelmir.so"), "old"));
    EXPECT_EQ(InstalledProgramPath(programs, "Velmir.dll"), home.Path("lib/libVelmir.so"));
    EXPECT_EQ(InstalledProgramPath(programs, "a.ini"), "");
    EXPECT_EQ(InstalledProgramPath(programs, "../kav.exe"), "");
}

TEST(SelfInstall, OnlySignedFilesReplaceTheirProgramAndKeepItsPermissions)
{
    ASSERT_GE(sodium_init(), 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    const auto sign = [&](const QByteArray& content) {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.data()), quint64(content.size()),
                             secretKey);
        return signature;
    };

    const TempHome home;
    const SelfInstallFolders folders{
        .selfTemp = home.Path("SelfTemp/"),
        .programs = home.Path("bin/"),
        .publicKey = QByteArray(reinterpret_cast<const char*>(publicKey), crypto_sign_PUBLICKEYBYTES).toHex()};
    ASSERT_TRUE(SaveFile(home.Path("bin/kav"), "old program"));
    QFile::setPermissions(home.Path("bin/kav"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(SaveFile(home.Path("bin/libCompile.so"), "old module"));
    ASSERT_TRUE(SaveFile(folders.selfTemp + "kav.exe", "new program"));
    ASSERT_TRUE(SaveFile(folders.selfTemp + "kav.exe.sig", sign("new program")));
    ASSERT_TRUE(SaveFile(folders.selfTemp + "Compile.dll", "tampered"));
    ASSERT_TRUE(SaveFile(folders.selfTemp + "Compile.dll.sig", sign("new module")));
    ASSERT_TRUE(SaveFile(folders.selfTemp + "lastPage.pgn", "page"));

    const SelfInstallReport report = InstallSelfTempFiles(folders);
    EXPECT_EQ(report.installed, QStringList{"kav.exe"});
    EXPECT_EQ(report.refused, QStringList{"Compile.dll"});
    EXPECT_EQ(home.Read("bin/kav"), "new program");
    EXPECT_TRUE(QFile::permissions(home.Path("bin/kav")) & QFile::ExeOwner);
    EXPECT_EQ(home.Read("bin/libCompile.so"), "old module");
    EXPECT_FALSE(FileExists(folders.selfTemp + "Compile.dll"));
    EXPECT_TRUE(FileExists(folders.selfTemp + "lastPage.pgn"));
}

TEST(SelfInstall, AProcessThatIsGoneNeedsNoWait)
{
    EXPECT_TRUE(WaitForProcessEnd(0, 1));
    EXPECT_FALSE(WaitForProcessEnd(QCoreApplication::applicationPid(), 1));
}

} // namespace
} // namespace kav
