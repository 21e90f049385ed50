#pragma once

#include "uikit/export.h"

#include <QStringList>
#include <QWidget>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

class Canvas;

/// The small floating window with the figures of the bar or minute under the chart cursor. It can be
/// dragged within its page and collapsed to a tab. It never takes the focus, so the keys stay with the page.
class CCutPageBox : public QWidget {
    Q_OBJECT

public:
    /// Which rows it has, after the time.
    enum class Kind {
        Index = 0x01,
        Stock = 0x02,
        KLine = 0x04,
        KLineWithNetValue = 0x10,
        KLineWithInterest = 0x20,
        Forex = 0x40,
    };

    explicit CCutPageBox(QWidget* page);

    /// Shows one text for each row, each behind its sign character; no texts hide the box. Nothing is
    /// shown while the main window is hidden or minimised.
    void SetData(const QStringList& values, Kind kind);
    bool IsCollapsed() const { return m_collapsed; }

signals:
    /// A click has ended: the page is to become the active one.
    void Released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SizeToContent();
    void MoveWithinPage(QPoint topLeft);
    QRect ToggleRect() const;
    void DrawData(Canvas& dc) const;
    void DrawTime(Canvas& dc, QPoint topRight) const;

    QStringList m_values;
    Kind m_kind = Kind::Stock;
    bool m_collapsed = false;
    std::optional<QPoint> m_grip; ///< where the box is held during a drag
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
