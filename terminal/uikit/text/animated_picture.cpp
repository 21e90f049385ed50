#include "uikit/text/animated_picture.h"

#include <QBuffer>
#include <QFile>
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
    UnLoad();
    QFile file(path);
    if (file.size() > kMaxPictureBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    return !data.isEmpty() && LoadFromMemory(data);
}

bool CAnimatedGifCtrl::LoadFromMemory(const QByteArray& data)
{
    UnLoad();
    const bool gif = data.startsWith("GIF87a") || data.startsWith("GIF89a");
    if (gif) {
        auto* buffer = new QBuffer(this);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        QImageReader frames(buffer, "gif");
        const int count = frames.imageCount();
        buffer->seek(0);
        if (count > 1) {
            m_movieData = buffer;
            m_movie = new QMovie(buffer, "gif", this);
            if (!m_movie->isValid()) {
                UnLoad();
                return false;
            }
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
            resize(m_movie->frameRect().size());
            return true;
        }
        delete buffer;
        if (count == 0)
            return false;
    }
    // One frame, or no GIF: one still picture.
    QImage picture;
    if (!picture.loadFromData(data) || picture.isNull())
        return false;
    m_still = QPixmap::fromImage(picture);
    resize(m_still.size());
    return true;
}

bool CAnimatedGifCtrl::Draw()
{
    if (m_movie) {
        m_holding = false;
        m_playing = true;
        m_movie->start();
        return false;
    }
    if (m_still.isNull())
        return false;
    setPixmap(m_still);
    return true;
}

void CAnimatedGifCtrl::UnLoad()
{
    Stop();
    setMovie(nullptr);
    delete m_movie;
    m_movie = nullptr;
    delete m_movieData;
    m_movieData = nullptr;
    m_still = {};
    clear();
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

void CAnimatedGifCtrl::Stop()
{
    m_holding = false;
    m_playing = false;
    if (m_movie)
        m_movie->stop();
}

int CAnimatedGifCtrl::FrameCount() const
{
    return m_movie ? m_movie->frameCount() : (m_still.isNull() ? 0 : 1);
}

} // namespace kav
