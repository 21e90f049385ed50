#pragma once

#include "platform/export.h"

#include <QString>

#include <cstdint>
#include <vector>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// A top-level window of the desktop, as far as the choice of one to bring forward needs it.
struct DesktopWindow {
    std::uint32_t id = 0;
    qint64 processId = 0;
    bool topLevel = true; ///< false for a window that has a parent or is transient for another
    QString title;
    bool visible = false; ///< shown or minimised
    bool minimised = false;
};

/// The first window of the process that has no parent, a title and is visible; null when there is none.
const DesktopWindow* ChooseProcessWindow(const std::vector<DesktopWindow>& windows, qint64 processId);

/// Brings the process's main window to the front, restoring it when minimised. False when it has none on this desktop,
/// or when there is no desktop.
bool ActivateDesktopWindow(qint64 processId);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
