#include "platform/gui/sound_face.h"
#include "platform/module.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

/// One player for the program: a new sound takes the place of the one before.
QPointer<QSoundEffect>& Player()
{
    static QPointer<QSoundEffect> player;
    return player;
}

} // namespace

KAV_EXPORT void PlaySoundFile(const QString& path, bool loop)
{
    QPointer<QSoundEffect>& player = Player();
    if (!player)
        player = new QSoundEffect(QCoreApplication::instance());
    player->setSource(QUrl::fromLocalFile(path));
    player->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    player->play();
}

KAV_EXPORT void StopPlayingSound()
{
    if (QSoundEffect* player = Player())
        player->stop();
}
