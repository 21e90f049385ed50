#pragma once

#include "comm/export.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

// The information service's tables for callers that declare no columns.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// A whole 0x0C0A packet from a template such as "2,1,\r\nvc_account,l_sum_tb,\r\n%s,%d,\r\n". Empty when the values
/// do not fit the template, or when one holds a separator and so would add fields.
QByteArray FormatStringTableRequest(const QStringList& values, const QString& format, quint32 owner, int function);
/// The 19-byte head with the function number, then the text.
QByteArray BuildStringTableRequest(int function, const QString& text);

struct StringTableAnswer {
    /// 0 for success, else the server's result code or a negative number for a malformed answer.
    int status = 0;
    QString errorText{};
    QMap<QString, QStringList> columns{};
};

/// `payload` is what an answer holds from offset 20 on.
StringTableAnswer CheckStringTableAnswer(QByteArrayView payload);

} // namespace kav
KAV_COMM_END_EXPORTS
