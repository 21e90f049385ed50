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

Color CQXDC::InkColor(Color color) const
{
    return IsPrinting() && color == kWhite ? kBlack : color;
}

Color CQXDC::PenColor(Color color) const
{
    return g_printSubstitutes ? InkColor(color) : color;
}

Color CQXDC::FillColor(Color color) const
{
    return IsPrinting() && color == kBlack ? kWhite : color;
}

} // namespace kav
