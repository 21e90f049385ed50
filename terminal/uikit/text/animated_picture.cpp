#include "uikit/text/animated_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPointer>
#include <QTimer>

namespace kav {
namespace {

/// Frames of this length or shorter, or without one, play at kShortFramePaceMs, as browsers do.
constexpr int kShortFrameMs = 40;
constexpr int kShortFramePaceMs = 100;
/// A logo larger than this is refused.
constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

} // namespace

CAnimatedGifCtrl::CAnimatedGifCtrl(QWidget* parent) : QLabel(parent) {}

bool CAnimatedGifCtrl::Load(const QString& path)
{
    Stop();
    delete m_movie;
    m_movie = nullptr;
    clear();
    if (QFileInfo(path).size() > kMaxPictureBytes)
        return false;
    QImageReader reader(path);
    if (!reader.canRead())
        return false;
    if (reader.supportsAnimation() && reader.imageCount() > 1) {
        m_movie = new QMovie(path, {}, this);
        connect(m_movie, &QMovie::frameChanged, this, &CAnimatedGifCtrl::HoldShortFrame);
        // After the last frame the picture starts again at the first, whatever loop count the file gives.
        connect(
            m_movie, &QMovie::finished, this,
            [this] {
                if (m_playing && m_movie && m_movie->state() == QMovie::NotRunning)
                    m_movie->start();
            },
            Qt::QueuedConnection);
        setMovie(m_movie);
        m_movie->jumpToFrame(0);
        return true;
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    setPixmap(QPixmap::fromImage(picture));
    return true;
}

void CAnimatedGifCtrl::HoldShortFrame()
{
    // The movie waits the frame's own delay after this signal; a short one is held back until the
    // pace of a short frame has passed, all on this thread's timers.
    const int delay = m_movie->nextFrameDelay();
    if (delay > kShortFrameMs || m_movie->state() != QMovie::Running)
        return;
    m_movie->setPaused(true);
    m_holding = true;
    QTimer::singleShot(kShortFramePaceMs - delay, this, [this, movie = QPointer(m_movie)] {
        if (movie && movie == m_movie && m_holding && movie->state() == QMovie::Paused) {
            m_holding = false;
            movie->setPaused(false);
        }
    });
}

void CAnimatedGifCtrl::Play()
{
    m_holding = false;
    m_playing = m_movie != nullptr;
    if (m_movie)
        m_movie->start();
}

void CAnimatedGifCtrl::Stop()
{
    m_holding = false;
    m_playing = false;
    if (m_movie)
        m_movie->stop();
}

int CAnimatedGifCtrl::FrameCount() const
{
    return m_movie ? m_movie->frameCount() : (pixmap().isNull() ? 0 : 1);
}

} // namespace kav
