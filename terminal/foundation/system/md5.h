#pragma once

#include "foundation/export.h"

#include <QByteArray>
#include <QString>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// An MD5 digest whose stream can go on after a digest has been taken.
class CMD5 {
public:
    explicit CMD5(QByteArrayView bytes = {}) : m_stream(bytes.toByteArray()) {}

    void Update(QByteArrayView bytes) { m_stream.append(bytes); }
    /// The 16 bytes of the digest of everything added so far.
    QByteArray Finalize() const;
    /// The same as 32 lower-case hexadecimal digits.
    QString HexDigest() const { return BytesToHex(Finalize()); }
    static QString BytesToHex(QByteArrayView bytes);

private:
    QByteArray m_stream;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
