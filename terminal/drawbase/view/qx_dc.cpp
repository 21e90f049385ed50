/*
 * Swaps black and white while the canvas prints; pens also need the flag that the two functions
 * for print substitutes set and clear.
 */
#include "drawbase/view/qx_dc.h"

namespace kav {
namespace {

bool g_printSubstitutes = false;

} // namespace

bool CreatePrintSubstitutes()
{
    g_printSubstitutes = true;
    return true;
}

void DestroyPrintSubstitutes()
{
    g_printSubstitutes = false;
}

Color BackgroundFill(const Canvas& dc, Color background)
{
    return dc.IsPrinting() ? kWhite : background;
}

Color CQXDC::InkColor(Color color) const
{
    return IsPrinting() && color == kWhite ? kBlack : color;
}

Pen CQXDC::SubstitutePen(const Pen& pen) const
{
    // A null pen draws nothing and must not turn into a visible black line.
    const bool substituted = g_printSubstitutes && IsPrinting() && pen.color == kWhite && !pen.IsNull();
    return substituted ? Pen{kBlack, 1, PenStyle::Solid} : pen;
}

Color CQXDC::FillColor(Color color) const
{
    return IsPrinting() && color == kBlack ? kWhite : color;
}

} // namespace kav
