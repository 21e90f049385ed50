#include "platform/bytes.h"

#include "platform/gbk.h"

#include <algorithm>

namespace kav {

QString ByteReader::Text(qsizetype fieldSize)
{
    return FromGbkField(Bytes(fieldSize));
}

QString ByteReader::TerminatedText()
{
    const char* start = m_bytes.begin() + m_position;
    const qsizetype length = std::find(start, m_bytes.end(), '\0') - start;
    return Text(std::min(length + 1, Remaining()));
}

ByteReader& ByteReader::Seek(qsizetype offset)
{
    if (!m_ok || offset < 0 || offset > Size())
        Fail();
    else
        m_position = offset;
    return *this;
}

ByteReader ByteReader::Sub(qsizetype size)
{
    ByteReader part(Bytes(size));
    part.m_ok = m_ok;
    return part;
}

RecordRange ByteReader::Records(qint64 count, qsizetype recordSize)
{
    if (count < 0 || recordSize <= 0 || count > Remaining() / recordSize) {
        Fail();
        return {};
    }
    return {Bytes(count * recordSize), recordSize};
}

RecordRange ByteReader::RecordsUpTo(qint64 count, qsizetype recordSize)
{
    return Records(std::clamp<qint64>(count, 0, recordSize > 0 ? Remaining() / recordSize : 0), recordSize);
}

ByteWriter& ByteWriter::Bytes(QByteArrayView bytes)
{
    m_bytes.append(bytes);
    return *this;
}

ByteWriter& ByteWriter::Zeros(qsizetype count)
{
    if (count > 0)
        m_bytes.append(count, '\0');
    return *this;
}

ByteWriter& ByteWriter::Text(QStringView text, qsizetype fieldSize)
{
    return FullText(text, fieldSize - 1).U8(0);
}

ByteWriter& ByteWriter::FullText(QStringView text, qsizetype fieldSize)
{
    const qsizetype end = Size() + fieldSize;
    return Bytes(ToGbk(text, fieldSize)).PadTo(end);
}

ByteWriter& ByteWriter::TerminatedText(QStringView text)
{
    return Bytes(ToGbk(text)).U8(0);
}

void ByteWriter::Patch(qsizetype offset, const void* value, qsizetype size)
{
    if (offset < 0 || offset + size > Size())
        qFatal("ByteWriter::Patch outside the bytes written");
    std::memcpy(m_bytes.data() + offset, value, size);
}

} // namespace kav
