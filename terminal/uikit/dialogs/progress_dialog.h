#pragma once

#include "uikit/dialogs/base_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kav {

class CGradientProgressCtrl;

/// The small modeless "请等待..." window of a long job: one line of text, a bar, a button that stops the job and, on
/// demand, a log of every text. Keep it in a DialogSlot: stopping closes it.
class CProgressDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    /// How a stop is handled; a kind not listed closes the window.
    enum Kind {
        InitData = 2,
        /// Only hides the window, which stays open.
        KeepOpen = 999,
    };

    explicit CProgressDlg(QWidget* parent = nullptr, bool withDetails = false);

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetText(const QString& text);
    /// From 0 to 1.
    void SetPos(double fraction);
    /// Without it the button is hidden and Escape does nothing.
    void EnableStop(bool enable);

    QString GetText() const;
    QString GetLog() const;
    double GetPos() const;

protected:
    void OnCancel() override;

private:
    void ToggleLog();

    int m_kind = 1;
    bool m_stopAllowed = true;
    QLabel* m_text = nullptr;
    CGradientProgressCtrl* m_bar = nullptr;
    QPushButton* m_stop = nullptr;
    QPlainTextEdit* m_log = nullptr;
};

} // namespace kav
