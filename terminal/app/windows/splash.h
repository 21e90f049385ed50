#pragma once

#include "uikit/dialogs/base_dialog.h"

namespace kav {

/// Shows "Splash.bmp" of the settings folder for a moment; nothing without that file.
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
