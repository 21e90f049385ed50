#pragma once

#include "drawbase/export.h"

#include "platform/gui/canvas.h"

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The canvas of all charts, panels and grids. They are drawn light on dark, so on paper the extreme colours swap:
/// white text, and white pens once the print substitutes exist, become black; black brushes and black fills become
/// white. Every other colour, and every colour on screen, is used as it is.
class CQXDC : public Canvas {
public:
    using Canvas::Canvas;

    /// Selects the pen or brush as it is, without the substitutions of paper.
    Pen SelectGdi(const Pen& pen) { return SelectPenAsIs(pen); }
    Brush SelectGdi(const Brush& brush) { return SelectBrushAsIs(brush); }

protected:
    Color InkColor(Color color) const override;
    /// On paper a white pen gives way to the print pen, a solid black line one unit wide.
    Pen SubstitutePen(const Pen& pen) const override;
    Color FillColor(Color color) const override;
};

/// The colour in which a chart fills its background. Paper stays white: the black in which white lines and texts print
/// would not show on the dark colours of the screen.
Color BackgroundFill(const Canvas& dc, Color background);

/// Makes the white print brush and the black print pen that a printing CQXDC puts in place of black brushes and
/// white pens; until then a white pen prints as it is. Called once by the first page frame; returns true.
bool CreatePrintSubstitutes();
/// Goes back to the state before CreatePrintSubstitutes, as at exit.
void DestroyPrintSubstitutes();

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
