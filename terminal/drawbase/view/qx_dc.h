#pragma once

#include "drawbase/export.h"

#include "platform/gui/canvas.h"

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The canvas of all charts, panels and grids. They are drawn light on dark, so on paper white
/// pens and text become black, other light pens and texts darker shades of their hue, black fills and fills in the
/// scheme's background colours become white, and other shades near black become the shades near white. On screen
/// nothing changes.
class CQXDC : public Canvas {
public:
    using Canvas::Canvas;

protected:
    Color InkColor(Color color) const override;
    Color FillColor(Color color) const override;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
