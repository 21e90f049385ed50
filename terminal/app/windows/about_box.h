#pragma once

#include "app/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The About box of the menu: the program's name, its version (the "sysver" of "Kavfrom.ini", else the build's
/// own) in a field that can be copied, and a button that closes it. A "sysname" there names the window.
class CHelpAbout : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CHelpAbout(QWidget* parent = nullptr);
};

} // namespace kav
KAV_APP_END_EXPORTS
