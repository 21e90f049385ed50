#pragma once

#include "platform/export.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstring>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

static_assert(std::endian::native == std::endian::little, "records are copied in the machine's byte order");

class RecordRange;

/// Reads packed little-endian records from bytes that it does not own.
///
/// A read past the end gives zero or nothing, and so does every read after it; `Ok` is false from then on. A parser
/// therefore reads straight through and asks once.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}
    ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    /// For a parser that finds a value out of range.
    void Fail()
    {
        m_ok = false;
        m_position = Size();
    }

    qsizetype Size() const { return m_bytes.size(); }
    qsizetype Position() const { return m_position; }
    qsizetype Remaining() const { return Size() - m_position; }
    bool AtEnd() const { return Remaining() == 0; }
    QByteArrayView All() const { return m_bytes; }

    quint8 U8() { return Read<quint8>(); }
    qint8 I8() { return Read<qint8>(); }
    quint16 U16() { return Read<quint16>(); }
    qint16 I16() { return Read<qint16>(); }
    quint32 U32() { return Read<quint32>(); }
    qint32 I32() { return Read<qint32>(); }
    quint64 U64() { return Read<quint64>(); }
    float F32() { return Read<float>(); }
    double F64() { return Read<double>(); }

    QByteArrayView Bytes(qsizetype size)
    {
        if (size < 0 || size > Remaining()) {
            Fail();
            return {};
        }
        m_position += size;
        return {m_bytes.data() + m_position - size, size};
    }
    QByteArrayView Rest() { return Bytes(Remaining()); }

    /// A GBK field of fixed size, which need not hold a terminator.
    QString Text(qsizetype fieldSize);
    /// GBK text up to and including the next zero byte, or up to the end.
    QString TerminatedText();

    ByteReader& Skip(qsizetype size)
    {
        Bytes(size);
        return *this;
    }
    /// Moves to an offset counted from the start.
    ByteReader& Seek(qsizetype offset);
    /// A copy that stands at the offset: `in.At(16).U16()`. Its failures are its own.
    ByteReader At(qsizetype offset) const { return ByteReader(*this).Seek(offset); }
    /// Takes the next bytes as a reader of their own, whose offsets start at 0.
    ByteReader Sub(qsizetype size);

    /// Takes `count` records. If they are not all there, the reader fails and the range is empty.
    RecordRange Records(qint64 count, qsizetype recordSize);
    /// Takes `count` records, or as many whole ones as are left.
    RecordRange RecordsUpTo(qint64 count, qsizetype recordSize);

private:
    template <typename T>
    T Read()
    {
        T value{};
        if (Remaining() < qsizetype(sizeof value)) {
            Fail();
            return value;
        }
        std::memcpy(&value, m_bytes.data() + m_position, sizeof value);
        m_position += sizeof value;
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    bool m_ok = true;
};

/// A run of equally long records, each seen through its own reader.
class RecordRange {
public:
    struct Iterator {
        const char* data;
        qsizetype recordSize;

        ByteReader operator*() const { return QByteArrayView(data, recordSize); }
        void operator++() { data += recordSize; }
        bool operator==(const Iterator&) const = default;
    };

    RecordRange() = default;
    RecordRange(QByteArrayView bytes, qsizetype recordSize) : m_bytes(bytes), m_recordSize(recordSize) {}

    qsizetype size() const { return m_bytes.size() / m_recordSize; }
    bool empty() const { return m_bytes.empty(); }
    ByteReader operator[](qsizetype index) const { return m_bytes.sliced(index * m_recordSize, m_recordSize); }
    Iterator begin() const { return {m_bytes.data(), m_recordSize}; }
    Iterator end() const { return {m_bytes.data() + m_bytes.size(), m_recordSize}; }

private:
    QByteArrayView m_bytes;
    qsizetype m_recordSize = 1;
};

/// The twin of `ByteReader`. Calls chain: `out.U16(type).U8(id).Zeros(1)`.
class ByteWriter {
public:
    ByteWriter& U8(quint8 value) { return Write(value); }
    ByteWriter& I8(qint8 value) { return Write(value); }
    ByteWriter& U16(quint16 value) { return Write(value); }
    ByteWriter& I16(qint16 value) { return Write(value); }
    ByteWriter& U32(quint32 value) { return Write(value); }
    ByteWriter& I32(qint32 value) { return Write(value); }
    ByteWriter& U64(quint64 value) { return Write(value); }
    ByteWriter& F32(float value) { return Write(value); }
    ByteWriter& F64(double value) { return Write(value); }

    ByteWriter& Bytes(QByteArrayView bytes);
    ByteWriter& Zeros(qsizetype count);
    /// Adds zeros until that many bytes are written.
    ByteWriter& PadTo(qsizetype size) { return Zeros(size - Size()); }

    /// A zero-filled GBK field that always keeps room for its terminator.
    ByteWriter& Text(QStringView text, qsizetype fieldSize);
    /// A zero-filled GBK field that the text may fill to the last byte.
    ByteWriter& FullText(QStringView text, qsizetype fieldSize);
    ByteWriter& TerminatedText(QStringView text);

    /// Overwrites a count or length that was not known when its place was written.
    void PatchU16(qsizetype offset, quint16 value) { Patch(offset, &value, sizeof value); }
    void PatchU32(qsizetype offset, quint32 value) { Patch(offset, &value, sizeof value); }

    void Reserve(qsizetype size) { m_bytes.reserve(size); }
    qsizetype Size() const { return m_bytes.size(); }
    const QByteArray& Data() const { return m_bytes; }
    QByteArray Take() { return std::move(m_bytes); }

private:
    template <typename T>
    ByteWriter& Write(T value)
    {
        return Bytes({reinterpret_cast<const char*>(&value), sizeof value});
    }
    void Patch(qsizetype offset, const void* value, qsizetype size);

    QByteArray m_bytes;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
