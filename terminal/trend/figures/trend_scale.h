#pragma once

#include "trend/export.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// How the price figures of one panel share their scale.
class TrendScale {
public:
    enum class Mode {
        Own = 0,           ///< fitted to the stock's prices
        SharedPercent = 1, ///< the widest percentage of all overlaid stocks
        FixedPercent = 2,
    };

    Mode GetMode() const { return m_mode; }
    /// The part of the previous close that lies above, and below, the middle line; 0 in mode Own.
    double Fraction() const { return m_fraction; }
    /// Asking for the fixed percentage from the shared one keeps that fraction for the whole program; the next
    /// request for the fixed percentage outside the shared one, in any panel, brings it back. Any other request
    /// made while the fixed percentage is on goes to mode Own.
    void SetTrendScaleMode(Mode requested);
    /// Only the shared percentage grows.
    void Widen(double fraction);
    /// In mode Own: the half-range of the panel's own price figure, which its overlays take in a multi-day panel.
    double OwnHalfRange() const { return m_ownHalfRange; }
    void SetOwnHalfRange(double halfRange) { m_ownHalfRange = halfRange; }
    /// For another stock: the shared percentage starts anew; a kept fraction stays.
    void Restart();

private:
    static constexpr double kFixedFraction = 0.1;

    Mode m_mode = Mode::Own;
    double m_fraction = 0;
    double m_ownHalfRange = 0;
    // One pair for the program, as the fixed-percentage command is one for the user.
    static inline bool s_saved = false;
    static inline double s_savedFraction = 0;
};

} // namespace kav
KAV_TREND_END_EXPORTS
