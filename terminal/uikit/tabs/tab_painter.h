#pragma once

#include "uikit/export.h"

#include "uikit/tabs/tab_item.h"

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

class Canvas;

enum class TabRole { Plain, LeftGroup, Selected, Hot };
/// In the dark look the outer ends of a run of tabs are round.
enum class TabPlace { Middle, First, Last };

/// The room for the round end in front of a run's first caption.
inline constexpr int kFirstTabIndent = 10;

/// Draws single tabs in the look that a strip's style asks for, with the canvas's font.
class TabPainter {
public:
    /// `slant` is how far a tab's shape reaches past its rectangle on either side.
    TabPainter(Canvas& dc, std::uint32_t style, int slant) : m_dc(dc), m_style(style), m_slant(slant) {}

    void Draw(const CoolTabItem& tab, TabRole role, TabPlace place) const;

private:
    void DrawTrapezoid(const Rect& shape) const;
    void DrawDarkBody(const Rect& shape, bool sunken, TabPlace place) const;
    void DrawDarkFrame(const Rect& shape, TabPlace place) const;

    Canvas& m_dc;
    std::uint32_t m_style;
    int m_slant;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
