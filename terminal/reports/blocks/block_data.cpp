/*
 * Reads the blocks and their categories from local files, resolves a category to positions in the
 * block list, merges the members of blocks, and decodes quote answers into a log text or a map by
 * stock. ReadBlockData fills a value of its own, not the shared one of GetBlockData. Both quote
 * functions go through ForEachNowRecord, which holds the record layout.
 */
#include "reports/blocks/block_data.h"

#include "comm/records/packet_body.h"
#include "comm/request_type.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <set>

namespace kav {
namespace {

/// A record of the answer: code, open, latest, volume and amount.
constexpr int kNowRecordSize = 24;
/// Where the answer says how long its record area is, and where that area begins.
constexpr int kRecordAreaLengthOffset = 24;
constexpr int kRecordAreaOffset = 28;

/// The groups of the user's definitions, else of the system's.
QString CategoryFile()
{
    // The choice is for the whole file: one section in the user's file is enough to leave the
    // system's groups out.
    const QString user = GetBlockDefinitionPath(false);
    return IniFile(user).Sections().isEmpty() ? GetBlockDefinitionPath(true) : user;
}

} // namespace

BlockData& GetBlockData()
{
    static BlockData data;
    return data;
}

// Progress goes from 0.05 towards 0.70 over the blocks and on to 0.85 over the categories: at the
// sixth of 10 blocks it is 0.65 * 0.5 + 0.05 = 0.375. A stop is noticed between items and discards
// what was read.
std::optional<BlockData> ReadBlockData(std::stop_token stop, const std::function<void(double)>& progress)
{
    const auto report = [&](double done) {
        if (progress)
            progress(done);
    };
    BlockData data;
    const QStringList names = BlockListOp(BlockListKind::Files);
    report(0.05);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (stop.stop_requested())
            return std::nullopt;
        // The names come from the folder and the definitions: one that would leave the block folder is no block.
        if (!IsSafeName(names[i]))
            continue;
        data.blocks.push_back({names[i], ReadBlockCodes(names[i])});
        report(0.65 * double(i) / double(names.size()) + 0.05);
    }
    const QStringList categories = IniFile(CategoryFile()).Sections();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        if (stop.stop_requested())
            return std::nullopt;
        data.categories << categories[i];
        report(0.15 * double(i) / double(categories.size()) + 0.70);
    }
    report(0.85);
    return data;
}

int FindBlockIndex(const std::vector<NamedIdList>& blocks, const QString& name)
{
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

std::vector<int> LoadCategoryBlocks(const std::vector<NamedIdList>& blocks, const QString& category)
{
    std::vector<int> positions;
    if (category.compare(kAllSystemBlocks, Qt::CaseInsensitive) == 0) {
        for (size_t i = 0; i < blocks.size(); ++i)
            positions.push_back(int(i));
        return positions;
    }
    // Here the fallback is per category, unlike in CategoryFile. Names with no loaded block are
    // left out, and the positions hold only while the block list keeps its order.
    QStringList names = IniFile(GetBlockDefinitionPath(false)).Keys(category);
    if (names.isEmpty())
        names = IniFile(GetBlockDefinitionPath(true)).Keys(category);
    for (const QString& name : names) {
        if (const int position = FindBlockIndex(blocks, name); position >= 0)
            positions.push_back(position);
    }
    return positions;
}

// The union of the blocks' members, each stock once where it first appears: {A, B} and {B, C} give
// A, B, C.
std::vector<StockCode> GetExclusiveStock(const std::vector<NamedIdList>& blocks,
                                         const std::function<void(double)>& progress)
{
    std::vector<StockCode> stocks;
    std::set<StockCode> seen;
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (const StockCode& member : blocks[i].members) {
            if (seen.insert(member).second)
                stocks.push_back(member);
        }
        if (progress)
            progress(double(i) / double(blocks.size()));
    }
    return stocks;
}

namespace {

/// The records of a quote answer, in its order: as many as its record area holds and the answer really carries.
template <typename Visit>
bool ForEachNowRecord(QByteArrayView answer, Visit visit)
{
    if (PacketTypeWord(answer) != std::uint16_t(RequestType::QuoteFields) || answer.size() < kRecordAreaOffset)
        return false;
    ByteReader in(answer);
    // The answer states this length itself: a negative one becomes 0, and a partial record at the
    // end is not counted, so 50 bytes give 50 / 24 = 2 records.
    const qint64 length = std::clamp<qint64>(in.At(kRecordAreaLengthOffset).I32(), 0, answer.size());
    for (ByteReader record : in.At(kRecordAreaOffset).RecordsUpTo(length / kNowRecordSize, kNowRecordSize)) {
        const StockCode code = StockCode::Read(record);
        // Braced initialisers are evaluated left to right, so open is read before latest, as the
        // record has them.
        BlockNowRecord quote{.open = record.I32(), .latest = record.I32()};
        quote.volume = record.U32();
        quote.amount = record.F32();
        visit(code, quote);
    }
    return true;
}

} // namespace

QString FormatNowDataLog(QByteArrayView answer)
{
    QString text;
    ForEachNowRecord(answer, [&](const StockCode& code, const BlockNowRecord& quote) {
        text +=
            QString::asprintf("代码:%s \t最新价: %d \t开盘价: %d \t金额: %.3f \t总手: %d\r\n",
                              qPrintable(code.GetCode()), quote.latest, quote.open, quote.amount, int(quote.volume));
    });
    return text;
}

std::optional<std::map<StockCode, BlockNowRecord>> CopyNowData(QByteArrayView answer)
{
    std::map<StockCode, BlockNowRecord> quotes;
    const bool read = ForEachNowRecord(answer, [&](const StockCode& code, BlockNowRecord quote) {
        // The previous close is not in the answer but in the local stock record; a stock without
        // one keeps the field's initial value.
        if (const StockRecord* stock = GetStockRecord(code))
            quote.prevClose = stock->prevClose;
        quotes.insert_or_assign(code, quote);
    });
    // An answer of the right type without records gives an empty map; nullopt means another type
    // or one too short.
    return read ? std::optional(std::move(quotes)) : std::nullopt;
}

} // namespace kav
