#pragma once

#include "uikit/export.h"

#include <QLabel>

KAV_UIKIT_BEGIN_EXPORTS
class QMovie;

namespace kav {

/// Shows a picture file; an animated GIF plays its frames, each for its own delay, and a frame of 40 ms or
/// less (or none) for 100 ms. Decoding and timing run on the main thread, so the control can go at any moment.
class CAnimatedGifCtrl : public QLabel {
    Q_OBJECT

public:
    explicit CAnimatedGifCtrl(QWidget* parent = nullptr);

    /// False when the file cannot be read as a picture.
    bool Load(const QString& path);
    bool IsAnimated() const { return m_movie != nullptr; }
    void Play();
    void Stop();
    int FrameCount() const;

private:
    void HoldShortFrame();

    QMovie* m_movie = nullptr;
    bool m_holding = false;
    bool m_playing = false;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
