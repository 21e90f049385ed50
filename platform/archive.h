#pragma once

#include "platform/export.h"

#include "platform/bytes.h"

#include <QStringList>

#include <array>

// The form in which pages, drawings and formulas are stored: packed values, as in any record, and besides them
// strings and counts of variable length.
KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

class ArchiveReader : public ByteReader {
public:
    using ByteReader::ByteReader;

    /// GBK bytes behind a length of 1, 3 or 7 bytes.
    QString String();
    QByteArray RawString();

    /// The count of a collection (2 or 6 bytes). Fails, giving 0, if that many items cannot fit into what is left.
    int Count(qsizetype minimumItemSize = 1);
    /// The same check for a count that was stored as a plain integer.
    int Bounded(qint64 count, qsizetype minimumItemSize = 1);
};

class ArchiveWriter : public ByteWriter {
public:
    ArchiveWriter& String(QStringView text);
    ArchiveWriter& RawString(QByteArrayView bytes);
    ArchiveWriter& Count(qsizetype count);
};

/// Four 32-bit integers in order: the head of several stored files.
using IntQuad = std::array<qint32, 4>;
void SerializeIntQuad(ArchiveWriter& out, const IntQuad& quad);
IntQuad SerializeIntQuad(ArchiveReader& in);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
