/*
 * Tests the installing of an unpacked update into a program folder and the unpacking of the
 * archive that comes before it. The fixture builds a folder of version 1 and the files of version
 * 2, where each program's content is just its version number, so a half-done replacement shows as
 * a mixture. Settings are merged and programs replaced, and both have to change together. The last
 * test starts this same binary as a child, kills it at many moments and checks that only one of
 * the two versions is ever found.
 */
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tests/support/temp_home.h"
#include "updater/install/installation.h"
#include "updater/install/zip_extractor.h"
#include "updater/version_list.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <thread>

namespace kav {
namespace {

// So many files make it likely that a kill would fall between two of them if they were replaced
// one by one.
constexpr int kPrograms = 400;
// Names the environment variable that gives the child its program folder and, by being set, makes
// InstallationChild.Run do its work.
constexpr char kChildFolder[] = "KAV_INSTALL_CHILD";

QString ProgramName(int index)
{
    // Pads the number to three digits: 7 gives "lib007.so".
    return QString("lib%1.so").arg(index, 3, 10, QChar('0'));
}

/// Without the flush to disk of `TempHome::Write`, which would make the hundreds of files here slow.
void Put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failure here ends only this function; the calling test is marked as failed but goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
}

/// A program folder of version 1 with the user's settings, and the unpacked files of version 2 in its work folder.
class Installation : public testing::Test {
protected:
    static constexpr char kUnpacked[] = "Setting/tempath/2.0.0.0/Unzip";

    void MakeVersionOne()
    {
        for (int index = 0; index < kPrograms; ++index)
            Put(m_home.Path(ProgramName(index)), "1");
        // "mine" is known only to the user, "both" to the two versions and, later, "added" only to
        // the new one, so each case of the merge has its own key.
        m_home.WriteText("Setting/SollenStar.ini", "[A]\r\nmine=1\r\nboth=old\r\n");
        m_home.WriteText(kLoginIni, "[system]\r\nformver=1.0.0.0\r\nuser=me\r\n");
    }

    void Unpack()
    {
        // Takes away what an earlier run left, so that the work folder holds version 2 and nothing
        // else.
        RemoveTree(m_home.Path(kUnpacked));
        // The inner brackets below join the slash to the name first. Without them, kUnpacked + '/'
        // would add a number to a pointer instead of joining text.
        for (int index = 0; index < kPrograms; ++index)
            Put(m_home.Path(kUnpacked + ('/' + ProgramName(index))), "2");
        // The folder is in lower case here and capitalised in the next line. The installer has to
        // bring both to the existing "Setting" folder, although the file system tells them apart.
        m_home.WriteText(kUnpacked + QString("/setting/SollenStar.ini"), "[A]\r\nboth=new\r\nadded=2\r\n");
        // The version in this file has to end up in the login settings, where ExpectVersion looks
        // for it.
        m_home.WriteText(kUnpacked + QString("/Setting/Kavfrom.ini"), "[system]\r\nformver=2.0.0.0\r\n");
    }

    /// The version of the programs, or 0 for a mixture.
    int ProgramVersion() const
    {
        const QByteArray first = m_home.Read(ProgramName(0));
        // One file that differs from the first is enough for a mixture; if all 400 hold "2", the
        // result is 2.
        for (int index = 1; index < kPrograms; ++index) {
            if (m_home.Read(ProgramName(index)) != first)
                return 0;
        }
        return first.toInt();
    }

    // Programs, recorded version and merged settings all have to belong to the same version. The
    // user's own values have to survive in either case, and "added" may exist only with version 2.
    void ExpectVersion(int version) const
    {
        ASSERT_EQ(ProgramVersion(), version);
        const IniFile login(m_home.Path(kLoginIni));
        EXPECT_EQ(login.String("system", "formver"), QString("%1.0.0.0").arg(version));
        EXPECT_EQ(login.String("system", "user"), "me");
        const IniFile settings(m_home.Path("Setting/SollenStar.ini"));
        EXPECT_EQ(settings.String("A", "mine"), "1");
        EXPECT_EQ(settings.String("A", "added"), version == 2 ? "2" : "");
    }

    // The first folder is for the settings and the second for the programs; here they are the
    // same.
    InstallFolders Together() const { return {m_home.Path(), m_home.Path()}; }

    TempHome m_home;
};

TEST_F(Installation, ReplacesTheProgramsAndMergesTheSettings)
{
    MakeVersionOne();
    m_home.Write("run", "#!/bin/sh\n");
    // Only the old script is given the execute bit here, and the installed one is checked for it
    // below.
    QFile::setPermissions(m_home.Path("run"), QFile::permissions(m_home.Path("run")) | QFile::ExeOwner);
    Unpack();
    m_home.Write(kUnpacked + QString("/run"), "#!/bin/sh\necho 2\n");
    ASSERT_TRUE(InstallFiles(m_home.Path(kUnpacked), Together()));
    ExpectVersion(2);
    EXPECT_TRUE(QFileInfo(m_home.Path("run")).isExecutable());
    // The user's key keeps its place, the shared key takes the new value where it stood, and the
    // new key comes last.
    EXPECT_EQ(m_home.ReadText("Setting/SollenStar.ini"), "[A]\r\nmine=1\r\nboth=new\r\nadded=2\r\n");
    // The swap leaves nothing beside the folder, and takes the work folder with the old programs.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QDir::cleanPath(m_home.Path())).path() + "/." +
                                   QFileInfo(QDir::cleanPath(m_home.Path())).fileName() + ".update"));
    EXPECT_FALSE(FolderExists(m_home.Path("Setting/tempath")));
}

TEST_F(Installation, ProgramsGoWhereTheyRunFrom)
{
    // As with $KAV_HOME: the settings in one folder, the programs in another.
    MakeVersionOne();
    // Only the first program exists in "bin" beforehand, so one file is replaced there and the
    // others are added.
    m_home.Write("bin/" + ProgramName(0), "1");
    Unpack();
    ASSERT_TRUE(InstallFiles(m_home.Path(kUnpacked), {m_home.Path(), m_home.Path("bin")}));
    EXPECT_EQ(m_home.Read("bin/" + ProgramName(0)), "2");
    EXPECT_EQ(m_home.Read("bin/" + ProgramName(1)), "2");
    // The programs that lie in the settings folder are not the running ones and have to stay at
    // version 1.
    EXPECT_EQ(m_home.Read(ProgramName(1)), "1");
    EXPECT_FALSE(FileExists(m_home.Path("bin/Setting/SollenStar.ini")));
    EXPECT_EQ(IniFile(m_home.Path("Setting/SollenStar.ini")).String("A", "added"), "2");
    EXPECT_EQ(IniFile(m_home.Path(kLoginIni)).String("system", "formver"), "2.0.0.0");
}

TEST(Installations, BesideEachOtherSwitchInOneStepAtTheSameTime)
{
    // Program folders that share a parent, as those of two users, or of tests that run at once.
    for (int round = 0; round < 20; ++round) {
        // New folders in each round, so that both installations start from the old version again.
        // A clash of the two shows only with some timings, hence the repetition.
        std::array<TempHome, 2> homes;
        for (const TempHome& home : homes) {
            Put(home.Path("kav"), "1");
            Put(home.Path("Setting/tempath/2/Unzip/kav"), "2");
        }
        std::array<Status, 2> installed;
        {
            // The threads are joined when this block ends, so both results are complete before
            // they are read below.
            std::array<std::jthread, 2> installers;
            for (std::size_t at = 0; at < homes.size(); ++at) {
                // The index is captured by value because the loop goes on changing it while the
                // thread runs. Each thread writes only its own element of the results.
                installers[at] = std::jthread([&, at] {
                    installed[at] =
                        InstallFiles(homes[at].Path("Setting/tempath/2/Unzip"), {homes[at].Path(), homes[at].Path()});
                });
            }
        }
        for (std::size_t at = 0; at < homes.size(); ++at) {
            ASSERT_TRUE(installed[at]) << installed[at].Reason().toStdString();
            EXPECT_EQ(homes[at].Read("kav"), "2");
            // Only the switch takes the work folder away with the old programs.
            ASSERT_FALSE(FolderExists(homes[at].Path("Setting/tempath"))) << "round " << round;
        }
    }
}

// The mode holds the Unix file type together with the permissions: 0100644 is a plain file, 040755
// a folder and 0120777 a symbolic link.
struct ZipEntry {
    const char* name;
    QByteArray content;
    unsigned mode = 0100644;
};

/// Stored, not deflated, so that a test can damage the data where it stands.
QString MakeZip(const TempHome& home, const std::vector<ZipEntry>& entries)
{
    // Each call writes the same "a.zip", so an archive made earlier is gone after the next one.
    const QString path = home.Write("a.zip", {});
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        // Seconds, minutes, hours, day, month from 0 and year: 17 October 2012, 02:03:04. The
        // seconds are even because a zip entry stores them in steps of two; an odd number would
        // not come back the same.
        info.tmz_date = {4, 3, 2, 17, 9, 2012};
        // The upper 16 bits of the external attributes hold the Unix mode.
        info.external_fa = entry.mode << 16;
        // The last two zeros choose storing without compression, which keeps the content findable
        // in the archive.
        zipOpenNewFileInZip(zip, entry.name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, entry.content.constData(), entry.content.size());
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

// Failing to open and failing to extract both come back as a failure, so a test does not depend on
// the step at which an archive is refused.
Status ExtractAll(const QString& archive, const QString& folder)
{
    CZipExtractor extractor;
    return extractor.OpenArchive(archive, folder) ? extractor.ExtractAll() : Status(Failure{"not opened"});
}

TEST(ZipExtractor, UnpacksTreesWithTimesAndExecuteBits)
{
    TempHome home;
    // The first name uses a backslash, which has to become a folder and not a part of the file
    // name.
    const QString archive =
        MakeZip(home, {{"Setting\\SollenStar.ini", "[A]"}, {"empty/", {}, 040755}, {"kav", "#!", 0100755}});
    ASSERT_TRUE(ExtractAll(archive, home.Path("out")));
    EXPECT_EQ(home.Read("out/Setting/SollenStar.ini"), "[A]");
    EXPECT_TRUE(FolderExists(home.Path("out/empty")));
    EXPECT_TRUE(QFileInfo(home.Path("out/kav")).isExecutable());
    EXPECT_FALSE(QFileInfo(home.Path("out/Setting/SollenStar.ini")).isExecutable());
    EXPECT_EQ(QFileInfo(home.Path("out/kav")).lastModified(), QDateTime({2012, 10, 17}, {2, 3, 4}));

    // Names with "/" give the same tree; a read-only file in the way is written again.
    QFile(home.Path("out/Setting/SollenStar.ini")).setPermissions(QFile::ReadOwner);
    ASSERT_TRUE(ExtractAll(MakeZip(home, {{"Setting/SollenStar.ini", "[B]"}}), home.Path("out")));
    EXPECT_EQ(home.Read("out/Setting/SollenStar.ini"), "[B]");
    EXPECT_FALSE(CreateFolderTree(home.Path("out/kav/x"))) << "a file stands in the way";
    EXPECT_TRUE(CreateFolderTree(home.Path("out/a/b/c")));
}

TEST(ZipExtractor, RefusesWhatLeavesTheFolderLinksAndDamage)
{
    TempHome home;
    // In order: no entries at all, an absolute path, a path that enters one folder and climbs two,
    // a climb with a backslash, a drive letter, and a symbolic link.
    const std::vector<std::vector<ZipEntry>> refused{
        {}, {{"/etc/x", "1"}}, {{"a/../../x", "1"}}, {{"..\\x", "1"}}, {{"c:/x", "1"}}, {{"link", "/etc", 0120777}}};
    for (const std::vector<ZipEntry>& entries : refused) {
        EXPECT_FALSE(ExtractAll(MakeZip(home, entries), home.Path("out"))) << (entries.empty() ? "" : entries[0].name);
        EXPECT_FALSE(QFileInfo(home.Path("out/link")).isSymLink());
    }
    // The checksum of an entry is compared when it is closed.
    QByteArray archive = home.Read(QFileInfo(MakeZip(home, {{"f", QByteArray(1000, 'a')}})).fileName());
    // Changes one byte in the middle of the data and no length, so the archive still reads well
    // and only the checksum can tell.
    archive[archive.indexOf(QByteArray(1000, 'a')) + 500] = 'b';
    home.Write("a.zip", archive);
    EXPECT_FALSE(ExtractAll(home.Path("a.zip"), home.Path("damaged")));
}

TEST(InstallationChild, Run)
{
    const QString home = qEnvironmentVariable(kChildFolder);
    if (home.isEmpty())
        GTEST_SKIP() << "only run by InstallationKilledAtAnyMoment";
    SetProgramFolder(home);
    ASSERT_TRUE(InstallFiles(home + "/Setting/tempath/2.0.0.0/Unzip", {home, home}));
}

TEST_F(Installation, KilledAtAnyMomentLeavesOneVersionAndTheNextRunCompletes)
{
    // Runs the installation in a process of its own and reports whether it ended normally with
    // exit code 0. With a time given, the child is killed that long after its start; with none, it
    // runs to its end.
    const auto runChild = [&](std::optional<std::chrono::microseconds> killAfter) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildFolder, QDir::cleanPath(m_home.Path()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=InstallationChild.Run"});
        EXPECT_TRUE(child.waitForStarted());
        if (killAfter) {
            std::this_thread::sleep_for(*killAfter);
            child.kill();
        }
        child.waitForFinished();
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    };

    MakeVersionOne();
    Unpack();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runChild(std::nullopt));
    // The measured time includes the start of the process, as the delays before the kills do.
    const auto whole = std::chrono::microseconds(clock.nsecsElapsed() / 1000);
    ExpectVersion(2);

    constexpr int kSteps = 40;
    // Indexed by the version found after a kill: 0 for a mixture, 1 for the old one and 2 for the
    // new one.
    std::array<int, 3> outcomes{};
    // On a busy machine a run may take longer than the one measured, so the kills go on until one comes too late.
    for (int step = 0; step <= kSteps || (outcomes[2] == 0 && step <= 4 * kSteps); ++step) {
        RemoveTree(m_home.Path());
        MakeVersionOne();
        Unpack();
        // A little past the whole run, so that the last kills come too late.
        runChild(whole * step * 5 / (4 * kSteps));
        const int version = ProgramVersion();
        ++outcomes[version];
        ASSERT_NE(version, 0) << "killed after " << step << "/" << kSteps;
        // Besides the programs, the settings have to match the version that was found, so a kill
        // must not part the two.
        ExpectVersion(version);
        // The next run finds the old version, installs it again and succeeds.
        ClearUnfinishedInstallation(Together());
        // If the switch had already happened, clearing the leftovers has to be enough to complete
        // the update.
        if (version == 1) {
            Unpack();
            ASSERT_TRUE(InstallFiles(m_home.Path(kUnpacked), Together()));
        }
        ExpectVersion(2);
    }
    // Kills have to fall on both sides of the switch. If all found the same version, the loop
    // would have shown nothing about the moment between.
    EXPECT_GT(outcomes[1], 0);
    EXPECT_GT(outcomes[2], 0);
}

} // namespace
} // namespace kav
