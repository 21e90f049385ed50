/*
 * Turns the entries of a profile section into a row of tool buttons and carries out their clicks.
 * The section is read once, when the row is built, so a later edit shows only in a new row. A
 * click either hands a command number to the caller's function or starts the target here, and a
 * start that reports failure is logged.
 */
#include "app/frames/caption_buttons.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/process_manager.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/gui/desktop.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "uikit/support/window_helpers.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace kav {
namespace {

enum Field { kTypeField, kTargetField, kBackColorField, kTextColorField };
constexpr int kButtonGap = 3;

bool RunCommandLine(const QString& line, const QString& folder = {})
{
    // The split comes before the folder is added, so spaces in the folder cannot break up the
    // program's path. A blank line yields no words and counts as a failure.
    const QStringList words = QProcess::splitCommand(line);
    return !words.isEmpty() && StartProgram(ResolvePath(folder + words.first()), words.mid(1));
}

bool Run(const CaptionButton& button)
{
    switch (button.type) {
    case CaptionButton::Type::Open:
        return FileExists(button.target) ? QDesktopServices::openUrl(QUrl::fromLocalFile(ResolvePath(button.target)))
                                         : OpenUrl(button.target);
    case CaptionButton::Type::ExternalProgram: {
        // As the outside programs of the menus start: one that runs already comes to the front.
        constexpr int kStarted = 32;
        return RunExternalProgram(ResolvePath(button.target), {}, {}, {}) > kStarted;
    }
    case CaptionButton::Type::TradingProgram: return RunCommandLine(button.target, GetDataPath(DataPathKind::XiaDan));
    // Command buttons do not get here, since the click handler takes them first.
    default: return RunCommandLine(button.target);
    }
}

} // namespace

std::optional<Color> ParseColourText(const QString& text)
{
    static const QRegularExpression kSixDigits(QRegularExpression::anchoredPattern("[0-9a-fA-F]{6}"));
    if (!kSixDigits.match(text).hasMatch())
        return std::nullopt;
    // The digits turn round one by one, not in pairs: "123456" becomes "654321" and so the colour
    // 0x654321.
    QString reversed = text;
    std::ranges::reverse(reversed);
    return Color(reversed.toUInt(nullptr, 16));
}

std::vector<CaptionButton> LoadCaptionButtons()
{
    std::vector<CaptionButton> buttons;
    for (const IniDocument::Entry& entry : IniFile(GetAppProfilePath()).Entries("标题按钮")) {
        const QStringList fields = entry.value.split(';');
        // The type and the target are required: "2" gives one field and is skipped, "2;500" gives
        // two and passes.
        if (fields.size() <= kTargetField) {
            LogError(log_module::kProgram, entry.value);
            continue;
        }
        // For a missing fourth field value() returns an empty string, which the parser rejects, so
        // the colour stays unset.
        buttons.push_back({.name = entry.key,
                           .type = CaptionButton::Type(LeadingInt(fields[kTypeField])),
                           .target = fields[kTargetField],
                           .textColor = ParseColourText(fields.value(kTextColorField))});
    }
    return buttons;
}

QWidget* CreateCaptionButtons(QWidget* parent, const std::function<void(int command)>& runCommand)
{
    const std::vector<CaptionButton> buttons = LoadCaptionButtons();
    if (buttons.empty())
        return nullptr;
    auto* row = new QWidget(parent);
    auto* layout = new QBoxLayout(QBoxLayout::RightToLeft, row);
    layout->setContentsMargins({});
    layout->setSpacing(kButtonGap);
    for (const CaptionButton& button : buttons) {
        auto* widget = new QToolButton;
        widget->setText(button.name);
        widget->setFocusPolicy(Qt::NoFocus);
        if (button.textColor)
            SetPaletteColor(widget, QPalette::ButtonText, *button.textColor);
        // The handler holds copies because the list and the reference are gone by the time of a
        // click.
        QObject::connect(widget, &QToolButton::clicked, row, [button, runCommand] {
            if (button.type == CaptionButton::Type::Command)
                runCommand(LeadingInt(button.target));
            else if (!Run(button))
                LogError(log_module::kProgram, "无法打开 " + button.target);
        });
        layout->addWidget(widget);
    }
    return row;
}

} // namespace kav
