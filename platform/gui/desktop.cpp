#include "platform/gui/desktop.h"

#include "platform/files.h"
#include "platform/http.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QSoundEffect>

namespace kav {

bool OpenUrl(const QString& address)
{
    const QUrl url(address.trimmed());
    return IsWebUrl(url) && QDesktopServices::openUrl(url);
}

bool PlaySound(const QString& path)
{
    if (!FileExists(path))
        return false;
    static QPointer<QSoundEffect> player;
    if (!player)
        player = new QSoundEffect(QCoreApplication::instance());
    player->setSource(QUrl::fromLocalFile(ResolvePath(path)));
    player->play();
    return true;
}

} // namespace kav
