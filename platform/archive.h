#pragma once

#include "platform/export.h"

#include "platform/bytes.h"

#include <QStringList>

#include <map>

// The form in which pages, drawings and formulas are stored: packed values, as in any record, and besides them
// strings, counts and class tags of variable length.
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

    /// The class name in front of a stored object; empty for a null object or after a failure.
    QString ClassTag();

private:
    std::map<int, QString> m_classes;
    int m_nextIndex = 1;
};

class ArchiveWriter : public ByteWriter {
public:
    ArchiveWriter& String(QStringView text);
    ArchiveWriter& RawString(QByteArrayView bytes);
    ArchiveWriter& Count(qsizetype count);

    /// Spells the name out on its first use and refers back to it afterwards. An empty name is a null object.
    ArchiveWriter& ClassTag(const QString& className, quint16 schema = 0);

private:
    std::map<QString, int> m_classes;
    int m_nextIndex = 1;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
