#pragma once

#include "libs/compile/export.h"

#include <QWidget>

KAV_COMPILE_BEGIN_EXPORTS
namespace kav {

/// The window, or its nearest parent, that listens to the channel; null when none does.
template <typename Receiver>
QWidget* FindReceiver(QWidget* window)
{
    while (window && !dynamic_cast<Receiver*>(window))
        window = window->parentWidget();
    return window;
}

} // namespace kav
KAV_COMPILE_END_EXPORTS
