#include "drawbase/view/qx_dc.h"

namespace kav {

Color CQXDC::InkColor(Color color) const
{
    return IsPrinting() && color == kWhite ? kBlack : color;
}

Color CQXDC::FillColor(Color color) const
{
    return IsPrinting() && color == kBlack ? kWhite : color;
}

} // namespace kav
