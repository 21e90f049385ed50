/*
 * Drives the intraday file through real files in a temporary home: a 16-byte header, then one
 * 318-byte index entry per stock, then the data areas. The fixture's Load opens the file and
 * builds the index, and has to succeed before a test reads or writes by stock code. Expected sizes
 * and offsets are spelled out as sums, so a change of the layout on disk shows up as a failed
 * number.
 */
#include "datastore/files/intraday_file.h"
#include "foundation/markets/market_type.h"
#include "platform/bytes.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kav {
namespace {

const StockCode kFirst{kMarketShanghai | kSubtypeAShare, "600000"};
const StockCode kSecond{kMarketShanghai | kSubtypeAShare, "600004"};
const std::vector<StockCode> kStocks{kFirst, kSecond};
/// A whole day of the market, as a reopening checks it.
constexpr qint64 kCapacity = CIntradayFileBase::kHeadRecordsSize + 36 * 241;

QByteArray Header(qint32 date, qint32 count, qint32 magic = 12344321)
{
    return ByteWriter().I32(magic).I32(date).I32(4000).I32(count).Take();
}

class IntradayFile : public testing::Test {
protected:
    bool Load(const QByteArray& header, std::span<const StockCode> stocks = kStocks, bool rebuild = false)
    {
        file.Open(path, false);
        // The qualified name picks the base class's LoadIndex, whatever CMarketIntradayFile
        // declares under that name.
        return file.CIntradayFileBase::LoadIndex(header, stocks, rebuild);
    }
    qint64 Size() const { return QFileInfo(path).size(); }

    // home comes first because path is built from it, and file comes last so that it is destroyed
    // before the folder that holds it.
    TempHome home;
    QString path = home.Path("1100.fen");
    CMarketIntradayFile file;
};

TEST_F(IntradayFile, AnAreaIsReservedOnceAndRewrittenByHalves)
{
    ASSERT_TRUE(Load(Header(20240304, 2)));
    EXPECT_EQ(Size(), 16 + 2 * 318);
    EXPECT_EQ(file.GetDefaultDataSize(), 468);
    EXPECT_EQ(file.ReadData(kFirst), std::nullopt) << "no area yet";

    const QByteArray head(432, 'h');
    ASSERT_TRUE(file.WriteData(kFirst, head, kCapacity));
    EXPECT_EQ(Size(), 16 + 2 * 318 + kCapacity);
    // The 'z' bytes must not reach the file: a write longer than the head records stores just what
    // follows the first 432 bytes.
    const QByteArray items = QByteArray(432, 'z') + QByteArray(36 * 5, 'x');
    ASSERT_TRUE(file.WriteData(kFirst, items, kCapacity));
    EXPECT_EQ(file.ReadData(kFirst), head + QByteArray(36 * 5, 'x')) << "only the five items";
    ASSERT_TRUE(file.WriteData(kFirst, QByteArray(432, 'k'), kCapacity));
    EXPECT_EQ(file.ReadData(kFirst), QByteArray(432, 'k') + QByteArray(36 * 5, 'x')) << "only the head records";
    EXPECT_FALSE(file.WriteData(kFirst, {}, kCapacity));
    EXPECT_FALSE(file.WriteData(kSecond, head, 0)) << "a new area needs a capacity";
    EXPECT_EQ(Size(), 16 + 2 * 318 + kCapacity) << "the area never moved";

    // The entry's head tells where the area is, and survives a reopening.
    const IntradayIndexEntry* entry = file.FindIndexEntry(kFirst);
    ASSERT_TRUE(entry);
    // The stored offset points 8 bytes into the stock's entry, and the first area starts right
    // behind both entries, at 16 + 2 * 318 = 652.
    EXPECT_EQ(entry->entryOffset, 16 + 8);
    EXPECT_EQ(entry->dataOffset, 16 + 2 * 318);
    EXPECT_EQ(entry->dataLength, 432 + 36 * 5);
    CMarketIntradayFile again;
    again.Open(path, false);
    ASSERT_TRUE(again.CIntradayFileBase::LoadIndex(Header(20240304, 2), kStocks, false));
    EXPECT_EQ(again.ReadData(kFirst), QByteArray(432, 'k') + QByteArray(36 * 5, 'x'));

    // The write offset counts from byte 16 of what ReadEntryPart returns, so 24 lands at 24 + 16 =
    // 40.
    ASSERT_TRUE(file.WriteEntryPart(kSecond, "ABCD", 24));
    EXPECT_EQ(file.ReadEntryPart(kSecond, 44)->sliced(40), "ABCD");
    EXPECT_FALSE(file.WriteEntryPart(kSecond, "ABCD", -1));
    EXPECT_FALSE(file.WriteEntryPart(kSecond, {}, 0));
}

TEST_F(IntradayFile, ANewDayOrAFileOfAHeaderOnlyStartsAfresh)
{
    ASSERT_TRUE(Load(Header(20240304, 2)));
    ASSERT_TRUE(file.WriteData(kFirst, QByteArray(432, 'h'), kCapacity));
    // The date alone differs, yet the index is rebuilt and the reserved area dropped, so the size
    // falls back to 652 bytes.
    ASSERT_TRUE(Load(Header(20240305, 2)));
    EXPECT_EQ(Size(), 16 + 2 * 318);
    EXPECT_EQ(file.ReadData(kFirst), std::nullopt);
    EXPECT_EQ(file.ReadHeader(), Header(20240305, 2));

    file.Close();
    QFile bare(path);
    ASSERT_TRUE(bare.open(QFile::WriteOnly | QFile::Truncate));
    bare.write(Header(20240305, 2));
    bare.close();
    ASSERT_TRUE(Load(Header(20240305, 2)));
    EXPECT_EQ(Size(), 16 + 2 * 318) << "rewritten with its entries";
}

TEST_F(IntradayFile, StocksOfOneCodeTextShareAnEntryAndTheLaterWins)
{
    const std::vector<StockCode> stocks{kFirst, {kMarketShanghai | kSubtypeBond, "600000"}};
    ASSERT_TRUE(Load(Header(20240304, 2), stocks));
    EXPECT_EQ(file.GetIndexMap().size(), 1u);
    // The bond is second in the list, so the shared entry is the second one: 16 + 318 + 8 = 342,
    // not 24.
    EXPECT_EQ(file.FindIndexEntry(kFirst)->entryOffset, 16 + 318 + 8);
}

TEST_F(IntradayFile, AFileOfAnotherMagicIsNotReadWhole)
{
    ASSERT_TRUE(Load(Header(20240304, 2)));
    // The 16 header bytes are left out of the result: 2 * 318 = 636.
    EXPECT_EQ(file.ReadAll()->size(), 2 * 318);
    ASSERT_TRUE(file.WriteHeader(Header(20240304, 2, 1)));
    EXPECT_EQ(file.ReadAll(), std::nullopt);
    EXPECT_NE(CIntradayFileBase::CompareHeader(Header(20240304, 2, 1), Header(20240304, 2)), 0);
    EXPECT_EQ(CIntradayFileBase::CompareHeader(Header(20240304, 2), Header(20240304, 2)), 0);
}

} // namespace
} // namespace kav
