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

constexpr int kHelpButtonId = 300;
constexpr int kAgainBoxId = 5555;
constexpr QSize kButtonSize(75, 23);
constexpr int kIconSize = 32;
constexpr int kMargin = 16;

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

bool OffersCancel(MessageButtons set)
{
    return std::ranges::count(ButtonsOf(set), Cancel) > 0;
}

QLabel* CreateIconLabel(MessageIcon icon)
{
    static const std::map<MessageIcon, QStyle::StandardPixmap> pictures = {
        {MessageIcon::Error, QStyle::SP_MessageBoxCritical},
        {MessageIcon::Question, QStyle::SP_MessageBoxQuestion},
        {MessageIcon::Warning, QStyle::SP_MessageBoxWarning},
        {MessageIcon::Information, QStyle::SP_MessageBoxInformation},
    };
    if (!pictures.contains(icon))
        return nullptr;
    auto* label = new QLabel;
    label->setPixmap(QApplication::style()->standardIcon(pictures.at(icon)).pixmap(kIconSize));
    return label;
}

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
    std::map<QAbstractButton*, DialogResult> results;
    for (const DialogResult result : buttons) {
        added.push_back(standard.contains(result)
                            ? box.addButton(standard.at(result))
                            : box.addButton(CaptionOf(result, CMessageBox::Wording::English), QMessageBox::AcceptRole));
        results[added.back()] = result;
    }
    const auto preferred = static_cast<std::size_t>(std::max(style.defaultButton, 1) - 1);
    box.setDefaultButton(qobject_cast<QPushButton*>(added[preferred < added.size() ? preferred : 0]));
    box.exec();
    const auto found = results.find(box.clickedButton());
    return found != results.end() ? found->second : (OffersCancel(style.buttons) ? Cancel : buttons.front());
}

MessageAnswer Run(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style,
                  CMessageBox::Wording wording)
{
    // Bit 0x10 of the icon: the error and the warning.
    if (style.systemModal && (static_cast<int>(style.icon) & 0x10))
        return {RunPlatformBox(owner ? owner : QApplication::activeWindow(), text, caption, style), false};

    const bool remembered = style.again != MessageAgain::None && !style.section.isEmpty();
    const QString key = QString::number(static_cast<int>(style.again));
    if (remembered && ReadIniInt(style.section, key, GetSettingFile("again.ini")) == 0)
        return {};

    // On the heap, because the owner may be destroyed while the box is open and takes it along.
    const QPointer box = new CMessageBox(owner ? owner : QApplication::activeWindow(), text, caption, style, wording);
    const DialogResult button = box->DoModal();
    const bool ticked = box && box->IsTicked();
    delete box;
    if (remembered && ticked)
        WriteIniInt(style.section, key, 0, GetSettingFile("again.ini"));
    return {button, ticked};
}

} // namespace

CMessageBox::CMessageBox(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style,
                         Wording wording)
    : CWekBaseDialog(std::max(style.helpContext, 0), owner), m_text(text), m_buttons(style.buttons), m_wording(wording)
{
    setWindowTitle(DefaultCaption(caption));
    setFont(Font().ToQFont());
    SetAnimated(false);
    if (style.systemModal)
        setWindowModality(Qt::ApplicationModal);
    if (!OffersCancel(m_buttons) && (m_buttons != MessageButtons::Ok || wording == Wording::English))
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    const int maxWidth = screen()->geometry().width() / 2 + 50;
    if (fontMetrics().size(0, text).width() > maxWidth) {
        label->setWordWrap(true);
        label->setFixedWidth(maxWidth);
    }

    auto* message = new QHBoxLayout;
    if (QLabel* icon = CreateIconLabel(style.icon))
        message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(label, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(12);
    layout->addLayout(message);
    layout->addLayout(CreateButtonRow(style, wording));
    if (style.again != MessageAgain::None) {
        m_again = SetControlId(new QCheckBox(style.again == MessageAgain::Ask ? "下次不再询问!" : "下次不再提示!"),
                               kAgainBoxId);
        layout->addWidget(m_again);
    }
}

QBoxLayout* CMessageBox::CreateButtonRow(const MessageStyle& style, Wording wording)
{
    QList<QPushButton*> buttons;
    for (const DialogResult result : ButtonsOf(style.buttons)) {
        buttons << CreateButton(CaptionOf(result, wording), static_cast<int>(result));
        connect(buttons.back(), &QPushButton::clicked, this, [this, result] { EndDialog(result); });
    }
    if (style.helpContext >= 0) {
        buttons << CreateButton(wording == Wording::Chinese ? "帮助(&H)" : "&Help", kHelpButtonId);
        connect(buttons.back(), &QPushButton::clicked, this, &CWekBaseDialog::ShowHelp);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch();
    for (QPushButton* button : buttons) {
        button->setMinimumSize(kButtonSize);
        row->addWidget(button);
    }
    row->addStretch();

    QPushButton* preferred = buttons.value(style.defaultButton - 1, buttons.front());
    preferred->setDefault(true);
    preferred->setFocus();
    return row;
}

bool CMessageBox::IsTicked() const
{
    return m_again && m_again->isChecked();
}

void CMessageBox::OnCancel()
{
    if (OffersCancel(m_buttons))
        EndDialog(Cancel);
    else if (m_buttons == MessageButtons::Ok && m_wording == Wording::Chinese)
        EndDialog(Ok);
}

DialogResult ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style)
{
    return Run(owner, text, caption, style, CMessageBox::Wording::Chinese).button;
}

bool AskYesNo(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon, DialogResult defaultButton)
{
    return ShowMessageBox(owner, text, caption, {MessageButtons::YesNo, icon, defaultButton == No ? 2 : 1}) == Yes;
}

MessageAnswer ShowMessageBoxEx(QWidget* owner, const QString& text, const QString& caption, const MessageStyle& style)
{
    return Run(owner, text, caption, style, CMessageBox::Wording::English);
}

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

ErrorPromptSink& ErrorPrompts()
{
    static ErrorPromptSink sink;
    return sink;
}

} // namespace

bool ShowErrorPrompt(const QString& text)
{
    if (ErrorPrompts() && ErrorPrompts()("错误提示...\r\n\r\n" + text))
        return true;
    ShowMessageBox(nullptr, text);
    return false;
}

ErrorPromptSink SetErrorPromptSink(ErrorPromptSink sink)
{
    return std::exchange(ErrorPrompts(), std::move(sink));
}

} // namespace kav
