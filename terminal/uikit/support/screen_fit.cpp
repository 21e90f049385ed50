#include "uikit/support/screen_fit.h"

#include <QLayout>
#include <QScreen>
#include <QStyle>

namespace kav {
namespace {

/// The room a window's frame takes around its contents: measured once it is shown, else a title bar's worth.
QMargins FrameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (window->isVisible() && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    const int edge = 4;
    return {edge, window->fontMetrics().height() + 3 * edge, edge, edge};
}

} // namespace

CContentScroller::CContentScroller(QWidget* contents, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    const bool fills = contents->autoFillBackground();
    setWidget(contents);
    // What lies behind shows through, as it does behind bare contents.
    viewport()->setAutoFillBackground(false);
    contents->setAutoFillBackground(fills);
}

QSize CContentScroller::sizeHint() const
{
    const QWidget* contents = widget();
    return contents->sizeHint().expandedTo(contents->minimumSizeHint()).expandedTo(contents->minimumSize());
}

void FitWindowToScreen(QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen || !window->isWindow())
        return;
    const QSize room = screen->availableGeometry().size().shrunkBy(FrameMargins(window));
    if (QLayout* layout = window->layout())
        layout->activate();
    QSize want = window->isVisible() ? window->size().expandedTo(window->sizeHint()) : window->sizeHint();
    if (want.height() > room.height()) // the contents scroll up and down, and their bar takes some width
        want.rwidth() += window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Always sized here: left to itself a window would stop at two thirds of the screen, and its contents would
    // scroll on a screen that has room for them.
    window->resize(want.boundedTo(room));
}

} // namespace kav
