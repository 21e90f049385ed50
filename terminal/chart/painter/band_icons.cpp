// The image buttons at the top of a band, and image marks on a scatter of points.

#include "chart/painter/chart_display_flags.h"
#include "chart/painter/figure_painter.h"

#include "chart/starfield/star_items.h"
#include "drawbase/settings/color_items.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_dc.h"
#include "formula/values/formula_number.h"
#include "platform/gui/image_strip.h"
#include "platform/numbers.h"

#include <QPainter>

#include <array>

#include <cmath>

namespace kav {
namespace {

constexpr int kButtonWidth = 16;
constexpr int kMarkSize = 16;
constexpr int kMarkHalf = kMarkSize / 2;

/// The buttons in the order in which they stand, each with its bit and its image.
std::vector<std::pair<int, int>> BandButtons(std::uint16_t flags)
{
    std::vector<std::pair<int, int>> buttons;
    if (flags & BandButton::IndicatorMenu)
        buttons.emplace_back(BandButton::IndicatorMenu, SharedIcon::Indicator);
    if (flags & BandButton::Block)
        buttons.emplace_back(BandButton::Block, SharedIcon::Block);
    else if (flags & BandButton::BlockOpen)
        buttons.emplace_back(BandButton::BlockOpen, SharedIcon::BlockOpen);
    if (flags & BandButton::RightPanel) {
        buttons.emplace_back(BandButton::RightPanel, ChartDisplayFlags::Test(ChartDisplayFlags::RightPanelShown)
                                                         ? SharedIcon::HideRightPanel
                                                         : SharedIcon::ShowRightPanel);
    } else if (flags & BandButton::Close) {
        buttons.emplace_back(BandButton::Close, SharedIcon::Page);
    }
    return buttons;
}

/// A range too small to divide by counts as one.
double UsableRange(double range)
{
    return range > -0.000005 && range < 0.00005 ? 1 : range;
}

} // namespace

Rect CFigurePainter::GetBandIconRect(int mode) const
{
    const int bottom = m_plot.top;
    if (TestStyle(PainterStyle::RightBand))
        return {m_plot.right, m_rect.top, m_plot.right, bottom};
    if (!TestStyle(PainterStyle::LeftBand))
        return {};
    if (mode == 1 || mode == 2)
        return {m_rect.left + 1, m_rect.top, m_rect.left + 1, bottom};
    return {m_rect.left, m_rect.top, m_plot.left, bottom};
}

void CFigurePainter::DrawBandIcons(std::uint16_t flags)
{
    const ImageStrip& icons = GetPublicData()->GetImageList();
    const Rect strip = GetBandIconRect(2);
    const std::vector<std::pair<int, int>> buttons = BandButtons(flags);
    if (!m_dc || icons.IsEmpty() || strip.top == strip.bottom || buttons.empty())
        return;
    if (flags & BandButton::Frame) {
        const Color edge = SchemeColor(ColorId::Background).Reversed();
        m_dc->Draw3dRect(strip, edge, edge);
    }
    int x = strip.left;
    for (const auto& [bit, image] : buttons) {
        icons.Draw(*m_dc, image, {x, strip.top - 1});
        x += kButtonWidth;
    }
}

int CFigurePainter::HitTestBandIcons(QPoint pos, std::uint16_t flags) const
{
    const Rect strip = GetBandIconRect(2);
    if (strip.top == strip.bottom)
        return -1;
    int x = strip.left;
    for (const auto& [bit, image] : BandButtons(flags)) {
        if (Rect{x, strip.top, x + kButtonWidth, strip.bottom}.Contains(pos))
            return bit;
        x += kButtonWidth;
    }
    return -1;
}

void CFigurePainter::DrawScatterIcons(std::span<const ScatterPoint> points, const ColorProperty* entry)
{
    const ImageStrip& icons = GetPublicData()->GetImageList();
    if (!m_dc || points.empty())
        return;
    const CanvasState state(*m_dc);
    if (entry)
        m_dc->SelectPen(entry->GetPen());
    if (icons.IsEmpty())
        return;
    // Across the horizontal scale, and up the vertical one.
    const double xRange = UsableRange(m_xMax - m_xMin);
    const double yRange = UsableRange(m_scale.top - m_scale.bottom);
    const int width = m_plot.Width() - kMarkSize;
    const int height = m_plot.Height() - kMarkSize;
    for (const ScatterPoint& point : points) {
        if (!IsValidFigure(point.y) || !IsValidFigure(point.x))
            continue;
        const int y = std::max(m_plot.top,
                               m_plot.bottom - TruncateToInt((point.y - m_scale.bottom) / yRange * height) - kMarkHalf);
        const int x =
            std::max(m_plot.left, TruncateToInt((point.x - m_xMin) / xRange * width) + m_plot.left + kMarkHalf);
        icons.Draw(*m_dc, point.image, {std::min(m_plot.right, x) - kMarkHalf, std::min(m_plot.bottom, y) - kMarkHalf});
    }
}

void CFigurePainter::DrawStars(Canvas& dc, std::span<const StarItem> items, const StarRanges& ranges, const Rect& plot)
{
    const ImageStrip& icons = GetPublicData()->GetImageList();
    if (items.empty() || icons.IsEmpty())
        return;
    // Thousands of stars share six pictures: each is cut from the strip once, in the form that draws fastest.
    QPainter& painter = dc.Painter();
    const qreal ratio = painter.device()->devicePixelRatio();
    std::array<QImage, SharedIcon::StarLevelSelected - SharedIcon::StarUp + 1> images;
    for (std::size_t i = 0; i < images.size(); ++i)
        images[i] =
            icons.Image(SharedIcon::StarUp + int(i), ratio).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize size = icons.ImageSize();
    for (const StarItem& item : items) {
        if (const std::optional<QPoint> centre = StarToPoint(item, ranges, plot)) {
            const QImage& image = images[std::size_t(GetStarIconIndex(item) - SharedIcon::StarUp)];
            painter.drawImage(QRect(*centre - QPoint(kMarkHalf, kMarkHalf), size), image);
        }
    }
}

} // namespace kav
