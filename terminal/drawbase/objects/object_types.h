#pragma once

#include "drawbase/export.h"

#include "foundation/commands/command_id.h"
#include "platform/gui/rect.h"

#include <QString>

#include <cstdint>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

struct CExpression;
class CQXBase;
struct StockRecord;

/// Bits of an object's stored style word that have one meaning for all classes. The other bits
/// belong to each class, which names them in a namespace of its own.
namespace ObjectStyle {
enum : std::uint32_t {
    FollowsMouse = 0x1,   ///< while selected, gets MoveHandleTo also when no button is held
    Movable = 0x2,        ///< while selected, is moved by a drag that hits no handle
    ShowsHandles = 0x4,   ///< draws its handles while selected
    NotHittable = 0x8,    ///< is never found by position; its panel routes to it
    Hidden = 0x2000000,   ///< IsVisible answers false whatever Show set
    PrintOff = 0x4000000, ///< set while the object draws for the screen (SetPrintMode(false))
    StyleHidden = Hidden,
    StylePrintOff = PrintOff,
};
} // namespace ObjectStyle

/// Style bits that the chart panels share, and that the view and other panels test.
namespace PanelStyle {
enum : std::uint32_t {
    Pan = 0x8000,        ///< dragging scrolls and stretches the chart, whose scale spans the whole history
    PanMoved = 0x10000,  ///< within a drag in pan mode: the mouse has moved
    PanEnding = 0x20000, ///< within a drag in pan mode: the second button asked to leave the mode
    MultiDay = 0x200000,
    TickChart = 0x400000,
    History = 0x800000, ///< shows a past day
};
} // namespace PanelStyle

/// Bits of an object's state; they are only ever added.
namespace ObjectState {
enum : std::uint8_t {
    Active = 0x1, ///< its panel routes presses and moves to it
    FigureGroup = 0x4,
    TakesPresses = 0x8,
    TakesMoves = 0x10,
};
} // namespace ObjectState

/// Ids that are set with SetFixedId and never given out as serial ids.
namespace FixedId {
enum : std::int32_t {
    GannSquare = Command::FirstGannChart,
    GannHexagon = Command::GannHexagonChart,
    SplitBar1 = 0x10000,
    SplitBar2 = 0x10001,
    SplitBar3 = 0x11000,
    SplitBar4 = 0x11001,
    MainFigure = 0x20000,
};
} // namespace FixedId

/// The handle by which a figure says that the press belongs to its active line drawing.
inline constexpr int kLineToolHandle = -32000;

/// Whether a hit test may select and place things, or only looks.
enum class HitMode { Hover, Press };

/// What CQXBase::OnFigureCommand does with the line drawings of a figure.
enum class FigureCommand {
    Properties = 0,
    Duplicate = 1,
    Delete = 2,
    DeleteAll = 3,
    List = 4,
    HasActive = 5,
    Count = 6
};

/// The formats of the export dialog; the numbers of the other formats belong to the panels.
enum class ExportKind : int { Picture = 2 };

enum class ExportResult { Failed = -1, Unsupported = 0, Done = 1 };

/// The forms of CQXBase::GetTipText.
enum class TimeTextKind {
    Digits = 0,      ///< "12260930", on a tick chart too: the trade's own time
    DateAndTime = 1, ///< "12/26-09:30"
    Packed = 2,      ///< "12260930"; on a tick chart the trade's number, as its axis counts them
    Time = 3,        ///< "09:30"
    ClosingTime = 4, ///< as Time, but not past the close
};

/// Why CQXBase::NotifyUpdate is called.
struct UpdateHint {
    enum class Kind { Layout, FormulaChanged, ParametersChanged };

    Kind kind = Kind::Layout;
    CExpression* formula = nullptr; ///< the one that changed
};

/// The texts of a data tip, and of the labels on the two value scales.
struct DataTipTexts {
    QString title = {};
    QString text = {};
    QString leftValue = {};
    QString rightValue = {};
};

/// What travels with a command from an object to its view. It is read during the call only.
struct ReqParamBlock {
    int value = 0;
    CQXBase* source = nullptr;
    const StockRecord* stock = nullptr;
    Rect rect = {};
    QString text = {};

    /// Everything back to nothing.
    void Clear() { *this = {}; }
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
