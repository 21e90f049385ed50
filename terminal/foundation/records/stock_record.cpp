#include "foundation/records/stock_record.h"

#include "platform/archive.h"
#include "platform/gbk.h"
#include <algorithm>

namespace kav {

namespace {

constexpr int kReservedBytes = 4;
constexpr int kPinyinBytes = std::tuple_size_v<PinyinField>;

PinyinField ToPinyinField(QByteArrayView bytes)
{
    PinyinField field{};
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), kPinyinBytes), field.begin());
    return field;
}

} // namespace

QString StockRecord::GetPinyin() const
{
    return FromGbkField({pinyin.data(), kPinyinBytes});
}

void StockRecord::CopyFrom(const StockRecord* source)
{
    if (source)
        *this = *source;
}

void StockRecord::Store(ArchiveWriter& out) const
{
    out.U16(stockCode.marketType);
    out.RawString({stockCode.code.data(), StockCode::kCodeLength}).String(GetName()).String(GetPinyin());
    out.I32(prevClose).U32(avgVolume5);
    if (IsLongNameMarket(stockCode.marketType))
        out.String(GetName());
}

void StockRecord::Load(ArchiveReader& in)
{
    const MarketType type = in.U16();
    stockCode = StockCode(type, in.RawString().constData());
    name = CutToGbkLength(in.String(), kNameBytes);
    pinyin = ToPinyinField(in.RawString());
    prevClose = in.I32();
    avgVolume5 = in.U32();
    longName = IsLongNameMarket(type) ? CutToGbkLength(in.String(), kLongNameBytes) : QString();
}

StockRecord StockRecord::ReadImage(ByteReader& in, bool withLongName)
{
    return {.stockCode = StockCode::Read(in.Skip(kReservedBytes)),
            .name = in.Text(kNameBytes),
            .pinyin = ToPinyinField(in.Bytes(kPinyinBytes)),
            .prevClose = in.I32(),
            .avgVolume5 = in.U32(),
            .longName = withLongName ? in.Text(kLongNameBytes) : QString()};
}

void StockRecord::WriteImage(ByteWriter& out, bool withLongName) const
{
    stockCode.Write(out.Zeros(kReservedBytes));
    out.FullText(name, kNameBytes).Bytes({pinyin.data(), kPinyinBytes}).I32(prevClose).U32(avgVolume5);
    if (withLongName)
        out.FullText(longName, kLongNameBytes);
}

} // namespace kav
