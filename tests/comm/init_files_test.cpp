/*
 * Checks what the program asks for at start and what it does with the answers. BuildInitRequests
 * gives an ordered list of packets for a connection kind, with a fuller list on the last step; the
 * tests read types, owners and dates out of the raw bytes. Answers go through AnswerDispatcher:
 * system blocks are checked, unpacked in the background, converted and only then dated, and the
 * information tree is rendered from a service table into a page and an INI file. Folders, profile
 * values and hooks are shared state, so nearly each test has its own TempHome, and the background
 * work is waited for through signals or the log.
 */
#include "comm/containers.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/server_files.h"
#include "comm/info/info_tree.h"
#include "comm/records/packet_body.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/zip_library.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace kav {
namespace {

// The address sanitizer makes copies and allocations some times slower, and the time limits grow with it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAV_ADDRESS_SANITIZER
#endif
#endif
#if defined(KAV_ADDRESS_SANITIZER) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4;
#else
// A factor for time limits only; sizes and counts stay the same in both builds.
constexpr int kSlowdown = 1;
#endif

// The type is the first 16-bit word of a packet, so reading it needs no full head.
std::vector<RequestType> Types(const RequestList& requests)
{
    std::vector<RequestType> types;
    for (const QByteArray& request : requests)
        types.push_back(RequestType(ByteReader(request).U16()));
    return types;
}

// Gives the first 32-bit word of the body, where the date of the last update stands. -1 means that
// no request of the type is in the list, which keeps it apart from the date 0.
qint32 LastUpdateOf(const RequestList& requests, RequestType type)
{
    for (const QByteArray& request : requests) {
        if (RequestType(ByteReader(request).U16()) == type)
            return ByteReader(request).At(kBodyOffset).I32();
    }
    return -1;
}

TEST(InitRequests, TheLastStepAsksForTheSystemBlocksFirst)
{
    const TempHome home;
    using enum RequestType;
    WriteProfileInt(kLastUpdatedSection, kSystemBlocksKey, 20250801);
    // A date is stored, but the file it belongs to is missing. Sending the date would bring only
    // changes to something that is not there, so 0 asks for everything.
    const RequestList withoutFile = BuildInitRequests(kKindInfos[0], 1, 0, InitMode::Changes);
    EXPECT_EQ(Types(withoutFile), (std::vector{CodeTable, Account, SystemBlocks, ExRightsRecords, FinanceRecords}));
    EXPECT_EQ(LastUpdateOf(withoutFile, SystemBlocks), 0);

    home.Write("Setting/sysblock", "PK");
    // With the file in place the stored date goes out; a full reload sends 0 all the same.
    EXPECT_EQ(LastUpdateOf(BuildInitRequests(kKindInfos[0], 1, 0, InitMode::Changes), SystemBlocks), 20250801);
    EXPECT_EQ(LastUpdateOf(BuildInitRequests(kKindInfos[0], 1, 0, InitMode::FullReload), SystemBlocks), 0);
    EXPECT_EQ(Types(BuildInitRequests(kKindInfos[1], 1, 0, InitMode::Changes)), (std::vector{CodeTable, Account}));
}

int KindOf(const QByteArray& request)
{
    ByteReader in(request);
    // Read through the whole head, since the kind is not a word of its own as the type is.
    return int(RequestHead::Read(in).kind);
}

/// Stands for the builders of the folders above: each packet names what it was built for in its body.
class InitSource : public testing::Test {
protected:
    static QByteArray Packet(RequestType type, QStringView what)
    {
        ByteWriter out;
        RequestHead{.type = type, .kind = ConnectionKind::Quote}.Write(out);
        // The body begins with a marker of all one bits and 12 zeros. BuildInitRequests changes
        // this start for some requests, and the marker shows which were left alone.
        return out.U32(0xFFFFFFFF).Zeros(12).Text(what, 32).Take();
    }
    TempHome home;
    // Declared before the hook, which writes to it: the hook is taken back before the list goes.
    QStringList files;
    const ScopedHook<InitRequestSource> source{
        SetInitRequestSource,
        {
            .infoPath = [](quint8) { return Packet(RequestType::InfoPath, u"infopath"); },
            .fileUpdate =
                [this](const QString& name, quint8, bool skipState) {
                    // The "!" notes that the builder was told to skip the stored state of the
                    // file.
                    files.push_back(name + (skipState ? "!" : ""));
                    // Stands for a file that needs no request: the name is asked for, but the
                    // empty packet must not reach the list.
                    return name == "sjsxxn.ini" ? QByteArray() : Packet(RequestType::FileUpdate, name);
                },
            .moduleList = [] { return QStringList{"kavx.dll:扩展", "", "../up.dll", "other.fun"}; },
            .tickerLists = [](quint8) { return RequestList{Packet(RequestType::CodeList, u"ticker")}; },
            .userIndexStocks = [] { return std::vector{StockCode(0x1101, "600000"), StockCode(0x4101, "IF01")}; },
        }};
};

TEST_F(InitSource, TheLastStepCarriesTheSideFilesModulesAndIndexComponentsInOrder)
{
    using enum RequestType;
    // Eight file names give seven FileUpdate packets, as the one of sjsxxn.ini is empty. Six stand
    // before the modules, and hkstatic.dat follows the ticker list. The account request comes
    // after these files and before the data with dates.
    const RequestList quote = BuildInitRequests(kKindInfos[0], 1, 7, InitMode::Changes);
    EXPECT_EQ(Types(quote), (std::vector{CodeTable, InfoPath, FileUpdate, FileUpdate, FileUpdate, FileUpdate,
                                         FileUpdate, FileUpdate, ModuleFile, ModuleFile, CodeList, FileUpdate, Account,
                                         SystemBlocks, ExRightsRecords, FinanceRecords, ShortCodeList, ShortCodeList}));
    EXPECT_EQ(files, (QStringList{"dynnews.ini", "HACompare.ini", "KAVFund.ini", "welcome.htm", "clientversion.ini",
                                  "sjsxxn.ini", "condition.ini", "hkstatic.dat"}));
    EXPECT_EQ(quote[1].mid(kBodyOffset, 16), QByteArray(16, '\0')) << "the path request is cleared";
    // The version file is asked for as if nothing were known of it, while the marker of the
    // welcome page stays.
    EXPECT_EQ(ByteReader(quote[6]).At(kBodyOffset).U32(), 0u) << "clientversion.ini";
    EXPECT_EQ(ByteReader(quote[5]).At(kBodyOffset).U32(), 0xFFFFFFFFu) << "welcome.htm";

    // One request for each module name, with the value 13, and none for an empty or unsafe name.
    ASSERT_EQ(quote[8].size(), 292);
    ByteReader module(quote[8]);
    const RequestHead head = RequestHead::Read(module);
    EXPECT_EQ(head.owner, 7u);
    EXPECT_EQ(head.count, 272);
    EXPECT_EQ(module.U16(), kModuleVersionValue);
    EXPECT_EQ(ByteReader(quote[8]).At(kBodyOffset + 16).Text(256), "kavx.dll");
    EXPECT_EQ(ByteReader(quote[9]).At(kBodyOffset + 16).Text(256), "other.fun");

    // Each goes over the connection of the kind; the index components over that of their market.
    for (std::size_t i = 0; i + 2 < quote.size(); ++i)
        EXPECT_EQ(KindOf(quote[i]), int(ConnectionKind::Quote)) << i;
    EXPECT_EQ(KindOf(quote[16]), int(ConnectionKind::Quote));
    EXPECT_EQ(KindOf(quote[17]), int(ConnectionKind::Futures));

    // A full reload asks again for every file but the welcome page; a step that is not the last asks for none.
    files.clear();
    BuildInitRequests(kKindInfos[0], 1, 7, InitMode::FullReload);
    // Seven of the eight names carry the mark; the one left is the welcome page.
    EXPECT_EQ(files.filter("!").size(), 7);
    EXPECT_FALSE(files.contains("welcome.htm!"));
    EXPECT_EQ(Types(BuildInitRequests(kKindInfos[1], 1, 7, InitMode::FullReload)),
              (std::vector{CodeTable, Account, ShortCodeList, ShortCodeList}));
}

TEST(ModuleStamp, IsReadFromTheRecordHeadBehindTheFirstPart)
{
    const TempHome home;
    ByteWriter record;
    // The stamp stands at offset 20 of a record of 285 bytes: 20 + 4 + 261.
    record.Zeros(20).U32(0x20250815).Zeros(285 - 24);
    // Each part has its length in front, and the record begins right behind the first part. Here
    // that is at 4 + 3 = 7, which puts the stamp at byte 27 of the file.
    const QByteArray stored = ByteWriter().I32(3).Bytes("abc").Bytes(record.Data()).I32(1).Bytes("d").Take();
    const QString dll = home.Write("ExternDll/kavx.DLL", stored);
    // The ending counts without regard to case, but it has to be dll: the same bytes as .fun give
    // 0.
    EXPECT_EQ(GetModuleFileStamp(dll), 0x20250815u);
    EXPECT_EQ(GetModuleFileStamp(home.Write("ExternDll/kavx.fun", stored)), 0u);
    // 100 bytes hold the stamp itself, yet the record would reach to byte 292. A cut record gives
    // 0, like a negative length or a missing file.
    EXPECT_EQ(GetModuleFileStamp(home.Write("ExternDll/short.dll", stored.first(100))), 0u);
    EXPECT_EQ(GetModuleFileStamp(home.Write("ExternDll/wrong.dll", ByteWriter().I32(-5).Zeros(400).Take())), 0u);
    EXPECT_EQ(GetModuleFileStamp(home.Path("ExternDll/missing.dll")), 0u);
}

// Packs small archives and passes them to a dispatcher as the server's answer. The home is
// declared first, so the manager and dispatcher are built when the temporary folders are in place
// and are gone before these are removed.
class SystemBlocks : public testing::Test {
protected:
    /// An archive of the named files of the folder "pack".
    QByteArray Archive(const QStringList& names)
    {
        QStringList files;
        for (const QString& name : names)
            files << home.Path("pack/" + name);
        // The same file name serves several archives in a test, so the former one must go first.
        RemoveFile(home.Path("a.zip"));
        EXPECT_TRUE(CZipLibrary().ZipMultiFiles(home.Path("a.zip"), files));
        return ReadFile(home.Path("a.zip")).ValueOr({});
    }
    // Sends the content behind its length. With missing above 0 the end is cut off after the
    // length was written, as when an answer arrives incomplete.
    void Receive(const QByteArray& content, int missing = 0)
    {
        ByteWriter out;
        RequestHead{.type = RequestType::SystemBlocks}.Write(out);
        const QByteArray packet =
            out.Data().left(RequestHead::kEchoedSize) + ByteWriter().I32(qint32(content.size())).Bytes(content).Take();
        dispatcher.OnAnswerData(packet.chopped(missing), ConnectionKind::Quote);
    }

    TempHome home;
    CCommDataManager manager;
    AnswerDispatcher dispatcher{manager};
};

TEST_F(SystemBlocks, AreKeptUnpackedAndTurnedIntoBlocksOnlyWhenWhole)
{
    const QSignalSpy renewed(&dispatcher, &AnswerDispatcher::SystemBlocksRenewed);
    home.WriteText("pack/sysblock.ini", "[组]\n银行=0,1\n");
    // One entry of 12 bytes, of which the first 8 end up in the block file.
    home.Write("pack/sysblock.dat", "AAAAAAAA....");
    home.WriteText("pack/other.txt", "x");
    const QByteArray whole = Archive({"sysblock.ini", "sysblock.dat"});
    const QByteArray half = Archive({"sysblock.ini", "other.txt"});

    // Three answers that must leave no trace: one byte short, without sysblock.dat, and no archive
    // at all.
    Receive(whole, 1);
    Receive(half);
    Receive("not an archive");
    // Lets work that was already queued run, so that the checks below would notice files written
    // late.
    ProcessEvents();
    EXPECT_FALSE(FileExists(home.Path("Setting/sysblock.ini")));
    EXPECT_FALSE(FileExists(home.Path("Setting/sysblock")));

    Receive(whole);
    // The signal comes after unpacking and conversion; before it the files may not be there yet.
    ASSERT_TRUE(WaitFor([&] { return !renewed.isEmpty(); }));
    EXPECT_EQ(home.Read("Setting/sysblock"), whole);
    // The block file is the number 888 and then the 8 bytes of the entry.
    EXPECT_EQ(home.Read("Block/银行.blk"), ByteWriter().I32(888).Bytes("AAAAAAAA").Take());
    EXPECT_EQ(GetProfileInt(kLastUpdatedSection, kSystemBlocksKey, -1), GetMarketDate(kMarketShanghai));
    // The working files with this prefix are gone once the blocks are in place.
    EXPECT_EQ(ListFiles(home.Path("Setting"), "sysblock-*"), QStringList());
}

// A conversion that fails keeps no date, so that the next start asks for the blocks again.
TEST_F(SystemBlocks, AFailedConversionKeepsNoDate)
{
    const QSignalSpy renewed(&dispatcher, &AnswerDispatcher::SystemBlocksRenewed);
    home.WriteText("pack/sysblock.ini", "[组]\n银行=0,1\n");
    // Five bytes are less than one entry, so the archive itself is fine and the conversion is what
    // fails.
    home.Write("pack/sysblock.dat", "AAAAA");
    Receive(Archive({"sysblock.ini", "sysblock.dat"}));
    // No signal tells of the failure, so the line in the log is the sign that the background work
    // got this far.
    ASSERT_TRUE(WaitFor([&] { return home.ReadText("Setting/runlog.dat").contains("Block data file read fail"); }));
    ProcessEvents();
    // The unpacked files may stay; the missing date alone makes the next request ask for
    // everything.
    EXPECT_TRUE(FileExists(home.Path("Setting/sysblock.dat")));
    EXPECT_EQ(GetProfileInt(kLastUpdatedSection, kSystemBlocksKey, -1), -1);
    EXPECT_TRUE(renewed.isEmpty());
}

TEST_F(SystemBlocks, ArchivesOverTheLimitsAreRefusedWholeAndLogged)
{
    home.WriteText("pack/sysblock.ini", "[组]\n银行=0,1\n");
    home.Write("pack/sysblock.dat", "AAAAAAAA....");
    QStringList many{"sysblock.ini", "sysblock.dat"};
    // Fifteen more files make 17 in the archive. WriteText returns the full path, and Archive
    // wants the bare name.
    for (int extra = 0; extra < 15; ++extra)
        many << home.WriteText(QString("pack/%1.txt").arg(extra), "x").section('/', -1);
    const QByteArray whole = Archive({"sysblock.ini", "sysblock.dat"});
    const QByteArray crowded = Archive(many);
    // 80 MB of zeros shrink to less than 1 MB, so the archive is small to receive and large to
    // unpack.
    home.Write("pack/sysblock.dat", QByteArray(80 << 20, '\0'));
    const QByteArray bomb = Archive({"sysblock.ini", "sysblock.dat"});
    ASSERT_LT(bomb.size(), 1 << 20);

    EXPECT_EQ(CheckArchiveLimits(whole), std::nullopt);
    // Bytes in front of the archive are tolerated; a missing end is not, because a zip file keeps
    // its directory there.
    EXPECT_EQ(CheckArchiveLimits("front matter" + whole), std::nullopt);
    for (const QByteArray& refused : {bomb, crowded, whole.chopped(1), whole.first(whole.size() - 30), QByteArray()})
        EXPECT_NE(CheckArchiveLimits(refused), std::nullopt) << refused.size();
    // The same archive passes with wider limits, so it is the size and the ratio that refuse it
    // above. Deflate reaches a ratio of about 1000 at best, well under 2000.
    EXPECT_EQ(CheckArchiveLimits(bomb, {.unpackedBytes = 1LL << 30, .ratio = 2000}), std::nullopt);

    const QSignalSpy renewed(&dispatcher, &AnswerDispatcher::SystemBlocksRenewed);
    for (const QByteArray& refused : {bomb, crowded}) {
        // The log is cleared for each archive, or the line of the first would satisfy the wait for
        // the second.
        RemoveFile(home.Path("Setting/runlog.dat"));
        Receive(refused);
        ASSERT_TRUE(WaitFor([&] { return home.ReadText("Setting/runlog.dat").contains("系统板块文件被拒绝"); }));
        EXPECT_FALSE(FileExists(home.Path("Setting/sysblock.dat")));
    }
    EXPECT_TRUE(renewed.isEmpty());
}

TEST_F(SystemBlocks, AreUnpackedWithoutHoldingUpTheWindows)
{
    // Within the limits, yet some tens of milliseconds of unpacking and writing.
    QByteArray blocks;
    // Numbers that keep changing pack far worse than zeros, so the ratio stays within the limits.
    // The 64-bit product is needed: about 3.5 million lines times 7919 is some 27 billion, beyond
    // 32 bits.
    for (int line = 0; blocks.size() < 40 << 20; ++line)
        blocks += QByteArray::number(qint64{line} * 7919 % 100003).rightJustified(12, '0');
    home.WriteText("pack/sysblock.ini", "[组]\n银行=0,1\n");
    home.Write("pack/sysblock.dat", blocks);
    const QByteArray archive = Archive({"sysblock.ini", "sysblock.dat"});
    ASSERT_EQ(CheckArchiveLimits(archive), std::nullopt);

    const QSignalSpy renewed(&dispatcher, &AnswerDispatcher::SystemBlocksRenewed);
    QElapsedTimer clock;
    clock.start();
    Receive(archive);
    // Taken before any event is processed, so it measures the hand-over alone.
    const qint64 handed = clock.elapsed();
    ASSERT_TRUE(WaitFor([&] { return !renewed.isEmpty(); }));
    // Unpacked on the caller's thread, the hand-over would take about all of it; on a loaded machine the whole
    // unpacking may take long enough that a fixed bound on the hand-over says nothing, so it is also a share of it.
    const qint64 all = clock.elapsed();
    // With 400 ms in all the bound is 100 ms; with 120 ms a quarter would be 30, and the fixed 50
    // applies, times the slowdown.
    EXPECT_LT(handed, std::max<qint64>(50 * kSlowdown, all / 4)) << "of " << all << " ms in all";
    EXPECT_EQ(FileSize(home.Path("Setting/sysblock.dat")), blocks.size());
}

// Turns rows into the columns of a decoded answer. A row may be shorter than the nine names: the
// cells it lacks become empty texts, so the columns stay equally long.
StringTableAnswer ServiceTable(const std::vector<QStringList>& rows)
{
    const QStringList names{"l_service_no", "vc_service_name", "l_color",          "l_title", "vc_service_site",
                            "c_view_type",  "vc_link",         "l_reservation_no", "l_sum_tb"};
    StringTableAnswer table;
    for (int column = 0; column < names.size(); ++column) {
        QStringList& values = table.columns[names[column]];
        for (const QStringList& row : rows)
            values << row.value(column);
    }
    return table;
}

TEST(InfoTree, ThePageShowsServerTextsOnlyAsTextAndLinksOnlyToTheWeb)
{
    const TempHome home;
    // The three rows try a hostile text and link, a good web link, and a name with the separator
    // of the INI file in it.
    ASSERT_TRUE(BuildInfoTreePages(ServiceTable({
        {"1", "<b>新闻&", "255", "", "", "", "javascript:alert(1)", "", "99"},
        {"2", "研究", "0", "0", "", "2", "https://example.com/a?b=1&c=2", "3"},
        {"3", "a|b", "", "", "", "", "", ""},
    })));
    const QString page = FromGbk(ReadFile(InfoTreePagePath()).ValueOr({}));
    EXPECT_TRUE(page.contains(">&lt;b&gt;新闻&amp;</a>"));
    EXPECT_FALSE(page.contains("javascript"));
    // The script link is replaced by an empty page. The colour 255 is written as six hex digits,
    // 0000FF.
    EXPECT_TRUE(page.contains("href=\"about:blank\" style=\"color:#0000FF\""));
    EXPECT_TRUE(page.contains("href=\"https://example.com/a?b=1&amp;c=2\" style=\"color:#000000\""));
    // The bar would shift the fields of the INI line, so the row is left out of the page and of
    // the tree alike.
    EXPECT_FALSE(page.contains("a|b"));
    // The INI file keeps the texts as they came, the script link included; escaping and the check
    // of links belong to the page. Whoever opens a link from here has to check it again. The order
    // is number, name, colour, view type, reservation, link, title.
    EXPECT_EQ(home.ReadText("Setting/InfoTree.ini"),
              "[_系统信息_]\r\nKeyId0=1|<b>新闻&|0000FF|||javascript:alert(1)|\r\nKeyId1=2|研究|000000|2|3|"
              "https://example.com/a?b=1&c=2|0\r\n");
    // The l_sum_tb of the first row is stored under the path of the page and goes out with the
    // next request.
    EXPECT_EQ(GetProfileString(kLastUpdatedSection, InfoTreePagePath()), "99");

    // Fewer than two rows: an empty page, and the tree's entries stay.
    for (const std::vector<QStringList>& rows :
         {std::vector<QStringList>{}, std::vector<QStringList>{{"1", "新闻", "0", "1", "", "", "", "", "7"}}}) {
        // Old content goes in first, so that an empty page proves it was written anew.
        ASSERT_TRUE(SaveFile(InfoTreePagePath(), "old"));
        ASSERT_TRUE(BuildInfoTreePages(ServiceTable(rows)));
        EXPECT_EQ(ReadFile(InfoTreePagePath()).ValueOr("x"), "") << rows.size();
        EXPECT_TRUE(home.ReadText("Setting/InfoTree.ini").contains("KeyId1"));
        // The 7 of the single row is not taken over either: the stored number must fit the tree
        // that was kept.
        EXPECT_EQ(GetProfileString(kLastUpdatedSection, InfoTreePagePath()), "99");
    }
}

TEST(InfoTree, ThePageIsBuiltFromTheTemplatesOfTheInformationFolder)
{
    const TempHome home;
    const QString folder = QFileInfo(InfoTreePagePath()).path() + '/';
    MakeFolder(folder);
    // The text between two equal marks is the part repeated for each row, so the x and y around it
    // do not show up in the page. A SubItem part nests inside an Item part in the same way.
    const std::pair<const char*, const char*> templates[] = {
        {"Main.txt", "<html>@@@Body@@@</html>"},
        {"Body.txt", "<ul>@@@Body@@@</ul>"},
        {"Item.txt", "x@@@Item@@@<li id=\"@@@Key@@@\">@@@SubItem@@@</li>@@@Item@@@y"},
        {"SubItem.txt", "@@@SubItem@@@<a href=\"@@@LinkURL@@@\">@@@SubItemID@@@</a>@@@SubItem@@@"}};
    for (const auto& [name, text] : templates)
        ASSERT_TRUE(SaveFile(folder + name, ToGbk(QString::fromUtf8(text))));
    ASSERT_TRUE(BuildInfoTreePages(ServiceTable(
        {{"1", "新闻", "", "", "", "", "https://a.cn/", "", "5"}, {"2", "研究", "", "", "", "", "", "", "5"}})));
    // The second row has no link and gets the empty page, just as a refused one does.
    EXPECT_EQ(FromGbk(ReadFile(InfoTreePagePath()).ValueOr({})),
              "<html><ul><li id=\"KeyId0\"><a href=\"https://a.cn/\">新闻</a></li>"
              "<li id=\"KeyId1\"><a href=\"about:blank\">研究</a></li></ul></html>");
}

TEST(InfoTree, TheRequestNamesTheListThatThePageShows)
{
    const TempHome home;
    WriteProfileString(kLastUpdatedSection, InfoTreePagePath(), "42");
    // Without the page a request still goes out, and no waiting page is written.
    EXPECT_FALSE(PrepareInfoTreeDownload(7).isEmpty());
    EXPECT_FALSE(FileExists(InfoTreePagePath()));
    ASSERT_TRUE(SaveFile(InfoTreePagePath(), "old"));
    const QByteArray request = PrepareInfoTreeDownload(7);
    // The number is sent because the page exists. The literals are split since a hex escape takes
    // in the digits that follow: "\x0142" would be one character.
    EXPECT_TRUE(request.contains(QByteArray("l_sum_tb\x01") + "\x01" + "42\x01"));
    // The old page gives way to the waiting text until the answer builds a new one.
    EXPECT_EQ(FromGbk(ReadFile(InfoTreePagePath()).ValueOr({})), kInfoTreeWaitingText);
}

TEST(Dispatch, ACompressedBatchReachesTheWindowsPartByPart)
{
    const TempHome home;
    struct Window : AnswerReceiver {
        std::vector<RequestType> types;
        void OnAnswer(const Answer& answer) override { types.push_back(answer.head.type); }
    } window;
    // The list of windows holds a plain pointer to this local object, so it must be taken out
    // before the test returns.
    RegisterAnswerWindow(&window);
    CCommDataManager manager;
    AnswerDispatcher dispatcher(manager);
    const auto packet = [](RequestType type) {
        ByteWriter out;
        // Each packet gets a request number of its own.
        RequestHead{.type = type, .requestId = NextRequestId(0)}.Write(out);
        return out.Take();
    };
    const QByteArray batch =
        BuildBatch(RequestList{packet(RequestType::Trend), packet(RequestType::CodeList), packet(RequestType::KLine)});
    // Two layers of compression around a batch are taken off, and the three parts arrive one by
    // one in the order they were packed.
    dispatcher.OnAnswerData(CompressAnswer(CompressAnswer(batch)), ConnectionKind::Quote);
    EXPECT_EQ(window.types, (std::vector{RequestType::Trend, RequestType::CodeList, RequestType::KLine}));

    window.types.clear();
    QByteArray nested = batch;
    // Five layers are beyond what the dispatcher unpacks. The answer is dropped whole, which
    // bounds the work that one packet can cause.
    for (int level = 0; level < 5; ++level)
        nested = CompressAnswer(nested);
    dispatcher.OnAnswerData(nested, ConnectionKind::Quote);
    EXPECT_TRUE(window.types.empty());
    UnregisterAnswerWindow(&window);
}

} // namespace
} // namespace kav
