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

/// The About box: nothing but the splash picture, exactly its size and centred on the screen; without the picture an
/// empty box of the template's size. A left or right click cancels it.
class CVerInfoDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CVerInfoDlg(QWidget* parent = nullptr);

    /// 294 x 195 dialog units of the dialog's font.
    QSize TemplateSize() const;

protected:
    void OnInitDialog() override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace kav
KAV_APP_END_EXPORTS
