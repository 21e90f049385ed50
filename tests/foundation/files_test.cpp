/*
 * Checks the code that reads and writes files: the run log, pages fetched over HTTP, encoded ini
 * values, block conversion, zip archives, statement packages and the handling of damaged files.
 * The tests work in a temporary home folder and compare the bytes, names and modification times
 * found there afterwards. A recurring pattern is to prepare an earlier state, run an operation
 * that fails or has nothing to do, and show that the earlier state is still there. Fixed hooks for
 * damaged ini files are process-wide, so the tests that use them guard them with a scoped object.
 */
#include "foundation/blocks/block_files.h"
#include "foundation/finance/statement_files.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/block_convert.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/http_text.h"
#include "foundation/system/run_log.h"
#include "foundation/system/zip_library.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <array>
#include <map>
#include <thread>

namespace kav {

struct FoundationFiles : testing::Test {
    // Built anew for each test, so files left by one test do not show up in the next.
    TempHome home;
};

TEST_F(FoundationFiles, LogLinesOfSeveralThreadsStayWhole)
{
    std::vector<std::jthread> threads;
    // Eight threads write the same line at about the same time, which gives their writes the
    // chance to mix.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(WriteRunLog, "日志");
    // Destroying a jthread joins it, so from here on all eight lines have been written and the log
    // can be read.
    threads.clear();
    // Anchored at both ends, the pattern wants exactly eight stamped lines and nothing else. A
    // line torn by another, lost or doubled would break the match.
    const QRegularExpression lines(R"(\A(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t日志\r\n){8}\z)");
    EXPECT_TRUE(lines.match(home.ReadText("Setting/runlog.dat")).hasMatch());
}

TEST_F(FoundationFiles, ALogOfMoreThanTenMegabytesStartsAgain)
{
    constexpr qint64 kLimit = 10'485'760;
    // 19 bytes of date and time, 1 for the tab, 2 for the character and 2 for the line end.
    constexpr qint64 kLine = 24; // time, tab, one GBK character, CR LF
    // The two sizes lie on either side of the limit: a log of exactly 10 485 760 bytes is still
    // appended to, and one byte more makes it start again with just the new line.
    for (const qint64 size : {kLimit, kLimit + 1}) {
        QFile log(home.Write("Setting/runlog.dat", {}));
        ASSERT_TRUE(log.resize(size));
        WriteRunLog("行");
        EXPECT_EQ(log.size(), size == kLimit ? size + kLine : kLine) << size;
    }
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").endsWith("\t行\r\n"));
}

TEST_F(FoundationFiles, TheLogMakesItsFolderStampsOnlyTheFirstLineAndQuietlyLosesALineItCannotWrite)
{
    ASSERT_FALSE(QFileInfo::exists(home.Path("Setting")));
    // The message has a line break of its own. It stays one entry: the second line follows without
    // a time stamp and keeps its tab.
    WriteRunLog("甲\r\n\t乙");
    const QStringList lines = home.ReadText("Setting/runlog.dat").split("\r\n");
    // Two lines and the empty rest behind the last line end.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(QRegularExpression(R"(\A\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t甲\z)").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "\t乙");
    EXPECT_EQ(lines[2], "");

    // A log that cannot be opened for writing (here a folder in its place, which no account can write as a file).
    ASSERT_TRUE(RemoveFile(home.Path("Setting/runlog.dat")));
    ASSERT_TRUE(QDir().mkpath(home.Path("Setting/runlog.dat")));
    WriteRunLog("丙");
    // The line is lost without an exception, and nothing has been put into the folder that stands
    // in the log's place.
    EXPECT_TRUE(QDir(home.Path("Setting/runlog.dat")).isEmpty());
}

TEST_F(FoundationFiles, APageComesAsOneTextOfItsLinesInTheCodePageAskedAndAsNothingOnAFailure)
{
    // Answers by the path asked for. A path that it does not know leaves the body empty, which
    // turns into a 404 without content.
    const LoopbackWebServer server([](const QByteArray& request, QTcpSocket* client) {
        const QByteArray body = request.startsWith("GET /utf8")  ? QString("一\r\n二\n三").toUtf8()
                                : request.startsWith("GET /gbk") ? ToGbk(QString("一\r\n二\n三"))
                                                                 : QByteArray();
        if (body.isEmpty())
            client->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        else
            client->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    });
    ASSERT_TRUE(server.IsListening());
    const auto url = [&](const char* path) { return server.Address(path); };
    // The line ends vanish from the text, both CR LF and a bare LF, and the lines are joined
    // without a separator.
    EXPECT_EQ(HttpGetText(url("utf8"), PageEncoding::Utf8), "一二三");
    EXPECT_EQ(HttpGetText(url("gbk"), PageEncoding::Gbk), "一二三");
    EXPECT_NE(HttpGetText(url("utf8"), PageEncoding::Gbk), "一二三") << "the bytes are taken as they come";
    // The error status arrives as an empty string, so a caller cannot tell a failed request from a
    // page without text.
    EXPECT_EQ(HttpGetText(url("missing"), PageEncoding::Utf8), "");
    EXPECT_EQ(Utf8ToAnsi(QString("一").toUtf8()), ToGbk(QString("一")));
}

TEST_F(FoundationFiles, EveryByteSurvivesTheLetterPairs)
{
    // The two encoders differ for bytes above 0x7F. The first takes FF as -1, remainder -1 and
    // quotient 0, which gives @A. The second takes it as 255, remainder 15 and quotient 15, which
    // gives PP.
    EXPECT_EQ(EncodeProfileString("\xFF") + EncodeProfileBinary("\xFF"), "@APP");
    // The signed form takes remainder and quotient toward zero: first 'A' + (b rem 16), then 'A' + (b quot 16).
    const std::pair<char, const char*> signedBytes[] = {{'\x00', "AA"}, {'\x7F', "PH"}, {'\x10', "AB"},
                                                        {'\xEF', "@@"}, {'\x80', "A9"}, {'\xF0', "A@"}};
    // For 80, which is -128, the remainder is 0 and gives A, while the quotient -8 leads eight
    // characters below A to the digit 9. The letters thus do not stay within A to P.
    for (const auto& [byte, letters] : signedBytes)
        EXPECT_EQ(EncodeBinaryText(QByteArray(1, byte)), letters) << int(byte);
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    // All 256 byte values go through the file, among them zero, CR, LF and the quote, which an ini
    // value could not carry unencoded.
    ASSERT_TRUE(WriteEncodedIniString("节", "键", bytes, home.Path("a.ini")));
    EXPECT_EQ(ReadEncodedIniString("节", "键", 256, home.Path("a.ini")), bytes);
}

TEST_F(FoundationFiles, BlocksAreConvertedOnlyInsideTheirFolderAndData)
{
    // Each line names a block with its first item and the number of items, and an item takes 12
    // bytes: 8 of code and 4 more. Lines that cannot be converted are passed over, and the call
    // still succeeds.
    ASSERT_TRUE(ConvertSystemBlocks({home.WriteText("old.ini", "[组]\na\"b=1,1\n../x=0,1\nfar=1,2\n"),
                                     home.Write("old.dat", "AAAAAAAA....BBBBBBBB...."), home.Path("Block")}));
    // Item 1 is the second one, so the block holds the B code behind its leading number 888. The
    // double quote in the name became a single one, in the file name and in the definitions alike.
    EXPECT_EQ(home.Read("Block/a'b.blk"), ByteWriter().I32(888).Bytes("BBBBBBBB").Take());
    EXPECT_EQ(ReadIniString("组", "a'b", home.Path("Block/block.def.def")), "1,1");
    EXPECT_TRUE(home.Read("x.blk").isEmpty());
    // Items 1 and 2 are asked for, but the data ends after item 1. No file is made, not even with
    // the item that is there.
    EXPECT_TRUE(home.Read("Block/far.blk").isEmpty());
}

TEST_F(FoundationFiles, ABlockTakesItsRangeOfItemsAndTheDefinitionsStandEvenWhenTheDataCannotBeRead)
{
    QByteArray items;
    // Nine items, A to I, so that the range 5,3 takes items 5, 6 and 7, which are F, G and H.
    for (char item = 'A'; item < 'J'; ++item)
        items += QByteArray(8, item) + "....";
    ASSERT_TRUE(ConvertSystemBlocks({home.WriteText("old.ini", "[组]\n五=5,3\n三段=1,1,1\n一段=1\n"),
                                     home.Write("old.dat", items), home.Path("Block")}));
    EXPECT_EQ(home.Read("Block/五.blk"), ByteWriter().I32(888).Bytes("FFFFFFFFGGGGGGGGHHHHHHHH").Take());
    // A range needs exactly two numbers; three or one leave the block without a file.
    EXPECT_FALSE(QFileInfo::exists(home.Path("Block/三段.blk")));
    EXPECT_FALSE(QFileInfo::exists(home.Path("Block/一段.blk")));

    // 13 bytes are no whole number of 12-byte items, so the data is refused and the call reports
    // failure.
    EXPECT_FALSE(ConvertSystemBlocks({home.WriteText("new.ini", "[新组]\n新=0,1\n"),
                                      home.Write("new.dat", QByteArray(13, 'x')), home.Path("Block")}));
    // The definitions are copied first: the list of groups names the block, its file will follow.
    EXPECT_TRUE(home.ReadText("Block/block.def").contains("[新组]"));
    EXPECT_EQ(ReadIniString("新组", "新", home.Path("Block/block.def.def")), "0,1");
    EXPECT_FALSE(QFileInfo::exists(home.Path("Block/新.blk")));
}

TEST_F(FoundationFiles, TheSameBlocksAgainLeaveTheBlockFilesUntouched)
{
    const BlockConversion job{home.WriteText("old.ini", "[组]\na=0,1\nb=1,1\n"),
                              home.Write("old.dat", "AAAAAAAA....BBBBBBBB...."), home.Path("Block")};
    home.WriteText("Block/UsrDefblock.def", "[自定]\n我的=\n");
    ASSERT_TRUE(ConvertSystemBlocks(job));
    // Merges the user's own groups into the definitions, which is the state that the second round
    // must leave alone.
    UpdateBlockDefinitions();
    const QStringList files{"Block/block.def", "Block/block.def.def", "Block/a.blk", "Block/UsrblockInfo.dat"};
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    std::map<QString, QByteArray> before;
    for (const QString& name : files) {
        QFile file(home.Path(name));
        // Opening for reading and writing does not truncate, so the contents stay and just the
        // time moves three days back. A later write would show as a newer time.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime))
            << qPrintable(name);
        before[name] = home.Read(name);
    }
    EXPECT_TRUE(home.ReadText("Block/block.def").contains("我的"));

    // The server sends the same blocks at the next log-in.
    ASSERT_TRUE(ConvertSystemBlocks(job));
    UpdateBlockDefinitions();
    for (const QString& name : files) {
        EXPECT_EQ(QFileInfo(home.Path(name)).lastModified(), old) << qPrintable(name);
        EXPECT_EQ(home.Read(name), before[name]) << qPrintable(name);
    }

    // New blocks are written, and merged again.
    ASSERT_TRUE(
        ConvertSystemBlocks({home.WriteText("old.ini", "[组]\na=0,1\nc=1,1\n"), job.dataFile, job.targetFolder}));
    UpdateBlockDefinitions();
    EXPECT_TRUE(home.ReadText("Block/block.def").contains("c="));
    EXPECT_TRUE(home.ReadText("Block/block.def").contains("我的"));
    // Block a came out with the same bytes, so its file was not written although the definitions
    // changed.
    EXPECT_EQ(QFileInfo(home.Path("Block/a.blk")).lastModified(), old);
}

TEST_F(FoundationFiles, NewSystemBlocksKeepTheUsersGroupsListedAtOnce)
{
    home.WriteText("Block/UsrDefblock.def", "[自定义板块]\n自选板块=-\n[常用板块]\n银行=\n");
    const BlockConversion job{home.WriteText("old.ini", "[行业]\n银行=0,1\n"), home.Write("old.dat", "AAAAAAAA...."),
                              home.Path("Block")};
    // There is no call of UpdateBlockDefinitions before the check: the conversion itself must
    // merge the user's groups, so that they do not disappear until the next start.
    ASSERT_TRUE(ConvertSystemBlocks(job));
    const QString merged = home.ReadText("Block/block.def");
    EXPECT_TRUE(merged.contains("[常用板块]")) << qPrintable(merged);
    EXPECT_TRUE(merged.contains("[行业]")) << qPrintable(merged);
    // The server's file is kept as it came beside the merge, and the start-up merge finds nothing left to do.
    EXPECT_FALSE(home.ReadText("Block/block.def.def").contains("常用板块"));
    UpdateBlockDefinitions();
    // Merging a second time must change nothing, neither doubling the groups nor reordering them.
    EXPECT_EQ(home.ReadText("Block/block.def"), merged);
}

TEST_F(FoundationFiles, ZipMembersCannotLeaveTheFolder)
{
    // Builds the archive with minizip directly, so that the member name is stored exactly as
    // given, and then unpacks it into the folder out.
    const auto unpack = [&](const char* member) {
        zipFile zip = zipOpen(qPrintable(home.Path("a.zip")), APPEND_STATUS_CREATE);
        zipOpenNewFileInZip(zip, member, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1);
        zipWriteInFileInZip(zip, "text", 4);
        zipClose(zip, nullptr);
        return CZipLibrary().UnZip(home.Path("a.zip"), home.Path("out"));
    };
    EXPECT_TRUE(unpack("sub\\a"));
    // The backslash counts as a folder separator, so the member lands in a sub-folder and not in a
    // file with a backslash in its name.
    EXPECT_EQ(home.Read("out/sub/a"), "text");
    EXPECT_FALSE(unpack("../x"));
    // From the folder out this name would lead to x in the home folder. The unpacking fails and
    // nothing appears there.
    EXPECT_TRUE(home.Read("x").isEmpty());
}

TEST_F(FoundationFiles, EachPackerHasATwinThatUndoesIt)
{
    CZipLibrary zip;
    home.WriteText("tree/a.txt", "甲");
    home.Write("tree/sub/b.bin", QByteArray(5000, 'b'));
    ASSERT_TRUE(zip.Zip(home.Path("t.zip"), home.Path("tree")));
    // Each archive is unpacked into a folder of its own, so a file found there must come from that
    // archive and not from an earlier round.
    ASSERT_TRUE(zip.UnZip(home.Path("t.zip"), home.Path("back")));
    EXPECT_EQ(home.Read("back/sub/b.bin"), QByteArray(5000, 'b'));
    EXPECT_EQ(home.ReadText("back/a.txt"), "甲");

    // One missing file among several makes the whole packing fail, and both failing calls name the
    // existing archive as their target.
    EXPECT_FALSE(zip.ZipMultiFiles(home.Path("t.zip"), {home.Path("tree/a.txt"), home.Path("missing")}));
    EXPECT_FALSE(zip.Zip(home.Path("t.zip"), home.Path("missing")));
    ASSERT_TRUE(zip.UnZip(home.Path("t.zip"), home.Path("again")));
    EXPECT_EQ(home.Read("again/sub/b.bin").size(), 5000) << "a failed packing keeps the old archive";
    ASSERT_TRUE(zip.ZipMultiFiles(home.Path("m.zip"), {home.Path("tree/a.txt"), home.Path("tree/sub/b.bin")}));
    ASSERT_TRUE(zip.UnZip(home.Path("m.zip"), home.Path("flat")));
    // Packing a list of files stores their bare names, so b.bin is found without its sub-folder.
    EXPECT_EQ(home.Read("flat/b.bin").size(), 5000);

    const QByteArray text = QByteArray(3000, 'x') + "end";
    const std::optional<QByteArray> packed = zip.Zipup(text);
    ASSERT_TRUE(packed && packed->size() < 100);
    // The second argument is the largest size accepted for the result. The text has 3003 bytes, so
    // 3003 suffices, and 3002 gives nothing at all instead of a shortened text.
    EXPECT_EQ(zip.Unzip(*packed, 3003), text);
    EXPECT_EQ(zip.Unzip(*packed, 3002), std::nullopt);
    // The size allowed is ample here, so the failure comes from the missing end of the packed
    // data.
    EXPECT_EQ(zip.Unzip(packed->chopped(2), 5000), std::nullopt);
}

TEST_F(FoundationFiles, OldStatementsGoOnlyOnceNewOnesAreInPlace)
{
    // Writes a head of 16 bytes with the version in it, followed by three records for one stock
    // and date with the stamps 3, 5 and 4.
    const auto package = [&](int version) {
        ByteWriter out;
        out.I32(20040401).Zeros(4).I32(version).Zeros(4);
        for (const int stamp : {3, 5, 4})
            StatementRecord{"600000", 20231231, stamp, {1}}.Write(out);
        return home.Write("package", out.Data());
    };
    home.Write("FinancialData/old.dat", "old");
    std::stop_source stopped;
    // The stop is requested in advance, so the installation finds it set at its first look.
    stopped.request_stop();
    FinanceStatmentFile::InstallPackage(package(1));
    FinanceStatmentFile::InstallPackage(package(2), {}, stopped.get_token());
    // Neither the package of version 1 nor the stopped installation may clear away the old
    // statements, because no new ones have taken their place.
    EXPECT_EQ(home.Read("FinancialData/old.dat"), "old");
    EXPECT_TRUE(FinanceStatmentFile::InstallPackage(package(2)).complete);
    EXPECT_TRUE(home.Read("FinancialData/old.dat").isEmpty());
    const QByteArray stored = home.Read("FinancialData/600000.dat");
    // Three records with the same date leave one, and it is the one with the highest stamp, 5, not
    // the last one read, 4.
    ASSERT_EQ(stored.size(), StatementRecord::kSize);
    ByteReader in(stored);
    EXPECT_EQ(StatementRecord::Read(in).updateStamp, 5);
}

TEST_F(FoundationFiles, APackageInstallsItsWholeRecordsAndTellsWhatItDid)
{
    ByteWriter out;
    out.I32(20040401).Zeros(4).I32(2).Zeros(4);
    StatementRecord{"600000", 20231231, 1, {1}}.Write(out);
    StatementRecord{"600000", 20230630, 1, {2}}.Write(out); // older, but of another date: appended
    // The 100 bytes at the end make up no whole record. They are ignored and do not spoil the two
    // records before them.
    const QString package = home.Write("package", out.Zeros(100).Data());
    const FinanceStatmentFile::Result result = FinanceStatmentFile::InstallPackage(package);
    EXPECT_EQ(result.installed, 2);
    EXPECT_TRUE(result.text.startsWith("成功安装了2个数据,请到")) << result.text.toStdString();
    EXPECT_EQ(home.Read("FinancialData/600000.dat").size(), 2 * StatementRecord::kSize);

    // An empty statement leaves the file as it is; the same date with a newer stamp takes the last record's place.
    ASSERT_TRUE(FinanceStatmentFile::InstallRecords(
        std::array{StatementRecord{"600000", 20240331, 9, {}}, StatementRecord{"600000", 20230630, 3, {7}}}));
    const QByteArray stored = home.Read("FinancialData/600000.dat");
    ASSERT_EQ(stored.size(), 2 * StatementRecord::kSize);
    const QByteArray lastBytes = stored.sliced(StatementRecord::kSize); // the reader keeps a view of its bytes
    ByteReader last(lastBytes);
    const StatementRecord record = StatementRecord::Read(last);
    EXPECT_EQ(std::tuple(record.updateStamp, record.figures[0]), std::tuple(3, 7.F));

    std::stop_source stopped;
    stopped.request_stop();
    // The stopped call reports that nothing was installed, with a text of its own that differs
    // from the one for a file that cannot be opened.
    EXPECT_EQ(FinanceStatmentFile::InstallPackage(package, {}, stopped.get_token()).text,
              "被用户强制终止, 没有安装任何数据!");
    EXPECT_EQ(FinanceStatmentFile::InstallPackage(home.Path("none")).text,
              "无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！");
}

} // namespace kav

namespace kav {

TEST_F(FoundationFiles, ADamagedFileIsMovedBesideItselfAndNamedOnce)
{
    const QString path = home.Write("Setting/HqAlarm.Dat", "broken");
    // The first name for the copy is taken, so the next one has to carry a number, and the older
    // copy must not be overwritten.
    home.Write("Setting/HqAlarm.Dat.damaged", "older");
    const Result<QString> aside = SetDamagedFileAside(path, "已读出的预警照旧");
    ASSERT_TRUE(aside) << aside.Reason().toStdString();
    EXPECT_EQ(QFileInfo(*aside).fileName(), "HqAlarm.Dat.damaged-2");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(home.Read("Setting/HqAlarm.Dat.damaged-2"), "broken");
    EXPECT_EQ(home.Read("Setting/HqAlarm.Dat.damaged"), "older");
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("HqAlarm.Dat.damaged-2"), 1);
    // A file that is gone cannot be moved; the failure says so and names the file.
    EXPECT_FALSE(SetDamagedFileAside(home.Path("Setting/Missing.Dat")));
}

// Random bytes in the log-in settings or the column file: the file is named once and kept aside before a change is
// written, and the change goes into its sound lines.
TEST_F(FoundationFiles, ADamagedSettingsFileIsSetAsideBeforeAChangeIsWritten)
{
    const ScopedHook handler(SetDamagedIniHandler, {});
    SetDamagedSettingsFilesAside();
    const QByteArray sound = "[URL]\r\nPublicKey=aa11\r\n[system]\r\nPort=7778\r\n";
    // The first variant has junk behind the last sound line, the second has it inside the header
    // of the section system. Blanks in the hex text are skipped by fromHex.
    const QByteArray garbled[] = {
        sound + QByteArray::fromHex("d1f7a300 8e17ff") + "\r\n",
        QByteArray("[URL]\r\nPublicKey=aa11\r\n[sy\x01\x9fstem]\r\nPort=7778\r\n"),
    };
    const char* names[] = {"Setting/Kavfrom.ini", "Setting/ColProperty.cfg"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const QString path = home.Write(names[i], garbled[i]);
        const IniFile file(path);
        EXPECT_EQ(file.String("URL", "PublicKey"), "aa11") << "the sound lines still read";
        // The first change triggers the rescue: the damaged bytes go to the side file, and the
        // sound lines with the new value make up the new file.
        EXPECT_TRUE(file.Set("URL", "URL", "http://site.example"));
        EXPECT_EQ(home.Read(QString(names[i]) + ".damaged"), garbled[i]);
        // Asked of the same IniFile object, which must therefore have taken in the rewritten file
        // and not kept its view of the damaged one.
        EXPECT_FALSE(file.Snapshot()->HasDamagedLines());
        EXPECT_EQ(file.String("URL", "PublicKey"), "aa11");
        EXPECT_EQ(file.String("URL", "URL"), "http://site.example");
        EXPECT_EQ(file.String("system", "Port"), i == 0 ? "7778" : "") << "a damaged header takes its keys along";
        // By now the file is sound, so a second change is a plain write: no second copy is made
        // and the log still names the file once.
        EXPECT_TRUE(file.Set("URL", "URL", "http://other.example"));
        EXPECT_FALSE(QFileInfo::exists(home.Path(QString(names[i]) + ".damaged-2")));
        EXPECT_EQ(home.ReadText("Setting/runlog.dat").split('\n').filter(QFileInfo(path).fileName()).size(), 1);
    }
    // Without someone to set it aside, a damaged file is not written over.
    SetDamagedIniHandler({});
    const QString path = home.Write("Setting/other.ini", garbled[0]);
    // With no handler the change is refused and reported as such, and the damaged bytes, perhaps
    // the last copy of the user's settings, stay as they were.
    EXPECT_FALSE(IniFile(path).Set("URL", "URL", "x"));
    EXPECT_EQ(home.Read("Setting/other.ini"), garbled[0]);
    // A sound file is written as before.
    EXPECT_TRUE(IniFile(home.Write("Setting/sound.ini", sound)).Set("URL", "URL", "x"));
}

TEST_F(FoundationFiles, ADamagedSettingsFileThatIsOnlyReadIsNamedOnceAndLeftAsItIs)
{
    const ScopedHook handler(SetDamagedIniHandler, {});
    const ScopedHook listener(SetDamagedIniListener, {});
    SetDamagedSettingsFilesAside();
    // The literal is split so that the digits 78 are not read as part of the hex escape. The
    // damage sits in the value of Port; PublicKey is on a sound line.
    const QByteArray garbled("[URL]\r\nPublicKey=aa11\r\n[system]\r\nPort=77\x01\x9f"
                             "78\r\n");
    const QString path = home.Write("Setting/OnlyRead.ini", garbled);
    EXPECT_EQ(IniFile(path).String("URL", "PublicKey"), "aa11");
    // Read anew after another process has written it, as it was.
    home.Write("Setting/OnlyRead.ini", garbled);
    EXPECT_EQ(IniFile(path).String("URL", "PublicKey"), "aa11");
    const QStringList named = home.ReadText("Setting/runlog.dat").split('\n').filter("OnlyRead.ini");
    ASSERT_EQ(named.size(), 1) << home.ReadText("Setting/runlog.dat").toStdString();
    EXPECT_TRUE(named[0].contains("文件已损坏")) << named[0].toStdString();
    EXPECT_EQ(home.Read("Setting/OnlyRead.ini"), garbled) << "reading writes nothing over it";
    // Setting a copy aside belongs to writing; reading alone leaves no second file behind.
    EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
}

} // namespace kav
