#include "uikit/text/animated_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMovie>

namespace kav {
namespace {

/// Frames shorter than this play at this pace, as browsers do.
constexpr int kShortestFrameMs = 100;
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
        connect(m_movie, &QMovie::frameChanged, this, [this] {
            const int delay = m_movie->nextFrameDelay();
            m_movie->setSpeed(delay > 0 && delay < kShortestFrameMs ? 100 * delay / kShortestFrameMs : 100);
        });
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

void CAnimatedGifCtrl::Play()
{
    if (m_movie)
        m_movie->start();
}

void CAnimatedGifCtrl::Stop()
{
    if (m_movie)
        m_movie->stop();
}

int CAnimatedGifCtrl::FrameCount() const
{
    return m_movie ? m_movie->frameCount() : (pixmap().isNull() ? 0 : 1);
}

} // namespace kav
