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

namespace {

QPointer<QSoundEffect>& Player()
{
    static QPointer<QSoundEffect> player;
    return player;
}

} // namespace

bool PlaySound(const QString& path, bool loop)
{
    if (!FileExists(path))
        return false;
    QPointer<QSoundEffect>& player = Player();
    if (!player)
        player = new QSoundEffect(QCoreApplication::instance());
    player->setSource(QUrl::fromLocalFile(ResolvePath(path)));
    player->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    player->play();
    return true;
}

void StopSound()
{
    if (QSoundEffect* player = Player())
        player->stop();
}

} // namespace kav
