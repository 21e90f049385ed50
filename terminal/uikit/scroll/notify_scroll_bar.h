#pragma once

#include "uikit/export.h"

#include <QScrollBar>

#include <optional>
#include <utility>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// What the user did with a scroll bar.
enum class ScrollCode { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbTrack = 5, Top = 6, Bottom = 7 };

/// The content runs from `minimum` to `maximum` inclusive, and `page` units of it show from `position` on.
struct ScrollInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;

    friend bool operator==(const ScrollInfo&, const ScrollInfo&) = default;
};

/// A scroll bar that serves one window at a time, which need not be its parent.
class CNotifyScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit CNotifyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// Connects `scrolled` to this receiver in place of the previous one.
    template <typename Receiver, typename Slot>
    void SetNotifyWnd(Receiver* receiver, Slot slot)
    {
        ClearNotifyWnd();
        m_notify = connect(this, &CNotifyScrollBar::scrolled, receiver, slot);
    }
    void ClearNotifyWnd() { disconnect(m_notify); }

    /// None of these emits `scrolled`.
    void SetScrollInfo(const ScrollInfo& info);
    ScrollInfo GetScrollInfo() const;
    void SetScrollRange(int minimum, int maximum);
    /// Returns the previous position.
    int SetScrollPos(int position);
    bool ShowScrollBar(bool show);
    /// Arrow flags as the system has them: 0 both arrows on, 3 both off; a bar with one arrow off stays usable.
    bool EnableScrollBar(int arrowFlags);

protected:
    /// Called once the mouse tracking that a left press began has ended, with the keys and point of the press.
    virtual void OnTrackEnd(Qt::KeyboardModifiers keys, QPoint point);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

signals:
    /// The user scrolled. The bar goes to `position` unless the receiver sets another one.
    void scrolled(kav::ScrollCode code, int position);

private:
    void OnAction(int action);

    QMetaObject::Connection m_notify;
    /// The left press whose tracking is under way.
    std::optional<std::pair<Qt::KeyboardModifiers, QPoint>> m_press;
    int m_page = 0;
    int m_contentMaximum = 0;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
