/*
 * Writes the settings files of a made-up market: Hong Kong static data and brokers, information
 * paths, and the system blocks with their archive. Binary files are built whole in a ByteWriter
 * and then saved, while ini files go through IniFile or IniDocument. The writers report failure as
 * false, and those that chain several files stop at the first that fails. The Hong Kong writers
 * also close or free the loaded tables. The block writer must save its two files before zipping
 * them, because the archive is filled from disk.
 */
#include "tools/market/side_files.h"

#include "foundation/blocks/block_files.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/brokers.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "tools/market/dice.h"

#include <QFileInfo>

#include <minizip/zip.h>

namespace kav {
namespace {

// "hkstatic.dat": a head, one index entry for each security, then the records.
constexpr qint32 kSignature = 12344321;
constexpr int kHeadSize = 16;
constexpr int kEntrySize = 16;
// Offsets within one record, not within the file. The lot at 124 is followed directly by two
// four-byte floats, which end at 136, and the three two-byte counts at 144 end at 150, short of
// the codes at 152.
constexpr int kDescriptionOffset = 80;
constexpr int kDescriptionBytes = 40;
constexpr int kLotOffset = 124;
constexpr int kRelatedCountsOffset = 144;
constexpr int kRelatedCodesOffset = 152;

constexpr int kShareLot = 500;
constexpr int kWarrantLot = 10'000;

// Each field is padded up to its offset, so the fields must be written in rising order. The dice
// are seeded from the code alone, so a security draws the same numbers on every run.
QByteArray StaticRecord(const Instrument& security, const std::vector<StockCode>& shares,
                        const std::vector<StockCode>& warrants)
{
    const StockCode& code = security.record.stockCode;
    const bool warrant = GetMarketKey(code.marketType) == kMarketHongKongWarrant;
    Dice dice(code, 0);
    const double price = double(security.record.prevClose) / GetPriceUnit(code);
    ByteWriter out;
    out.PadTo(kDescriptionOffset).Text((warrant ? "认购证，" : "普通股，") + security.record.name, kDescriptionBytes);
    out.PadTo(kLotOffset).I32(warrant ? kWarrantLot : kShareLot);
    // The strike price in dollars and the implied volatility in thousandths.
    out.F32(warrant ? float(price * dice.Between(60, 90)) : 0).F32(warrant ? float(dice.Between(20, 60) * 1000) : 0);
    // A warrant lists all the shares and a share lists all the warrants. With 3 shares and 2
    // warrants, a warrant writes the counts 3, 0, 0 and a share writes 0, 2, 0.
    const std::vector<StockCode>& related = warrant ? shares : warrants;
    out.PadTo(kRelatedCountsOffset).U16(quint16(warrant ? related.size() : 0));
    out.U16(quint16(warrant ? 0 : related.size())).U16(0);
    out.PadTo(kRelatedCodesOffset);
    for (const StockCode& each : related)
        each.Write(out);
    return out.Take();
}

bool WriteStaticFile(const std::vector<Instrument>& instruments)
{
    std::vector<const Instrument*> securities;
    std::vector<StockCode> shares;
    std::vector<StockCode> warrants;
    for (const Instrument& instrument : instruments) {
        const MarketType key = GetMarketKey(instrument.record.stockCode.marketType);
        if (IsHongKong(key))
            securities.push_back(&instrument);
        if (key == kMarketHongKongWarrant)
            warrants.push_back(instrument.record.stockCode);
        else if (IsHongKong(key))
            shares.push_back(instrument.record.stockCode);
    }
    // The records are built before the index, since an entry needs the size of its own record and
    // the sizes of those before it. They keep the order of the securities, so one position serves
    // both lists.
    std::vector<QByteArray> records;
    for (const Instrument* security : securities)
        records.push_back(StaticRecord(*security, shares, warrants));

    ByteWriter out;
    out.I32(kSignature).Zeros(8).I32(qint32(securities.size()));
    // The first record follows the head and the whole index: with two securities it starts at 16 +
    // 2 * 16 = 48, and if it is 200 bytes long the second starts at 248. This needs a code to take
    // 8 bytes, which with the two integers makes an entry of 16.
    qint32 offset = kHeadSize + kEntrySize * qint32(securities.size());
    for (size_t i = 0; i < securities.size(); ++i) {
        securities[i]->record.stockCode.Write(out);
        out.I32(offset).I32(qint32(records[i].size()));
        offset += qint32(records[i].size());
    }
    for (const QByteArray& record : records)
        out.Bytes(record);
    if (!SaveFile(GetSettingFile("hkstatic.dat"), out.Data()))
        return false;
    // Closed once the new file has been saved; after a failed save the table stays as it was.
    GetHKStaticTable().Close();
    return true;
}

struct Broker {
    const char* chinese;
    const char* english;
    int firstSeat;
    int seatCount;
};

/// Invented houses: no broker trades under these names.
constexpr Broker kBrokers[] = {
    {"样本证券", "Sample Securities", 1001, 4},   {"模拟资本", "Mock Capital", 1101, 3},
    {"虚构投资", "Fiction Investments", 1201, 2}, {"演示金融", "Demo Finance", 1301, 5},
    {"测试经纪", "Test Brokerage", 1401, 2},      {"仿真财务", "Replica Financial", 1501, 3},
};

bool WriteBrokerFile()
{
    const Status written = IniFile(GetSettingFile("broker.ini")).Edit([](IniDocument& ini) {
        ini.SetInt("BROKER", "NUM", std::ssize(kBrokers));
        for (int i = 0; i < int(std::size(kBrokers)); ++i) {
            const Broker& broker = kBrokers[i];
            const QString n = QString::number(i);
            ini.Set("DETAIL", "NC" + n, broker.chinese);
            ini.Set("DETAIL", "NE" + n, broker.english);
            ini.SetInt("DETAIL", "CS" + n, broker.firstSeat);
            // The last seat is inclusive: 4 seats from 1001 end at 1004. The ranges in the table
            // must not overlap, or a seat would belong to two brokers.
            ini.SetInt("DETAIL", "CE" + n, broker.firstSeat + broker.seatCount - 1);
            ini.Set("DETAIL", "TEL" + n, QString("2%1").arg(broker.firstSeat * 1000 + 8));
        }
    });
    FreeBrokerTable();
    return written.Ok();
}

// Packs the files under their bare names into a temporary archive, which replaces the real one
// when complete, so a failed entry leaves the old archive in place. After a failure nothing more
// is put into the zip.
bool ZipFiles(const QString& archive, const QStringList& paths)
{
    const QString temporary = archive + ".new";
    zipFile zip = zipOpen(qPrintable(temporary), APPEND_STATUS_CREATE);
    bool written = zip != nullptr;
    for (const QString& path : paths) {
        const Result<QByteArray> content = ReadFile(path);
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        written = written && content &&
                  zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) == ZIP_OK &&
                  zipWriteInFileInZip(zip, content->constData(), unsigned(content->size())) == ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The close stands before the test of the flag, so that an open zip is closed even after a
    // failed entry. Closing also writes the archive's directory, so its result counts too.
    written = zip && zipClose(zip, nullptr) == ZIP_OK && written;
    if (written)
        return ReplaceFile(temporary, archive).Ok();
    QFile::remove(temporary);
    return false;
}

} // namespace

bool WriteInfoPathFile()
{
    // A value is the stock's file, the file of one of its items, and the kind of the content.
    constexpr std::pair<const char*, const char*> kExchanges[] = {{"上证", "shase"}, {"深证", "sznse"}};
    const Status written = IniFile(GetSettingFile("infopath.ini")).Edit([&](IniDocument& ini) {
        for (const auto& [name, folder] : kExchanges) {
            const QString exchange = QString::fromUtf8(name);
            // Both %1 take the folder and the %s stay in the value as they are, which gives
            // "shase/trend/%s.idx;shase/trend/%s;txt" for Shanghai.
            ini.Set("模拟资讯", exchange + "分时资讯路径", QString("%1/trend/%s.idx;%1/trend/%s;txt").arg(folder));
            ini.Set("模拟资讯", exchange + "盘后资讯路径", QString("%1/day/%s.idx;%1/day/%s;txt").arg(folder));
            ini.Set("模拟资讯", exchange + "报表资讯路径", QString("%1/report.txt;;txt").arg(folder));
            ini.Set("模拟资讯", exchange + "F10资讯路径", QString("%1/f10/%s.idx;%1/f10/%s;txt").arg(folder));
        }
    });
    return written.Ok();
}

bool WriteSystemBlocks(const QStringList& blocks)
{
    constexpr int kItemSize = 12;
    ByteWriter items;
    IniDocument definition;
    int first = 0;
    for (const QString& block : blocks) {
        const std::vector<StockCode> members = ReadBlockCodes(block);
        for (const StockCode& code : members) {
            code.Write(items);
            items.Zeros(kItemSize - StockCode::kSize);
        }
        // Positions count items, not bytes: blocks of 3 and 2 codes get "0,3" and "3,2", and the
        // second begins at byte 3 * 12 = 36. A block without codes gets a count of 0, and a code
        // in two blocks is written twice.
        definition.Set("行业板块", block, QString("%1,%2").arg(first).arg(members.size()));
        first += int(members.size());
    }
    const QString ini = GetSettingFile("sysblock.ini");
    const QString data = GetSettingFile("sysblock.dat");
    return SaveFile(ini, definition.ToBytes()) && SaveFile(data, items.Data()) &&
           ZipFiles(GetSettingFile("sysblock"), {ini, data});
}

bool WriteHongKongFiles(const std::vector<Instrument>& instruments)
{
    return WriteStaticFile(instruments) && WriteBrokerFile();
}

} // namespace kav
