#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QPen>
#include <QTabBar>
#include <QTabWidget>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The tab control of the settings and download dialogs, on the kit's face colour.
class CWekTabCtrl : public QTabWidget {
    Q_OBJECT

public:
    explicit CWekTabCtrl(QWidget* parent = nullptr);

    /// Where the tabs start, for subclasses that move them; none here.
    virtual QSize GetTabOffset() const { return {0, 0}; }
    virtual QRect GetItemRect(int index) const { return tabBar()->tabRect(index); }
    /// The tab at a point of the tab row, or -1.
    virtual int HitTest(QPoint pos) const { return tabBar()->tabAt(pos); }
    /// Shows the tab's caption in the selection colour, or back in the usual one; false without such a tab.
    virtual bool HighlightItem(int index, bool highlight);
};

/// Tabs painted as trapezoids hanging from a line along the top, as sheet tabs are; the selected tab is
/// drawn last and opens into the area above. A subclass gives the colours; without them the kit's are used.
class CWekDrawTabCtrl : public QTabBar {
    Q_OBJECT

public:
    explicit CWekDrawTabCtrl(QWidget* parent = nullptr);

    /// The outline of a tab: wide at the top line, narrow at the bottom.
    static QPolygon TabShape(const QRect& tab);

    virtual QSize GetTabOffset() const { return {0, 0}; }
    virtual QRect GetItemRect(int index) const;
    virtual int HitTest(QPoint pos) const { return tabAt(pos); }

protected:
    virtual std::optional<Color> GetTextColor() const { return std::nullopt; }
    virtual std::optional<Color> GetTabBkColor() const { return std::nullopt; }
    virtual std::optional<Color> GetBkColor() const { return std::nullopt; }
    virtual std::optional<Color> GetSelTextColor() const { return std::nullopt; }
    virtual std::optional<Color> GetSelTabBkColor() const { return std::nullopt; }
    /// The pen of the top line and the outlines.
    virtual std::optional<QPen> GetBorderPen() const { return std::nullopt; }
    /// The caption font; none: the control's own.
    virtual std::optional<QFont> GetFont() const { return std::nullopt; }
    /// Draws one tab into its rectangle; the selected one is drawn last.
    virtual void DrawTab(QPainter& painter, int index, const QRect& box);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;
    QSize tabSizeHint(int index) const override;

private:
    /// The scroll arrows keep their right edge and lose 16 pixels at the left and 2 at top and bottom.
    void PlaceScrollArrows();
    QPen BorderPen() const;

    QRect m_placedArrows; ///< where the arrows were last put, so that they are narrowed only once
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
