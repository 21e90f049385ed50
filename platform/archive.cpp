#include "platform/archive.h"

#include "platform/gbk.h"

namespace kav {
namespace {

// A length or count with every bit set says that a wider one follows.
constexpr std::uint8_t kWiderThanByte = 0xFF;
constexpr std::uint16_t kWiderThanWord = 0xFFFF;
constexpr std::uint16_t kLongestWordString = 0xFFFD;

} // namespace

QString ArchiveReader::String()
{
    return FromGbk(RawString());
}

QByteArray ArchiveReader::RawString()
{
    qsizetype length = U8();
    if (length == kWiderThanByte) {
        length = U16();
        if (length == kWiderThanWord)
            length = U32();
    }
    return Bytes(length).toByteArray();
}

int ArchiveReader::Count(qsizetype minimumItemSize)
{
    const quint16 count = U16();
    return Bounded(count == kWiderThanWord ? U32() : count, minimumItemSize);
}

int ArchiveReader::Bounded(qint64 count, qsizetype minimumItemSize)
{
    if (count >= 0 && count <= Remaining() / qMax<qsizetype>(minimumItemSize, 1))
        return int(count);
    Fail();
    return 0;
}

ArchiveWriter& ArchiveWriter::String(QStringView text)
{
    return RawString(ToGbk(text));
}

ArchiveWriter& ArchiveWriter::RawString(QByteArrayView bytes)
{
    if (bytes.size() < kWiderThanByte)
        U8(quint8(bytes.size()));
    else if (bytes.size() <= kLongestWordString)
        U8(kWiderThanByte).U16(quint16(bytes.size()));
    else
        U8(kWiderThanByte).U16(kWiderThanWord).U32(quint32(bytes.size()));
    Bytes(bytes);
    return *this;
}

void SerializeIntQuad(ArchiveWriter& out, const IntQuad& quad)
{
    for (const qint32 value : quad)
        out.I32(value);
}

IntQuad SerializeIntQuad(ArchiveReader& in)
{
    IntQuad quad{};
    for (qint32& value : quad)
        value = in.I32();
    return quad;
}

ArchiveWriter& ArchiveWriter::Count(qsizetype count)
{
    if (count < kWiderThanWord)
        U16(quint16(count));
    else
        U16(kWiderThanWord).U32(quint32(count));
    return *this;
}

} // namespace kav
