#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QBasicTimer>

KAV_DIALOGS_BEGIN_EXPORTS
class QCheckBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace kav {

/// "关闭提示": a message with the seconds left, which ends as with "确定" when they run out, and "下次不再提示。".
class CCountdownPromptDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    CCountdownPromptDlg(const QString& message, int waitMilliseconds, QWidget* parent = nullptr);

    /// 1 while "下次不再提示。" is ticked.
    int GetNoMorePrompt() const { return m_noMorePrompt; }
    QString GetShownText() const;
    bool IsCounting() const { return m_timer.isActive(); }
    QCheckBox& NoMoreBox() { return *m_noMore; }
    /// One tick of the countdown.
    void Tick();

protected:
    void OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ShowText();

    QString m_message;
    int m_wait;
    int m_secondsLeft = 0;
    int m_noMorePrompt = 0;
    QBasicTimer m_timer;
    QLabel* m_text;
    QCheckBox* m_noMore;
};

/// "和约": an agreement text that "同意" accepts.
class CDlgAgreement : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgAgreement(QWidget* parent = nullptr);

    /// Sets the caption and the text, each when given, and runs the dialog; Ok when the user agreed.
    DialogResult ShowAgreement(const QString& caption = {}, const QString& text = {});
    QTextEdit& TextBox() { return *m_text; }

protected:
    void OnInitDialog() override;

private:
    QString m_caption;
    QString m_agreement;
    QTextEdit* m_text;
};

/// "更改图标": writes a copy of the program with another icon, or exports the program's icon.
class CDlgChangeIcon : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgChangeIcon(QWidget* parent = nullptr);

    void SetIconPath(const QString& path);
    QString GetIconPath() const;
    /// Where "导出" writes the icon, and the copy that "更改" makes, in the program folder.
    static QString ExportPath();
    static QString CopyPath();
    /// What the change reports for a result of the icon replacement; `copy` and `icon` fill its "%s".
    static QString ChangeMessage(int result, const QString& copy, const QString& icon);
    /// "导出"; true when the file was written.
    bool ExportIcon();
    /// "更改": the box's text, which is also shown.
    QString ChangeIcon();

protected:
    void OnOK() override;

private:
    void Browse();

    QLineEdit* m_path;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
