#pragma once

#include "foundation/export.h"
#include "platform/http.h"

#include <QObject>
#include <QString>
#include <functional>
#include <stop_token>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

enum class PageEncoding { Gbk = 0, Utf8 = 2 };

/// A page as one text, its lines joined without breaks; empty on any failure. Waits, so it is for workers.
QString HttpGetText(const QString& url, PageEncoding encoding, std::stop_token stop = {});
/// The same for the main thread: `done` is called later, unless the receiver is gone by then.
void HttpGetText(const QString& url, PageEncoding encoding, QObject* receiver, std::function<void(QString)> done,
                 HttpLimits limits = {});
/// UTF-8 text in GBK.
QByteArray Utf8ToAnsi(QByteArrayView utf8);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
