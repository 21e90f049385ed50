/*
 * Checks how an update is asked for, received, merged into the local settings and installed. The
 * first tests call the packet, merge and settings functions directly. The fixture's tests build
 * the prompt from the global update lists, so a test that changes those lists does it before it
 * makes the prompt. From there an answer is matched to its row by token and kept in the SelfTemp
 * folder, and the last one starts the install, which merges the ini files, runs the installer and
 * asks the program to exit. Two tests fetch from a sample server process instead of handing
 * answers to the prompt.
 */
#include "download/update/update_files.h"
#include "download/update/update_prompt.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sodium.h>

namespace kav {
namespace {

// Builds an answer as the server sends it: the type at 0, the owner's token at 4, the data's
// length at 276 and the data from 280. FileAnswer(9, "abc") therefore has 283 bytes.
QByteArray FileAnswer(quint32 owner, const QByteArray& data)
{
    ByteWriter out;
    out.U16(0x0401).Zeros(2).U32(owner).PadTo(276).U32(quint32(data.size())).Bytes(data);
    return out.Take();
}

TEST(UpdateFiles, RequestsGoInOneBatch)
{
    const QByteArray request = BuildFileRequest(9, "InfoTree.ini");
    ASSERT_EQ(request.size(), 288);
    EXPECT_EQ(ByteReader(request).At(0).U16(), 0x0401);
    EXPECT_EQ(ByteReader(request).At(4).U32(), 9u);
    EXPECT_EQ(ByteReader(request).At(16).U16(), 268);
    // Thirteen bytes are compared, the twelve of the name and the zero that must end it.
    EXPECT_EQ(ByteReader(request).At(32).Bytes(13), QByteArray("InfoTree.ini\0", 13));

    // The batch has an 18-byte head with the number of requests at 16, a two-byte length for each
    // request, and the requests themselves: 18 + 4 + 576 = 598 bytes here. With nothing to ask
    // for, not even a head is made.
    const QByteArray batch = PackBatchPacket({request, BuildFileRequest(10, "b.ini")});
    ASSERT_EQ(batch.size(), 18 + 4 + 2 * 288);
    EXPECT_EQ(ByteReader(batch).At(0).U16(), 0x8FFE);
    EXPECT_EQ(ByteReader(batch).At(3).U8(), 1);
    EXPECT_EQ(ByteReader(batch).At(16).U16(), 2);
    EXPECT_EQ(ByteReader(batch).At(18).U16(), 288);
    EXPECT_TRUE(PackBatchPacket({}).isEmpty());

    EXPECT_EQ(ParseFileAnswer(FileAnswer(9, "abc"))->data, "abc");
    // Only the length field is overwritten: it now claims 4 bytes where 3 follow, and the parser
    // must refuse the answer rather than read past its end.
    QByteArray tooLong = FileAnswer(9, "abc");
    tooLong.replace(276, 4, ByteWriter().U32(4).Data());
    EXPECT_FALSE(ParseFileAnswer(tooLong)) << "a length beyond what came";
}

// The result is 1 when the local file took the download and 0 when it was left alone. The steps
// share one local file, so each starts from what the step before it left there.
TEST(UpdateFiles, AnIniFileIsMergedKeepingWhatOnlyTheLocalFileHas)
{
    const TempHome home;
    const QString local = home.WriteText("Setting/a.ini", "[站点公共信息]\r\n当前版本号=1\r\n本地=留\r\n"
                                                          "[共同]\r\nk=old\r\nmine=1\r\n[本地段]\r\nx=1\r\n");
    const QString downloaded = home.WriteText("SelfTemp/a.ini", "[站点公共信息]\r\n当前版本号=2\r\n其他=不要\r\n"
                                                                "[共同]\r\nk=new\r\n[新段]\r\ny=2\r\n");
    EXPECT_EQ(MergeUpdateIniFile(local, downloaded), 1);
    const IniFile merged(local);
    EXPECT_EQ(merged.String("站点公共信息", "当前版本号"), "2");
    EXPECT_EQ(merged.String("站点公共信息", "本地"), "留");
    // The site section is stricter than the others: its version number is taken over, but a key
    // that only the download has is not added, while the whole of a new ordinary section is.
    EXPECT_FALSE(merged.Value("站点公共信息", "其他"));
    EXPECT_EQ(merged.String("共同", "k"), "new");
    EXPECT_EQ(merged.String("共同", "mine"), "1");
    EXPECT_EQ(merged.String("本地段", "x"), "1");
    EXPECT_EQ(merged.String("新段", "y"), "2");

    // A download that marks itself as the older version is refused as a whole, so k stays "new"
    // and does not become "gone".
    home.WriteText("SelfTemp/old.ini", "[站点公共信息]\r\n是否为旧的版本=1\r\n[共同]\r\nk=gone\r\n");
    EXPECT_EQ(MergeUpdateIniFile(local, home.Path("SelfTemp/old.ini")), 0);
    EXPECT_EQ(IniFile(local).String("共同", "k"), "new");

    // With the force flag the download replaces the local file instead of being merged, so the
    // sections from the steps above are gone from it, and a .Bak file stands beside it.
    home.WriteText("SelfTemp/forced.ini", "[站点公共信息]\r\n强制使用服务器配置=1\r\n[只有]\r\nz=1\r\n");
    EXPECT_EQ(MergeUpdateIniFile(local, home.Path("SelfTemp/forced.ini")), 1);
    EXPECT_EQ(home.ReadText("Setting/a.ini"), home.ReadText("SelfTemp/forced.ini"));
    EXPECT_TRUE(FileExists(local + ".Bak"));
    EXPECT_EQ(MergeUpdateIniFile(home.Path("Setting/new.ini"), home.Path("SelfTemp/forced.ini")), 1)
        << "no local file to keep";

    // An empty value still counts as a value: the key must be there and hold an empty string,
    // which differs from the empty optional of a key that is absent.
    home.WriteText("SelfTemp/empty.ini", "[站点公共信息]\r\n当前版本号=\r\n");
    EXPECT_EQ(MergeUpdateIniFile(local, home.Path("SelfTemp/empty.ini")), 1);
    EXPECT_EQ(IniFile(local).Value("站点公共信息", "当前版本号"), QString());
}

TEST(UpdateFiles, TheChoiceIsKeptInUpdateIni)
{
    const TempHome home;
    // The reader is made once, before the first save, so each query below has to see what was
    // written after it was made.
    const IniFile file(GetSettingFile("update.ini"));
    SaveUpdateChoice(UpdateChoice::Later);
    EXPECT_EQ(file.Int("更新设置", "下次更新提示时间"), -1);
    EXPECT_EQ(file.Int("更新设置", "是否更新"), 1);
    // Never must not touch the time, so the -1 that Later stored is still there. The order of
    // these calls matters: run first, this check would find no -1.
    SaveUpdateChoice(UpdateChoice::Never);
    EXPECT_EQ(file.Int("更新设置", "下次更新提示时间"), -1) << "choice 3 leaves the time";
    SaveUpdateChoice(UpdateChoice::NotThisWeek);
    // The time is kept as a date written as one number, year first, so a plain comparison tells
    // which of two dates is later.
    EXPECT_GT(file.Int("更新设置", "下次更新提示时间"), 20200101);
    EXPECT_TRUE(IsInstallerFile("kav.exe"));
    // The extension is compared without regard to case, and it starts at the first dot of the
    // name, not at the last.
    EXPECT_TRUE(IsInstallerFile("LASTPAGE.PGN"));
    EXPECT_FALSE(IsInstallerFile("a.b.dll")) << "its extension is b.dll";
}

// The public key decides whose signatures later updates are accepted with, so a download that
// could replace it would choose its own signer. The guard has to hold on both ways into the local
// file, the merge and the forced replacement, and the loop runs the same checks on each.
TEST(UpdateFiles, NoDownloadTakesTheSigningKeyOrTheLogInAndConnectionSettings)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "merged");
        TempHome home;
        const QString local =
            home.WriteText("Setting/Kavfrom.ini", "[URL]\r\nURL=http://site.local\r\nPublicKey=aa11\r\n"
                                                  "[system]\r\nip=10.0.0.1\r\nformver=1.0.0.0\r\n");
        // The flag is filled in as 0 or 1, which is the only difference between the two downloads.
        const QString downloaded = home.WriteText(
            "SelfTemp/Kavfrom.ini", QString("[站点公共信息]\r\n强制使用服务器配置=%1\r\n[URL]\r\nURL=http://evil\r\n"
                                            "PublicKey=bb22\r\n[system]\r\nip=6.6.6.6\r\nPort=1\r\n"
                                            "formver=2.0.0.0\r\n")
                                        .arg(forced ? 1 : 0));
        EXPECT_EQ(MergeUpdateIniFile(local, downloaded), 1);
        const IniFile merged(local);
        EXPECT_EQ(merged.String("URL", "PublicKey"), "aa11");
        EXPECT_EQ(merged.String("URL", "URL"), "http://site.local");
        EXPECT_EQ(merged.String("system", "ip"), "10.0.0.1");
        EXPECT_FALSE(merged.Value("system", "Port")) << "a guarded key that the user lacks stays absent";
        EXPECT_EQ(merged.String("system", "formver"), "2.0.0.0") << "the other keys merge as before";
    }
    TempHome home;
    const QString sites = home.WriteText("Setting/Communication.ini", "[a]\r\nk=1\r\n");
    // This file is guarded as a whole: the call returns 0 and no key changes, not even in an
    // ordinary section such as [a].
    EXPECT_EQ(MergeUpdateIniFile(sites, home.WriteText("SelfTemp/Communication.ini", "[a]\r\nk=2\r\n")), 0);
    EXPECT_EQ(IniFile(sites).String("a", "k"), "1");
    // Here a single section is guarded. Its empty Host is the user's own value and stays empty,
    // Access is not added, and the section [other] still comes in.
    const QString profile = home.WriteText("Setting/SollenStar.ini", "[CustomStockSync]\r\nHost=\r\n");
    EXPECT_EQ(MergeUpdateIniFile(profile, home.WriteText("SelfTemp/SollenStar.ini",
                                                         "[CustomStockSync]\r\nHost=evil\r\nAccess=k\r\n"
                                                         "[other]\r\nv=1\r\n")),
              1);
    EXPECT_EQ(IniFile(profile).String("CustomStockSync", "Host"), "");
    EXPECT_FALSE(IniFile(profile).Value("CustomStockSync", "Access"));
    EXPECT_EQ(IniFile(profile).String("other", "v"), "1");
}

// Gives each test fresh update lists, a script in the installer's place and a counter in place of
// the program's exit.
class UpdatePrompt : public testing::Test {
protected:
    void SetUp() override
    {
        // The lists are global, so they are set anew for each test. The name a.ini stands twice to
        // give two rows that need a request each, and b.ini has no versions, so its version cells
        // stay empty.
        GetProgramUpdateLists() = {.currentVersions = {{"a.ini", "本机：4.00.00.00"}},
                                   .newVersions = {{"a.ini", "4.00.00.01"}},
                                   .lowestVersions = {},
                                   .updateNames = {"a.ini", "a.ini", "b.ini"}};
        // The installer only notes that it ran.
        installer = home.WriteText("KavSetup.exe", "#!/bin/sh\necho \"$@\" > \"$KAV_HOME/installer-ran\"\n");
        // The script needs the execute permission to be started, and it finds the folder for its
        // note through KAV_HOME, which the child process inherits.
        QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KAV_HOME", home.Path().toUtf8());
    }
    void TearDown() override { qunsetenv("KAV_HOME"); }

    TempHome home;
    QString installer;
    int exits = 0;
    // Declared last, so it is destroyed first, while the counter that its lambda writes to still
    // exists.
    ScopedHook<ProgramExitRequest> exit{SetProgramExitRequest, [this] { ++exits; }};
};

TEST_F(UpdatePrompt, ListsTheFilesAndTakesEachAnswerByItsToken)
{
    DialogSlot<CDlgAutoUpdatePrompt> slot;
    CDlgAutoUpdatePrompt* prompt = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists()));
    ASSERT_EQ(prompt->List()->topLevelItemCount(), 3);
    // The local version is shown without the "本机：" that stands before it in the list.
    EXPECT_EQ(prompt->List()->topLevelItem(0)->text(2), "4.00.00.00");
    EXPECT_EQ(prompt->List()->topLevelItem(0)->text(3), "4.00.00.01");
    EXPECT_EQ(prompt->List()->topLevelItem(2)->text(2), "");
    prompt->SendRequests();
    const quint32 first = prompt->PendingToken("a.ini");
    ASSERT_NE(first, 0u);

    // Three answers that must change nothing: an unknown token, a file without data and the token
    // 0. Only the fourth is taken, so the list goes from 3 rows to 2; had an earlier one been
    // accepted, the count would be lower.
    prompt->StoreDownloadedFile(FileAnswer(first + 1000, "x"));
    prompt->StoreDownloadedFile(FileAnswer(first, ""));
    prompt->StoreDownloadedFile(FileAnswer(0, "x"));
    prompt->StoreDownloadedFile(FileAnswer(first, ToGbk(u"[共同]\r\nk=1\r\n")));
    EXPECT_EQ(prompt->List()->topLevelItemCount(), 2);
    const quint32 second = prompt->PendingToken("a.ini");
    EXPECT_NE(second, first) << "the second row of the name is asked for on its own";
    // Both rows write the same file, and the later one wins: k ends up as 2. No exit may be asked
    // for yet, because b.ini is still pending.
    prompt->StoreDownloadedFile(FileAnswer(second, ToGbk(u"[共同]\r\nk=2\r\n")));
    EXPECT_EQ(exits, 0);
    prompt->StoreDownloadedFile(FileAnswer(prompt->PendingToken("b.ini"), "[b]\r\nv=1\r\n"));
    ProcessEvents();
    EXPECT_EQ(IniFile(GetSettingFile("a.ini")).String("共同", "k"), "2");
    EXPECT_EQ(IniFile(GetSettingFile("b.ini")).String("b", "v"), "1");
    // The temporary copy is gone once its contents have been merged.
    EXPECT_FALSE(FileExists(GetDataPath(DataPathKind::SelfTemp) + "a.ini"));
    // The installer is a process of its own, so its note and the exit request are waited for
    // rather than checked at once.
    EXPECT_TRUE(WaitFor([&] { return FileExists(home.Path("installer-ran")); }));
    EXPECT_TRUE(home.ReadText("installer-ran").startsWith("/"));
    EXPECT_TRUE(WaitFor([&] { return exits == 1; })) << "the program closes once the installer runs";
}

TEST_F(UpdatePrompt, AnUnsignedProgramInstallsNothingAndAFileThatCannotBeSavedIsLeftOut)
{
    GetProgramUpdateLists().updateNames = {"kav.exe", "kav.exe.sig"};
    DialogSlot<CDlgAutoUpdatePrompt> slot;
    CDlgAutoUpdatePrompt* prompt = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists()));
    prompt->SendRequests();
    prompt->StoreDownloadedFile(FileAnswer(prompt->PendingToken("kav.exe"), "not signed"));
    // A signature of the right length, 64 bytes, that does not belong to the data. The program
    // must then be removed from the temporary folder, and neither the installer nor the exit may
    // follow.
    prompt->StoreDownloadedFile(FileAnswer(prompt->PendingToken("kav.exe.sig"), QByteArray(64, 'x')));
    ProcessEvents();
    EXPECT_TRUE(prompt->StatusText().contains("升级文件校验失败")) << prompt->StatusText().toStdString();
    EXPECT_FALSE(FileExists(GetDataPath(DataPathKind::SelfTemp) + "kav.exe"));
    EXPECT_FALSE(FileExists(home.Path("installer-ran")));
    EXPECT_EQ(exits, 0);

    // A file that cannot be kept is named and left out. When it is the last to come, nothing is installed; when
    // others come after it, they are installed without it.
    ASSERT_TRUE(MakeFolder(GetDataPath(DataPathKind::SelfTemp) + "c.ini"));
    // A folder now holds the name c.ini in SelfTemp, so a file of that name cannot be written
    // there. As c.ini comes last, d.ini stays out of the settings too, although it was stored
    // without trouble.
    GetProgramUpdateLists().updateNames = {"d.ini", "c.ini"};
    CDlgAutoUpdatePrompt* second = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists()));
    second->SendRequests();
    second->StoreDownloadedFile(FileAnswer(second->PendingToken("d.ini"), "[d]\r\nv=1\r\n"));
    second->StoreDownloadedFile(FileAnswer(second->PendingToken("c.ini"), "[c]\r\nv=1\r\n"));
    ProcessEvents();
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("升级文件不能够保存"));
    EXPECT_FALSE(IniFile(GetSettingFile("d.ini")).Value("d", "v"));
    EXPECT_EQ(exits, 0);

    // The same failure in the other order: e.ini comes last and starts the install. The exit
    // counter still stood at 0 after the first two prompts, so the 1 below belongs to this one.
    GetProgramUpdateLists().updateNames = {"c.ini", "e.ini"};
    CDlgAutoUpdatePrompt* third = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists()));
    third->SendRequests();
    third->StoreDownloadedFile(FileAnswer(third->PendingToken("c.ini"), "[c]\r\nv=1\r\n"));
    third->StoreDownloadedFile(FileAnswer(third->PendingToken("e.ini"), "[e]\r\nv=1\r\n"));
    ProcessEvents();
    EXPECT_EQ(IniFile(GetSettingFile("e.ini")).String("e", "v"), "1") << "the rest of the update is installed";
    EXPECT_FALSE(IniFile(GetSettingFile("c.ini")).Value("c", "v"));
    EXPECT_TRUE(WaitFor([&] { return exits == 1; }));
}

// The whole way over a real connection: a sample home is made for the server, the files to offer
// are put into its Update folder, and the prompt fetches them by itself.
TEST_F(UpdatePrompt, FetchesTheFilesFromTheQuoteServerInOneBatch)
{
    QTemporaryDir server;
    ASSERT_EQ(
        QProcess::execute(ExecutableFolder() + "kav-sample", {server.path(), "--stocks=2", "--days=5", "--port=17731"}),
        0);
    ASSERT_TRUE(SaveFile(server.filePath("Update/a.ini"),
                         ToGbk(u"[站点公共信息]\r\n当前版本号=4.00.00.01\r\n[共同]\r\nk=server\r\n")));
    ASSERT_TRUE(SaveFile(server.filePath("Update/b.ini"), "[b]\r\nv=2\r\n"));
    QProcess quotesim;
    quotesim.start(ExecutableFolder() + "kav-quotesim", {"--home", server.path(), "--port=17731"});
    // Waits for the server's first output before the prompt tries to connect to it.
    ASSERT_TRUE(quotesim.waitForReadyRead(10000));
    // The prompt gets the server's address from this file, so it is copied from the home that was
    // made for the same port.
    home.Write("Setting/Communication.ini", *ReadFile(server.filePath("Setting/Communication.ini")));
    home.WriteText("Setting/a.ini", "[共同]\r\nlocal=1\r\n");

    GetProgramUpdateLists().updateNames = {"a.ini", "b.ini"};
    DialogSlot<CDlgAutoUpdatePrompt> slot;
    CDlgAutoUpdatePrompt* prompt = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists()));
    prompt->Choice()->setCurrentIndex(0);
    // With the first choice, accepting starts the download and the prompt stays at work, instead
    // of just closing.
    prompt->accept();
    EXPECT_TRUE(prompt->IsUpdating());
    EXPECT_TRUE(WaitFor([&] { return exits == 1; })) << prompt->StatusText().toStdString();
    const IniFile merged(GetSettingFile("a.ini"));
    EXPECT_EQ(merged.String("共同", "k"), "server");
    EXPECT_EQ(merged.String("共同", "local"), "1");
    EXPECT_EQ(merged.String("站点公共信息", "当前版本号"), "4.00.00.01");
    // The default of 7 tells a stored 0 from a key that was never written.
    EXPECT_EQ(IniFile(GetSettingFile("update.ini")).Int("更新设置", "下次更新提示时间", 7), 0);
    quotesim.kill();
    quotesim.waitForFinished();
}

// Runs one update that offers another public key, then signs a program with each secret key in
// turn to see which of the two the program now accepts.
TEST_F(UpdatePrompt, AServerThatOffersAnotherSigningKeyCannotSignTheNextUpdate)
{
    // sodium_init gives 0 the first time, 1 when it has already run and a negative number on
    // failure, so any result from 0 up will do.
    ASSERT_GE(sodium_init(), 0);
    unsigned char ours[crypto_sign_PUBLICKEYBYTES];
    unsigned char oursSecret[crypto_sign_SECRETKEYBYTES];
    unsigned char theirs[crypto_sign_PUBLICKEYBYTES];
    unsigned char theirsSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(ours, oursSecret);
    crypto_sign_keypair(theirs, theirsSecret);
    const auto hex = [](const unsigned char* key) {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key), crypto_sign_PUBLICKEYBYTES).toHex());
    };
    QTemporaryDir server;
    // The port differs from that of the test above, so the two servers cannot get in each other's
    // way.
    ASSERT_EQ(
        QProcess::execute(ExecutableFolder() + "kav-sample", {server.path(), "--stocks=2", "--days=5", "--port=17732"}),
        0);
    ASSERT_TRUE(SaveFile(server.filePath("Update/Kavfrom.ini"),
                         ToGbk(QString("[站点公共信息]\r\n当前版本号=4.00.00.01\r\n[URL]\r\nPublicKey=%1\r\n"
                                       "URL=http://server.example\r\n[system]\r\nsysname=Server\r\n")
                                   .arg(hex(theirs)))));
    QProcess quotesim;
    quotesim.start(ExecutableFolder() + "kav-quotesim", {"--home", server.path(), "--port=17732"});
    ASSERT_TRUE(quotesim.waitForReadyRead(10000));
    home.Write("Setting/Communication.ini", *ReadFile(server.filePath("Setting/Communication.ini")));
    home.WriteText(
        "Setting/Kavfrom.ini",
        QString("[URL]\r\nURL=http://own.example\r\nPublicKey=%1\r\n[system]\r\nsysname=Own\r\n").arg(hex(ours)));

    GetProgramUpdateLists().updateNames = {"Kavfrom.ini"};
    DialogSlot<CDlgAutoUpdatePrompt> slot;
    CDlgAutoUpdatePrompt* prompt = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists()));
    prompt->Choice()->setCurrentIndex(0);
    prompt->accept();
    EXPECT_TRUE(WaitFor([&] { return exits == 1; })) << prompt->StatusText().toStdString();
    quotesim.kill();
    quotesim.waitForFinished();
    const IniFile login(GetSettingFile("Kavfrom.ini"));
    EXPECT_EQ(login.String("URL", "PublicKey"), hex(ours));
    EXPECT_EQ(login.String("URL", "URL"), "http://own.example");
    EXPECT_EQ(login.String("system", "sysname"), "Server") << "the file's other keys are merged";

    // The next update, signed with the server's key, is refused.
    const QString temporary = GetDataPath(DataPathKind::SelfTemp);
    const QByteArray program = "program";
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(program.data()), quint64(program.size()), theirsSecret);
    ASSERT_TRUE(SaveFile(temporary + "kav.exe", program));
    ASSERT_TRUE(SaveFile(temporary + "kav.exe.sig", signature));
    // The check uses the key in the local Kavfrom.ini, which the update left as it was. It names
    // the program that fails, not the signature file beside it.
    EXPECT_EQ(FindUnsignedFiles(temporary, {"kav.exe", "kav.exe.sig"}), QStringList{"kav.exe"});
    // The same program is signed again, into the same buffer, with the secret key that belongs to
    // the local public key, and nothing is reported any more. This shows that the refusal came
    // from the key and not from the files.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(program.data()), quint64(program.size()), oursSecret);
    ASSERT_TRUE(SaveFile(temporary + "kav.exe.sig", signature));
    EXPECT_TRUE(FindUnsignedFiles(temporary, {"kav.exe", "kav.exe.sig"}).isEmpty()) << "our own key still signs";
}

} // namespace
} // namespace kav
