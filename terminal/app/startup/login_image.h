#pragma once

#include "app/export.h"

#include <QString>
#include <QUrl>

KAV_APP_BEGIN_EXPORTS
class QObject;

// The picture of the log-in window, which the maker's advert page names and the log-in program shows from the
// settings folder. The page is asked with the status of the picture that came last, so it names a picture only when
// there is a newer one.
namespace kav {

/// What the advert page answers: "address|status", or the address alone.
struct LoginImageAnswer {
    QString url{};
    QString status{};
};
LoginImageAnswer ParseLoginImageAnswer(QString answer);

/// The advert page of [Advert] "LoginImagePage" asked for the log-in picture, with the kept status; empty without a
/// page.
QUrl LoginImageRequest();

/// Asks the advert page and fetches the picture it names into "login_top.bmp" of the settings folder. Nothing happens
/// without the page; failures are silent. The answers come to the receiver's thread while it lives.
void DownloadLoginImage(QObject* receiver);

} // namespace kav
KAV_APP_END_EXPORTS
