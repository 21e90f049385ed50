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

constexpr int kLabelGap = 3;
constexpr int kBandPadding = 4;
constexpr int kNarrowBand = 15;
constexpr double kFarthestPixel = 30000;
constexpr int kLargestFactor = 1'000'000'000;
constexpr std::array kGoldenSection{0.191, 0.382, 0.5, 0.618, 0.809};
constexpr std::array kQuarters{0.25, 0.5, 0.75};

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
    const int scale = m_owner.TestStyle(FigureStyle::NarrowScale) ? kNarrowBand : ScaleBandWidth();
    m_rect = m_plot = rect;
    if (TestStyle(PainterStyle::Preview))
        return;
    m_plot.left += TestStyle(PainterStyle::LeftBand) ? scale : 0;
    m_plot.right -= TestStyle(PainterStyle::RightBand) ? scale : kNarrowBand;
    m_plot.top += TestStyle(PainterStyle::TopBand) ? SchemeFont(FontId::FigureTitle).Height() + kBandPadding : 0;
    m_plot.bottom -= TestStyle(PainterStyle::BottomBand) ? SchemeFont(FontId::XAxis).Height() + kBandPadding + 1 : 0;
    m_plot.right = std::max(m_plot.right, m_plot.left);
    m_plot.bottom = std::max(m_plot.bottom, m_plot.top);
}

Rect CFigurePainter::GetScaleRect() const
{
    return TestStyle(PainterStyle::RightBand) ? Rect{m_plot.right, m_rect.top, m_rect.right, m_rect.bottom}
                                              : Rect{m_rect.left, m_rect.top, m_plot.left, m_rect.bottom};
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

QString CFigurePainter::FormatScaleValue(double value) const
{
    if (m_scale.percentBase)
        return QString::number(std::abs(value / *m_scale.percentBase - 1) * 100, 'f', 2) + '%';
    return QString::number(value / std::max(m_scale.divisor, 1), 'f', m_scale.decimals);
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

void CFigurePainter::DrawPlotBackground()
{
    m_dc->FillSolidRect({m_plot.left, m_rect.top, m_plot.right, m_plot.bottom}, SchemeColor(ColorId::FigureBackground));
}

void CFigurePainter::DrawPlotFrame()
{
    m_dc->FrameRect({m_plot.left, m_rect.top, m_plot.right + 1, m_plot.bottom + 1}, SchemeColor(ColorId::FigureBorder));
}

std::vector<int> CFigurePainter::GridRows() const
{
    std::vector<int> rows;
    const auto add = [&](double share) { rows.push_back(m_plot.top + TruncateToInt(m_plot.Height() * share)); };
    if (m_axisMode == AxisMode::GoldenSection) {
        std::ranges::for_each(kGoldenSection, add);
    } else if (m_axisMode == AxisMode::Quarters) {
        std::ranges::for_each(kQuarters, add);
    } else {
        for (int row = 0; row < m_rows; ++row)
            add(static_cast<double>(row) / m_rows);
    }
    return rows;
}

int CFigurePainter::LabelFactor() const
{
    const Font& font = SchemeFont(FontId::YAxis);
    const int room = GetScaleRect().Width() - kLabelGap;
    const auto fits = [&](double value) { return font.TextWidth(FormatScaleValue(value)) <= room; };
    int factor = 1;
    while (!m_scale.percentBase && factor < kLargestFactor &&
           !(fits(m_scale.top / factor) && fits(m_scale.bottom / factor)))
        factor *= 10;
    return factor;
}

void CFigurePainter::DrawGridAndScale(std::span<const double> fixedValues)
{
    const CanvasState state(*m_dc);
    m_dc->SelectFont(SchemeFont(FontId::YAxis));
    const bool labelled = !m_scale.IsEmpty() && !m_owner.TestStyle(FigureStyle::NarrowScale) &&
                          TestStyle(PainterStyle::LeftLabels | PainterStyle::RightLabels);
    const int factor = labelled ? LabelFactor() : 1;
    const auto drawRow = [&](int y, double value) {
        if (!fixedValues.empty()) {
            m_dc->SelectPen({SchemeColor(ColorId::KLineGridHorizontal), 1, PenStyle::Dot});
            m_dc->DrawLine(m_plot.left + 1, y, m_plot.right, y);
        } else if (HasOption(Option::KLineHorizontalGrid)) {
            const Rect line{m_plot.left + 1, y, m_plot.right, y + 1};
            m_dc->FillSolidRect(line, SchemeColor(ColorId::TrendGridHorizontal1));
            m_dc->FillSolidRect(line.Translated(0, 1), SchemeColor(ColorId::TrendGridHorizontal2));
        }
        if (labelled)
            DrawLabel(y, value, factor);
    };

    if (fixedValues.empty()) {
        for (const int y : GridRows())
            drawRow(y, PixelToValue(y));
    }
    for (const double value : fixedValues) {
        if (const int y = ValueToPixel(value); y >= m_plot.top && y < m_plot.bottom)
            drawRow(y, value);
    }
    if (factor > 1)
        DrawFactor(factor);
}

void CFigurePainter::DrawLabel(int y, double value, int factor)
{
    ColorId color = ColorId::KLineYAxisText;
    if (const std::optional<double> base = m_scale.percentBase)
        color = value > *base ? ColorId::Up : value < *base ? ColorId::Down : ColorId::Flat;
    const Rect band = GetScaleRect();
    if (TestStyle(PainterStyle::RightBand))
        m_dc->FillSolidRect({band.left, y, band.left + kLabelGap + 1, y + 1}, SchemeColor(ColorId::AxisTick));
    const int half = m_dc->GetFont().Height() / 2 + 1;
    m_dc->SetTextColor(SchemeColor(color));
    m_dc->DrawText(FormatScaleValue(value / factor), {band.left, y - half, band.right - kLabelGap, y + half},
                   kTextRight);
}

void CFigurePainter::DrawFactor(int factor)
{
    const QString text = GetUnitText(factor);
    m_dc->SelectFont(SchemeFont(FontId::ScaleFactor));
    const QSize size = m_dc->GetTextExtent(text);
    const int right = GetScaleRect().right - kLabelGap;
    const Rect box{right - size.width() - 2, m_plot.bottom - size.height() - 1, right, m_plot.bottom};
    m_dc->FillSolidRect(box, GetChartBackgroundColor());
    m_dc->FrameRect(box, SchemeColor(ColorId::FigureBorder));
    m_dc->SetTextColor(GetChartBackgroundColor().Reversed());
    m_dc->DrawText(text, box, kTextCenter);
}

QString GetUnitText(std::int64_t factor)
{
    static constexpr std::array kTexts{"x10", "x百", "x千", "x万", "x10万", "x百万", "x仟万", "x亿", "x10亿"};
    std::int64_t power = 10;
    for (const char* text : kTexts) {
        if (power == factor)
            return text;
        power *= 10;
    }
    return "越界";
}

} // namespace kav
