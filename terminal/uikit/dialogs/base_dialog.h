#pragma once

#include "uikit/export.h"

#include <QDialog>
#include <QPointer>

KAV_UIKIT_BEGIN_EXPORTS
class QBoxLayout;
class QPushButton;

namespace kav {

/// How a dialog or message box ended. The numbers are also the control ids of the buttons.
enum class DialogResult {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    Continue = 11,
};

/// The base of the terminal's dialogs. Build the controls in the constructor, with layouts; their plain
/// push buttons are skinned at the first show. Run it with DoModal, or keep it in a DialogSlot and show it.
class CWekBaseDialog : public QDialog {
    Q_OBJECT

public:
    /// `helpId` is the dialog's number in "HelpID.cfg" and "DialogTip.cfg"; 0 for none.
    explicit CWekBaseDialog(int helpId = 0, QWidget* parent = nullptr);
    ~CWekBaseDialog() override;

    /// Makes the dialog's window without showing it, as a modeless dialog is made: its initialisation runs now and not
    /// again at the first show.
    void Create();
    DialogResult DoModal();
    /// The modal run on the dialog's window as it stands, with the unfolding first show.
    DialogResult RunModalLoop();
    /// Drives the dialog by a show command: 0 hides it, 6 minimises it, 1 to 5 show it and start a modal run once
    /// the caller is back in the event loop, 18 cancels it and 273 confirms it. A dialog never shown runs DoModal
    /// and gets its result back; everything else returns 0.
    int ShowDialog(int command);
    /// Ends a running modal run, keeping the result it has.
    void StopModal();
    /// Shows the dialog without blocking and activates it; a minimised one is restored.
    void ShowWindow();
    /// Closes the dialog without OnOK or OnCancel. One that a DialogSlot holds is deleted soon after.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    /// Whether the content unfolds from the centre when the dialog appears (it does by default).
    void SetAnimated(bool animated) { m_animated = animated; }
    /// Puts a "?" into the caption; call it before the first show. F1 and Shift+F1 show no help.
    void EnableHelpButton();
    /// Such as "kav-10263"; empty for a dialog without a number.
    QString GetHelpKey() const;
    /// Hands the key out to the data tip, which finds the tips of the dialog's controls under it.
    bool OnOpenDataTip(QString* key) const;
    virtual void ShowHelp();
    /// Moves the focus on to the next control of the tab order, as Tab does.
    void MoveToNextControl() { focusNextChild(); }

    void accept() final { OnOK(); }
    void reject() final { OnCancel(); }
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    /// Runs once, before the first show. An override calls the base first.
    virtual void OnInitDialog();
    /// Enter and the OK button. An override that refuses the input returns without calling the base.
    virtual void OnOK();
    /// Escape, the close box and the cancel button.
    virtual void OnCancel();
    virtual void OnBeforeCancel() {}
    virtual void OnBeforeSelfDelete() {}

    void EndDialog(DialogResult result) { done(static_cast<int>(result)); }

    /// A push button that is not the default one.
    QPushButton* CreateButton(const QString& text, int controlId);
    QPushButton* CreateOkButton(const QString& text = "确定");
    QPushButton* CreateCancelButton(const QString& text = "取消");
    /// "确定" and "取消" at the right end of a row.
    QBoxLayout* CreateOkCancelRow();

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename>
    friend class DialogSlot;

    int m_helpId;
    bool m_animated = true;
    bool m_initialized = false;
    bool m_selfDeleting = false;
    bool m_destroyed = false;
    bool m_modalRunning = false;
    bool m_endedByCommand = false; ///< ended by ShowDialog 18 or 273
};

/// The owner's handle on a modeless dialog. The dialog deletes itself when it is closed, and the slot
/// is empty from that moment. Slots may be copied, and may outlive the dialog or die before it.
template <typename Dialog>
class DialogSlot {
public:
    /// Takes a dialog made with new; one that the slot still holds is closed first.
    Dialog* Reset(Dialog* dialog = nullptr)
    {
        if (Dialog* previous = Get(); previous && previous != dialog)
            previous->DestroyWindow();
        m_dialog = dialog;
        if (dialog)
            static_cast<CWekBaseDialog*>(dialog)->m_selfDeleting = true;
        return dialog;
    }

    Dialog* Get() const { return m_dialog && !m_dialog->IsDestroyed() ? m_dialog.data() : nullptr; }
    Dialog* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    QPointer<Dialog> m_dialog;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
