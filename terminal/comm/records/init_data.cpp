/*
 * Converts what a connection receives at its start: the connection answer, the code tables of the
 * markets, and finance and ex-rights records. Code tables are walked block by block, where the
 * size of one block leads to the next. One walk decodes the blocks in full, the other only picks
 * out their market types.
 */
#include "comm/records/init_data.h"

#include "comm/records/packet_body.h"
#include "platform/bytes.h"

namespace kav {
namespace {

constexpr int kConnectionAnswerSize = 24;

} // namespace

std::optional<ConnectionAnswer> ConnectionAnswer::Parse(QByteArrayView packet)
{
    ByteReader in(packet);
    const ConnectionAnswer answer{RequestType(in.U16()), in.Skip(1).I8(), in.I32(), RequestType(in.U16()), in.U16()};
    // The fields read so far end at byte 12; moving to byte 24 before the check ties success to
    // the full size of the answer.
    return IfComplete(in.Seek(kConnectionAnswerSize), answer);
}

QByteArray ConnectionAnswer::Build() const
{
    ByteWriter out;
    out.U16(quint16(type)).Zeros(1).I8(delay).I32(identity).U16(quint16(initType)).U16(flags);
    return out.PadTo(kConnectionAnswerSize).Take();
}

std::vector<MarketBlock> ParseCodeTableAnswer(QByteArrayView packet)
{
    std::vector<MarketBlock> blocks;
    ByteReader in(packet);
    for (int count = RequestHead::Read(in).count; count > 0 && in.Ok(); --count) {
        // The size is found through a copy of the reader, so `in` still stands at the block's
        // start. Stepping by that size lets the walk continue behind a block that does not parse;
        // an unknown size becomes -1, which fails the read and ends the loop.
        const qsizetype size = MarketBlockSize(ByteReader(in).Rest()).value_or(-1);
        if (std::optional<MarketBlock> block = ParseMarketBlock(in.Bytes(size)))
            blocks.push_back(std::move(*block));
    }
    return blocks;
}

std::vector<MarketType> ListCodeTableMarkets(QByteArrayView packet)
{
    constexpr int kTypeOffset = 20;
    std::vector<MarketType> markets;
    ByteReader in(packet);
    for (int count = RequestHead::Read(in).count; count > 0 && in.Ok(); --count) {
        const std::optional<qsizetype> size = MarketBlockSize(ByteReader(in).Rest());
        if (!size)
            break;
        // The type is noted before the skip, so a last block that is cut short is still listed.
        markets.push_back(ByteReader(in).Skip(kTypeOffset).U16());
        in.Skip(*size);
    }
    return markets;
}

QByteArray BuildCodeTableAnswer(const RequestHead& head, std::span<const MarketBlock> blocks, bool pushed)
{
    ByteWriter out = BeginPacket(head);
    out.U16(quint16(blocks.size())).U16(pushed ? 1 : 0);
    for (const MarketBlock& block : blocks)
        out.Bytes(EncodeMarketBlock(block));
    return out.Take();
}

void StockFinance::Write(ByteWriter& out) const
{
    code.Write(out);
    figures.Write(out);
}

StockExRights StockExRights::Read(ByteReader& in)
{
    return {StockCode::Read(in), {in.I32(), in.F32(), in.F32(), in.F32(), in.F32()}};
}

void StockExRights::Write(ByteWriter& out) const
{
    code.Write(out);
    out.I32(event.date).F32(event.bonusShares).F32(event.rightsShares).F32(event.rightsPrice).F32(event.dividend);
}

} // namespace kav
