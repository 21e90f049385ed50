#pragma once

#include "uikit/export.h"

#include "platform/gui/canvas.h"

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The canvas of a paint event: `CMemDC dc(this);`. Qt keeps the off-screen picture and shows it in
/// one piece when the event ends; on a printer the drawing goes straight through.
using CMemDC = Canvas;

} // namespace kav
KAV_UIKIT_END_EXPORTS
