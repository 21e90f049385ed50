#pragma once

#include <QLabel>

class QMovie;

namespace kav {

/// Shows a picture file; an animated GIF plays its frames. Decoding and timing are Qt's and run on the
/// main thread, so the control can go at any moment.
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
    QMovie* m_movie = nullptr;
};

} // namespace kav
