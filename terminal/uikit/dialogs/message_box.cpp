/*
 * Shows message boxes, plain and with a "don't show again" tick, plus a text prompt and an error
 * prompt. The public functions go through Run, which either hands a system-modal error or warning
 * to the platform's box, skips a box the user has switched off, or builds our own. For our own,
 * Layout computes the places of all controls first, the CMessageBox constructor creates them from
 * that list, and BuildAndRun runs the box and collects button and tick. Control ids and
 * DialogResult share one numbering, so a clicked button's id can end the dialog as its result.
 */
#include "uikit/dialogs/message_box.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/gui/font.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace kav {
namespace {

using enum DialogResult;

constexpr int kIconItemId = 1000;
constexpr int kTextItemId = 1001;
constexpr int kHelpButtonId = 300;
constexpr int kAgainBoxId = 5555;
constexpr QSize kButtonSize(75, 23);
/// From one button's left to the next one's.
constexpr int kButtonStep = 81;

// The order is the order on screen from left to right, and MessageStyle::defaultButton counts
// along it. A set that is not in the table is treated as a plain OK box. The table is static, so
// callers may keep the reference.
const std::vector<DialogResult>& ButtonsOf(MessageButtons set)
{
    static const std::map<MessageButtons, std::vector<DialogResult>> sets = {
        {MessageButtons::Ok, {Ok}},
        {MessageButtons::OkCancel, {Ok, Cancel}},
        {MessageButtons::AbortRetryIgnore, {Abort, Retry, Ignore}},
        {MessageButtons::YesNoCancel, {Yes, No, Cancel}},
        {MessageButtons::YesNo, {Yes, No}},
        {MessageButtons::RetryCancel, {Retry, Cancel}},
        {MessageButtons::ContinueAbort, {Continue, Abort}},
    };
    return sets.at(sets.contains(set) ? set : MessageButtons::Ok);
}

// Throws for a result missing from the table, so a button newly added to a set above needs its
// captions here too. The letter after "&" is the button's Alt shortcut.
QString CaptionOf(DialogResult button, CMessageBox::Wording wording)
{
    static const std::map<DialogResult, std::pair<const char*, const char*>> captions = {
        {Ok, {"确定", "OK"}},
        {Cancel, {"取消", "Cancel"}},
        {Abort, {"中止(&A)", "&Abort"}},
        {Retry, {"重试(&R)", "&Retry"}},
        {Ignore, {"忽略(&I)", "&Ignore"}},
        {Yes, {"是(&Y)", "&Yes"}},
        {No, {"否(&N)", "&No"}},
        {Continue, {"继续(&C)", "&Continue"}},
    };
    const auto& [chinese, english] = captions.at(button);
    return wording == CMessageBox::Wording::Chinese ? chinese : english;
}

// Decides whether the box can be cancelled: the close box and what Escape does both depend on it.
bool OffersCancel(MessageButtons set)
{
    return std::ranges::count(ButtonsOf(set), Cancel) > 0;
}

QIcon IconOf(MessageIcon icon)
{
    static const std::map<MessageIcon, QStyle::StandardPixmap> pictures = {
        {MessageIcon::Error, QStyle::SP_MessageBoxCritical},
        {MessageIcon::Question, QStyle::SP_MessageBoxQuestion},
        {MessageIcon::Warning, QStyle::SP_MessageBoxWarning},
        {MessageIcon::Information, QStyle::SP_MessageBoxInformation},
    };
    // Any other icon value gives a null icon.
    return pictures.contains(icon) ? QApplication::style()->standardIcon(pictures.at(icon)) : QIcon();
}

/// The icon item's only work: the icon at its top left.
void MessageBoxIconProc(QWidget& item, const QIcon& icon)
{
    QPainter painter(&item);
    icon.paint(&painter, QRect(0, 0, MessageBoxTemplate::kIconSize, MessageBoxTemplate::kIconSize));
}

class MessageBoxIcon : public QWidget {
public:
    MessageBoxIcon(const QIcon& icon, QWidget* parent) : QWidget(parent), m_icon(icon) {}

protected:
    void paintEvent(QPaintEvent*) override { MessageBoxIconProc(*this, m_icon); }

private:
    QIcon m_icon;
};

/// The caption that a box without one shows: the program's title, else "Error".
QString DefaultCaption(const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QString("Error") : title;
}

/// The platform's own box, which a system-modal error or warning uses.
DialogResult RunPlatformBox(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style)
{
    // Continue has no standard button in Qt and is therefore missing here; it is added below with
    // its English caption.
    static const std::map<DialogResult, QMessageBox::StandardButton> standard = {
        {Ok, QMessageBox::Ok},       {Cancel, QMessageBox::Cancel}, {Abort, QMessageBox::Abort},
        {Retry, QMessageBox::Retry}, {Ignore, QMessageBox::Ignore}, {Yes, QMessageBox::Yes},
        {No, QMessageBox::No},
    };
    QMessageBox box(style.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    DefaultCaption(caption), text, QMessageBox::NoButton, owner);
    box.setWindowModality(Qt::ApplicationModal);
    const std::vector<DialogResult>& buttons = ButtonsOf(style.buttons);
    std::vector<QAbstractButton*> added;
    // Maps the buttons back to our results, because what exec returns is in Qt's numbering, not in
    // DialogResult's.
    std::map<QAbstractButton*, DialogResult> results;
    for (const DialogResult result : buttons) {
        added.push_back(standard.contains(result)
                            ? box.addButton(standard.at(result))
                            : box.addButton(CaptionOf(result, CMessageBox::Wording::English), QMessageBox::AcceptRole));
        results[added.back()] = result;
    }
    // The default button counts from 1. For Yes and No, 2 gives index 1 and so No; 0 or less
    // counts as 1, and a number beyond the set falls back to the first button.
    const auto preferred = static_cast<std::size_t>(std::max(style.defaultButton, 1) - 1);
    box.setDefaultButton(qobject_cast<QPushButton*>(added[preferred < added.size() ? preferred : 0]));
    box.exec();
    // A box that ended with none of these buttons clicked answers Cancel where the set has it, and
    // the first button otherwise.
    const auto found = results.find(box.clickedButton());
    return found != results.end() ? found->second : (OffersCancel(style.buttons) ? Cancel : buttons.front());
}

MessageAnswer Run(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style,
                  CMessageBox::Wording wording)
{
    // Bit 0x10 of the icon: the error and the warning.
    if (style.systemModal && (static_cast<int>(style.icon) & 0x10))
        return {RunPlatformBox(owner ? owner : QApplication::activeWindow(), text, caption, style), false};

    // The platform's box has already returned above, so a tick is remembered just for our own box.
    // That needs both a kind of question and a section to store it under; the kind's number is the
    // key, which keeps the kinds of one section apart.
    const bool remembered = style.again != MessageAgain::None && !style.section.isEmpty();
    const QString key = QString::number(static_cast<int>(style.again));
    // A stored 0 means "do not show": the caller gets a default-made answer without any box.
    if (remembered && ReadIniInt(style.section, key, GetSettingFile("again.ini")) == 0)
        return {};

    const MessageAnswer answer =
        MessageBoxTemplate(owner ? owner : QApplication::activeWindow(), text, style, wording).BuildAndRun(caption);
    // The tick counts whichever button closed the box, Cancel included. The 0 written here is the
    // value tested above.
    if (remembered && answer.ticked)
        WriteIniInt(style.section, key, 0, GetSettingFile("again.ini"));
    return answer;
}

} // namespace

MessageBoxTemplate::MessageBoxTemplate(QWidget* owner, const QString& text, const MessageStyle& style,
                                       CMessageBox::Wording wording)
    : m_owner(owner), m_text(text), m_style(style), m_wording(wording)
{}

// Works out all places in pixels without creating a widget. The order of the items matters: text
// and icon come first, the button row hangs below the lower of the two, and the tick box below the
// row. Width and height grow along the way and become the box's fixed size.
MessageBoxTemplate MessageBoxTemplate::Layout(const QString& text, const MessageStyle& style,
                                              CMessageBox::Wording wording, const QFontMetrics& metrics,
                                              int screenWidth)
{
    using Type = MessageBoxItem::Type;
    MessageBoxTemplate box;
    // The text, measured as it wraps inside the square, with room added.
    const int square = screenWidth / 2 + 50;
    // The text wraps at half the screen plus 50, so at 1010 pixels on a screen 1920 wide. A short
    // text yields its own smaller width, which keeps the box narrow.
    const QRect measured = metrics.boundingRect(QRect(0, 0, square, square), Qt::TextWordWrap, text);
    QRect textPlace(16, 16, measured.width() + 12, measured.height() + 5);
    int right = textPlace.left() + textPlace.width();
    int bottom = std::max(textPlace.top() + textPlace.height(), 70);
    int iconBottom = 0;
    if (style.icon == MessageIcon::Error || style.icon == MessageIcon::Question || style.icon == MessageIcon::Warning ||
        style.icon == MessageIcon::Information) {
        // The icon pushes the text to the right and widens the box; its lower edge is kept so that
        // a one-line text does not let the buttons run into the icon.
        box.items.push_back({Type::Icon, kIconItemId, {}, QRect(QPoint(8, 8), QSize(kIconSize + 2, kIconSize + 2))});
        textPlace.translate(kIconSize + 8, 0);
        right += kIconSize + 16;
        iconBottom = kIconSize + 10;
    }
    box.items.push_back({Type::Text, kTextItemId, text, textPlace});

    std::vector<std::pair<int, QString>> buttons;
    for (const DialogResult result : ButtonsOf(style.buttons))
        buttons.emplace_back(static_cast<int>(result), CaptionOf(result, wording));
    // A help context of 0 also brings the Help button; a negative one means no help. The button
    // joins the row last and so counts as a possible default.
    if (style.helpContext >= 0)
        buttons.emplace_back(kHelpButtonId, wording == CMessageBox::Wording::Chinese ? "帮助(&H)" : "&Help");
    const int count = static_cast<int>(buttons.size());
    const int rowTop = std::max(textPlace.top() + textPlace.height(), iconBottom) + 8;
    // The step includes a gap of 6 pixels that the last button does not need: two buttons take 2 *
    // 81 - 6 = 156.
    const int rowWidth = count * kButtonStep - 6;
    bottom = rowTop + kButtonSize.height() + 10;
    // Leaves 16 pixels at both ends of the row. Two buttons need at least 188, which puts the row
    // at 16; in a box 300 wide it is centred at 72, with the second button at 153.
    right = std::max(right, rowWidth + 32);
    const int rowLeft = (right - rowWidth) / 2;
    // Counted from 1 as in the style; a number outside the row picks the first button.
    const int preferred = style.defaultButton >= 1 && style.defaultButton <= count ? style.defaultButton - 1 : 0;
    for (int i = 0; i < count; ++i) {
        box.items.push_back({Type::Button, buttons[i].first, buttons[i].second,
                             QRect(QPoint(rowLeft + i * kButtonStep, rowTop), kButtonSize), i == preferred});
        if (i == preferred)
            box.focusId = buttons[i].first;
    }
    // The tick box starts 12 pixels below the 23-pixel buttons. Both corner points belong to the
    // rectangle, which makes it 120 by 16.
    if (style.again != MessageAgain::None) {
        box.items.push_back({Type::CheckBox, kAgainBoxId,
                             style.again == MessageAgain::Ask ? "下次不再询问!" : "下次不再提示!",
                             QRect(QPoint(17, rowTop + 35), QPoint(136, rowTop + 50))});
        bottom = rowTop + 59;
        right = std::max(right, 137);
    }
    // The last control keeps 16 pixels below it where it reaches the bottom, and the row 16 at its right.
    const QRect& last = box.items.back().place;
    if (last.bottom() + 1 >= bottom)
        bottom = last.bottom() + 1 + 16;
    right = std::max(right, rowLeft + rowWidth + 16);
    box.size = QSize(right, bottom);
    return box;
}

MessageAnswer MessageBoxTemplate::BuildAndRun(const QString& caption) const
{
    // On the heap, because the owner may be destroyed while the box is open and takes it along.
    const QPointer box = new CMessageBox(m_owner, m_text, caption, m_style, m_wording);
    const DialogResult button = box->DoModal();
    // The box may be gone once the modal run returns; the QPointer is then null, the tick counts
    // as not set and the delete does nothing. The tick has to be read before the delete.
    const bool ticked = box && box->IsTicked();
    delete box;
    return {button, ticked};
}

// Creates the controls at fixed places from the computed layout instead of using a Qt layout. A
// negative help context becomes 0, which the base takes as having no help number.
CMessageBox::CMessageBox(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style,
                         Wording wording)
    : CWekBaseDialog(std::max(style.helpContext, 0), owner), m_text(text), m_buttons(style.buttons), m_wording(wording)
{
    setWindowTitle(DefaultCaption(caption));
    // Must come before the layout is computed, since the text is measured with this dialog's font
    // metrics.
    setFont(Font().ToQFont());
    SetAnimated(false);
    if (style.systemModal)
        setWindowModality(Qt::ApplicationModal);
    // Without Cancel the close box goes.
    if (!OffersCancel(m_buttons) && (m_buttons != MessageButtons::Ok || wording == Wording::English))
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const MessageBoxTemplate layout =
        MessageBoxTemplate::Layout(text, style, wording, fontMetrics(), screen()->geometry().width());
    QPushButton* preferred = nullptr;
    for (const MessageBoxItem& item : layout.items) {
        QWidget* control = nullptr;
        switch (item.type) {
        case MessageBoxItem::Type::Icon: control = new MessageBoxIcon(IconOf(style.icon), this); break;
        case MessageBoxItem::Type::Text: {
            auto* label = new QLabel(item.text, this);
            // Shows markup characters in a message as they are; by default a label would render
            // text that looks like HTML.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control = label;
            break;
        }
        case MessageBoxItem::Type::Button: {
            QPushButton* button = CreateButton(item.text, item.id);
            // The id is captured by value because the item belongs to the local layout, which is
            // gone when a click arrives.
            connect(button, &QPushButton::clicked, this, [this, id = item.id] { MessageBoxDlgProc(id); });
            if (item.isDefault)
                preferred = button;
            control = button;
            break;
        }
        case MessageBoxItem::Type::CheckBox:
            m_again = new QCheckBox(item.text, this);
            m_again->setChecked(false);
            control = m_again;
            break;
        }
        // The result ids double as control ids, so a button can be found by the DialogResult it
        // gives.
        SetControlId(control, item.id);
        control->setGeometry(item.place);
    }
    setFixedSize(layout.size);
    // Done after the loop, when all controls exist. CreateButton makes buttons that are not the
    // default, so this choice alone decides what Enter presses.
    if (preferred) {
        preferred->setDefault(true);
        preferred->setFocus();
    }
}

// The one place where a command ends the box. Help and the tick box leave it open; a button's id
// ends it with that number, so 6 ends it as Yes. Cancel arrives from the Cancel button and from
// OnCancel alike, and in a Yes/No box it does nothing, which forces a real answer.
void CMessageBox::MessageBoxDlgProc(int command)
{
    switch (command) {
    case static_cast<int>(Cancel):
        if (OffersCancel(m_buttons))
            EndDialog(Cancel);
        else if (m_buttons == MessageButtons::Ok && m_wording == Wording::Chinese)
            EndDialog(Ok); // the everyday OK box closes by Esc, as the platform's does
        return;
    case 8: return;
    case kHelpButtonId: ShowHelp(); return;
    case kAgainBoxId: return;
    default: done(command); return;
    }
}

bool CMessageBox::IsTicked() const
{
    // Null when the style asked for no tick box, which counts as not ticked.
    return m_again && m_again->isChecked();
}

// Escape and the close box arrive here through reject. The base is not called, because
// MessageBoxDlgProc has to decide whether this box may close without an answer.
void CMessageBox::OnCancel()
{
    MessageBoxDlgProc(static_cast<int>(Cancel));
}

DialogResult ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style)
{
    // Drops the tick from the answer; Run has already stored it if it was to be remembered.
    return Run(owner, text, caption, style, CMessageBox::Wording::Chinese).button;
}

bool AskYesNo(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon, DialogResult defaultButton)
{
    // Anything but Yes counts as false. The default No is passed as position 2, its place in the
    // Yes/No set.
    return ShowMessageBox(owner, text, caption, {MessageButtons::YesNo, icon, defaultButton == No ? 2 : 1}) == Yes;
}

// Differs from ShowMessageBox in its English button captions and in returning the tick too.
MessageAnswer ShowMessageBoxEx(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style)
{
    return Run(owner, text, caption, style, CMessageBox::Wording::English);
}

// Builds the prompt without running it: the caller shows it and reads the text. An owner deletes
// it along with itself; without one the caller has to.
QInputDialog* CreateTextPrompt(QWidget* owner, const QString& caption, const QString& label, const QString& value)
{
    auto* prompt = new QInputDialog(owner);
    prompt->setWindowTitle(caption);
    prompt->setLabelText(label);
    prompt->setOkButtonText("确定");
    prompt->setCancelButtonText("取消");
    prompt->setTextValue(value);
    // The buttons exist once the texts are set; they get the flat look of every other dialog.
    ControlSkinner::SkinChildren(prompt);
    return prompt;
}

namespace {

// Empty until SetErrorPromptSink fills it, and shared by the whole program.
ErrorPromptSink& ErrorPrompts()
{
    static ErrorPromptSink sink;
    return sink;
}

} // namespace

// Returns true when the sink took the text. With no sink, or one that declines, a message box
// shows the bare text without the heading, and the call blocks until it is closed.
bool ShowErrorPrompt(const QString& text)
{
    if (ErrorPrompts() && ErrorPrompts()("错误提示...\r\n\r\n" + text))
        return true;
    ShowMessageBox(nullptr, text);
    return false;
}

// Hands back the sink set before, so a caller can put it back later. An empty sink brings the
// message box back.
ErrorPromptSink SetErrorPromptSink(ErrorPromptSink sink)
{
    return std::exchange(ErrorPrompts(), std::move(sink));
}

} // namespace kav
