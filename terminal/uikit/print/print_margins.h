#pragma once

#include "uikit/export.h"

#include <QString>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// What the user typed into the print preview; pages and grids read it while they print.
struct PrintMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QString title; ///< emptied whenever a preview opens
};

PrintMargins& GetPrintMargins();

} // namespace kav
KAV_UIKIT_END_EXPORTS
