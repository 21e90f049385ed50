#pragma once

#include "drawbase/export.h"

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The factor by which the sizes of a font scheme are scaled. It survives a restart.
class FontZoom {
public:
    /// Takes the stored factor; 1.0 when there is none.
    void Load();

    float Factor() const { return m_factor; }

    /// Changes the factor by tenths within 0.7 and 1.3, or with 0 steps resets it, and stores it.
    /// True when the factor changed.
    bool Step(int steps);
    /// True when one more step in that direction would be refused.
    bool IsAtLimit(bool up) const;

    /// A scheme's size as it is used.
    int Zoomed(int size) const;
    /// The size that a scheme holds for a used size.
    int Unzoomed(int size) const;

private:
    float m_factor = 1.0f;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
