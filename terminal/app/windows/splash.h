#pragma once

#include "app/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// Start-up allows the splash; until then it never shows.
void EnableSplashScreen(bool enable);
/// Shows "Splash.bmp" of the settings folder for a moment, once at a time; nothing without that file, or while the
/// splash is not allowed.
void ShowSplashScreen(QWidget* parent);

/// The About box: the splash picture, or the program's name and version in its place. Any click closes it.
class CVerInfoDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CVerInfoDlg(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent*) override { accept(); }
};

} // namespace kav
KAV_APP_END_EXPORTS
