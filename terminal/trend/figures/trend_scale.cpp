/*
 * Holds the fraction by which a panel's price figures scale around the previous close, and moves
 * it between modes.
 */
#include "trend/figures/trend_scale.h"

#include <algorithm>
#include <utility>

namespace kav {

void TrendScale::SetTrendScaleMode(Mode requested)
{
    // The branch order matters: from a shared 0.06, a fixed request saves 0.06 and sets 0.1, and
    // the next one must find the saved value before the branch that falls back to Own.
    if (requested == Mode::FixedPercent && m_mode == Mode::SharedPercent) {
        m_mode = Mode::FixedPercent;
        s_savedFraction = m_fraction;
        s_saved = true;
        m_fraction = kFixedFraction;
    } else if (requested == Mode::FixedPercent && s_saved) {
        m_mode = Mode::SharedPercent;
        m_fraction = std::exchange(s_savedFraction, 0);
        s_saved = false;
    } else if (m_mode == Mode::FixedPercent) {
        m_mode = Mode::Own;
        m_fraction = 0;
    } else {
        m_mode = requested;
        m_fraction = requested == Mode::FixedPercent ? kFixedFraction : 0;
    }
}

void TrendScale::Widen(double fraction)
{
    if (m_mode == Mode::SharedPercent)
        m_fraction = std::max(m_fraction, fraction);
}

void TrendScale::Restart()
{
    if (m_mode == Mode::SharedPercent)
        m_fraction = 0;
}

} // namespace kav
