/*
 * Positions windows against a screen or the program's main window, and adds small helpers for
 * palettes, strip images and a loadable library. The main window is looked up afresh through the
 * host and its frame on each call, and its absence gives an empty rectangle or false.
 */
#include "uikit/support/window_helpers.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace kav {

QRect GetWorkArea(QPoint screenPoint)
{
    // screenAt() gives null for a point that lies on no screen, such as a gap between two
    // monitors; the primary screen answers then.
    const QScreen* screen = QGuiApplication::screenAt(screenPoint);
    return (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
}

QRect GetMainWorkArea()
{
    CWekMainHost* host = GetMainHost();
    QWidget* frame = host ? host->GetFrameWindow() : nullptr;
    QWidget* main = frame ? frame->window() : nullptr;
    if (!main)
        return {};
    const auto* window = qobject_cast<const QMainWindow*>(main);
    // The central widget is what tool bars and docks leave free. A main window of another kind, or
    // without one, counts whole.
    const QWidget* area = window && window->centralWidget() ? window->centralWidget() : main;
    return {area->mapToGlobal(QPoint(0, 0)), area->size()};
}

void CenterWindowOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QRect area = window->screen()->availableGeometry();
    const QSize size = window->frameSize();
    // move() places the frame, so the frame's size is what gets centred: a 1920 wide area at 0 and
    // an 800 wide frame give x = 960 - 400 = 560.
    window->move(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
    window->raise();
}

bool PlaceWindowOnMainFrame(QWidget* window, MainFramePlace place)
{
    CWekMainHost* host = GetMainHost();
    QWidget* frame = host ? host->GetFrameWindow() : nullptr;
    QWidget* main = frame ? frame->window() : nullptr;
    // Widgets may only be touched from their own thread, and the main window cannot be placed over
    // itself.
    if (!window || !main || main == window || QThread::currentThread() != window->thread())
        return false;
    const QRect over = main->frameGeometry();
    const QSize size = window->frameSize();
    switch (place) {
    case MainFramePlace::TopLeft: window->move(over.topLeft()); break;
    case MainFramePlace::Centre:
        window->move(over.x() + over.width() / 2 - size.width() / 2, over.y() + over.height() / 2 - size.height() / 2);
        break;
    // Not QRect::bottomRight(), which lies one pixel further in: a frame at x 100, 800 wide, gives
    // 900 here and 899 there.
    case MainFramePlace::BottomRight: window->move(over.x() + over.width(), over.y() + over.height()); break;
    default: return false;
    }
    return true;
}

bool HasVisibleStyle(const QWidget* widget)
{
    return widget && !widget->isHidden();
}

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, Color color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color.ToQColor());
    widget->setPalette(palette);
}

bool DrawImageListItem(const ImageStrip& images, Canvas& dc, int index, QPoint at, ImageStyle style, Rect focus)
{
    if (style == ImageStyle::Focused) {
        if (focus.IsEmpty())
            focus = {at.x() - 1, at.y(), at.x() + 10, at.y() + 13};
        const Pen previous = dc.SelectPen({SchemeColor(ColorId::Background).Reversed(), 1, PenStyle::Dot});
        const QPoint outline[] = {focus.TopLeft(),
                                  {focus.left, focus.bottom},
                                  focus.BottomRight(),
                                  {focus.right, focus.top},
                                  focus.TopLeft()};
        dc.Polyline(outline);
        dc.SelectPen(previous);
    }
    images.Draw(dc, index, at);
    return index >= 0 && index < images.Count();
}

bool CResourceLibrary::Load(const QString& name)
{
    if (!Module::IsInstalled(name))
        return false;
    Result<Module> library = Module::Load(name);
    if (!library)
        return false;
    // Stored before the lookups, which go through the member because the local module has been
    // moved from.
    m_module.emplace(std::move(*library));
    m_getFile = m_module->Find<GetFileFunction>("WekGetFile");
    m_load = m_module->Find<LoadFunction>("WekLoad");
    return true;
}

CResourceLibrary::~CResourceLibrary()
{
    m_getFile = nullptr;
    m_load = nullptr;
    m_module.reset();
}

} // namespace kav
