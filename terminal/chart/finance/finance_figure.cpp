/*
 * Draws the reports of one finance item as a row of equally wide slots, each with a bar, its value
 * and its date, below an optional title band. The caller sets the unit and the item index, then
 * the records, then the title, because the title's unit is chosen from the bars already present.
 * Draw paints the title first, which fixes the title height that the slot geometry and the hit
 * test read. For each slot the layout, the bar and then the value label follow, the label being
 * moved to where the bar ended. The divisor and the unit text are worked out again from the bars
 * whenever texts are formatted.
 */
#include "chart/finance/finance_figure.h"

#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/archive.h"
#include "platform/gbk.h"

#include <array>
#include <cmath>

namespace kav {
namespace {

/// Words that a stored figure keeps in place of its bars are never read: at most what the archive still holds.
constexpr int kStoredWordSize = 4;
// A negative bar's face runs from this grey to white, in place of the bar's own colour.
const Color kNegativeFrom = Color(0xD4D4D4);

// Each channel is cut to 80 percent and truncated, so 200 becomes 160.
Color DarkerColor(Color color)
{
    return Color::Rgb(int(color.Red() * 0.8), int(color.Green() * 0.8), int(color.Blue() * 0.8));
}

Color Inverted(Color color)
{
    return Color::Rgb(255 - color.Red(), 255 - color.Green(), 255 - color.Blue());
}

/// The extent of a label with its margin of 3; nothing for no text.
QSize MeasureTextSize(const Font& font, const QString& text)
{
    return text.isEmpty() ? QSize() : font.TextSize(text) + QSize(3, 3);
}

/// The figures' background: the scheme's, as no colour of their own is set.
Color Background()
{
    return SchemeColor(ColorId::Background);
}

} // namespace

// The sign is split off first, so that the choice of decimals goes by magnitude alone. With mode
// 2, -123456 over 1000 gives "-123.46" and 0.5 over 1 gives "0.50000". Mode 0 truncates instead of
// rounding, so 12.9 gives "12". A divisor below 1 counts as 1.
QString FormatFinanceValue(double value, int decimalMode, int divisor, bool percent)
{
    (void)percent;
    if (value == 0)
        return "__";
    const QString sign = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value) / std::max(divisor, 1);
    if (decimalMode == 0)
        return sign + QString::number(qint64(magnitude));
    // The two decimals need no percent sign: the unit stands in the title.
    return sign + (magnitude < 1 ? QString::asprintf("%.5f", magnitude) : QString::asprintf("%4.2f", magnitude));
}

CQXGraphicFinanceFigure::CQXGraphicFinanceFigure() : m_labelFont("FixedSys", 12), m_titleFont("FixedSys", 12)
{
    SetName("[财务图示]");
}

// The rectangle is also kept in m_drawRect, from which drawing, hit testing and invalidation work.
bool CQXGraphicFinanceFigure::MoveRect(const Rect& rect, CQXView* view)
{
    CQXDrawObj::MoveRect(rect, view);
    m_drawRect = rect;
    return true;
}

// The zero words keep the stored layout that Deserialize steps over: one word for each bar, after
// the count.
void CQXGraphicFinanceFigure::Serialize(ArchiveWriter& out) const
{
    CQXDrawObj::Serialize(out);
    out.I32(qint32(m_bars.size()));
    for (std::size_t i = 0; i < m_bars.size(); ++i)
        out.I32(0);
}

void CQXGraphicFinanceFigure::Deserialize(ArchiveReader& in)
{
    CQXDrawObj::Deserialize(in);
    const qint32 count = in.I32();
    // Dividing what remains, rather than multiplying the count, keeps a huge count from
    // overflowing. With 10 bytes left, at most 2 words are accepted.
    if (count < 0 || count > in.Remaining() / kStoredWordSize) {
        in.Skip(in.Remaining() + 1); // a count beyond the archive marks it damaged
        return;
    }
    // The words are skipped and m_bars stays as it was; bars come from SetRecords.
    in.Skip(qsizetype(count) * kStoredWordSize);
}

// Null is ignored, so a pointer once set stays set. It is never dereferenced here: DrawTitle only
// tests whether there is one.
void CQXGraphicFinanceFigure::SetFinanceData(const void* data)
{
    if (data && data != m_data)
        m_data = data;
}

void CQXGraphicFinanceFigure::SetItemKind(int kind, bool invalidate)
{
    m_itemKind = kind;
    if (invalidate)
        InvalidateInView();
}

void CQXGraphicFinanceFigure::InvalidateInView(CQXView* view)
{
    CQXView* target = view ? view : View();
    if (target && target->GetWindow())
        target->InvalidateArea(m_drawRect.Normalized());
}

// The divisor and the text set here hold until ChooseUnit next runs. A title that is already set
// keeps its old unit until SetTitle is called again.
void CQXGraphicFinanceFigure::SetUnitInfo(const FinanceUnitInfo& unit)
{
    m_unit = unit;
    m_divisor = std::max(unit.base, 1);
    m_unitText = unit.text;
}

// The new bars start with the default colours, so SetBarColors has to be called again after this.
// The old bars go before the item index is checked, so a bad index leaves the figure empty.
void CQXGraphicFinanceFigure::SetRecords(const std::vector<FinanceRecord>& records)
{
    RemoveBars();
    // The item is an index into the record: one outside it gives no bars.
    if (m_itemIndex >= 0 && m_itemIndex < int(FinanceRecord{}.values.size())) {
        for (const FinanceRecord& record : records)
            m_bars.push_back({.value = record.values[std::size_t(m_itemIndex)], .date = record.tag});
    }
    InvalidateInView();
}

void CQXGraphicFinanceFigure::SetTitle(const QString& text)
{
    m_title = text;
    if (m_title.isEmpty())
        return;
    // ChooseUnit reads the unit and the bars, so both must be in place before the title is set;
    // otherwise the suffix names a unit that the values are not shown in.
    ChooseUnit();
    if (!m_unitText.isEmpty())
        m_title += "(" + m_unitText + ")";
}

// An index that matches no bar changes nothing, though the figure is still invalidated if asked.
void CQXGraphicFinanceFigure::SetBarColors(int index, Color front, std::optional<Color> top, std::optional<Color> side,
                                           bool invalidate)
{
    for (int i = 0; i < int(m_bars.size()); ++i) {
        if (index != -1 && index != i)
            continue;
        FinanceBarRecord& bar = m_bars[std::size_t(i)];
        bar.front = front;
        bar.top = top.value_or(front);
        bar.side = side.value_or(front);
    }
    if (invalidate)
        InvalidateInView();
}

// The unit is chosen by the smallest non-zero magnitude, so that even the smallest bar stays above
// 1 once divided. With base 1000 and a smallest value of 250000 the divisor is 100000 and that bar
// shows 2.50 亿元. A smallest value of 800 passes no step and stays undivided. A percent unit skips
// the steps and divides by its base.
int CQXGraphicFinanceFigure::ChooseUnit()
{
    if (m_unit.text.compare("%", Qt::CaseInsensitive) == 0) {
        m_divisor = std::max(m_unit.base, 1);
        return m_divisor;
    }
    double smallest = 0;
    for (const FinanceBarRecord& bar : m_bars) {
        const double magnitude = std::fabs(bar.value);
        if (magnitude != 0 && (smallest == 0 || magnitude < smallest))
            smallest = magnitude;
    }
    if (smallest == 0 && !m_bars.empty())
        smallest = std::fabs(m_bars.front().value);
    struct Step {
        int base;
        double above;
        int divisor;
        const char* unit;
    };
    // For each base the larger threshold must come first, since the search stops at the first
    // match. The comparison is strict: with base 1000, a smallest value of exactly 100000 still
    // takes 百万元.
    static constexpr std::array<Step, 4> kSteps{Step{1000, 100000, 100000, "亿元"}, Step{1000, 1000, 1000, "百万元"},
                                                Step{10000, 10000, 10000, "亿股"}, Step{10000, 100, 100, "百万股"}};
    // Small values stay in the unit in which they are given, undivided.
    m_divisor = 1;
    // The text goes back to the given unit first, because an earlier call may have left a larger
    // one here.
    m_unitText = m_unit.text;
    for (const Step& step : kSteps) {
        if (m_unit.base == step.base && smallest > step.above) {
            m_divisor = step.divisor;
            m_unitText = step.unit;
            break;
        }
    }
    return m_divisor;
}

bool CQXGraphicFinanceFigure::FormatBarTexts(int index, QString& date, QString& value, bool yearOnly)
{
    if (index < 0 || index >= int(m_bars.size()))
        return false;
    const FinanceBarRecord& bar = m_bars[std::size_t(index)];
    // A month and day after 0700 shorten to the year: 20231231 shows as "2023", while 20230630
    // keeps its full date.
    date = yearOnly && bar.date % 10000 > 700 ? QString::number(bar.date / 10000) : QString::number(bar.date);
    // This scans all bars again and updates the divisor and the unit text, which is why the method
    // is not const.
    const int divisor = ChooseUnit();
    value = FormatFinanceValue(bar.value, m_decimalMode, divisor, true);
    return true;
}

// The slots share the width by integer division, and what is left over at the right belongs to no
// slot: 403 pixels for 10 bars give slots of 40 and leave 3. The top depends on m_titleHeight,
// which is 0 until DrawTitle has run. The index is not checked.
Rect CQXGraphicFinanceFigure::GetSlotRect(int index) const
{
    const Rect rect = m_drawRect.Normalized();
    const int n = int(m_bars.size());
    if (n == 0)
        return rect;
    const int w = rect.Width() / n;
    return {rect.left + index * w, rect.top + m_titleHeight, rect.left + index * w + w, rect.bottom};
}

std::pair<double, double> CQXGraphicFinanceFigure::GetValueRange() const
{
    double largest = 0;
    double smallest = 0;
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const double magnitude = std::fabs(m_bars[i].value);
        largest = i == 0 ? magnitude : std::max(largest, magnitude);
        smallest = i == 0 ? magnitude : std::min(smallest, magnitude);
    }
    return {largest, smallest};
}

// The date strip sits at the slot's bottom and the value at its top, with the bar's area between
// them.
CQXGraphicFinanceFigure::SlotLayout CQXGraphicFinanceFigure::LayoutSlot(int index, const Rect& slot) const
{
    const FinanceBarRecord& bar = m_bars[std::size_t(index)];
    const int dateHeight = MeasureTextSize(m_labelFont, QString::number(bar.date / 10000)).height();
    const int valueHeight = MeasureTextSize(m_labelFont, QString::asprintf("%f", bar.value)).height();
    SlotLayout layout;
    layout.date = {slot.left, slot.bottom - dateHeight, slot.right, slot.bottom};
    layout.value = {slot.left, slot.top, slot.right, slot.top + valueHeight};
    layout.bar = {slot.left, slot.top, slot.right, slot.bottom - dateHeight - 1};
    const FinanceBarRecord& first = m_bars.front();
    // The first bar's depth serves for every slot, so that all bars are scaled to the same height
    // and can be compared.
    const int depth = first.depth != 0 ? first.depth : first.width != 0 ? first.width : slot.Width() / 8;
    // The pixel between the bar and the date strip is kept too, so that the tallest bar's value stays in the slot.
    const int free = slot.Height() - dateHeight - valueHeight - depth - 1;
    // In a slot 200 high, with labels of 15 and a depth of 10, 159 pixels are free. The bar's area
    // then starts 25 below the slot's top, leaving room for the value and the slanted top face.
    // When nothing is free the area keeps the slot's top, which overlaps the value, and DrawSlot
    // then leaves the bar out.
    if (free >= 0)
        layout.bar.top = layout.bar.bottom - free;
    return layout;
}

// `bar` comes in as the area available and goes out with its top at the upper edge of what was
// drawn, which DrawSlot uses to place the value.
void CQXGraphicFinanceFigure::DrawBar3D(CQXDC& dc, int index, Rect& bar) const
{
    const FinanceBarRecord& record = m_bars[std::size_t(index)];
    if (record.value == 0) {
        // A zero value draws no body; its "__" then sits just above the base line.
        bar.top = bar.bottom - 1;
        return;
    }
    const auto [largest, smallest] = GetValueRange();
    if (smallest > largest || largest <= 0)
        return;
    const auto [offsetX, offsetY] = GetBarSize(index);
    // Heights are relative to the largest magnitude: 30 against 120 in an area of 160 gives 40
    // pixels. The minimum of 1 keeps tiny values visible.
    const int height = std::max(1, int(std::fabs(record.value) * bar.Height() / largest));
    const int f = bar.Width() / 3;
    // The face and its sideways offset are centred together. In a slot 48 wide, a face of 16 and
    // an offset of 6 start 11 pixels left of the centre.
    const int left = bar.Center().x() - (f + offsetX) / 2;
    const Rect face{left, bar.bottom - height, left + f, bar.bottom};
    // Negative bars also rise from the base line; the white face tells them apart.
    const bool negative = record.value < 0;
    const Color front = negative ? kWhite : record.front;
    if (negative)
        DrawGradientBands(dc, face, kNegativeFrom, kWhite, Qt::Horizontal);
    else
        DrawGradientBands(dc, face, front, Color(0), Qt::Horizontal);
    // The first pen and brush replaced are kept for the end; those selected for the side face must
    // not overwrite them.
    const Pen previous = dc.SelectPen(Pen{DarkerColor(front), 1, PenStyle::Solid});
    const Brush previousBrush = dc.SelectBrush(Brush{DarkerColor(front)});
    const std::array<QPoint, 4> top{QPoint(face.left, face.top), QPoint(face.left + offsetX, face.top - offsetY),
                                    QPoint(face.right + offsetX, face.top - offsetY), QPoint(face.right, face.top)};
    dc.Polygon(top);
    dc.SelectPen(Pen{front, 1, PenStyle::Solid});
    dc.SelectBrush(Brush{front});
    const std::array<QPoint, 4> side{QPoint(face.right, face.bottom),
                                     QPoint(face.right + offsetX, face.bottom - offsetY),
                                     QPoint(face.right + offsetX, face.top - offsetY), QPoint(face.right, face.top)};
    dc.Polygon(side);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previous);
    bar.top = face.top - offsetY;
}

// A slot 48 wide with no sizes set gives offsets of 6 and 6.
std::pair<int, int> CQXGraphicFinanceFigure::GetBarSize(int index) const
{
    const FinanceBarRecord& record = m_bars[std::size_t(index)];
    const int offsetX = record.width != 0 ? record.width : GetSlotRect(index).Width() / 8;
    return {offsetX, record.depth != 0 ? record.depth : offsetX};
}

void CQXGraphicFinanceFigure::DrawDateLabel(CQXDC& dc, int index, const QString& text, const Rect& rect) const
{
    const Color color = m_bars[std::size_t(index)].dateColor;
    // Every second date is drawn in the inverted colour, so that neighbouring dates stand apart.
    dc.SetTextColor(index % 2 == 1 ? Inverted(color) : color);
    dc.DrawText(text, rect, kTextCenter);
}

void CQXGraphicFinanceFigure::DrawValueLabel(CQXDC& dc, int index, const QString& text, const Rect& rect) const
{
    const FinanceBarRecord& bar = m_bars[std::size_t(index)];
    dc.SetTextColor(bar.value < 0 ? kWhite : bar.valueColor);
    dc.DrawText(text, rect, kTextCenter);
}

// Labels that do not fit wholly in the slot are left out rather than clipped.
void CQXGraphicFinanceFigure::DrawSlot(CQXDC& dc, int index)
{
    const Rect slot = GetSlotRect(index);
    if (index + 1 < int(m_bars.size())) {
        const Pen previous = dc.SelectPen(Pen{m_frameColor, 1, PenStyle::Dot});
        dc.DrawLine(slot.right - 1, slot.top, slot.right - 1, slot.bottom);
        dc.SelectPen(previous);
    }
    SlotLayout layout = LayoutSlot(index, slot);
    QString date;
    QString value;
    FormatBarTexts(index, date, value, true);
    const Font& font = dc.IsPrinting() ? SchemeFont(FontId(12)) : m_labelFont;
    const Font previousFont = dc.SelectFont(font);
    const auto inside = [&slot](const Rect& rect) { return rect.Intersected(slot) == rect; };
    if (inside(layout.date))
        DrawDateLabel(dc, index, date, layout.date);
    if (layout.date.top >= layout.bar.bottom && slot.Contains(layout.bar.TopLeft()) &&
        layout.bar.top >= layout.value.bottom) {
        DrawBar3D(dc, index, layout.bar);
        // This relies on DrawBar3D having already lowered the bar's top: with the label's bottom
        // at 15 and the bar's top now at 80, the label moves down by 65.
        layout.value = layout.value.Translated(0, layout.bar.top - layout.value.bottom);
        if (inside(layout.value))
            DrawValueLabel(dc, index, value, layout.value);
    }
    dc.SelectFont(previousFont);
}

void CQXGraphicFinanceFigure::DrawTitle(CQXDC& dc)
{
    // Resetting first gives the slots the full height when there is no title to draw.
    m_titleHeight = 0;
    if ((!View() && !m_data) || m_title.isEmpty())
        return;
    const Font& font = dc.IsPrinting() ? SchemeFont(FontId(12)) : m_titleFont;
    const Rect rect = m_drawRect.Normalized();
    m_titleHeight = font.Height() + 8;
    const Rect band{rect.left + 1, rect.top, rect.right, rect.top + m_titleHeight};
    if (m_titleBackColor != Background())
        dc.FillSolidRect(band, m_titleBackColor);
    const Pen previous = dc.SelectPen(Pen{Background(), 1, PenStyle::Solid});
    dc.DrawLine(band.right - 1, band.top, band.right - 1, band.bottom);
    dc.SelectPen(previous);
    const Font previousFont = dc.SelectFont(font);
    // A title that does not fit is left out, but its band is still painted and still takes its
    // height.
    if (rect.Height() >= m_titleHeight && rect.Width() >= font.TextWidth(m_title)) {
        dc.SetTextColor(m_titleColor);
        dc.DrawText(m_title, band, kTextCenter);
    }
    dc.SelectFont(previousFont);
}

void CQXGraphicFinanceFigure::Draw(CQXDC& dc, CQXView*)
{
    const Rect rect = m_drawRect.Normalized();
    if (rect.IsEmpty())
        return;
    const CanvasState state(dc);
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.FillSolidRect(rect, Background());
    dc.FrameRect(rect, m_frameColor);
    // The title has to come before the slots, which start below the height it sets.
    DrawTitle(dc);
    for (int i = 0; i < int(m_bars.size()); ++i)
        DrawSlot(dc, i);
}

int CQXGraphicFinanceFigure::HitTestBar(QPoint point) const
{
    if (!m_drawRect.Normalized().Contains(point))
        return -2;
    // A point in the title band or in the leftover strip at the right lies in no slot and ends as
    // -1, for which GetTipText shows the title.
    for (int i = 0; i < int(m_bars.size()); ++i) {
        if (GetSlotRect(i).Contains(point))
            return i;
    }
    return -1;
}

bool CQXGraphicFinanceFigure::GetTipText(QString& text, QPoint point) const
{
    const int hit = HitTestBar(point);
    text.clear();
    if (hit == -2)
        return false;
    if (hit == -1) {
        text = m_title;
        return true;
    }
    const FinanceBarRecord& bar = m_bars[std::size_t(hit)];
    // The unit is right-aligned in four bytes of the code page, as the stored texts count.
    const QString unit = QString(std::max<qsizetype>(0, 4 - ToGbk(m_unit.text).size()), ' ') + m_unit.text;
    // The value is shown undivided, so it goes with the unit as given, and the chosen unit is cut
    // from the title at the bracket. In the padding, "元" takes two bytes and gets two spaces,
    // while "千元" gets none.
    text = m_title.section('(', 0, 0) + QString::asprintf("  日期：%8d", bar.date) +
           QString::asprintf("  数据：%f (", bar.value) + unit + ")";
    return true;
}

} // namespace kav
