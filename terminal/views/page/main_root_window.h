#pragma once

#include "views/export.h"

KAV_VIEWS_BEGIN_EXPORTS
class QWidget;

namespace kav {

/// The top-level window of the program: the window that holds the main frame's pages, or null before there is one.
QWidget* GetMainRootWindow();

} // namespace kav
KAV_VIEWS_END_EXPORTS
