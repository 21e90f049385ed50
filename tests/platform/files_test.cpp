/*
 * Checks the file layer against real files in a temporary home folder: ini files, saving and
 * reading, removal of trees, and look-ups that ignore case. Several tests bring in a second party,
 * such as a forked child killed in the middle of a save or a file written without SaveFile,
 * because the code has to cope with changes it did not make itself. Others set up links, kernel
 * files and files in the place of folders. Results are mostly read back from the disk, not taken
 * from return values alone.
 */
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kav {
namespace {

TEST(Ini, OnlyTheChangedKeyDiffersAfterAWrite)
{
    const TempHome home;
    // The text mixes what a rewrite could spoil: indentation, a line without a key, an empty
    // value, both kinds of line end, and a last line without one. In GBK the second byte of 乕 is
    // that of [, so section names must not be parsed byte by byte.
    const QString before =
        "; 注释\r\n[系统]\r\n  Name = a;b=c\r\nloose line\r\n空=\r\n\r\n[a/b\\*,乕]\r\nKey=1\r\nlast=x";
    const IniFile ini(home.WriteText("a.ini", before));
    EXPECT_EQ(ini.String("系统", "NAME"), "a;b=c");
    // A key with an empty value is present and gives an empty string; just a missing key gives
    // nullopt.
    EXPECT_EQ(ini.Value("系统", "空"), QString());
    EXPECT_EQ(ini.Value("系统", "none"), std::nullopt);
    EXPECT_EQ(ini.Sections(), QStringList({"系统", "a/b\\*,乕"}));

    EXPECT_TRUE(ini.SetInt("A/B\\*,乕", "key", 2));
    // The whole file is compared, so the write may touch nothing but the one digit, although
    // section and key were asked for in another case.
    EXPECT_EQ(home.Read("a.ini"), ToGbk(QString(before).replace("Key=1", "Key=2")));
}

TEST(Ini, WhatIsWrittenReadsBack)
{
    const TempHome home;
    const IniFile ini(home.WriteText("a.ini", "[s]\r\nlast=x"));
    // The first round also has to end the unfinished line last=x before it can add a key; later
    // rounds replace the value in place.
    for (const QString& value : {QString(), QString(" padded "), QString("\"quoted\""), QString(2048, u'长')}) {
        EXPECT_TRUE(ini.Set("s", "k", value));
        EXPECT_EQ(ini.Value("s", "k"), value);
    }
    // A line break inside a value would start a new section in the file, so it is refused and the
    // old value stays.
    EXPECT_FALSE(ini.Set("s", "k", "1\n[other]"));
    EXPECT_EQ(ini.Keys("s"), QStringList({"last", "k"}));
    EXPECT_TRUE(ini.RemoveKey("s", "K"));
    EXPECT_EQ(ini.Keys("s"), QStringList{"last"});
    EXPECT_TRUE(ini.RemoveSection("S"));
    EXPECT_EQ(home.Read("a.ini"), "");
}

TEST(Ini, NoticesAWriteBehindItsBack)
{
    const TempHome home;
    const IniFile ini(home.WriteText("a.ini", "[s]\nk=1\n"));
    EXPECT_EQ(ini.Int("s", "k"), 1);
    // The new text is as long as the old one and follows at once, so the size alone cannot give
    // the change away.
    home.WriteText("a.ini", "[s]\nk=2\n");
    EXPECT_EQ(ini.Int("s", "k"), 2);
}

TEST(Files, AProcessKilledWhileSavingLeavesAWholeFile)
{
    const TempHome home;
    // The two versions differ in size and in every byte, so the size tells which one is there and
    // a mixture would match neither.
    const QByteArray versions[] = {QByteArray(1 << 20, 'a'), QByteArray(1 << 21, 'b')};
    const QString path = home.Write("file", versions[0]);
    for (int round = 1; round <= 10; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The first save writes versions[1], then the two take turns. Flushing is left out
            // because a killed process does not lose what the kernel already has.
            for (unsigned i = 1; SaveFile(path, versions[i % 2], {.flushToDisk = false}); ++i) {
            }
            // _exit skips the exit handlers and destructors that the child inherited from the test
            // program. It is reached just when a save fails, and WIFSIGNALED then reports that.
            _exit(1);
        }
        // The kill has to meet a process that is saving.
        EXPECT_TRUE(WaitFor([&] { return FileSize(path) == versions[1].size(); }));
        // The delay grows from 3 to 30 milliseconds, so the kills fall at different points of a
        // save.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        const QByteArray content = home.Read("file");
        EXPECT_TRUE(content == versions[0] || content == versions[1]);
        // Back to the first version, or the next round's wait would be met before its child has
        // saved anything.
        home.Write("file", versions[0]);
    }
}

// Names that start with a dot, for files alone. QDir leaves out links whose target is gone, as it
// does without its System filter.
QStringList HiddenFiles(const QString& folder)
{
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(Files, TheScratchFilesOfKilledSavesAreRemovedAndNoOthers)
{
    const TempHome home;
    const QString path = home.Write("sub/file", QByteArray(4 << 20, 'a'));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A save that fails ends the child, and the wait below fails.
        while (SaveFile(path, QByteArray(4 << 20, 'b'), {.flushToDisk = false})) {
        }
        _exit(1);
    }
    // Killed while it saves, it leaves its scratch file; one that runs still has its own.
    EXPECT_TRUE(WaitFor([&] { return home.Read("sub/file").startsWith('b'); }));
    const auto caughtSaving = [&] {
        // The child is stopped before the folder is listed, so a scratch file that is seen cannot
        // vanish again. On success it stays stopped until the kill; otherwise it runs on to
        // another try.
        kill(child, SIGSTOP);
        waitpid(child, nullptr, WUNTRACED);
        if (!HiddenFiles(home.Path("sub")).isEmpty())
            return true;
        kill(child, SIGCONT);
        return false;
    };
    EXPECT_TRUE(WaitFor(caughtSaving));
    kill(child, SIGKILL);
    // Until it is waited for, a killed child remains as a zombie and its process id still exists.
    waitpid(child, nullptr, 0);
    // This name carries the id of the running test process, so the file counts as in use and has
    // to stay.
    const QString own = QString(".saving-%1-1").arg(getpid());
    home.Write(own, "mine");
    home.Write(".saving-x", "not ours");
    // Linux gives out no process id above 4194304, so 999999999 can belong to nobody.
    home.Write("deep/er/.saving-999999999-7", "of a process that cannot run");
    home.Write(".hidden/.saving-999999999-8", "in a hidden folder");
    // Links are neither followed nor removed, whatever their names.
    const QTemporaryDir elsewhere;
    const QString outside = elsewhere.path();
    ASSERT_TRUE(QFile(outside + "/.saving-999999999-9").open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(outside, home.Path("linked")));
    ASSERT_TRUE(QFile::link(home.Path("deep/er/.saving-999999999-7"), home.Path(".saving-999999999-10")));
    ASSERT_FALSE(HiddenFiles(home.Path("sub")).isEmpty());

    // The three are the killed child's file, the one in deep/er and the one in the hidden folder.
    EXPECT_EQ(RemoveLeftoverScratchFiles(home.Path()), 3);
    EXPECT_EQ(HiddenFiles(home.Path("sub")), QStringList());
    EXPECT_EQ(HiddenFiles(home.Path("deep/er")), QStringList());
    EXPECT_EQ(HiddenFiles(home.Path(".hidden")), QStringList());
    EXPECT_EQ(HiddenFiles(outside), QStringList{".saving-999999999-9"});
    // The link's target was just removed, so it dangles and HiddenFiles does not list it; it is
    // asked for by name instead.
    EXPECT_TRUE(QFileInfo(home.Path(".saving-999999999-10")).isSymLink());
    EXPECT_EQ(HiddenFiles(home.Path()), (QStringList{own, ".saving-x"}));
}

TEST(Files, ASaveOfTheSameContentCanLeaveTheFileAlone)
{
    const TempHome home;
    const QString path = home.Write("file", "same");
    // A time one day back makes any rewrite visible, however coarse the file system's clock is.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        // The file has to be open for its time to be set, and the block closes it before the save.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(SaveFile(path, "same", {.onlyIfChanged = true}));
    EXPECT_EQ(QFileInfo(path).lastModified(), old);
    // One letter differs and the length does not, so the contents themselves have to be compared.
    ASSERT_TRUE(SaveFile(path, "sane", {.onlyIfChanged = true}));
    EXPECT_EQ(home.Read("file"), "sane");
    EXPECT_NE(QFileInfo(path).lastModified(), old);

    // An empty file saved empty again, as a list with nothing in it is.
    const QString empty = home.Write("empty", "");
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(SaveFile(empty, QByteArray(), {.onlyIfChanged = true}));
    EXPECT_EQ(QFileInfo(empty).lastModified(), old);
}

TEST(Files, LimitsAndPermissions)
{
    const TempHome home;
    ASSERT_TRUE(SaveFile(home.Path("secret"), "12345", {.ownerOnly = true}));
    // The second save does not ask for ownerOnly, yet the file must keep the permissions it was
    // given first.
    ASSERT_TRUE(SaveFile(home.Path("secret"), "123456"));
    EXPECT_FALSE(QFileInfo(home.Path("secret")).permission(QFile::ReadOther));
    // Six bytes against a limit of 5: the read fails instead of returning a part.
    EXPECT_FALSE(ReadFile(home.Path("secret"), 5));
    // "secret" is a file, so nothing can be saved below it.
    EXPECT_FALSE(SaveFile(home.Path("secret/below"), "x"));
}

TEST(Files, AFileReadBehindRoomForItsHead)
{
    const TempHome home;
    const QString path = home.Write("file", "content");
    for (const qsizetype headroom : {0, 1, 20}) {
        // The result starts with headroom bytes left for the caller to fill, and the content
        // follows: 20 and 7 give 27.
        const Result<QByteArray> read = ReadFileBehind(path, headroom);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), headroom + 7);
        EXPECT_EQ(read->sliced(headroom), "content");
    }
    // The fallback is one byte long, so a size of 4 proves that reading an empty file succeeded.
    EXPECT_EQ(ReadFileBehind(home.Write("empty", ""), 4).ValueOr({"x"}).size(), 4);
    EXPECT_FALSE(ReadFileBehind(path, 4, 6));
    EXPECT_FALSE(ReadFileBehind(home.Path("missing"), 4));
    // A file of the kernel's, which tells no size.
    EXPECT_TRUE(ReadFileBehind("/proc/self/status", 2).ValueOr({}).sliced(2).startsWith("Name:"));
    // The limit must hold here too, though the size is not known until the bytes have been read.
    EXPECT_FALSE(ReadFileBehind("/proc/self/status", 2, 10));
}

TEST(Files, AMappedFileShowsItsBytesUntilItGoes)
{
    const TempHome home;
    const QString path = home.Write("file", "content");
    {
        // The mapping holds on to the old file even after another one has taken over its name.
        const MappedFile mapped(path);
        EXPECT_EQ(mapped.Bytes(), "content");
        // A save replaces the file, and leaves the bytes seen as they were.
        ASSERT_TRUE(SaveFile(path, "other content"));
        EXPECT_EQ(mapped.Bytes(), "content");
    }
    EXPECT_EQ(MappedFile(path).Bytes(), "other content");
    // An empty file, a missing one and one above the limit all give empty bytes, so a caller
    // cannot tell them apart from Bytes() alone.
    EXPECT_TRUE(MappedFile(home.Write("empty", "")).Bytes().isEmpty());
    EXPECT_TRUE(MappedFile(home.Path("missing")).Bytes().isEmpty());
    EXPECT_TRUE(MappedFile(path, 5).Bytes().isEmpty());
    EXPECT_TRUE(MappedFile("/proc/self/status").Bytes().startsWith("Name:"));
}

TEST(Files, RemovingATreeFollowsNoLink)
{
    const TempHome home;
    home.Write("keep/file", "x");
    home.Write("tree/sub/file", "x");
    ASSERT_TRUE(QFile::link(home.Path("keep"), home.Path("tree/link")) &&
                QFile::link(home.Path("keep"), home.Path("link")));
    // With a slash at its end a path to a link means the folder behind it, so "link/" could empty
    // "keep" if it were passed on as it is.
    EXPECT_TRUE(RemoveTree(home.Path("tree")) && RemoveTree(home.Path("link/")));
    EXPECT_EQ(ListFolders(home.Path()), QStringList{"keep"});
    EXPECT_EQ(home.Read("keep/file"), "x");
}

TEST(Paths, LookUpsIgnoreCaseAndTakeBackslashes)
{
    const TempHome home;
    home.Write("Setting/Block.def", "x");
    home.Write("Setting/600000.DAY", "x");
    EXPECT_EQ(ProgramPath("SETTING\\block.DEF"), home.Path("Setting/Block.def"));
    EXPECT_EQ(ProgramPath("setting\\600000.day"), home.Path("Setting/600000.DAY"));
    // Known folders take their spelling from the disk, while a last part that does not exist keeps
    // the one asked for, with its closing slash.
    EXPECT_EQ(ProgramPath("setting\\New\\"), home.Path("Setting/New/"));
    // Below a folder that is missing, what follows is kept as given; a folder made later is found.
    EXPECT_EQ(ProgramPath("memo/600000/600000.IDX"), home.Path("memo/600000/600000.IDX"));
    // Setting does hold a Block.def, but a missing folder in between must not lead to it.
    EXPECT_EQ(ProgramPath("Setting/Missing/block.DEF"), home.Path("Setting/Missing/block.DEF"));
    home.Write("Memo/600000/600000.idx", "x");
    EXPECT_EQ(ProgramPath("memo/600000/600000.IDX"), home.Path("Memo/600000/600000.idx"));
}

TEST(Paths, AMissingFileMadeAfterItsLookUpIsFound)
{
    const TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.Path("InfoData")) && QDir().mkpath(home.Path("Memo")) &&
                QDir().mkpath(home.Path("Draw")));
    // A look-up of a missing file is kept once its folder has not changed for a while: wait until it is.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // Written with a plain QFile instead of SaveFile, so the change has to be noticed from the
    // disk.
    const auto writeAsAnotherProgram = [&](const QString& relativePath) {
        QFile file(home.Path(relativePath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    };
    struct Case {
        QString asked;
        QString written; ///< the file that another program makes after the look-ups
        QString found;
        QString folder; ///< the one that misses the first name not there
    };
    // Each case misses at another point: in the second it is the folder 600000 that is not there,
    // so the look-up belongs to Memo/ and not to the folder of the file.
    const Case cases[] = {
        {"InfoData/Stenvik", "InfoData/STENVIK", "InfoData/STENVIK", "InfoData/"}, // in another case, by a listing
        {"Memo\\600000/600000.idx", "Memo/600000/600000.idx", "Memo/600000/600000.idx",
         "Memo/"}, // below a missing folder
        {"Draw/600000.drawset", "Draw/600000.DRAWSET", "Draw/600000.DRAWSET", "Draw/"},
    };
    for (const Case& c : cases) {
        const QString asked = QString(c.asked).replace('\\', '/');
        // Asked twice, because the second answer may come from the look-up kept by the first and
        // must be the same.
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(ProgramPath(c.asked), home.Path(asked)) << qPrintable(c.asked);
            EXPECT_FALSE(ReadFile(home.Path(c.asked))) << qPrintable(c.asked);
        }
        // The kept look-up is given for the folder that missed the name, and for no other.
        const std::optional<PathLookUp> kept = FindKeptMissing(home.Path(c.asked), home.Path(c.folder));
        ASSERT_TRUE(kept) << qPrintable(c.asked);
        EXPECT_EQ(kept->path, home.Path(asked));
        EXPECT_TRUE(kept->missing);
        EXPECT_FALSE(FindKeptMissing(home.Path(c.asked), home.Path()));
        // The folder is compared exactly, so even another case of the same name does not match.
        EXPECT_FALSE(FindKeptMissing(home.Path(c.asked), home.Path(c.folder.toLower())));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(home.Path(c.written)).path()));
        writeAsAnotherProgram(c.written);
        // The folder has changed, so the kept miss may no longer be given; otherwise the new file
        // would stay invisible.
        EXPECT_FALSE(FindKeptMissing(home.Path(c.asked), home.Path(c.folder))) << qPrintable(c.asked);
        EXPECT_EQ(ProgramPath(c.asked), home.Path(c.found)) << qPrintable(c.asked);
        EXPECT_EQ(ReadFile(home.Path(c.asked)).ValueOr({}), "x") << qPrintable(c.asked);
    }
    // A file removed after it was found is missing again, and one made again after that is found.
    ASSERT_TRUE(QFile::remove(home.Path("InfoData/STENVIK")));
    EXPECT_EQ(ProgramPath("InfoData/Stenvik"), home.Path("InfoData/Stenvik"));
    // The third spelling shows that the name is read afresh and not remembered from the file that
    // was removed.
    writeAsAnotherProgram("InfoData/stenvik");
    EXPECT_EQ(ProgramPath("InfoData/Stenvik"), home.Path("InfoData/stenvik"));
}

TEST(Paths, NamesFromOutsideCannotLeaveTheirFolder)
{
    for (const QString name : {"", ".", "..", "a/b", "a\\b", "a\nb"})
        EXPECT_FALSE(IsSafeName(name)) << qPrintable(name);
    // An absolute path, one that climbs above its start after going down one level, a drive
    // letter, and a climb written with a backslash.
    for (const QString path : {"/a", "a/../../b", "c:\\a", "..\\a"})
        EXPECT_FALSE(IsSafeRelativePath(path)) << qPrintable(path);
    // The second byte of 乗 in GBK is that of a backslash, so the name passes only when characters
    // are looked at and not bytes.
    EXPECT_TRUE(IsSafeName(u"*ST 乗.blk") && IsSafeRelativePath("a\\b/c.txt"));
}

TEST(Paths, DefaultsArriveAsGbkAndNeverReplaceAUsersFile)
{
    const TempHome home;
    // The user's file differs in case from the name it is read by below, so the installer must
    // find it regardless of case.
    home.Write("setting/windowstyle.ini", "mine");
    ASSERT_TRUE(InstallDefaultFiles());
    EXPECT_EQ(home.Read("Setting/WindowStyle.ini"), "mine");
    EXPECT_TRUE(home.ReadText("Setting/TechList.ini").startsWith("[趋势指标]\r\n"));
}

} // namespace
} // namespace kav
