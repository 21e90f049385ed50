#pragma once

#include "platform/gui/canvas.h"

namespace kav {

/// The canvas of all charts, panels and grids. They are drawn light on dark, so on paper white
/// pens and text become black, and black brushes and fills become white. On screen nothing changes.
class CQXDC : public Canvas {
public:
    using Canvas::Canvas;

protected:
    Color InkColor(Color color) const override;
    Color FillColor(Color color) const override;
};

} // namespace kav
