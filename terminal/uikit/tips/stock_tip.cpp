/*
 * Shows a dark tip with a title beside an anchor point once the cursor has rested there. ShowTip
 * measures the texts, places and masks the window and starts the timer, but does not show anything
 * itself. OnTimer does that if the cursor is at the anchor, and hides the tip if it is not.
 * Whether the tip has a pointer is settled in ShowTip and read by Shape, which gives the mask that
 * cuts the painted rectangle to its outline.
 */
#include "uikit/tips/stock_tip.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace kav {
namespace {

const QColor kTitleColour(235, 209, 0);
const QColor kTextColour(227, 227, 227);
const QColor kFaceTop(70, 70, 70);
const QColor kFaceBottom(49, 49, 49);
const QColor kRuleShadow(43, 42, 42);
const QColor kRuleLight(83, 82, 82);
/// The pointer takes this much of the left edge.
constexpr int kPointerWidth = 15;
constexpr int kCornerRadius = 4;
constexpr int kTextLeft = 28;
constexpr int kTextRightGap = 13;
constexpr int kTextSlack = 4;
constexpr int kTitleTop = 5;
constexpr int kTitleBottom = 30;
constexpr int kTextTop = 37;
constexpr int kTextBottomGap = 5;

/// One line, vertically centred, when it fits; wrapped from the top otherwise.
void DrawFitted(QPainter& painter, const QRect& box, const QString& text)
{
    // TextSingleLine would turn a line break into a space, so a text with one is wrapped even if
    // it is short.
    const bool fits = !text.contains('\n') && painter.fontMetrics().horizontalAdvance(text) <= box.width();
    painter.drawText(box,
                     fits ? Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine
                          : Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     text);
}

} // namespace

StockToolTip::StockToolTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_cursor([] { return QCursor::pos(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &StockToolTip::OnTimer);
}

// ShowTip measures with this font and paintEvent draws with it; a change made in just one of them
// would spoil the fit.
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
        // Rounds up: with a limit of 300, a line of 700 takes 999 / 300 = 3 rows. An empty line
        // gives 0 and is raised to 1.
        lines += std::max(1, (width + kMaxLineWidth - 1) / kMaxLineWidth);
        widest = std::max(widest, std::min(width, kMaxLineWidth));
    }
    // 41 is kTextLeft plus kTextRightGap, and 42 is kTextTop plus kTextBottomGap; they must change
    // together. A widest line of 100 and two lines of 16 give 141 by 74.
    const QSize size(widest + 41, 42 + textMetrics.height() * lines);
    const QScreen* screen = QGuiApplication::screenAt(m_anchor);
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    QPoint corner = m_anchor;
    m_pointer = true;
    // bottom() is the last row inside the area, hence the 1: with bottom 767 and height 100 the
    // tip starts at 668 and ends on 767.
    if (corner.y() + size.height() > area.bottom())
        corner.setY(area.bottom() + 1 - size.height());
    // No room on the right: the tip goes to the left of the anchor and 20 lower. The pointer
    // exists only for the left edge, so it is left out.
    if (corner.x() + size.width() > area.right()) {
        corner = QPoint(m_anchor.x() - size.width(), corner.y() + 20);
        m_pointer = false;
    }
    // Must come before the mask, because Shape works from the window's current size.
    setGeometry(QRect(corner, size));
    // Without a compositor the see-through corners and the space beside the pointer would show black.
    setMask(QRegion(Shape().toFillPolygon().toPolygon()));
    // One stamp for all tips of the program.
    static QElapsedTimer lastRequest;
    // A request within the gap still changes text and place above, but does not restart the delay.
    // It does not renew the stamp either, so a steady stream of requests cannot hold the tip back
    // for good.
    if (!lastRequest.isValid() || lastRequest.elapsed() > kRequestGapMs) {
        lastRequest.start();
        update();
        m_timer.start();
    }
}

void StockToolTip::Hide()
{
    m_timer.stop();
    hide();
}

void StockToolTip::OnTimer()
{
    // One pixel of movement is enough to hide the tip. The timer is not stopped on a match, so
    // later ticks go on checking.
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
    // The strip for the pointer stays free even without one, so the text keeps its place.
    shape.addRoundedRect(QRectF(rect()).adjusted(kPointerWidth, 0, 0, 0), kCornerRadius, kCornerRadius);
    if (m_pointer) {
        QPainterPath pointer;
        pointer.moveTo(0, 10);
        // The pointer reaches one pixel into the body so that no seam shows. Uniting the paths,
        // unlike adding one to the other, leaves no hole where they overlap.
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
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, kFaceTop);
    face.setColorAt(1, kFaceBottom);
    painter.fillRect(rect(), face);

    // Both corners belong to the rectangle, hence the 1: at width 141 it runs from 28 to 127, just
    // the 100 that were measured.
    const QRect titleBox(QPoint(kTextLeft, kTitleTop), QPoint(width() - kTextRightGap - 1, kTitleBottom - 1));
    // Measured widths can fall a few pixels short of the drawn ones where Chinese characters come from a fallback
    // font: the text may use most of the right gap rather than wrap its widest line.
    const QRect textBox(QPoint(kTextLeft, kTextTop), QPoint(width() - kTextSlack - 1, height() - kTextBottomGap - 1));
    painter.setFont(TextFont());
    painter.setPen(kTextColour);
    DrawFitted(painter, textBox, m_text);
    // The engraved line under the title.
    painter.setPen(kRuleShadow);
    painter.drawLine(titleBox.left(), kTitleBottom + 1, titleBox.right(), kTitleBottom + 1);
    painter.setPen(kRuleLight);
    painter.drawLine(titleBox.left(), kTitleBottom + 2, titleBox.right(), kTitleBottom + 2);
    painter.setFont(TitleFont());
    painter.setPen(kTitleColour);
    DrawFitted(painter, titleBox, m_title);
}

void StockToolTip::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the tip up.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        Hide();
    QWidget::mousePressEvent(event);
}

void StockToolTip::keyPressEvent(QKeyEvent* event)
{
    Hide();
    QWidget::keyPressEvent(event);
}

} // namespace kav
