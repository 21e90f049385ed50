/*
 * Packs page parameters into integers and archives them. Read takes the fields in the order in
 * which Write puts them, and Write includes the market types, so its output must be read with a
 * format above 0.
 */
#include "foundation/pages/page_param.h"

#include "platform/archive.h"
#include "platform/gbk.h"

namespace kav {

void PageParam::SetKeyText(const QString& text)
{
    keyText = CutToGbkLength(text, kKeyTextBytes);
}

qint32 PageParam::Param(int index) const
{
    return qint32(marketTypes.at(2 * index) | quint32(marketTypes.at(2 * index + 1)) << 16);
}

// The low half goes first: 0x00012345 at index 1 puts 0x2345 in element 2 and 0x0001 in element 3.
void PageParam::SetParam(int index, qint32 value)
{
    marketTypes.at(2 * index) = MarketType(value);
    marketTypes.at(2 * index + 1) = MarketType(quint32(value) >> 16);
}

void PageParam::SetStockWord(quint32 value)
{
    stock.marketType = MarketType(value);
    stock.code[0] = char(value >> 16);
    stock.code[1] = char(value >> 24);
}

PageParam PageParam::Read(ArchiveReader& in, int fileFormat)
{
    PageParam page;
    page.kind = PageKind(in.I32());
    page.flags = in.U32();
    // Read in its own statement because the evaluation order of constructor arguments is
    // unspecified.
    const MarketType market = in.U16();
    page.stock = StockCode(market, in.RawString().constData());
    page.keyText = in.Text(kKeyTextBytes);
    if (fileFormat > 0) {
        for (MarketType& type : page.marketTypes)
            type = in.U16();
    }
    return page;
}

void PageParam::Write(ArchiveWriter& out) const
{
    out.I32(qint32(kind)).U32(flags).U16(stock.marketType);
    // The code has no terminator when all six characters are used, so the length search is
    // bounded.
    out.RawString({stock.code.data(), qsizetype(qstrnlen(stock.code.data(), stock.code.size()))});
    out.FullText(keyText, kKeyTextBytes);
    for (MarketType type : marketTypes)
        out.U16(type);
}

} // namespace kav
