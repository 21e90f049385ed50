/*
 * Exercises the market tables from import through look-up, saving and reloading, then the pushed
 * server settings, the finance and ex-rights side tables and the price adjustment. Tables,
 * restrictions and side tables are process-wide state reached through free functions, so the
 * CodeTable fixture gives its tests a temporary home folder and sample markets to start from.
 * Several tests write a file, drop the tables and load again, so that a look-up can be answered
 * from the stored bytes alone. Others hold a record's address across an import and check that it
 * still serves.
 */
#include "foundation/codes/market_info.h"
#include "foundation/codes/pinyin.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/finance/side_table.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/settings/server_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// Counts what this thread allocates, Qt's containers included, for the look-ups that must allocate nothing. The
// sanitizers bring allocators of their own, so there the count stays off.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KAV_OWN_ALLOCATOR 1
#endif
#endif

namespace {
// One counter for each thread, so that work on other threads does not disturb a measurement. It
// only grows, and a test compares its value before and after a stretch of code. The constant
// initial value means that no initialiser runs when malloc first touches it.
thread_local long g_allocations = 0;
#ifdef KAV_OWN_ALLOCATOR
// With the sanitizer's allocator in place the counter stays at 0, and a comparison of before and
// after would hold without proving anything. The allocation test reads this constant and skips
// itself instead.
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
#endif
} // namespace

#ifndef KAV_OWN_ALLOCATOR
extern "C" {
// The entry points of glibc behind its public names. The replacements below must forward to these,
// since a call to malloc from within malloc would come back to itself without end.
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);

// Defined with C linkage in the program itself, this takes the place of the library's malloc for
// Qt and the standard library too. There is no free to match, because the memory still comes from
// glibc's own heap and its free takes it back.
void* malloc(std::size_t size)
{
    ++g_allocations;
    return __libc_malloc(size);
}
void* realloc(void* memory, std::size_t size)
{
    // Counted even when the block grows where it stands, so that a container that merely extends
    // its buffer shows up as well.
    ++g_allocations;
    return __libc_realloc(memory, size);
}
void* calloc(std::size_t count, std::size_t size)
{
    ++g_allocations;
    return __libc_calloc(count, size);
}
}
#endif

namespace kav {

// The order of the members matters: home is built first and destroyed last, so the sample markets
// live wholly within the lifetime of the temporary folder.
struct CodeTable : testing::Test {
    using S = SampleMarkets;
    TempHome home;
    SampleMarkets markets;
};

// Saves one market, drops the tables from memory and loads them again, so that the look-ups below
// run on records and indexes rebuilt from the file.
TEST_F(CodeTable, SavedMarketIsFoundAgainByCodeNameAndEverySpelling)
{
    ASSERT_TRUE(SaveMarketFile(*FindMarketTable(kMarketShanghai)));
    // The file is named after the market type in decimal: 0x1100 is 4352. Its size is a fixed part
    // of 6280 bytes and then 52 bytes for each of the seven stocks, 6644 in all.
    EXPECT_EQ(home.Read("InitDat/4352.int").size(), 6280 + 7 * 52);
    DestroyAllMarketTables();
    LoadMarketFiles();
    EXPECT_EQ(StockCode::FromRecord(FindStockRecord("1a0001")), S::kShanghaiIndex);
    EXPECT_EQ(StockCode::FromRecord(FindStockRecord("贵州茅台", kAnyMarket, SearchBy::Name)), S::kMoutai);
    // The initials are taken in either case, and a character with two readings is found under
    // both: the last one of 浦发银行 may be read with H or with X, so PFYH and pfyx lead to the same
    // stock.
    for (const auto& [initials, code] : {std::pair{"PFYH", S::kPufa}, {"pfyx", S::kPufa}, {"CQPJ", S::kBeer}})
        EXPECT_EQ(StockCode::FromRecord(FindStockRecord(initials, kAnyMarket, SearchBy::Pinyin)), code) << initials;
    EXPECT_EQ(FindSubtypeValueByType(0x1141), 26708);
    EXPECT_EQ(StockCode::FromRecord(FindNextStock(S::kMoutai)), S::kPufa);
    EXPECT_EQ(StockCode::FromRecord(FindStockRecord("600000 ")), S::kPufa) << "a trailing blank is tried without";
    EXPECT_EQ(FindStockRecord("999998"), nullptr);
    // The same missing code as above: without a fallback the answer is null, and with DefaultStock
    // it is the default record, so a caller who asks for the fallback cannot tell a miss by
    // testing for null.
    EXPECT_EQ(FindStockRecord("999998", kAnyMarket, SearchBy::Code, Fallback::DefaultStock), GetDefaultStockRecord());
    // Pointers are compared here, not contents: both functions must hand out the very same record.
    EXPECT_EQ(FindStockRecordEx("600000", kMarketShanghai), FindStockRecord("600000", kMarketShanghai));
    EXPECT_EQ(FindStockRecord("600000", kMarketShenzhen), nullptr) << "one market's table only";
}

// HasSubtypeRecords must give the answer that collecting the records and testing for emptiness
// would give. The collected list serves as the measure for types with records and for types
// without.
TEST_F(CodeTable, ASubtypeHasRecordsWhereItsCollectionHasAny)
{
    // Every sub-type of every table, the categories over both exchanges, and types that list nothing.
    std::vector<MarketType> types{0x1141, 0x1142, 0x1100 | 0x3F, 0x7777};
    for (const MarketType key : {kMarketShanghai, kMarketShenzhen, kMarketHongKongMain}) {
        // A market that the samples do not hold gives null and adds no types.
        if (const MarketTable* table = FindMarketTable(key)) {
            for (const MarketSubtype& subtype : table->Subtypes())
                types.push_back(subtype.type);
        }
    }
    int listing = 0;
    for (const MarketType type : types) {
        const bool listed = !CollectSubtypeRecords(type).empty();
        listing += listed;
        EXPECT_EQ(HasSubtypeRecords(type), listed) << std::hex << type;
    }
    // Guards the comparison itself: more than two types must list something and at least one must
    // list nothing. Otherwise a function with one constant answer could pass the loop.
    EXPECT_GT(listing, 2);
    EXPECT_LT(listing, std::ssize(types));
}

// Saving compares with what is on disk and leaves an equal file alone, which the modification time
// reveals.
TEST_F(CodeTable, AMarketFileSavedAgainAsItWasIsNotWritten)
{
    ASSERT_TRUE(SaveMarketFile(*FindMarketTable(kMarketShanghai)));
    const QString path = home.Path("InitDat/4352.int");
    // An hour in the past, so that a write during the test would show as a different time even on
    // a file system with coarse time stamps.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
    {
        // The inner scope closes the file before the second save, so the handle that set the time
        // can no longer touch it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // The next connection's code table, the same as the last.
    ASSERT_TRUE(SaveMarketFile(*FindMarketTable(kMarketShanghai)));
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

TEST_F(CodeTable, CompatibilityFormsOfIdeographsHaveTheirInitials)
{
    // U+F92C is a compatibility ideograph and U+90CE the unified one. They look the same but are
    // different code points, so a table of initials that knew just the unified form would miss the
    // first.
    for (const char16_t form : {u'\uF92C', u'\u90CE'}) // two GBK forms of 郎
        EXPECT_EQ(MakePinyinInitials(QString(QChar(form))).front(), 'L') << int(form);
    // Shows how the rare form gets into a name: the GBK bytes FD 9C decode to U+F92C and not to
    // the unified character.
    EXPECT_EQ(FromGbk(QByteArray::fromHex("fd9c")), QString(QChar(0xF92C)));
}

// The four look-ups run between two readings of the counter, and their results are judged
// afterwards, since the checks and their messages may allocate themselves.
TEST_F(CodeTable, ALookUpByCodeAllocatesNothing)
{
    if (!kCountsAllocations)
        GTEST_SKIP() << "the sanitizer's allocator is not counted";
    // Built before the counter is read, so its construction is left out of the count.
    const StockCode padded{0x1200, "2a01"};
    const long before = g_allocations;
    const StockRecord* found = GetStockRecord(S::kPufa);
    const StockRecord* index = GetStockRecord(padded);
    // This code is built inside the counted stretch, so making a StockCode from a short literal
    // must not allocate either. The look-up also takes the path of a miss, which has to be as free
    // of allocation as a hit.
    const StockRecord* missing = GetStockRecord({0x1101, "699999"});
    const StockRecord* next = FindNextStock(S::kMoutai);
    EXPECT_EQ(g_allocations, before);
    EXPECT_EQ(StockCode::FromRecord(found), S::kPufa);
    EXPECT_EQ(StockCode::FromRecord(index), S::kShenzhenIndex);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(StockCode::FromRecord(next), S::kPufa);
}

// A refused import must change nothing, and an accepted one must update records where they stand.
// Both rules protect code that holds a StockRecord pointer over an import.
TEST_F(CodeTable, ImportKeepsAddressesAndRefusesWhatIsCutShort)
{
    const StockRecord* kept = GetStockRecord(S::kPufa);
    const StockRecord* dropped = GetStockRecord(S::kBeer);
    // The new list has a single stock. S::kBeer is missing from it and so drops out of the market,
    // while S::kPufa stays with a new close of 7.
    const QByteArray block = EncodeMarketBlock(S::Block("上证", {S::Stock(S::kPufa, "浦发", 7)}));
    // Tries each proper prefix of the block, from no bytes up to one byte short, so a length check
    // missing from one part of the decoder would show at that size.
    for (qsizetype size = 0; size < block.size(); ++size)
        ASSERT_EQ(ImportMarketBlock(block.first(size)), nullptr) << size;
    MarketTable* table = ImportMarketBlock(block);
    EXPECT_EQ(GetStockRecord(S::kPufa), kept);
    // Read through the pointer taken before the import: the record was changed in place, so an old
    // holder sees the new close.
    EXPECT_EQ(kept->prevClose, 7);
    EXPECT_EQ(GetStockRecord(S::kBeer), nullptr);
    // The stock can no longer be looked up, yet its record has not been freed or cleared, and an
    // old pointer still reads the name.
    EXPECT_EQ(dropped->name, "重庆啤酒");

    SaveMarketFile(*table);
    // One byte less than was saved is enough for the file to be refused. The table in memory then
    // keeps its records at their addresses.
    home.Write("InitDat/4352.int", home.Read("InitDat/4352.int").chopped(1));
    EXPECT_FALSE(LoadMarketFile(*table));
    EXPECT_EQ(GetStockRecord(S::kPufa), kept);
}

TEST_F(CodeTable, ARemovedMarketsRecordsStayReadableWhileItsTableIsRenewed)
{
    // Windows keep records of the rows they show; a reconnect drops the listed markets and reads them anew.
    const StockRecord* before = GetStockRecord(S::kPufa);
    ASSERT_NE(before, nullptr);
    // Names the markets that RemoveListedMarketTables may drop. The list is process-wide, so it is
    // emptied again right after the removal.
    SetRemovableMarkets({S::kPufa.marketType});
    ASSERT_EQ(RemoveListedMarketTables(), 1);
    SetRemovableMarkets({});
    EXPECT_EQ(GetStockRecord(S::kPufa), nullptr);
    // The table is gone from the look-ups at this point, but the memory of its records is not.
    EXPECT_EQ(before->name, "浦发银行");
    ASSERT_NE(ImportMarketBlock(EncodeMarketBlock(S::Block("上证", {S::Stock(S::kPufa, "浦发", 7)}))), nullptr);
    EXPECT_EQ(GetStockRecord(S::kPufa)->prevClose, 7);
    // Checked once more after the renewed import, which must not reuse or free the old record
    // while somebody may still hold it. Unlike a plain import, this case makes no promise that the
    // new record has the old address.
    EXPECT_EQ(before->stockCode.GetTrimmedCode(), "600000");
}

// Imports one market again and again with small changes. After each step the code, name and
// initials look-ups must describe the latest list alone, with no leftover of the one before.
TEST_F(CodeTable, AListImportedAgainTakesEachChangeAtItsPosition)
{
    // In the order given, which the sample block would sort.
    const auto import = [](const std::vector<StockRecord>& stocks) {
        MarketBlock block = S::Block("上证", stocks);
        // The records are put back in the caller's order after S::Block has built the rest of the
        // block, because the positions are what this test checks.
        block.records = stocks;
        return ImportMarketBlock(EncodeMarketBlock(block));
    };
    const StockCode a{0x1101, "600001"}, b{0x1101, "600002"}, c{0x1101, "600003"};
    MarketTable* table = import({S::Stock(a, "甲乙", 1), S::Stock(b, "丙丁", 2), S::Stock(c, "戊己", 3)});
    ASSERT_NE(table, nullptr);
    const StockRecord* first = GetStockRecord(a);

    // Renamed at its place, a close changed, and two stocks swapped.
    table = import({S::Stock(a, "甲乙", 1), S::Stock(c, "戊己", 4), S::Stock(b, "新名", 2)});
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetStockRecord(a), first);
    EXPECT_EQ(GetStockRecord(c)->prevClose, 4);
    EXPECT_EQ(table->FindInMarket("新名", SearchBy::Name), 2);
    // The old name must have left the index together with the rename, or a search would still lead
    // to position 1 or 2.
    EXPECT_EQ(table->FindInMarket("丙丁", SearchBy::Name), std::nullopt);
    EXPECT_EQ(table->FindInMarket(c), 1);
    // The initials are derived from the name, so the renamed record needs them made anew, while
    // the record at 0 keeps those it had.
    EXPECT_EQ(table->GetStockAt(2)->pinyin, MakePinyinInitials(u"新名"));
    EXPECT_EQ(table->GetStockAt(0)->pinyin, MakePinyinInitials(u"甲乙"));

    // At their places: the closes alone change, which keeps the indexes, and then a name, which does not.
    table = import({S::Stock(a, "甲乙", 5), S::Stock(c, "戊己", 6), S::Stock(b, "新名", 7)});
    EXPECT_EQ(GetStockRecord(b)->prevClose, 7);
    EXPECT_EQ(table->FindInMarket("新名", SearchBy::Name), 2);
    EXPECT_EQ(table->FindInMarket(c), 1);
    table = import({S::Stock(a, "甲乙", 5), S::Stock(c, "庚辛", 6), S::Stock(b, "新名", 7)});
    EXPECT_EQ(table->FindInMarket("庚辛", SearchBy::Name), 1);
    EXPECT_EQ(table->FindInMarket("戊己", SearchBy::Name), std::nullopt);
    // 庚辛 gives GX and the former 戊己 gave WJ: a changed name has to renew the index of initials as
    // well as that of names.
    EXPECT_EQ(table->FindInMarket("GX", SearchBy::Pinyin), 1);
    EXPECT_EQ(table->FindInMarket("WJ", SearchBy::Pinyin), std::nullopt);

    // A code listed twice has one record, which takes the later listing; the first position holds the code and the
    // name that the record has at the end.
    table = import({S::Stock(a, "甲乙", 5), S::Stock(a, "壬癸", 8), S::Stock(b, "新名", 7)});
    // Stock a fills positions 0 and 1 with one shared record, still at its first address. The
    // second listing overwrites the first, so 壬癸 is found at 0 and 甲乙 not at all.
    EXPECT_EQ(GetStockRecord(a), first);
    EXPECT_EQ(table->FindInMarket(a), 0);
    EXPECT_EQ(table->FindInMarket("壬癸", SearchBy::Name), 0);
    EXPECT_EQ(table->FindInMarket("甲乙", SearchBy::Name), std::nullopt);
    EXPECT_EQ(table->FindInMarket("RG", SearchBy::Pinyin), 0);
    EXPECT_EQ(table->FindInMarket(c), std::nullopt);
}

// Names are compared without regard to case, in full-width Latin and Greek letters too, and
// without the blanks at their ends. The stored name itself keeps its blanks and its case, as the
// expected values show.
TEST_F(CodeTable, ANameIsFoundInAnyCaseAndWithoutItsBlanks)
{
    const StockCode a{0x1101, "600001"}, b{0x1101, "600002"}, c{0x1101, "600003"}, d{0x1101, "600004"};
    MarketTable* table = ImportMarketBlock(EncodeMarketBlock(
        S::Block("上证", {S::Stock(a, "Ab中 "), S::Stock(b, "ｘｙ"), S::Stock(c, " ST甲"), S::Stock(d, "αβ")})));
    ASSERT_NE(table, nullptr);
    const auto nameAt = [&](const QString& text) {
        const std::optional<int> position = table->FindInMarket(text, SearchBy::Name);
        return position ? table->GetStockAt(*position)->GetName() : QString();
    };
    for (const auto& [text, name] : std::initializer_list<std::pair<QString, QString>>{{"AB中", "Ab中 "},
                                                                                       {"ab中 ", "Ab中 "},
                                                                                       {"ＸＹ", "ｘｙ"},
                                                                                       {"ｘｙ", "ｘｙ"},
                                                                                       {"st甲", " ST甲"},
                                                                                       {"ΑΒ", "αβ"}})
        EXPECT_EQ(nameAt(text), name) << qPrintable(text);
    // A search by name wants the whole name: AB is just the beginning of the first one and finds
    // nothing.
    EXPECT_EQ(nameAt("AB"), QString());
}

TEST_F(CodeTable, ABlockOfNoDateOrOfNoneOrSixtySubtypesIsRefusedAndAFileOfAnotherVersionIsEmptied)
{
    // Overwrites single header fields of a good block. The two bytes at offset 22 hold the number
    // of sub-types, tried with 0 and 60, and the four bytes at offset 24 hold the date, tried with
    // 0.
    const MarketBlock shanghai = S::Blocks().front();
    const int before = FindMarketTable(kMarketShanghai)->GetStockCount();
    const QByteArray block = EncodeMarketBlock(shanghai);
    for (const auto& [offset, bytes] : {std::pair{22, ByteWriter().I16(0).Take()},
                                        {22, ByteWriter().I16(60).Take()},
                                        {24, ByteWriter().I32(0).Take()}}) {
        // Starts from a fresh copy in each round, because replace changes the array in place and
        // the faults would otherwise add up.
        QByteArray changed = block;
        EXPECT_EQ(ImportMarketBlock(changed.replace(offset, bytes.size(), bytes)), nullptr) << offset;
        EXPECT_EQ(FindMarketTable(kMarketShanghai)->GetStockCount(), before);
    }
    // The second argument caps the stocks taken over. The block is the unchanged one, so the count
    // of 2 comes from the cap and not from the data.
    ASSERT_NE(ImportMarketBlock(block, 2), nullptr);
    EXPECT_EQ(FindMarketTable(kMarketShanghai)->GetStockCount(), 2) << "no more than asked for";

    const QString file = home.Write("InitDat/4352.int", ByteWriter().I32(999).Zeros(100).Take());
    EXPECT_FALSE(LoadMarketFile(*FindMarketTable(kMarketShanghai)));
    // A file whose version number is not known is emptied on disk, unlike a damaged file of the
    // right version, which is left as it is. The table already in memory outlives the failed load.
    EXPECT_EQ(QFileInfo(file).size(), 0);

    AddCategorySubtypes();
    EXPECT_EQ(FindMarketTableExact(kMarketShanghai)->Head().categories.at(4).name, "所有基金 ");
}

// The blocks here are well formed in their lengths. They are refused because the ranges of the
// sub-types and the number of items do not fit together.
TEST_F(CodeTable, ABlockWhoseCountsDisagreeWithItsSubtypesIsRefused)
{
    const MarketBlock shanghai = S::Blocks().front();
    // The number of items follows a head of 32 bytes and 80 bytes for each sub-type. With two
    // sub-types it would stand at 32 + 160 = 192.
    const int itemCountAt = 32 + 80 * int(shanghai.head.subtypes.size());
    const auto withItems = [&](int count) {
        QByteArray block = EncodeMarketBlock(shanghai);
        // Cuts the items to the number written into the block, at 32 bytes each after the
        // four-byte count field. The length then agrees with the count, and just the sub-types can
        // contradict it.
        block.truncate(itemCountAt + 4 + 32 * count);
        return block.replace(itemCountAt, 2, ByteWriter().I16(count).Data());
    };
    MarketBlock beyond = shanghai;
    // A range that starts before the first item.
    beyond.head.subtypes.front().first = -1;
    MarketBlock more = shanghai;
    // The last sub-type claims one item more than the block holds.
    more.head.subtypes.back().count += 1;
    for (const QByteArray& block : {withItems(1), withItems(6), EncodeMarketBlock(beyond), EncodeMarketBlock(more)})
        EXPECT_EQ(ImportMarketBlock(block), nullptr);
    EXPECT_EQ(FindMarketTable(kMarketShanghai)->GetStockCount(), 7);
    // Seven is the true number, so this passes. It proves that the helper itself does not spoil a
    // block, and that the refusals of 1 and 6 come from the count.
    EXPECT_NE(ImportMarketBlock(withItems(7)), nullptr);
    EXPECT_EQ(FindMarketTable(0x1105), FindMarketTable(kMarketShanghai)) << "a sub-type finds its market's table";
    EXPECT_EQ(FindMarketTable(0x1005), nullptr) << "no table of the whole group here";
}

// Damages a sound file in one place at a time. Each variant must leave the market without a table,
// put a line into the log and leave the bytes on disk alone.
TEST_F(CodeTable, AMarketFileThatFailsItsChecksIsRefusedAndNamed)
{
    ASSERT_TRUE(SaveMarketFile(*FindMarketTable(kMarketShanghai)));
    const QByteArray sound = home.Read("InitDat/4352.int");
    constexpr int kDate = 30;
    constexpr int kFirstSubtype = 36;
    constexpr int kCount = 6276;
    // A record's market type stands four bytes into it, two bytes wide, with the code text right
    // behind. Adding 52 reaches the same field of the second record.
    constexpr int kFirstRecordCode = 6280 + 4;
    const auto changed = [&](int offset, QByteArrayView bytes) {
        return QByteArray(sound).replace(offset, bytes.size(), bytes);
    };
    // Among the cases: 20241399 has a thirteenth month, the twelve bytes run over the date into
    // the first sub-type, and a record count of 6 stands before the bytes of eight records. The
    // last case puts a letter at the sixth character of the second code.
    const std::pair<const char*, QByteArray> damaged[] = {
        {"date", changed(kDate, ByteWriter().I32(20241399).Data())},
        {"twelve bytes", changed(kDate - 2, "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC")},
        {"sub-type count", changed(kFirstSubtype + 22, ByteWriter().I16(40).Data())},
        {"record count", changed(kCount, ByteWriter().I32(6).Data()) + QByteArray(52, '\0')},
        {"trailing bytes", sound + QByteArray(52, '\0')},
        {"other market", changed(kFirstRecordCode, ByteWriter().U16(0x4101).Data())},
        {"code", changed(kFirstRecordCode + 2, "6\x01")},
        {"market type that no sub-type has", changed(kFirstRecordCode + 52, ByteWriter().U16(0x115B).Data())},
        {"letter in a market of digits", changed(kFirstRecordCode + 52 + 2 + 5, "n")},
    };
    for (const auto& [what, content] : damaged) {
        home.Write("InitDat/4352.int", content);
        // The log goes before each round, so that the message found below belongs to this variant
        // and not to an earlier one.
        RemoveFile(home.Path("Setting/runlog.dat"));
        // With the tables dropped, a table found after loading could come from the damaged file
        // alone.
        DestroyAllMarketTables();
        LoadMarketFiles();
        EXPECT_EQ(FindMarketTableExact(kMarketShanghai), nullptr) << what;
        EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("市场文件已损坏")) << what;
        EXPECT_EQ(home.Read("InitDat/4352.int"), content) << what;
    }
    // The counterpart to the loop: the untouched bytes load again with their seven stocks, so the
    // refusals were due to the changes.
    home.Write("InitDat/4352.int", sound);
    LoadMarketFiles();
    EXPECT_EQ(FindMarketTableExact(kMarketShanghai)->GetStockCount(), 7);
}

// Markets large enough to be read on threads of their own beside the others load as they were written: saved again,
// each table gives its file's records, byte for byte.
TEST_F(CodeTable, LargeMarketsReadBesideTheOthersLoadAsTheyWereWritten)
{
    QTemporaryDir sample;
    // Runs the sample program that stands beside the test program. An exit code other than 0 ends
    // the test here, before empty folders could be taken for a result.
    ASSERT_EQ(QProcess::execute(ExecutableFolder() + "kav-sample", {sample.path(), "--days=2", "--stocks=4000"}), 0);
    const QDir folder(sample.filePath("InitDat"));
    DestroyAllMarketTables();
    LoadMarketFiles(folder.path());
    int large = 0;
    for (const QString& file : folder.entryList({"*.int"})) {
        const auto type = MarketType(file.section('.', 0, 0).toInt());
        const MarketTable* table = FindMarketTable(type);
        ASSERT_NE(table, nullptr) << file.toStdString();
        ASSERT_TRUE(SaveMarketFile(*table)) << file.toStdString();
        const QByteArray written = ReadFile(folder.filePath(file)).ValueOr({});
        // The sample files are in a folder of their own, while the saved ones go under the
        // temporary home, so two different files are compared.
        const QByteArray saved = ReadFile(table->GetInitFilePath("int")).ValueOr({});
        // The size of a record depends on whether the market has long names, so it is asked for by
        // type. Only this tail of the file is compared byte for byte; for the part before it the
        // total size has to suffice.
        const qsizetype records = table->GetStockCount() * StockRecord::ImageSize(IsLongNameMarket(type));
        large += written.size() > 64 * 1024;
        EXPECT_GT(records, 0) << file.toStdString();
        EXPECT_EQ(saved.size(), written.size()) << file.toStdString();
        EXPECT_TRUE(saved.right(records) == written.right(records)) << file.toStdString();
    }
    // Makes sure that the samples really include files above 64 KiB. Without them the loop would
    // pass while testing small markets alone.
    EXPECT_EQ(large, 2);
}

// The checks of a damaged file pass every market of the sample server, whose made-up codes hold letters, and the
// real codes where they are at hand.
TEST_F(CodeTable, EveryMarketFileOfTheSampleLoads)
{
    std::vector<QStringList> options{{"--stocks=30"}};
    // The second round runs just where the environment variable names a folder of data; elsewhere
    // the generated markets are the whole test.
    if (const QString real = qEnvironmentVariable("KAV_MARKET_DATA"); !real.isEmpty())
        options.push_back({"--from", real});
    for (const QStringList& option : options) {
        QTemporaryDir sample;
        ASSERT_EQ(QProcess::execute(ExecutableFolder() + "kav-sample", QStringList{sample.path(), "--days=2"} + option),
                  0);
        const QStringList files = QDir(sample.filePath("InitDat")).entryList({"*.int"});
        ASSERT_GT(files.size(), 10);
        DestroyAllMarketTables();
        LoadMarketFiles(sample.filePath("InitDat"));
        for (const QString& file : files) {
            EXPECT_NE(FindMarketTable(MarketType(file.section('.', 0, 0).toInt())), nullptr)
                << file.toStdString() << " " << option.join(' ').toStdString();
        }
        // A refused file would also show as a missing table above. The log is checked in addition,
        // so that no file of the folder was reported as damaged.
        EXPECT_FALSE(home.ReadText("Setting/runlog.dat").contains("市场文件已损坏"));
    }
    EXPECT_GT(FindMarketTable(kMarketShanghai)->GetStockCount(), 0);
}

TEST_F(CodeTable, ABigMarketFindsEveryStockAndTheFirstOfARepeatedKey)
{
    // More stocks than the indexes start with, so that they grow and their slots collide.
    constexpr int kCount = 10'000;
    std::vector<StockRecord> stocks;
    for (int i = 0; i < kCount; ++i)
        stocks.push_back(S::Stock({0x1101, QString::number(600000 + i)}, "浦发银行" + QString::number(i)));
    // The trailing blank is ignored in a name search, so this name has the same key as that of
    // stock 600007, which comes earlier in the list.
    stocks.push_back(S::Stock({0x1101, "700000"}, "浦发银行7 "));
    // Here the code is the repeated key: with its blank trimmed it is 600007 again. Both extra
    // stocks still count, which makes 10 002.
    stocks.push_back(S::Stock({0x1101, "600007 "}, "另一个名字"));
    MarketTable* table = ImportMarketBlock(EncodeMarketBlock(S::Block("上证", stocks)));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetStockCount(), kCount + 2);
    // Steps of 997 give eleven probes from 0 to 9970, spread over the whole list.
    for (int i = 0; i < kCount; i += 997) {
        const QString code = QString::number(600000 + i);
        const std::optional<int> position = table->FindInMarket(StockCode(0x1101, code));
        ASSERT_TRUE(position) << i;
        EXPECT_EQ(table->GetStockAt(*position)->GetCode(), code);
        EXPECT_EQ(table->FindInMarket("浦发银行" + QString::number(i), SearchBy::Name), position) << i;
    }
    const auto codeAt = [&](std::optional<int> position) {
        return position ? table->GetStockAt(*position)->GetCode().trimmed() : QString();
    };
    EXPECT_EQ(codeAt(table->FindInMarket("浦发银行7", SearchBy::Name)), "600007");
    EXPECT_EQ(codeAt(table->FindInMarket("700000", SearchBy::Code)), "700000");
    EXPECT_EQ(codeAt(table->FindInMarket("PFYH", SearchBy::Pinyin)), "600000");
    // The stock with the padded code lies behind the real 600007 and cannot be reached by its own
    // name, although it takes a place in the list.
    EXPECT_EQ(table->FindInMarket("另一个名字", SearchBy::Name), std::nullopt);
    EXPECT_EQ(table->FindInMarket("浦发银行" + QString::number(kCount), SearchBy::Name), std::nullopt);

    // The same stocks in the opposite order: the records stay where they are and the positions follow the list.
    const StockRecord* last = GetStockRecord({0x1101, QString::number(600000 + kCount - 1)});
    std::vector<StockRecord> reversed(table->Records().size());
    // Copies the records into the new list from its end to its beginning. They have to be copies,
    // because ReplaceRecords then writes into the records that the table still owns.
    std::ranges::transform(table->Records(), reversed.rbegin(), [](const StockRecord* record) { return *record; });
    table->ReplaceRecords(std::move(reversed));
    EXPECT_EQ(GetStockRecord({0x1101, QString::number(600000 + kCount - 1)}), last);
    // The first stock of a repeated key now is the other one: in the reversed list 700000 stands
    // at 0, before 600007. Stock 609999 follows at position 1.
    EXPECT_EQ(codeAt(table->FindInMarket("浦发银行7", SearchBy::Name)), "700000");
    EXPECT_EQ(table->FindInMarket(QString::number(600000 + kCount - 1), SearchBy::Code), 1);

    // The same list again, and then with one stock renamed: the look-ups follow the last list.
    const auto list = [&] {
        std::vector<StockRecord> records;
        for (const StockRecord* record : table->Records())
            records.push_back(*record);
        return records;
    };
    table->ReplaceRecords(list());
    EXPECT_EQ(codeAt(table->FindInMarket("浦发银行7", SearchBy::Name)), "700000");
    EXPECT_EQ(table->FindInMarket(QString::number(600000 + kCount - 1), SearchBy::Code), 1);
    std::vector<StockRecord> renamed = list();
    // Position 1 is stock 609999, so its former name 浦发银行9999 must vanish from the index while the
    // new one appears at the same place.
    renamed[1].name = "新名字";
    table->ReplaceRecords(std::move(renamed));
    EXPECT_EQ(table->FindInMarket("新名字", SearchBy::Name), 1);
    EXPECT_EQ(table->FindInMarket("浦发银行" + QString::number(kCount - 1), SearchBy::Name), std::nullopt);
}

TEST_F(CodeTable, MinutesConvertOverLunchAndMidnight)
{
    // In the first market minute 120 still belongs to the morning, 11:30, and minute 121 is 13:01.
    // In the second, minute 180 is written as 2400 of the same day; minute 200 is 00:20 and is
    // marked as the next day.
    for (const auto& [type, index, hhmm] : {std::tuple{0x1101, 120, 1130},
                                            {0x1101, 121, 1301},
                                            {0x5100, 179, 2359},
                                            {0x5100, 180, 2400},
                                            {0x5100, 200, 20}}) {
        EXPECT_EQ(TimeToMinuteIndex(type, hhmm), index);
        EXPECT_EQ(MinuteOffsetToClock(type, index).Hhmm(), hhmm);
        EXPECT_EQ(MinuteOffsetToClock(type, index).nextDay, index == 200);
    }
    // Counting on from minute 121 at 13:01, minute 235 would be 14:55. This call with true gives
    // 15:00.
    EXPECT_EQ(MinuteIndexToTime(0x1101, 235, true), QDateTime({2024, 1, 5}, {15, 0}));

    // The plain conversion knows a morning and an afternoon; a session of more segments is walked whole.
    const MarketType futures = S::kFuture.marketType;
    // The session opens at 9:00 and pauses from 10:15 to 10:30, so minute 80 is 10:35 in both
    // forms. From minute 135 on they part: the plain form stops at 11:30, while the session form
    // goes on at 13:30 and ends at 15:00.
    for (const auto& [offset, plain, session] :
         {std::tuple{60, 1000, 1000}, {80, 1035, 1035}, {135, 1130, 1330}, {140, 1130, 1335}, {500, 1130, 1500}}) {
        EXPECT_EQ(MinuteOffsetToClock(futures, offset), ClockMinute{plain / 100 * 60 + plain % 100}) << offset;
        EXPECT_EQ(SessionMinuteToClock(futures, offset).Hhmm(), session) << offset;
    }
    // An offset past the end stays at the close: 900 minutes after midnight is 15:00.
    EXPECT_EQ(MinuteOffsetToClock(0x1101, 400), ClockMinute{900});
    EXPECT_EQ(SessionMinuteToClock(0x5100, 200), (ClockMinute{20, true}));

    // A session counts as over midnight from the segment on that crosses it, or that opens after it.
    const MarketSubtype night{.segments = {{1260, 150}, {540, 690}}};
    // The same evening split at midnight. Offset 30 lies in the 180 minutes before it and offset
    // 200 after it. Offset 900 is beyond both segments and still counts with the last.
    const MarketSubtype evening{.segments = {{1260, 1440}, {0, 150}}};
    for (const auto& [subtype, offset, nextDay] : {std::tuple{&night, 30, true},
                                                   {&night, 400, true},
                                                   {&evening, 30, false},
                                                   {&evening, 200, true},
                                                   {&evening, 900, true}})
        EXPECT_EQ(IsNextDayMinute(*subtype, offset), nextDay) << offset;
}

TEST_F(CodeTable, PushedSettingsAreSpreadAndHideRestrictedMarkets)
{
    // An answer is a type of two bytes, padding up to byte 20, the length of the text and the text
    // in GBK. The length counts GBK bytes, so a Chinese character counts as two.
    const auto answer = [](const QString& text) {
        return ByteWriter().U16(0x0102).PadTo(20).I32(GbkLength(text)).Bytes(ToGbk(text)).Take();
    };
    const QByteArray pushed =
        answer("[用户权限]\n限制查看=market=1102\n[网上个股资料]\na=1\n[行情服务器地址]\n港股-甲=h:7001,bad");
    // With one byte missing, the stated length goes beyond the data, and the answer is refused as
    // a whole.
    EXPECT_FALSE(ApplyServerSettings(pushed.chopped(1)));
    QList<int> seen;
    ApplyServerSettings(
        pushed, {.storeServer = [&](const PushedServer& server) { seen << server.connectionKind << server.port; }});
    // One server was stored, with kind 5 from the word before the dash in its key and port 7001
    // from its address. The entry without a port yields nothing.
    EXPECT_EQ(seen, QList<int>({5, 7001}));
    EXPECT_TRUE(HasOnlineStockInfo());
    // The import comes after the settings, so it shows the restriction at work on a market that is
    // read later.
    ImportMarketBlock(EncodeMarketBlock(S::Blocks().front()));
    EXPECT_EQ(GetStockRecord(S::kShanghaiB), nullptr);
    // An answer with the rights section but without a restriction lifts the earlier one.
    ApplyServerSettings(answer("[用户权限]\nx=1"));
    EXPECT_FALSE(IsMarketRestricted(0x1102));

    const std::optional<ServerSettings> rights = ApplyServerSettings(
        answer("[用户权限]\n限制查看=MARKET=1101;1201|express= 甲 ;乙|class=3;4\n[行情服务器地址]\n其它-甲=h:7002"),
        {.storeServer = [&](const PushedServer& server) { seen << server.port; }});
    ASSERT_TRUE(rights);
    EXPECT_TRUE(IsMarketRestricted(0x1101) && IsMarketRestricted(0x1201));
    EXPECT_FALSE(IsMarketRestricted(0x1102));
    // Groups are parted by a bar and values by a semicolon, and the blanks around a formula name
    // are dropped. The word MARKET is taken in capitals too, and of the classes 3;4 the first one
    // counts.
    EXPECT_EQ(rights->restrictedFormulas, QStringList({"甲", "乙"}));
    EXPECT_EQ(rights->userClass, 3);
    EXPECT_EQ(seen, QList<int>({5, 7001})) << "a key of another word names no connection";
    ApplyServerSettings(answer("[用户权限]\nx=1")); // the list is the process's: the tests after this one see none
}

TEST_F(CodeTable, TheMainTreeAnswerRewritesTheMainInformationFilesAndAnyOtherTheBaseOnes)
{
    const auto answer = [](quint16 type, const QString& text) {
        return ByteWriter().U16(type).PadTo(20).I32(GbkLength(text)).Bytes(ToGbk(text)).Take();
    };
    for (const auto& [type, tree, paths] :
         {std::tuple{0x0102, "InfoTree.ini", "infopath.ini"}, {0x0502, "baseinfotree.ini", "secrettree.ini"}}) {
        // Both files start with an old section, so its absence afterwards shows that they were
        // replaced and not merely added to.
        home.WriteText(QString("Setting/") + tree, "[旧]\na=1\n");
        home.WriteText(QString("Setting/") + paths, "[旧]\na=1\n");
        // The section with the 资讯路径 prefix goes to the second file under the rest of its name, 路;
        // the ordinary section goes to the tree file.
        ASSERT_TRUE(ApplyServerSettings(answer(type, "[新]\nb=2\n[资讯路径-路]\nc=3")));
        EXPECT_EQ(ReadIniString("新", "b", home.Path(QString("Setting/") + tree)), "2") << tree;
        EXPECT_EQ(ReadIniString("旧", "a", home.Path(QString("Setting/") + tree)), "") << tree;
        EXPECT_EQ(ReadIniString("路", "c", home.Path(QString("Setting/") + paths)), "3") << paths;
        EXPECT_EQ(ReadIniString("旧", "a", home.Path(QString("Setting/") + paths)), "") << paths;
    }
}

TEST_F(CodeTable, SideFilesSurviveSavingAndABadImport)
{
    const ExRightsList events = {{20090609, 0.4f, 0.1f, 5, 0.23f}};
    const FinanceRecord finance{.values = {0, 0, 7}};
    SetExRightsList(S::kPufa, events);
    SetFinanceRecord(S::kPufa, finance);
    LoadExRightsData(GetExRightsFilePath());
    LoadFinanceData(GetFinanceFilePath());
    ClearExRightsMap();
    ClearFinanceMap();
    // Both imports fail and count 0. The language does not fix which operand of the sum runs
    // first, so the second may meet the one-byte file or no file, and the result has to be the
    // same.
    EXPECT_EQ(LoadExRightsData(home.Write("bad", "x")) + LoadFinanceData(home.Path("bad")), 0);
    InitStockManager();
    // The maps were cleared before, so these values were read back from disk: neither failed
    // import may have written emptiness over the stored files.
    EXPECT_EQ(GetExRightsList(S::kPufa), events);
    EXPECT_EQ(GetFinanceRecord(S::kPufa).value().GetFieldById(11151), 7);
}

// The tables key a stock by its trimmed code text: a stored code of blanks or zeros, a GBK code and a text all find
// the same entry, and a saved file keeps its stocks in the order of that text.
TEST_F(CodeTable, SideTablesKeyStocksByTheirTrimmedCodeText)
{
    using namespace std::string_view_literals;
    struct Row {
        std::string_view field;
        std::optional<QString> text; ///< nothing: a text too long for a code
    };
    // A zero byte ends the text, so the last row fits although it has seven bytes, while seven
    // characters without a zero do not. Blanks go from both ends, the full-width GBK one A1A1
    // included, but an inner tab stays. Literals are split where a digit would otherwise be read
    // as part of the hex escape.
    const Row rows[] = {
        {"600000"sv, "600000"},
        {"  2A01"sv, "2A01"},
        {"2A01\0\0"sv, "2A01"},
        {"2A\t01 "sv, "2A\t01"},
        {"\xA1\xA1"
         "12 "sv,
         "12"},
        {"\xB2\xE2"
         "12"sv,
         "测12"},
        {""sv, ""},
        {"1234567"sv, std::nullopt},
        {"12\0"
         "4567"sv,
         "12"},
    };
    for (const Row& row : rows) {
        const QByteArrayView field(row.field.data(), qsizetype(row.field.size()));
        const std::optional<CodeKey> key = CodeKey::FromField(field);
        ASSERT_EQ(key.has_value(), row.text.has_value()) << field.toByteArray().toHex().constData();
        if (!key)
            continue;
        // As the text that the code gives when it is decoded and trimmed.
        EXPECT_EQ(key->Text(), FromGbkField(field).trimmed()) << field.toByteArray().toHex().constData();
        EXPECT_EQ(key->Text(), *row.text) << field.toByteArray().toHex().constData();
        EXPECT_EQ(CodeKey::FromText(*row.text), key);
        // Written back as the text would be, cut short or padded.
        for (const qsizetype size : {4, 6, 14}) {
            ByteWriter written;
            key->WriteField(written, size);
            EXPECT_EQ(written.Data(), ByteWriter().FullText(*row.text, size).Data()) << size;
        }
    }
    const StockCode padded{0x1201, "0001  "};
    const StockCode zeros{0x1201, "0001"};
    EXPECT_EQ(CodeKey::FromCode(padded), CodeKey::FromText(u"0001"));
    EXPECT_EQ(CodeKey::FromCode(zeros), CodeKey::FromCode(padded));
    // The order is that of text, not of numbers: 0001 comes before 00010 as its beginning, and
    // 00010 before 0002 because the fourth character decides.
    EXPECT_LT(CodeKey::FromCode(zeros), CodeKey::FromCode({0x1201, "00010"}));
    EXPECT_LT(CodeKey::FromCode({0x1201, "00010"}), CodeKey::FromCode({0x1201, "0002"}));

    // Listed out of order and twice: the first record of a code stays, and the saved file lists them by code.
    const auto item = [](const char* code, float value) {
        ByteWriter out;
        out.Zeros(4).FullText(QString::fromLatin1(code), StockCode::kCodeLength).F32(value).Zeros(38 * 4);
        return out.Take();
    };
    const QByteArray head(8, '\0');
    const QString path =
        home.Write("finance.fin", head + item("600000", 1) + item("  0001", 2) + item("600000", 3) + item("12", 4));
    // Four items make three entries, because 600000 is listed twice.
    ASSERT_EQ(LoadFinanceData(path), 3);
    EXPECT_EQ(GetFinanceRecord(S::kPufa).value().values[0], 1);
    EXPECT_EQ(GetFinanceRecord(zeros).value().values[0], 2);
    SetFinanceRecord(padded, {.values = {5}});
    EXPECT_EQ(GetFinanceRecord(zeros).value().values[0], 5);
    ASSERT_TRUE(SaveFinanceData());
    // Saved in order of the key, and the code that was read with leading blanks is written without
    // them.
    EXPECT_EQ(ReadFile(GetFinanceFilePath()).ValueOr({}), head + item("0001", 5) + item("12", 4) + item("600000", 1));

    // Set together, as one after the other: the last of a code stays, and new codes take their places in the order.
    const StockCode shanghaiIndex{0x1000, "000001"};
    const StockCode shenzhen{0x1201, "000001"};
    const std::pair<StockCode, FinanceRecord> merged[] = {
        {{0x1201, "9"}, {.values = {6}}}, {shenzhen, {.values = {7}}},         {zeros, {.values = {8}}},
        {shanghaiIndex, {.values = {9}}}, {{0x1201, "000"}, {.values = {10}}},
    };
    SetFinanceRecords(merged);
    for (const auto& [code, first] : {std::pair{StockCode{0x1201, "9"}, 6.f},
                                      {shenzhen, 9.f},
                                      {zeros, 8.f},
                                      {StockCode{0x1201, "000"}, 10.f},
                                      {S::kPufa, 1.f},
                                      {StockCode{0x1201, "12"}, 4.f}})
        EXPECT_EQ(GetFinanceRecord(code).value().values[0], first) << code.GetTrimmedCode().toStdString();
    ASSERT_TRUE(SaveFinanceData());
    // Text order again: 000 before 000001 before 0001, and 9 comes last, behind 600000.
    EXPECT_EQ(ReadFile(GetFinanceFilePath()).ValueOr({}), head + item("000", 10) + item("000001", 9) + item("0001", 8) +
                                                              item("12", 4) + item("600000", 1) + item("9", 6));

    // A table made anew keeps the first of a code.
    ReplaceFinanceRecords(merged);
    // Of the two records for 000001 this call keeps the 7 that came first, where setting them
    // together kept the 9. Stocks not in the new list are gone.
    EXPECT_EQ(GetFinanceRecord(shanghaiIndex).value().values[0], 7);
    EXPECT_FALSE(GetFinanceRecord(S::kPufa));
}

TEST(ExRights, AdjustmentClosesEveryGap)
{
    // A bonus share for each share held halves the price on the second day, from 20000 to 10000,
    // and a dividend of 1, or 1000 at the scale used here, lowers it to 9000 on the third.
    const ExRightsList events = {{.date = 20200102, .bonusShares = 1}, {.date = 20200103, .dividend = 1}};
    // Forward brings old bars to today's level: 20000 / 2 - 1000 = 9000. Backward lifts new bars
    // to the old level: (9000 + 1000) * 2 = 20000. Without gaps the three closes are equal.
    for (const auto& [mode, close] : {std::pair{ExRightsMode::Forward, 9000}, {ExRightsMode::Backward, 20000}}) {
        for (KLineRecord bar : {KLineRecord{.date = 20200101, .close = 20000},
                                {.date = 20200102, .close = 10000},
                                {.date = 20200103, .close = 9000}}) {
            ApplyExRights(bar, events, mode, 1000);
            EXPECT_EQ(bar.close, close) << bar.date;
        }
    }
    // Doubling this volume gives 6 000 000 000, more than 32 bits hold. It must stop at the
    // largest value and not wrap round to a small one; the amount of 5 simply doubles to 10.
    KLineRecord heavy{.date = 20200101, .amount = 5, .volume = 3'000'000'000};
    ApplyExRights(heavy, events, ExRightsMode::Forward, 1000);
    EXPECT_EQ(heavy.amount, 10);
    EXPECT_EQ(heavy.volume, UINT32_MAX);
}

} // namespace kav
