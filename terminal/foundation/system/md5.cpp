/*
 * Hashes the whole kept stream afresh at every call, so the cost grows with all bytes added.
 */
#include "foundation/system/md5.h"

#include <QCryptographicHash>

namespace kav {

QByteArray CMD5::Finalize() const
{
    return QCryptographicHash::hash(m_stream, QCryptographicHash::Md5);
}

QString CMD5::BytesToHex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

} // namespace kav
