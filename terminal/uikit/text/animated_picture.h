#pragma once

#include "uikit/export.h"

#include <QLabel>
#include <QPixmap>

KAV_UIKIT_BEGIN_EXPORTS
class QBuffer;
class QMovie;

namespace kav {

/// Shows a picture file; an animated GIF plays its frames, each for its own delay, and a frame of 40 ms or
/// less (or none) for 100 ms. Decoding and timing run on the main thread, so the control can go at any moment.
class CAnimatedGifCtrl : public QLabel {
    Q_OBJECT

public:
    explicit CAnimatedGifCtrl(QWidget* parent = nullptr);

    /// False when the file cannot be read, or not as a picture.
    bool Load(const QString& path);
    /// A GIF (87a or 89a) of several frames becomes an animation; anything else one still picture. The
    /// control takes the picture's size. False when the data is no picture.
    bool LoadFromMemory(const QByteArray& data);
    /// Starts an animation (and returns false) or shows the still picture (true); false before a load.
    bool Draw();
    bool IsAnimated() const { return m_movie != nullptr; }
    void Stop();
    /// Stops and forgets the picture.
    void UnLoad();
    int FrameCount() const;

private:
    void HoldShortFrame();

    QMovie* m_movie = nullptr;
    QBuffer* m_movieData = nullptr;
    QPixmap m_still;
    bool m_holding = false;
    bool m_playing = false;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
