#pragma once

#include "uikit/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QRect>

#include <functional>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
class QCheckBox;
class QFontMetrics;

class QInputDialog;

namespace kav {

enum class MessageButtons {
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    ContinueAbort = 8,
};

enum class MessageIcon { None = 0, Error = 0x10, Question = 0x20, Warning = 0x30, Information = 0x40 };

/// The check box that switches a message off. The numbers are the keys in "again.ini".
enum class MessageAgain { None = 0, Ask = 0x1000000, Show = 0x2000000 };

struct MessageStyle {
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 1; ///< counted from 1; the first when there is no such button
    MessageAgain again = MessageAgain::None;
    QString section = {}; ///< where "again.ini" remembers a ticked box
    int helpContext = -1; ///< 0 or more adds a Help button that shows this entry of "HelpID.cfg"
    /// Blocks the whole program. With the error or warning icon the platform's own box stands in, without the
    /// check box.
    bool systemModal = false;
};

struct MessageAnswer {
    DialogResult button = DialogResult::Cancel;
    bool ticked = false;
};

/// One control of a message box, placed in pixels of the box's client area.
struct MessageBoxItem {
    enum class Type { Icon, Text, Button, CheckBox };
    Type type = Type::Text;
    int id = 0;
    QString text;
    QRect place;
    bool isDefault = false;
};

/// The window behind the functions below.
class CMessageBox : public CWekBaseDialog {
    Q_OBJECT

public:
    enum class Wording { Chinese, English };

    /// `Wording::English` is the box of ShowMessageBoxEx: there only a button set with Cancel can be closed by Esc
    /// or the close box.
    CMessageBox(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style,
                Wording wording);

    const QString& GetText() const { return m_text; }
    bool IsTicked() const;
    /// The box's answer to a command of one of its controls: a button ends the box with its id; Cancel only where
    /// the buttons hold it; Help shows the help and the box stays; the check box and command 8 do nothing.
    void MessageBoxDlgProc(int command);

protected:
    void OnCancel() override;

private:
    QString m_text;
    MessageButtons m_buttons;
    Wording m_wording;
    QCheckBox* m_again = nullptr;
};

/// A box laid out before it is made: the client size and the controls in the order they are made. Text item at
/// (16, 16), an icon at (8, 8) moving the text right, the button row 8 pixels below text or icon with buttons of
/// 75 x 23 every 81 pixels, centred, and the check box 35 pixels below the row's top.
class MessageBoxTemplate {
public:
    static constexpr int kIconSize = 32;

    MessageBoxTemplate(QWidget* owner, const QString& text, const MessageStyle& style, CMessageBox::Wording wording);

    /// The text wraps inside a square of half the screen width plus 50 pixels.
    static MessageBoxTemplate Layout(const QString& text, const MessageStyle& style, CMessageBox::Wording wording,
                                     const QFontMetrics& metrics, int screenWidth);
    /// Makes the box from the items and runs it modally.
    MessageAnswer BuildAndRun(const QString& caption) const;

    QSize size;
    std::vector<MessageBoxItem> items;
    int focusId = 1;

private:
    MessageBoxTemplate() = default;

    QWidget* m_owner = nullptr;
    QString m_text;
    MessageStyle m_style;
    CMessageBox::Wording m_wording = CMessageBox::Wording::Chinese;
};

/// The everyday message box. Without an owner it belongs to the active window; without a caption it
/// shows the program's name.
DialogResult ShowMessageBox(QWidget* owner, const QString& text, const QString& caption = "提示",
                            const MessageStyle& style = {});

/// A question with "是" and "否"; true for "是".
bool AskYesNo(QWidget* owner, const QString& text, const QString& caption = "提示",
              MessageIcon icon = MessageIcon::Question, DialogResult defaultButton = DialogResult::Yes);

/// A message box that the user can switch off; it then answers Cancel without appearing.
MessageAnswer ShowMessageBoxEx(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style);

/// An error that the user is to read: in the prompt window, headed "错误提示...", while a page is open, else in a
/// message box. True when the prompt window took it.
bool ShowErrorPrompt(const QString& text);
/// The prompt window's side of ShowErrorPrompt, set where the program joins its folders; it answers false while no
/// page is open.
using ErrorPromptSink = std::function<bool(const QString& text)>;
ErrorPromptSink SetErrorPromptSink(ErrorPromptSink sink);

/// A one-line text prompt with "确定" and "取消" in the buttons of the kit; the owner keeps it.
QInputDialog* CreateTextPrompt(QWidget* owner, const QString& caption, const QString& label, const QString& value = {});

} // namespace kav
KAV_UIKIT_END_EXPORTS
