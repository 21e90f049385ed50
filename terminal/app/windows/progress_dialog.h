#pragma once

#include "uikit/dialogs/base_dialog.h"

class QLabel;

namespace kav {

class CPercentProgressCtrl;

/// The progress of a long calculation or job, with a button that stops it. It stays open until its owner closes it;
/// "终止" only asks the work to end.
class CProgressDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CProgressDlg(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const;
    /// From 0 to 1.
    void SetPos(double fraction);
    double GetPos() const;

signals:
    void StopRequested();

protected:
    void OnCancel() override;

private:
    QLabel* m_text;
    CPercentProgressCtrl* m_bar;
};

} // namespace kav
