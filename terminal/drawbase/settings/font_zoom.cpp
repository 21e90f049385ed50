#include "drawbase/settings/font_zoom.h"

#include "platform/ini.h"
#include "platform/numbers.h"

#include <cmath>

namespace kav {
namespace {

constexpr char kSettingsKey[] = R"(Software\Quillon Corp\Client Software\Felvor\Font Settings)";
constexpr char kZoomValue[] = "Font Zoom";
constexpr double kStep = 0.1;
constexpr double kSmallest = 0.7;
constexpr double kLargest = 1.3;

} // namespace

void FontZoom::Load()
{
    // A factor set by hand outside the steps' range is used as it is; only one that no size can be divided by is not.
    const auto stored = float(LeadingDouble(Registry().String(kSettingsKey, kZoomValue)));
    m_factor = std::isfinite(stored) && stored > 0 ? stored : 1.0f;
}

bool FontZoom::Step(int steps)
{
    const double wanted = steps == 0 ? 1.0 : m_factor + steps * kStep;
    if (wanted < kSmallest || wanted > kLargest || float(wanted) == m_factor)
        return false;
    m_factor = float(wanted);
    Registry().Set(kSettingsKey, kZoomValue, QString::number(m_factor, 'g', 9));
    return true;
}

bool FontZoom::IsAtLimit(bool up) const
{
    return up ? m_factor + kStep >= kLargest : m_factor - kStep <= kSmallest;
}

int FontZoom::Zoomed(int size) const
{
    return TruncateToInt(float(size) * m_factor);
}

int FontZoom::Unzoomed(int size) const
{
    // Truncating in both directions would shrink a font with every save.
    const int truncated = TruncateToInt(float(size) / m_factor);
    return Zoomed(truncated) == size ? truncated : truncated + (size < 0 ? -1 : 1);
}

} // namespace kav
