#pragma once

#include "app/export.h"

#include "platform/gui/color.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

KAV_APP_BEGIN_EXPORTS
class QWidget;

namespace kav {

/// One key of the profile section "标题按钮": `name=type;target[;colour[;text colour]]`.
struct CaptionButton {
    /// Any other number runs the target as a program, too.
    enum class Type { Open = 0, ExternalProgram = 1, Command = 2, TradingProgram = 100 };

    QString name = {};
    Type type = Type::Open;
    /// An address, a file, a command line or a command's number.
    QString target = {};
    std::optional<Color> textColor = {};
};

/// Exactly six hexadecimal digits, of which the last is the most significant.
std::optional<Color> ParseColourText(const QString& text);

/// In file order; a malformed entry is logged and skipped.
std::vector<CaptionButton> LoadCaptionButtons();

/// The row of buttons for the right end of the menu bar, the first one rightmost; null when there are none. A button's
/// command goes to `runCommand`.
QWidget* CreateCaptionButtons(QWidget* parent, const std::function<void(int command)>& runCommand);

} // namespace kav
KAV_APP_END_EXPORTS
