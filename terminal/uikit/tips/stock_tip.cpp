#include "uikit/tips/stock_tip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace kav {
namespace {

const QColor kTitleColour(235, 209, 0);
const QColor kTextColour(227, 227, 227);
const QColor kFace(40, 40, 40);
const QColor kFrame(120, 120, 120);
/// The pointer takes this much of the left edge.
constexpr int kPointerWidth = 15;
constexpr int kPadding = 8;

} // namespace

StockToolTip::StockToolTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_cursor([] { return QCursor::pos(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &StockToolTip::OnTimer);
}

QFont StockToolTip::TitleFont() const
{
    QFont title("宋体");
    title.setPixelSize(14);
    title.setWeight(QFont::DemiBold);
    return title;
}

QFont StockToolTip::TextFont() const
{
    QFont text("Arial");
    text.setPixelSize(14);
    return text;
}

void StockToolTip::ShowTip(QPoint anchor, const QString& title, const QString& text)
{
    m_anchor = QPoint(std::max(0, anchor.x()), std::max(0, anchor.y()));
    m_title = title;
    m_text = text;
    const QFontMetrics titleMetrics(TitleFont());
    const QFontMetrics textMetrics(TextFont());
    int widest = std::min(titleMetrics.horizontalAdvance(title), kMaxLineWidth);
    int lines = 0;
    for (const QString& line : text.split('\n')) {
        const int width = textMetrics.horizontalAdvance(line);
        lines += std::max(1, (width + kMaxLineWidth - 1) / kMaxLineWidth);
        widest = std::max(widest, std::min(width, kMaxLineWidth));
    }
    const QSize size(widest + 41, 42 + textMetrics.height() * lines);
    const QScreen* screen = QGuiApplication::screenAt(m_anchor);
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    QPoint corner = m_anchor;
    m_pointer = true;
    if (corner.y() + size.height() > area.bottom())
        corner.setY(area.bottom() + 1 - size.height());
    if (corner.x() + size.width() > area.right()) {
        corner = QPoint(m_anchor.x() - size.width(), corner.y() + 20);
        m_pointer = false;
    }
    setGeometry(QRect(corner, size));
    // Without a compositor the see-through corners and the space beside the pointer would show black.
    setMask(QRegion(Shape().toFillPolygon().toPolygon()));
    update();
    m_timer.start();
}

void StockToolTip::Hide()
{
    m_timer.stop();
    hide();
}

void StockToolTip::OnTimer()
{
    if (m_cursor() == m_anchor) {
        if (!isVisible())
            show();
        return;
    }
    Hide();
}

QPainterPath StockToolTip::Shape() const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(kPointerWidth + 0.5, 0.5, -0.5, -0.5), 10, 10);
    if (m_pointer) {
        QPainterPath pointer;
        pointer.moveTo(0, 10);
        pointer.lineTo(kPointerWidth + 1, 20);
        pointer.lineTo(kPointerWidth + 1, 30);
        pointer.closeSubpath();
        shape = shape.united(pointer);
    }
    return shape;
}

void StockToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(kPointerWidth + 0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shape();
    painter.fillPath(shape, kFace);
    painter.setPen(kFrame);
    painter.drawPath(shape);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QRect inner = frame.toRect().adjusted(kPadding, 4, -kPadding, -4);
    const QFontMetrics titleMetrics(TitleFont());
    const QRect titleBox(inner.left(), inner.top(), inner.width(), titleMetrics.height() + 4);
    painter.setFont(TitleFont());
    painter.setPen(kTitleColour);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    // The engraved line under the title.
    const int lineY = titleBox.bottom() + 2;
    painter.setPen(QColor(20, 20, 20));
    painter.drawLine(inner.left(), lineY, inner.right(), lineY);
    painter.setPen(QColor(90, 90, 90));
    painter.drawLine(inner.left(), lineY + 1, inner.right(), lineY + 1);
    painter.setFont(TextFont());
    painter.setPen(kTextColour);
    painter.drawText(QRect(inner.left(), lineY + 4, inner.width(), inner.bottom() - lineY - 3),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

void StockToolTip::mousePressEvent(QMouseEvent* event)
{
    Hide();
    QWidget::mousePressEvent(event);
}

void StockToolTip::keyPressEvent(QKeyEvent* event)
{
    Hide();
    QWidget::keyPressEvent(event);
}

} // namespace kav
