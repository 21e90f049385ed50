#pragma once

#include "formula/export.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct CExpression;

/// What the formula library is asked to do. The menus use further numbers, which open its other windows.
enum class FormulaCommand : quint16 {
    None = 0,
    Edit = 256,
    ShowNotes = 512,
    AdjustParams = 768,
    FormulaTree = 1024,
    FeedKeyWizard = 1280,
    OpenKeyWizard = 1536,
    ChooseIndicator = 1793,
    PickIndicator = 0x801, ///< answers in `CommandParam::formula`
    SelectStocks = 2304,
    InstallFile = 0x910,
    Find = 3328,
    QuickNew = 3840,
    TakeCommonSet = 0x2000,
};

/// One request to the formula library.
struct CommandParam {
    FormulaCommand kind = FormulaCommand::None;
    QString text{};                 ///< a caption, a name or a path, by kind
    QPointer<QObject> window{};     ///< the asking window, which receives the answers
    CExpression* formula = nullptr; ///< the formula to work on, or the one that was chosen
    QPointer<QObject> opened{};     ///< set by the library to a window that it leaves open

    void Clear() { *this = {}; }
};

/// Where the keyboard wizard opens, and with which first character (the command's text).
struct KeyWizardRequest {
    static constexpr quint32 kDefaultFlags = 0x0C;

    QRect screenRect{};
    quint32 flags = 0;
    CommandParam command{};

    void Clear() { *this = {}; }
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
