/*
 * Paints a page in two layers, a kept picture of the objects and an overlay drawn afresh at each
 * paint, and passes Qt's input on to the mouse router, hot keys and objects. InvalidateArea marks
 * the picture and the overlay, InvalidateOverlay the overlay alone; both end in a Qt update and in
 * the stale region that RenderPicture consumes. m_updated suppresses repeated updates, so it must
 * be emptied whenever a paint or a rendering takes in what was pending. Printing uses the same
 * drawing methods but bypasses the kept picture.
 */
#include "drawbase/view/chart_widget.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/chart_mouse.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/commands/command_id.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace kav {
namespace {

/// Handles and wide pens reach this far beyond an object's rectangle.
constexpr int kRepaintMargin = 4;

// Normalizes first, as growing a reversed rectangle would shrink it. A span from 10 to 20 becomes
// 6 to 24.
Rect RepaintArea(const Rect& area)
{
    return area.Normalized().Inflated(kRepaintMargin, kRepaintMargin);
}

} // namespace

// The router is made while this object is still being built, which works because its constructor
// only stores the reference.
ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), m_mouse(std::make_unique<ChartMouse>(*this))
{
    // Qt no longer erases the widget before a paint, so the picture has to cover the whole page.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and nothing would react to
    // hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Right clicks are routed as mouse events, because a right drag must not open a menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(GetPublicData(), &CPublicData::AppearanceChanged, this, [this] {
        if (CQXBase* panel = GetCurrentPanel())
            panel->NotifyUpdate(this);
        RelayoutAll();
    });
}

// Defined here because the unique_ptr needs the complete ChartMouse to delete it. The panels are
// released in the body, while the picture and the router still exist.
ChartWidget::~ChartWidget()
{
    // The panels may still reach their window while they go.
    ReleasePanels();
}

QWidget* ChartWidget::GetWindow() const
{
    return const_cast<ChartWidget*>(this);
}

Rect ChartWidget::GetPageRect() const
{
    return Rect::From(rect());
}

void ChartWidget::InvalidateArea(std::optional<Rect> area)
{
    if (area)
        m_picture.Invalidate(RepaintArea(*area));
    else
        m_picture.Invalidate();
    InvalidateOverlay(area);
}

void ChartWidget::InvalidateAreaExactly(const Rect& area)
{
    // The picture is redrawn without the margin; only the cheaper overlay gets it.
    m_picture.Invalidate(area.Normalized());
    // Handles over the area may reach beyond it.
    InvalidateOverlay(area);
}

void ChartWidget::InvalidateOverlay(std::optional<Rect> area)
{
    const QRect changed = area ? RepaintArea(*area).ToQRect() : rect();
    constexpr std::size_t kMostUpdated = 16;
    // A rectangle inside one already noted is both scheduled in Qt and marked stale, so nothing
    // more is needed. Only single rectangles are compared, not their union.
    if (std::ranges::any_of(m_updated, [&](const QRect& updated) { return updated.contains(changed); }))
        return;
    MarkRenderedStale(changed);
    update(changed);
    // When the list is full, further areas are still updated but no longer remembered, which costs
    // at most a repeated update.
    if (m_updated.size() < kMostUpdated)
        m_updated.push_back(changed);
}

void ChartWidget::MarkRenderedStale(const QRegion& changed)
{
    // Nothing is kept before the first rendering, and a region of many pieces is not worth its upkeep.
    constexpr int kMostPieces = 32;
    if (m_rendered.isNull())
        return;
    m_renderedStale += changed;
    // The bounding rectangle may cover more than has changed, which means extra drawing but never
    // a missed change.
    if (m_renderedStale.rectCount() > kMostPieces)
        m_renderedStale = m_renderedStale.boundingRect();
}

void ChartWidget::SetMouseCursor(const QCursor& cursor)
{
    // Tells mouseMoveEvent that a cursor was chosen, so that it does not put the default one over
    // it.
    m_wantedCursor = cursor;
    setCursor(cursor);
}

QImage ChartWidget::RenderPicture()
{
    const QImage& picture = m_picture.Update(size(), devicePixelRatio(), [this](QPainter& painter) {
        CQXDC dc(painter);
        DrawPicture(dc);
    });
    // Leaves before the stale region is taken, so the next rendering still knows what has changed.
    if (picture.isNull())
        return {};
    // Emptied before the overlay is drawn, so what objects invalidate while drawing is kept for
    // the next rendering. m_updated goes with it: a rectangle left there would keep a later change
    // from being marked stale.
    QRegion stale = std::exchange(m_renderedStale, {});
    m_updated.clear();
    // A new image starts with undefined pixels, so the whole page counts as stale.
    if (m_rendered.size() != picture.size() || m_rendered.devicePixelRatio() != picture.devicePixelRatio()) {
        m_rendered = QImage(picture.size(), picture.format());
        m_rendered.setDevicePixelRatio(picture.devicePixelRatio());
        stale = rect();
    }
    // The overlay is drawn again only where the picture or the overlay changed, as on the screen.
    QPainter painter(&m_rendered);
    painter.setClipRegion(stale);
    painter.drawImage(QPoint(), picture);
    CQXDC dc(painter);
    DrawOverlays(dc);
    painter.end();
    // The result shares its pixels with m_rendered until the next rendering paints; Qt then copies
    // them if a caller still holds the image.
    return m_rendered;
}

void ChartWidget::ShowMessage(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, "提示", text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once without waiting for an answer; the box deletes itself when closed.
    box->open();
}

void ChartWidget::AfterOpenStock()
{
    RelayoutAll();
}

void ChartWidget::DrawPicture(CQXDC& dc)
{
    // Collects what visible objects will cover completely, so that the background need not be
    // erased under them. On paper it stays empty.
    QRegion covered;
    if (!dc.IsPrinting()) {
        GetDrawList().ForEach([&](const CQXBase& object) {
            if (object.IsVisible())
                covered += object.GetOpaqueRect().Normalized().ToQRect();
        });
    }
    EraseBackground(dc, Rect::From(rect()), covered);
    DrawBackground(dc);
    GetDrawList().ForEach([&](CQXBase& object) {
        if (object.IsVisible()) {
            const CanvasState state(dc);
            object.Draw(dc, this);
        }
    });
    DrawForeground(dc);
}

// Overlays and handles are not part of the kept picture, so a change of selection needs only
// InvalidateOverlay. Handles show in the active view alone and never on paper.
void ChartWidget::DrawOverlays(CQXDC& dc)
{
    const bool showHandles = !dc.IsPrinting() && IsActiveView();
    GetDrawList().ForEach([&](CQXBase& object) {
        if (!object.IsVisible())
            return;
        const CanvasState state(dc);
        object.DrawOverlay(dc, this);
        if (showHandles && IsSelected(&object))
            object.DrawHandles(dc, dc.GetClipBox());
    });
}

void ChartWidget::DrawPage(CQXDC& dc)
{
    DrawPicture(dc);
    DrawOverlays(dc);
}

void ChartWidget::PrintPage(QPainter& painter, const Rect& target)
{
    const Rect page = GetPageRect();
    // Also keeps the scale below from dividing by zero.
    if (page.IsEmpty() || target.IsEmpty())
        return;
    CQXDC dc(painter, true);
    const CanvasState state(dc);
    // The smaller ratio keeps the proportions and fits both ways: a page of 800 by 600 in a target
    // of 1600 by 900 gives 2.0 and 1.5, so it prints at 1.5 as 1200 by 900, from the target's top
    // left corner.
    const double scale = std::min(1.0 * target.Width() / page.Width(), 1.0 * target.Height() / page.Height());
    painter.translate(target.TopLeft());
    painter.scale(scale, scale);
    // QPainter applies the last transformation first: the page's corner goes to the origin, is
    // scaled there, and then moves to the target. The clip that follows is therefore in page
    // coordinates.
    painter.translate(-page.TopLeft());
    dc.IntersectClip(page);
    DrawPage(dc);
}

// The list is emptied before the paint handler runs, so an area invalidated during painting is
// scheduled again.
bool ChartWidget::event(QEvent* event)
{
    // Each paint takes in what was updated before it, whoever draws it: a page that paints itself in its own way too.
    if (event->type() == QEvent::Paint)
        m_updated.clear();
    return QWidget::event(event);
}

void ChartWidget::paintEvent(QPaintEvent* event)
{
    // Qt may ask for more than this page invalidated.
    MarkRenderedStale(event->region());
    QPainter painter(this);
    m_picture.Paint(painter, size(), event->region(), [this](QPainter& picturePainter) {
        CQXDC dc(picturePainter);
        DrawPicture(dc);
    });
    CQXDC dc(painter);
    dc.IntersectClip(Rect::From(event->rect()));
    DrawOverlays(dc);
    // Drawn last, so that a drag's feedback lies over objects and handles.
    m_mouse->DrawFeedback(dc);
}

void ChartWidget::resizeEvent(QResizeEvent*)
{
    RelayoutAll();
}

void ChartWidget::hideEvent(QHideEvent*)
{
    m_mouse->Cancel();
}

MouseEvent ChartWidget::ToMouseEvent(const QMouseEvent& event)
{
    return {event.position().toPoint(), event.button(), event.buttons(), event.modifiers()};
}

KeyEvent ChartWidget::ToKeyEvent(const QKeyEvent& event)
{
    // The keypad flag is removed so that a keypad key compares equal to the same key elsewhere on
    // the keyboard.
    return {ToVirtualKey(event), event.modifiers() & ~Qt::KeypadModifier, event.text(), event.isAutoRepeat()};
}

void ChartWidget::mousePressEvent(QMouseEvent* event)
{
    m_mouse->Press(ToMouseEvent(*event));
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const MouseEvent typed = ToMouseEvent(*event);
    // The menu waits for the release, because only then is it known that the right button was not
    // used for a drag.
    if (!m_mouse->Release(typed) && typed.button == Qt::RightButton)
        OnContextMenu(typed.pos);
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Left unused, it goes on to the page around this one.
    event->setAccepted(m_mouse->DoubleClick(ToMouseEvent(*event)));
}

// Changes no cursor itself; it only maps a tool number to one, and DefaultCursor uses the answer.
// The line tools are the numbers strictly between FirstLineTool and TextTool.
ChartWidget::ToolCursor ChartWidget::SetToolCursor(int tool)
{
    // The line tools draw with one cursor, the text tool with another; the arrows and the first tool keep the arrow.
    constexpr int kToolsKeepingTheMouse[] = {1, 2, 4};
    if (std::ranges::count(kToolsKeepingTheMouse, tool))
        return {.keepsMouse = true};
    if (tool == DrawTool::SelectRange)
        return {.cursor = CursorId::SelectRange};
    if (tool == Command::TextTool)
        return {.cursor = CursorId::DrawText};
    if (tool > Command::FirstLineTool && tool < Command::TextTool)
        return {.cursor = CursorId::Draw};
    return {};
}

QCursor ChartWidget::DefaultCursor(const MouseEvent& event) const
{
    // Pan mode comes before any tool, and any held button switches to the panning cursor.
    if (TestPanelStyle(PanelStyle::Pan))
        return GetPublicData()->GetCursor(event.buttons ? CursorId::Panning : CursorId::Pan);
    const ToolCursor tool = SetToolCursor(GetDrawTool());
    if (tool.keepsMouse)
        return cursor();
    return tool.cursor ? GetPublicData()->GetCursor(*tool.cursor) : QCursor();
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    const MouseEvent typed = ToMouseEvent(*event);
    // A drag keeps the cursor with which it began.
    if (!IsTracking() || TestPanelStyle(PanelStyle::Pan))
        m_wantedCursor.reset();
    // Move may call SetMouseCursor, which fills m_wantedCursor; the default cursor is set only if
    // that field is still empty afterwards.
    m_mouse->Move(typed);
    if (!m_wantedCursor)
        setCursor(DefaultCursor(typed));
}

void ChartWidget::wheelEvent(QWheelEvent* event)
{
    event->setAccepted(m_mouse->Wheel({event->position().toPoint(), event->angleDelta().y(), event->modifiers()}));
}

bool ChartWidget::HandleKey(const KeyEvent& event)
{
    if (CQXBase* panel = GetCurrentPanel(); panel && panel->IsVisible() && panel->OnKeyDown(event))
        return true;
    const auto takes = [&](CQXBase& object) { return object.IsVisible() && object.OnKeyboard(event, this); };
    // The selection is asked first; the second round skips selected objects, so none is offered
    // the same key twice.
    return GetSelection().Offer(takes) ||
           GetDrawList().Offer([&](CQXBase& object) { return !IsSelected(&object) && takes(object); });
}

void ChartWidget::keyPressEvent(QKeyEvent* event)
{
    const KeyEvent typed = ToKeyEvent(*event);
    // The order matters: while a tracker runs, Key takes every key, so neither hot keys nor
    // objects see it. A hot key without an answer counts as not taken.
    event->setAccepted(m_mouse->Key(typed) || OnHotKey(typed).value_or(false) || HandleKey(typed));
}

bool ChartWidget::SelectDrawTool(int tool)
{
    if (TestPanelStyle(PanelStyle::Pan)) {
        ShowMessage("在平移状态下不能画线!");
        return false;
    }
    SetDrawTool(tool);
    return true;
}

} // namespace kav
