#pragma once

#include "formula/export.h"

#include <QByteArrayView>
#include <QStringList>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// Drops the zeros that end a fraction, and a point left at the end: "1.2300" gives "1.23". Zero itself ("0.000")
/// gives the empty text.
QString TrimNumberText(QString text);

/// The non-empty pieces between any of the separator characters.
QStringList SplitText(const QString& text, const QString& separators);

/// The start of the text that takes `byteBudget` GBK bytes, or one more so as not to split a character; the budget
/// becomes what was taken. Tabs, line breaks and other control characters are dropped.
QString CutText(const QString& text, int& byteBudget, QString* rest = nullptr);

struct FileNameParts {
    QString base;
    QString extension; ///< without its dot
};

/// An empty or invalid name counts as "临时.tmp".
FileNameParts SplitFileName(const QString& name);

/// The name, with a number added if need be, so that no such file exists in the folder (by default the current one).
QString MakeUniqueFileName(const QString& name, const QString& folder = {});

/// Two characters for each byte, in the signed arithmetic that the web servers decode.
QString EncodeBytesAsText(QByteArrayView bytes);

} // namespace kav
KAV_FORMULA_END_EXPORTS
