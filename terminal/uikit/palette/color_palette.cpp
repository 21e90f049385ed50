#include "uikit/palette/color_palette.h"

#include "uikit/support/gdi_set.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace kav {
namespace {

constexpr int kMargin = 2;
constexpr int kButtonRowHeight = 18;
constexpr int kSwatchWidth = 21;

void DrawChosenFrame(QPainter& painter, QRect cell)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(QRectF(cell.adjusted(1, 1, -1, -1)).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(cell.adjusted(-1, -1, 0, 0));
}

void DrawEtched(QPainter& painter, int left, int right, int y)
{
    painter.setPen(GetGdiSet().shadow.ToQColor());
    painter.drawLine(left, y, right, y);
    painter.setPen(Qt::white);
    painter.drawLine(left, y + 1, right, y + 1);
}

} // namespace

const std::array<Color, 48>& StandardPaletteColors()
{
    // Hue by hue, lightest first: grey, red, orange, yellow, green, cyan, blue, magenta.
    static constexpr int kShades[8][6][3] = {
        {{255, 255, 255}, {224, 224, 224}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {0, 0, 0}},
        {{255, 192, 192}, {255, 128, 128}, {255, 0, 0}, {192, 0, 0}, {128, 0, 0}, {64, 0, 0}},
        {{255, 224, 192}, {255, 224, 128}, {255, 192, 0}, {255, 128, 0}, {128, 64, 0}, {128, 64, 64}},
        {{255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {192, 192, 0}, {128, 128, 0}, {64, 64, 0}},
        {{192, 255, 192}, {128, 255, 128}, {0, 255, 0}, {0, 192, 0}, {0, 128, 0}, {0, 64, 0}},
        {{192, 255, 255}, {128, 255, 255}, {0, 255, 255}, {0, 192, 192}, {0, 128, 128}, {0, 64, 64}},
        {{192, 192, 255}, {128, 128, 255}, {0, 0, 255}, {0, 0, 192}, {0, 0, 128}, {0, 0, 64}},
        {{255, 192, 255}, {255, 128, 255}, {255, 0, 255}, {192, 0, 192}, {128, 0, 128}, {64, 0, 64}},
    };
    static const std::array<Color, 48> colors = [] {
        std::array<Color, 48> grid;
        for (int cell = 0; cell < 48; ++cell) {
            const int* rgb = kShades[cell % 8][cell / 8];
            grid[cell] = Rgb(rgb[0], rgb[1], rgb[2]);
        }
        return grid;
    }();
    return colors;
}

CWekDropColorPalettePopup::CWekDropColorPalettePopup(Color current, QWidget* parent, bool popup)
    : QWidget(parent, popup || !parent ? Qt::Popup : Qt::Widget), m_selected(current), m_popup(popup || !parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(false);
}

QSize CWekDropColorPalettePopup::sizeHint() const
{
    const int text =
        fontMetrics().horizontalAdvance("设置线条风格...") + fontMetrics().horizontalAdvance("更多颜色...");
    return {std::max(300, text + kSwatchWidth + 40), std::max(200, fontMetrics().height() * 10)};
}

void CWekDropColorPalettePopup::ShowAt(const QRect& anchor, QSize size)
{
    const QSize wanted = size.expandedTo(sizeHint());
    QRect box(anchor.bottomLeft() + QPoint(0, 1), wanted);
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    if (box.right() >= work.right())
        box.moveRight(anchor.right());
    if (box.bottom() >= work.bottom())
        box.moveBottom(anchor.top() - 1);
    setGeometry(box);
    show();
    setFocus(Qt::PopupFocusReason);
}

void CWekDropColorPalettePopup::SetLineStyleButton(bool show)
{
    m_showLineStyle = show;
    update();
}

QRect CWekDropColorPalettePopup::ButtonRow() const
{
    const QRect area = rect().adjusted(kMargin, 0, -kMargin, -kMargin);
    const int height = std::max(kButtonRowHeight, fontMetrics().height() + 4);
    return {area.left(), area.bottom() + 1 - height, area.width(), height};
}

QRect CWekDropColorPalettePopup::GridArea() const
{
    QRect area = rect().adjusted(kMargin, 0, -kMargin, -kMargin);
    area.setTop(m_popup ? 14 : 4);
    area.setBottom(ButtonRow().top() - 7);
    return area;
}

QRect CWekDropColorPalettePopup::CellRect(int cell) const
{
    const QRect grid = GridArea();
    const auto x = [&](int i) { return grid.left() + i * (grid.width()) / kColumns; };
    const auto y = [&](int j) { return grid.top() + j * (grid.height()) / kRows; };
    const int column = cell % kColumns;
    const int row = cell / kColumns;
    return QRect(QPoint(x(column), y(row)), QPoint(x(column + 1) - 1, y(row + 1) - 1));
}

QRect CWekDropColorPalettePopup::LineStyleRect() const
{
    const QRect row = ButtonRow();
    return m_showLineStyle ? QRect(row.left(), row.top(), row.width() / 2, row.height()) : QRect();
}

QRect CWekDropColorPalettePopup::MoreRect() const
{
    QRect row = ButtonRow();
    if (m_showLineStyle)
        row.setLeft(row.left() + row.width() / 2 + 1);
    return row;
}

int CWekDropColorPalettePopup::CellOf(Color color) const
{
    const auto& colors = StandardPaletteColors();
    for (int cell = 47; cell >= 0; --cell)
        if (colors[cell] == color)
            return cell;
    return -1;
}

int CWekDropColorPalettePopup::CellAt(QPoint point) const
{
    for (int cell = 0; cell < 48; ++cell)
        if (CellRect(cell).contains(point))
            return cell;
    return -1;
}

void CWekDropColorPalettePopup::paintEvent(QPaintEvent*)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, gdi.face.ToQColor());
    if (m_popup)
        DrawEtched(painter, client.left() + kMargin, client.right() - kMargin, client.top() + 10);
    painter.setPen(Qt::white);
    painter.drawLine(client.topLeft(), client.topRight());
    painter.drawLine(client.topLeft(), client.bottomLeft());
    painter.setPen(Qt::black);
    painter.drawLine(client.bottomLeft(), client.bottomRight());
    painter.drawLine(client.topRight(), client.bottomRight());
    // One pixel in, face at the top left and shadow at the bottom right.
    const QRect inner = client.adjusted(1, 1, -1, -1);
    painter.setPen(gdi.face.ToQColor());
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(gdi.shadow.ToQColor());
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());

    const auto& colors = StandardPaletteColors();
    for (int cell = 0; cell < 48; ++cell) {
        const QRect swatch = CellRect(cell).adjusted(1, 1, -1, -1);
        painter.fillRect(swatch, colors[cell].ToQColor());
        painter.setPen(gdi.shadow.ToQColor());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    if (const int chosen = CellOf(m_selected); chosen >= 0)
        DrawChosenFrame(painter, CellRect(chosen));

    const QRect row = ButtonRow();
    DrawEtched(painter, row.left(), row.right(), row.top() - 4);
    painter.setPen(Qt::black);
    if (m_showLineStyle)
        painter.drawText(LineStyleRect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextSingleLine,
                         "设置线条风格...");
    QRect more = MoreRect();
    if (CellOf(m_selected) < 0) {
        const QRect swatch(more.right() + 1 - kSwatchWidth, more.top(), kSwatchWidth, more.height());
        painter.setPen(gdi.shadow.ToQColor());
        painter.drawLine(swatch.topLeft(), swatch.topRight());
        painter.drawLine(swatch.topLeft(), swatch.bottomLeft());
        painter.setPen(Qt::white);
        painter.drawLine(swatch.bottomLeft(), swatch.bottomRight());
        painter.drawLine(swatch.topRight(), swatch.bottomRight());
        painter.fillRect(swatch.adjusted(4, 4, -4, -4), m_selected.ToQColor());
        painter.setPen(gdi.shadow.ToQColor());
        painter.drawRect(swatch.adjusted(4, 4, -5, -5));
        painter.setPen(Qt::black);
        more.setRight(more.right() - 23);
    }
    painter.drawText(more.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextSingleLine, "更多颜色...");
    if (m_pressed == Pressed::LineStyle)
        DrawChosenFrame(painter, LineStyleRect());
    else if (m_pressed == Pressed::More)
        DrawChosenFrame(painter, MoreRect());
}

void CWekDropColorPalettePopup::Track(QPoint point)
{
    m_pressed = Pressed::None;
    if (const int cell = CellAt(point); cell >= 0)
        m_selected = StandardPaletteColors()[cell];
    else if (LineStyleRect().contains(point))
        m_pressed = Pressed::LineStyle;
    else if (MoreRect().contains(point))
        m_pressed = Pressed::More;
    update();
}

void CWekDropColorPalettePopup::mousePressEvent(QMouseEvent* event)
{
    if (m_popup && !rect().contains(event->pos())) {
        // A click outside the popup closes it; that counts as choosing the colour in force.
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        Track(event->pos());
}

void CWekDropColorPalettePopup::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Track(event->pos());
}

void CWekDropColorPalettePopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Pressed pressed = m_pressed;
    m_pressed = Pressed::None;
    update();
    if (const int cell = CellAt(event->pos()); cell >= 0) {
        m_selected = StandardPaletteColors()[cell];
        m_answered = true;
        emit ColorChosen(m_selected);
        Finish();
    } else if (pressed == Pressed::LineStyle && LineStyleRect().contains(event->pos())) {
        m_answered = true;
        emit LineStyleRequested(m_selected);
        Finish();
    } else if (pressed == Pressed::More && MoreRect().contains(event->pos())) {
        m_answered = true;
        emit MoreColorsRequested(m_selected);
        Finish();
    }
}

void CWekDropColorPalettePopup::Select(Color color)
{
    m_selected = color;
    update();
}

void CWekDropColorPalettePopup::keyPressEvent(QKeyEvent* event)
{
    const int current = std::max(0, CellOf(m_selected));
    const int row = current / kColumns;
    const int column = current % kColumns;
    const auto& colors = StandardPaletteColors();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_popup) {
            m_answered = true;
            emit Cancelled(m_selected);
            Finish();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_popup) {
            m_answered = true;
            emit ColorChosen(m_selected);
            Finish();
        }
        return;
    case Qt::Key_Tab:
        m_answered = true;
        emit MoreColorsRequested(m_selected);
        Finish();
        return;
    case Qt::Key_Left: Select(colors[std::max(0, current - 1)]); return;
    case Qt::Key_Right: Select(colors[(current + 1) % 48]); return;
    case Qt::Key_Up: Select(colors[((row + kRows - 1) % kRows) * kColumns + column]); return;
    case Qt::Key_Down: Select(colors[((row + 1) % kRows) * kColumns + column]); return;
    default: QWidget::keyPressEvent(event);
    }
}

bool CWekDropColorPalettePopup::event(QEvent* event)
{
    // Tab asks for more colours instead of moving the focus on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // Closing the popup any other way (a click elsewhere, another window) keeps the colour in force as the choice;
    // after an answer it adds nothing, so a cancel stays a cancel.
    if (event->type() == QEvent::Show)
        m_answered = false;
    if (event->type() == QEvent::Hide && m_popup && !m_answered) {
        m_answered = true;
        emit ColorChosen(m_selected);
    }
    return QWidget::event(event);
}

void CWekDropColorPalettePopup::Finish()
{
    if (m_popup)
        hide();
}

} // namespace kav
