#include "uikit/tips/page_box.h"

#include "drawbase/drawing/figure_text.h"
#include "drawbase/settings/public_data.h"
#include "platform/gui/image_strip.h"

#include <QMouseEvent>

namespace kav {
namespace {

using Kind = CCutPageBox::Kind;

constexpr QPoint kFirstPosition{0, 30};
constexpr QSize kCollapsedSize{30, 20};
constexpr int kToggleSize = 16;
constexpr int kPadding = 3;
constexpr int kArrowWidth = 10;
/// The largest number that reads as month, day, hour and minute.
constexpr int kLastMinuteStamp = 12319999;
constexpr Color kClockColor = Rgb(255, 255, 0);

struct Row {
    const char* label;
    ColorId color = ColorId::None; ///< None: by the value's sign
    bool arrow = false;
    bool whole = false; ///< the value has no sign character
};

constexpr Row kChange{.label = "涨跌", .arrow = true};
constexpr Row kLots{"手数", ColorId::CurrentVolume};

bool IsKLine(Kind kind)
{
    return kind == Kind::KLine || kind == Kind::KLineWithNetValue || kind == Kind::KLineWithInterest;
}

std::vector<Row> RowsOf(Kind kind)
{
    if (kind == Kind::Index)
        return {{"时间"}, {"指数"}, kChange, kLots};
    if (kind == Kind::Forex)
        return {{"时间"}, {"最新"}, kChange, {"跳动量"}};
    if (!IsKLine(kind))
        return {{"时间"}, {"最新"}, kChange, {"均价"}, kLots};
    std::vector<Row> rows{{"时间"},
                          {"开盘"},
                          {"最高"},
                          {"最低"},
                          {"收盘"},
                          {"总量", ColorId::CurrentVolume},
                          {"金额", ColorId::Amount},
                          {"涨跌"},
                          {.label = "换手", .color = ColorId::FixedText, .whole = true}};
    if (kind != Kind::KLine)
        rows.push_back(
            {.label = kind == Kind::KLineWithNetValue ? "净值" : "利息", .color = ColorId::FixedText, .whole = true});
    return rows;
}

QSize TextSize(const QString& text)
{
    return SchemeFont(FontId::FloatingWindow).TextSize(text);
}

} // namespace

CCutPageBox::CCutPageBox(QWidget* page) : QWidget(page)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setContextMenuPolicy(Qt::PreventContextMenu);
    move(kFirstPosition);
    hide();
}

void CCutPageBox::SetData(const QStringList& values, Kind kind)
{
    if (values.isEmpty()) {
        hide();
        return;
    }
    if (!window()->isVisible() || window()->isMinimized())
        return;
    m_values = values;
    m_kind = kind;
    SizeToContent();
    show();
    raise();
    update();
}

void CCutPageBox::SizeToContent()
{
    if (m_collapsed) {
        resize(kCollapsedSize);
        return;
    }
    const QSize line = TextSize("19990909");
    // The box only widens, so that it does not twitch as the cursor moves.
    int textWidth = std::max(line.width(), isVisible() ? width() - 2 * kPadding : 0);
    for (const QString& value : m_values)
        textWidth = std::max(textWidth, TextSize(value.mid(1)).width() + (IsKLine(m_kind) ? 0 : kArrowWidth));
    resize(textWidth + 2 * kPadding, line.height() * 2 * static_cast<int>(RowsOf(m_kind).size()) + 2 * kPadding);
}

QRect CCutPageBox::ToggleRect() const
{
    return {width() - kToggleSize - 1, 1, kToggleSize, kToggleSize};
}

void CCutPageBox::paintEvent(QPaintEvent*)
{
    Canvas dc(this);
    dc.FillSolidRect(Rect::From(rect()), GetChartBackgroundColor());
    dc.FrameRect(Rect::From(rect()), GetChartBackgroundColor().Reversed());
    if (!m_collapsed)
        DrawData(dc);
    const int icon = m_collapsed ? SharedIcon::Expand : SharedIcon::Collapse;
    GetPublicData()->GetImageList().Draw(dc, icon, ToggleRect().topLeft());
}

void CCutPageBox::DrawData(Canvas& dc) const
{
    dc.SelectFont(SchemeFont(FontId::FloatingWindow));
    const int line = TextSize("0").height();
    for (int index = 0; const Row& row : RowsOf(m_kind)) {
        const int top = kPadding + 2 * index * line;
        dc.SetTextColor(SchemeColor(ColorId::CodeText));
        dc.TextOut(kPadding, top, row.label);
        const QPoint valueEnd(width() - kPadding, top + line);
        if (index == 0) {
            DrawTime(dc, valueEnd);
        } else {
            DrawSignedText(dc, m_values.value(index), valueEnd,
                           {.color = row.color == ColorId::None ? std::nullopt : std::optional(SchemeColor(row.color)),
                            .glyph = row.arrow,
                            .keepSign = row.whole,
                            .alignRight = true});
        }
        ++index;
    }
}

void CCutPageBox::DrawTime(Canvas& dc, QPoint topRight) const
{
    const int stamp = m_values.value(0).toInt();
    const bool minuteBar = IsKLine(m_kind) && stamp > 0 && stamp <= kLastMinuteStamp;
    const QString text = minuteBar ? QString("%1").arg(stamp, 8, 10, QChar('0')) : m_values.value(0).mid(1);
    const int left = topRight.x() - TextSize(text).width();
    dc.SetTextColor(SchemeColor(ColorId::DateTime));
    dc.TextOut(left, topRight.y(), minuteBar ? text.left(4) : text);
    if (minuteBar) {
        dc.SetTextColor(kClockColor);
        dc.TextOut((left + topRight.x()) / 2, topRight.y(), text.right(4));
    }
}

void CCutPageBox::mousePressEvent(QMouseEvent* event)
{
    if (!ToggleRect().contains(event->pos())) {
        m_grip = event->pos();
        return;
    }
    m_collapsed = !m_collapsed;
    SizeToContent();
    MoveWithinPage(pos());
}

void CCutPageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grip)
        MoveWithinPage(mapToParent(event->pos()) - *m_grip);
    else
        setCursor(ToggleRect().contains(event->pos()) ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void CCutPageBox::mouseReleaseEvent(QMouseEvent*)
{
    m_grip.reset();
    emit Released();
}

/// The right and bottom edges win when the box is larger than the page.
void CCutPageBox::MoveWithinPage(QPoint topLeft)
{
    const QSize room = parentWidget()->size() - size();
    move(std::min(std::max(topLeft.x(), 0), room.width()), std::min(std::max(topLeft.y(), 0), room.height()));
}

} // namespace kav
