/*
 * Keeps the single PrintMargins that the preview writes and printing reads, made on first use.
 */
#include "uikit/print/print_margins.h"

namespace kav {

PrintMargins& GetPrintMargins()
{
    static PrintMargins margins;
    return margins;
}

} // namespace kav
