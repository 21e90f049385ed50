#pragma once

#include "drawbase/export.h"

#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_view.h"
#include "platform/gui/page_picture.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class ChartMouse;

/// The window of a CQXView, and the base of the page views.
///
/// It paints the drawing list into a kept picture, and over that the objects' overlays and the
/// feedback of a drag. It turns Qt's input into the objects' typed events: see ChartMouse for the
/// mouse; a key goes to the hot keys, the current panel, the selection and then every object, and
/// on to the parent window when none takes it. It opens every page kind that has a panel factory.
class ChartWidget : public QWidget, public CQXView {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    QWidget* GetWindow() const override;
    Rect GetPageRect() const override;
    void InvalidateArea(std::optional<Rect> area = std::nullopt) override;
    void InvalidateAreaExactly(const Rect& area) override;
    void InvalidateOverlay(std::optional<Rect> area = std::nullopt) override;
    void SetMouseCursor(const QCursor& cursor) override;
    QImage RenderPicture() override;
    void ShowMessage(const QString& text) override;

    /// Paints the page and its overlay in page coordinates without the kept picture, as for paper.
    void DrawPage(CQXDC& dc);
    /// The same, scaled into an area of a printed page.
    void PrintPage(QPainter& painter, const Rect& target);

    /// Offers the key to the objects; true when one took it.
    bool HandleKey(const KeyEvent& event);
    /// Chooses the line tool for the next press. Refused, with a message, in pan mode.
    bool SelectDrawTool(int tool);

    /// The cursor of a drawing tool: none for a tool that keeps the arrow; tools 1, 2 and 4 keep the mouse for
    /// themselves and leave the cursor as it is.
    struct ToolCursor {
        bool keepsMouse = false;
        std::optional<CursorId> cursor{};
        bool operator==(const ToolCursor&) const = default;
    };
    static ToolCursor SetToolCursor(int tool);

    static MouseEvent ToMouseEvent(const QMouseEvent& event);
    static KeyEvent ToKeyEvent(const QKeyEvent& event);

protected:
    bool IsKLinePage(const PageParam&) const override { return true; }
    void AfterOpenStock() override;

    /// What the page paints itself, below and above its objects.
    virtual void DrawBackground(CQXDC&) {}
    virtual void DrawForeground(CQXDC&) {}
    /// A right click that no object used; see CQXBase::GetContextMenuId.
    virtual void OnContextMenu(QPoint) {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawPicture(CQXDC& dc);
    void DrawOverlays(CQXDC& dc);
    QCursor DefaultCursor(const MouseEvent& event) const;
    void MarkRenderedStale(const QRegion& changed);

    PagePicture m_picture;
    /// The picture with its overlay as last rendered, and what has changed on it since: a rendering copies only that.
    QImage m_rendered;
    QRegion m_renderedStale;
    /// The rectangles invalidated since the last paint or rendering, a few of them: a switch of stock invalidates
    /// the same few rectangles of the page some sixty times over, and each of them needs its update once.
    std::vector<QRect> m_updated;
    std::unique_ptr<ChartMouse> m_mouse;
    std::optional<QCursor> m_wantedCursor;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
