#include "trend/figures/trend_scale.h"

#include <algorithm>
#include <utility>

namespace kav {

void TrendScale::SetTrendScaleMode(Mode requested)
{
    const bool wasShared = std::exchange(m_wasShared, false);
    if (m_mode == Mode::FixedPercent) {
        const bool restore = wasShared && requested == Mode::FixedPercent;
        m_mode = restore ? Mode::SharedPercent : Mode::Own;
        m_fraction = restore ? m_sharedFraction : 0;
        return;
    }
    m_wasShared = m_mode == Mode::SharedPercent && requested == Mode::FixedPercent;
    m_sharedFraction = m_fraction;
    m_mode = requested;
    m_fraction = requested == Mode::FixedPercent ? kFixedFraction : 0;
}

void TrendScale::Widen(double fraction)
{
    if (m_mode == Mode::SharedPercent)
        m_fraction = std::max(m_fraction, fraction);
}

void TrendScale::Restart()
{
    m_sharedFraction = 0;
    if (m_mode == Mode::SharedPercent)
        m_fraction = 0;
}

} // namespace kav
