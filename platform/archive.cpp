#include "platform/archive.h"

#include "platform/gbk.h"

namespace kav {
namespace {

// A length or count with every bit set says that a wider one follows.
constexpr std::uint8_t kWiderThanByte = 0xFF;
constexpr std::uint16_t kWiderThanWord = 0xFFFF;
constexpr std::uint16_t kLongestWordString = 0xFFFD;

// Classes and objects share one running index, in the order in which they are stored.
constexpr std::uint16_t kNullObject = 0;
constexpr std::uint16_t kNewClass = 0xFFFF;
constexpr std::uint16_t kKnownClassBit = 0x8000;
constexpr std::uint16_t kWideIndex = 0x7FFF;
constexpr std::uint32_t kWideKnownClassBit = 0x80000000;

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

QString ArchiveReader::ClassTag()
{
    const quint16 tag = U16();
    if (tag == kNullObject)
        return {};
    int index = 0;
    if (tag == kNewClass) {
        Skip(sizeof(quint16)); // schema
        index = m_nextIndex++;
        m_classes[index] = Text(U16());
    } else if (tag == kWideIndex) {
        index = int(U32() ^ kWideKnownClassBit);
    } else {
        index = tag ^ kKnownClassBit;
    }
    ++m_nextIndex;
    const auto known = m_classes.find(index);
    if (known == m_classes.end())
        Fail();
    return Ok() ? known->second : QString();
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

ArchiveWriter& ArchiveWriter::Count(qsizetype count)
{
    if (count < kWiderThanWord)
        U16(quint16(count));
    else
        U16(kWiderThanWord).U32(quint32(count));
    return *this;
}

ArchiveWriter& ArchiveWriter::ClassTag(const QString& className, quint16 schema)
{
    if (className.isEmpty()) {
        U16(kNullObject);
        return *this;
    }
    const auto [entry, isNew] = m_classes.try_emplace(className, m_nextIndex);
    if (isNew) {
        const QByteArray name = ToGbk(className);
        U16(kNewClass).U16(schema).U16(quint16(name.size())).Bytes(name);
        ++m_nextIndex;
    } else if (entry->second < kWideIndex) {
        U16(quint16(kKnownClassBit | entry->second));
    } else {
        U16(kWideIndex).U32(kWideKnownClassBit | quint32(entry->second));
    }
    ++m_nextIndex;
    return *this;
}

} // namespace kav
