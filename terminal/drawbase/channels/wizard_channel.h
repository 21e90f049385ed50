#pragma once

#include "drawbase/export.h"

KAV_DRAWBASE_BEGIN_EXPORTS
class QKeyEvent;
class QWidget;

// "Compile Data", the keyboard wizard: a key typed in a window that picks stocks (the alarm settings' stock page, the
// formula library's windows) opens the wizard of the formula library over that window.
namespace kav {

class WizardChannel {
public:
    /// 23: the wizard for the key typed in the window; null when that key opens none. The stock chosen comes back to
    /// the window as "Compile Drag Data".
    virtual QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key) = 0;

protected:
    ~WizardChannel() = default;
};

/// The program's, while the main window is up; null before and after.
WizardChannel* GetWizardChannel();
/// Where the program joins its folders, or a test through `ScopedHook`; gives back the one before.
WizardChannel* SetWizardChannel(WizardChannel* channel);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
