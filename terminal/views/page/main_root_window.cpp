/*
 * Finds the top-level window around the main frame; a missing host or frame gives null.
 */
#include "views/page/main_root_window.h"

#include "drawbase/view/main_host.h"

#include <QWidget>

namespace kav {

QWidget* GetMainRootWindow()
{
    CWekMainHost* host = GetMainHost();
    QWidget* frame = host ? host->GetFrameWindow() : nullptr;
    return frame ? frame->window() : nullptr;
}

} // namespace kav
