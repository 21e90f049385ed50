#pragma once

#include "uikit/export.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

class Canvas;
class CQXDC;
class CWekButton;

/// The small floating window with the figures of the bar or minute under the chart cursor. It can be
/// dragged and collapsed to a tab. It never takes the focus, so the keys and typed characters stay with
/// the page.
///
/// It is made in two steps: the constructor, then Create, which places it over its host and sizes it to
/// one line of "19990909".
class CCutPageBox : public QWidget {
    Q_OBJECT

public:
    /// Which rows it has, after the time: the low byte of the flags.
    enum class Kind {
        None = 0x00, ///< drawn as Stock
        Index = 0x01,
        Stock = 0x02,
        KLine = 0x04,
        KLineWithNetValue = 0x10,
        KLineWithInterest = 0x20,
        Forex = 0x40,
    };
    enum Flag {
        KindMask = 0xFF,
        FixedDisplay = 0x100, ///< set by the constructor
        Collapsed = 0x200,
    };
    /// Id of the hidden fixed-display check button.
    static constexpr int kFixedDisplayCommand = 101;

    /// In child mode the box is a child window of its parent, else a bordered pop-up. The host is the
    /// window the box belongs to; it is kept in child mode only.
    explicit CCutPageBox(QWidget* host = nullptr, bool childMode = false);
    ~CCutPageBox() override;

    /// Places the box by the host's rectangle: its left edge, 30 below its top, 71 wide and 30 less
    /// high; then sizes it to its content. The parent defaults to the host.
    bool Create(QWidget* host, QWidget* parent = nullptr);

    /// Shows one text for each value row, each behind its sign character; no texts hide the box. Nothing
    /// is shown while the main window is hidden or minimised.
    void SetData(const QStringList& values, Kind kind, QWidget* host = nullptr);
    /// Records the host; a kind with one of the bits 0x77 becomes the box's kind and the box gets its
    /// height (shown), when it has a host.
    void SetKind(Kind kind, QWidget* host);
    /// Shows a hidden box or hides a shown one, on top of its siblings.
    void Show(bool show);
    /// Width of the widest value text or "19990909", plus 2; height of the kind's rows, plus 2.
    void SizeToContent(bool keepHidden);
    /// The command of the fixed-display button: toggles the flag and the button's picture.
    void OnFixedDisplay();

    int GetFlags() const { return m_flags; }
    Kind GetKind() const { return static_cast<Kind>(m_flags & KindMask); }
    bool IsCollapsed() const { return (m_flags & Collapsed) != 0; }
    int GetRowHeight() const { return m_rowHeight; }
    /// Rows that a paint draws for the kind: two per figure.
    static int PaintRows(Kind kind);
    /// The rectangle moved, not resized, into the area: the left and top edges first, then the right and
    /// bottom ones, which win when the rectangle is larger than the area.
    static QRect KeepInside(QRect rect, const QRect& area);

signals:
    /// A left click has ended: the active page is to become its frame's active view again.
    void Released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawBox(CQXDC& dc);
    void DrawData(Canvas& dc, int left, int top, int right, int bottom, int rows) const;
    void DrawTime(Canvas& dc, QPoint topRight) const;
    void ToggleCollapse();
    void DragTo(QPoint globalCursor);
    QRect ToggleRect() const;
    bool IsChildMode() const { return m_childMode; }

    CWekButton* m_fixedButton = nullptr;
    QRect m_buttonRect; ///< empty: the button is never laid out
    QStringList m_values;
    int m_flags = 0;
    int m_lastShow = 0; ///< 0, or the last SW_SHOW / SW_HIDE that Show carried out
    QPointer<QWidget> m_host;
    int m_textWidth = 0;
    int m_rowHeight = 0;
    QRect m_savedRect; ///< the expanded rectangle while collapsed
    bool m_childMode = false;
    std::optional<QPoint> m_grip; ///< where the box is held during a drag
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
