#include "uikit/tabs/tab_ctrl.h"

#include "uikit/support/gdi_set.h"

#include <QPainter>

namespace kav {
namespace {

/// How far a tab's top corners reach beyond its rectangle.
constexpr int kSlant = 7;
constexpr int kImageIndent = 6;

} // namespace

CWekTabCtrl::CWekTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, GetGdiSet().defaultBack.ToQColor());
    setPalette(colours);
}

CWekDrawTabCtrl::CWekDrawTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setShape(QTabBar::RoundedSouth);
}

QPolygon CWekDrawTabCtrl::TabShape(const QRect& tab)
{
    const int right = tab.right() + 1;
    const int bottom = tab.bottom() + 1;
    return QPolygon({{tab.left() - kSlant, tab.top() + 1},
                     {tab.left() + 5, bottom - 1},
                     {right - 5, bottom - 1},
                     {right + kSlant, tab.top() + 1}});
}

QSize CWekDrawTabCtrl::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(size.width() + 2 * kSlant);
    return size;
}

void CWekDrawTabCtrl::paintEvent(QPaintEvent*)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    const QColor back = GetBkColor().value_or(gdi.face).ToQColor();
    const QColor tabBack = GetTabBkColor().value_or(gdi.face).ToQColor();
    const QColor selBack = GetSelTabBkColor().value_or(gdi.window).ToQColor();
    const QColor text = GetTextColor().value_or(gdi.buttonText).ToQColor();
    const QColor selText = GetSelTextColor().value_or(gdi.windowText).ToQColor();
    const QColor border = GetBorderColor().value_or(gdi.shadow).ToQColor();

    QPainter painter(this);
    painter.fillRect(rect(), back);
    painter.setPen(border);
    painter.drawLine(rect().topLeft(), rect().topRight());
    const auto drawTab = [&](int index) {
        const QRect box = tabRect(index).adjusted(kSlant, 0, -kSlant, 0);
        const bool selected = index == currentIndex();
        const QPolygon shape = TabShape(box);
        painter.setBrush(selected ? selBack : tabBack);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(shape);
        painter.setPen(border);
        painter.drawLine(shape[0], shape[1]);
        painter.drawLine(shape[1], shape[2]);
        painter.drawLine(shape[2], shape[3]);
        if (selected) {
            painter.setPen(selBack);
            painter.drawLine(shape[0], shape[3]);
        }
        QRect textBox = box;
        if (const QIcon icon = tabIcon(index); !icon.isNull()) {
            icon.paint(&painter, QRect(box.left() + kImageIndent, box.top() + (box.height() - 16) / 2, 16, 16));
            textBox.setLeft(textBox.left() + 16);
        }
        painter.setPen(selected ? selText : text);
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, tabText(index));
    };
    // The first tab closes on the left edge with a short upright line.
    if (count() > 0) {
        painter.setPen(border);
        painter.drawLine(0, 0, 0, tabRect(0).height() * 7 / 12 - 1);
    }
    for (int index = 0; index < count(); ++index)
        if (index != currentIndex())
            drawTab(index);
    if (currentIndex() >= 0)
        drawTab(currentIndex());
}

} // namespace kav
