#include "chart/painter/figure_painter.h"

#include "chart/objects/minute_figure.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "platform/numbers.h"

#include <array>
#include <cmath>
#include <utility>

namespace kav {

namespace {

constexpr int kBandPadding = 4;
constexpr int kNarrowBand = 15;
/// The right band of a K-line figure without labels in it; a figure in fill mode measures "999.99%" instead.
constexpr int kKLineRightBand = 50;
constexpr double kFarthestPixel = 30000;

int ScaleBandWidth()
{
    return std::max(SchemeFont(FontId::YAxis).TextWidth("999999.99"),
                    SchemeFont(FontId::FloatingWindow).TextWidth("+19990909 ")) +
           kBandPadding;
}

} // namespace

CFigurePainter::CFigurePainter(CQXMinuteFigure& owner) : m_owner(owner) {}

void CFigurePainter::SetRect(const Rect& rect)
{
    m_rect = m_plot = rect;
    if (TestStyle(PainterStyle::Preview))
        return;
    // A figure in fill mode (the intraday plots) takes the measured bands, a K-line figure the fixed ones.
    const bool measured = m_owner.TestFigureFlag(FigureFlag::Fill);
    const Font& scaleFont = SchemeFont(FontId::YAxis);
    const int titleBand = SchemeFont(FontId::FigureTitle).Height() + kBandPadding;
    int top = 0;
    if (TestStyle(PainterStyle::TopBand))
        top = titleBand;
    else if (TestStyle(PainterStyle::FirstLabel))
        top = measured ? (scaleFont.Height() + scaleFont.Height() / 3) / 2 + 8 : titleBand;
    // A right band that carries the scale labels is as wide as the left one would be, so that they are not cut.
    const int right = measured                               ? scaleFont.TextWidth("999.99%")
                      : TestStyle(PainterStyle::RightLabels) ? ScaleBandWidth()
                                                             : kKLineRightBand;
    m_plot.left += TestStyle(PainterStyle::LeftBand)
                       ? (m_owner.TestStyle(FigureStyle::NarrowScale) ? kNarrowBand : ScaleBandWidth())
                       : 0;
    m_plot.right -= TestStyle(PainterStyle::RightBand) ? right : kNarrowBand;
    m_plot.top += top;
    m_plot.bottom -= TestStyle(PainterStyle::BottomBand)
                         ? SchemeFont(FontId::XAxis).Height() + kBandPadding + (measured ? 3 : 1)
                         : 0;
    m_plot.right = std::max(m_plot.right, m_plot.left);
    m_plot.bottom = std::max(m_plot.bottom, m_plot.top);
}

Rect CFigurePainter::GetBandRect(std::uint32_t which) const
{
    if (which & PainterStyle::LeftBand)
        return {m_rect.left, m_rect.top, m_plot.left, m_rect.bottom};
    if (which & PainterStyle::TopBand)
        return {m_rect.left, m_rect.top, m_rect.right, m_plot.top};
    if (which & PainterStyle::RightBand)
        return {m_plot.right, m_rect.top, m_rect.right, m_rect.bottom};
    if (which & PainterStyle::BottomBand)
        return {m_rect.left, m_plot.bottom, m_rect.right, m_rect.bottom};
    return {};
}

Rect CFigurePainter::GetScaleRect() const
{
    return GetBandRect(TestStyle(PainterStyle::RightBand) ? PainterStyle::RightBand : PainterStyle::LeftBand);
}

bool CFigurePainter::IsLogarithmic() const
{
    return (m_axisMode == AxisMode::Log10 || m_axisMode == AxisMode::NaturalLog) && m_scale.bottom > 0 &&
           m_scale.top > 0;
}

int CFigurePainter::ValueToPixel(double value) const
{
    if (m_scale.IsEmpty())
        return m_plot.bottom - 1;
    double share = (value - m_scale.bottom) / (m_scale.top - m_scale.bottom);
    if (IsLogarithmic() && value > 0)
        share = std::log(value / m_scale.bottom) / std::log(m_scale.top / m_scale.bottom);
    // The ends of the scale lie just inside the frame.
    const double rise = std::clamp(share * (m_plot.Height() - 2), -kFarthestPixel, kFarthestPixel);
    return m_plot.bottom - 1 - RoundToInt(rise);
}

double CFigurePainter::PixelToValue(int y) const
{
    const double share = m_plot.Height() > 2 ? (m_plot.bottom - 1.0 - y) / (m_plot.Height() - 2) : 0;
    return IsLogarithmic() ? m_scale.bottom * std::pow(m_scale.top / m_scale.bottom, share)
                           : m_scale.bottom + (m_scale.top - m_scale.bottom) * share;
}

bool CFigurePainter::ClearSelectedLine()
{
    return std::exchange(m_selectedLine, -1) >= 0;
}

int CFigurePainter::DrawOwnerTitle()
{
    const LineProperty& property = m_owner.GetLineProperty();
    const CanvasState state(*m_dc);
    m_dc->SelectFont(SchemeFont(FontId::FigureTitle));
    m_dc->SetTextColor(Color(property.style.color));
    m_dc->DrawText(property.name, GetTitleRect(), kTextLeft);
    return GetTitleRect().left + m_dc->GetTextExtent(property.name).width();
}

Rect CFigurePainter::GetPlotBackgroundRect() const
{
    return {m_plot.left, m_rect.top, m_plot.right, m_plot.bottom};
}

void CFigurePainter::DrawPlotBackground()
{
    m_dc->FillSolidRect(GetPlotBackgroundRect(), SchemeColor(ColorId::FigureBackground));
}

void CFigurePainter::DrawPlotFrame()
{
    m_dc->FrameRect({m_plot.left, m_rect.top, m_plot.right + 1, m_plot.bottom + 1}, SchemeColor(ColorId::FigureBorder));
}

AxisFrame CFigurePainter::GetAxisFrame() const
{
    AxisFrame frame = AxisFrame::Of(m_rect, m_plot);
    frame.m_minValue = m_scale.bottom;
    frame.m_maxValue = m_scale.top;
    frame.m_valueDivisor = m_scale.divisor;
    frame.m_valueDecimals = m_scale.decimals;
    frame.SetHorzDivisions(m_rows);
    frame.SetVertDivisions(m_columns);
    frame.m_style = m_style;
    frame.m_axisMode = m_axisMode;
    frame.m_gridHorizontalColor = ColorId::KLineGridHorizontal;
    frame.kline = !m_owner.TestFigureFlag(FigureFlag::Fill);
    if (IsPercentScale()) {
        frame.percentScale = true;
        frame.percentBase = frame.m_refValue = *m_scale.percentBase;
    }
    return frame;
}

std::optional<CursorValueTexts> CFigurePainter::FormatCursorValueText(int y) const
{
    return kav::FormatCursorValueText(GetAxisFrame(), y, SchemeTextWidth);
}

void CFigurePainter::DrawGridAndScale(std::span<const double> fixedValues)
{
    AxisFrame frame = GetAxisFrame();
    frame.m_scaleValues.assign(fixedValues.begin(), fixedValues.end());
    if (m_scale.IsEmpty() || m_owner.TestStyle(FigureStyle::NarrowScale))
        frame.m_style &= ~(PainterStyle::LeftLabels | PainterStyle::RightLabels);
    DrawAxisDrawing(*m_dc,
                    LayOutAxes(frame, GetPublicData()->GetOptionWord(), ColorId::KLineYAxisText, {}, SchemeTextWidth));
}

void CFigurePainter::DrawRightLegendLine(Color color, int row, const QString& text)
{
    const CanvasState state(*m_dc);
    const Font& font = SchemeFont(FontId::FigureText);
    const LegendLinePlace place = PlaceRightLegendLine(GetAxisFrame(), -font.Height(), row);
    m_dc->DrawLine(place.lineFrom, place.lineTo);
    m_dc->SelectFont(font);
    m_dc->SetTextColor(color);
    m_dc->TextOut(place.textAt.x(), place.textAt.y() - font.Height() / 2, text);
}

int SchemeTextWidth(FontId font, const QString& text)
{
    return SchemeFont(font).TextWidth(text);
}

void DrawAxisDrawing(Canvas& dc, const AxisDrawing& drawing)
{
    const CanvasState state(dc);
    if (drawing.auctionArea) {
        const Color fill = SchemeColor(ColorId::CallAuctionBackground);
        dc.SelectPen({fill});
        dc.SelectBrush({fill});
        dc.RoundRect(*drawing.auctionArea, {15, 15});
    }
    for (const AxisLine& line : drawing.lines) {
        dc.SelectPen({SchemeColor(line.color), 1, line.style});
        dc.DrawLine(line.from, line.to);
    }
    // A label wholly outside the repaint, as those of a figure's scale are for a strip of its plot, is not drawn:
    // its glyphs reach no further than a pixel or two round its place.
    constexpr int kGlyphReach = 2;
    const Rect clip = dc.GetClipBox();
    for (const AxisText& text : drawing.texts) {
        const Font& font = SchemeFont(text.font);
        const Rect place = PlaceAxisText(text, font.TextSize(text.text));
        // The unit's box reaches beyond its text.
        if (!clip.Intersects(place.Adjusted(-2, 0, 1, 0).Inflated(kGlyphReach, kGlyphReach)))
            continue;
        dc.SelectFont(font);
        if (text.factor) {
            const Rect box = place.Adjusted(-2, 0, 1, 0);
            dc.FillSolidRect(box, GetChartBackgroundColor());
            dc.FrameRect(box, SchemeColor(ColorId::FigureBorder));
            dc.SetTextColor(GetChartBackgroundColor().Reversed());
        } else {
            dc.SetTextColor(SchemeColor(text.color));
        }
        dc.DrawText(text.text, place, kTextLeft);
    }
}

} // namespace kav
