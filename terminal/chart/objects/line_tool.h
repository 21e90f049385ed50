#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "foundation/commands/command_id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXMinuteFigure;

/// The kinds of line drawings. The numbers are their menu commands, and are stored in drawing files.
enum class LineToolKind : int {
    SpeedResistance = 30082,
    Gann = 30083,
    Segment = 30084,
    StraightLine = 30085,
    Parallel = 30086,
    GoldenSection = 30087,
    Wave = 30088,
    Percentage = 30089,
    Regression = 30090,
    RegressionBand = 30091,
    RegressionChannel = 30092,
    Cycle = 30093,
    Fibonacci = 30094,
    Rectangle = 30095,
    Arc = 30096,
    HalfArc = 30097,
    Text = Command::TextTool,
    UpArrow = 30099,
    DownArrow = Command::LastLineTool,
};

struct LineToolInfo {
    LineToolKind kind;
    const char* menuText;
    const char* name; ///< given to a new drawing
    QSize initialSize;
    int dragHandle; ///< the handle that the mouse holds right after placing
};

/// Null for a number that is no line tool.
const LineToolInfo* FindLineToolInfo(int command);

/// What a figure knows of the drawings on it; CLineToolBase derives from this. Its owner is the figure.
class CLineTool : public CQXDrawObj {
public:
    CLineTool(LineToolKind kind, const Rect& rect) : CQXDrawObj(rect), m_kind(kind) {}

    LineToolKind GetKind() const { return m_kind; }
    virtual void SetDisplayName(const QString& name) = 0;
    /// Whether OnDragHook opens something in which the drawing can be changed, such as the property sheet.
    virtual bool HasProperties() const { return false; }

    /// The bar that a drawing on dated bars is pinned to: its date, and its index when the anchors were taken.
    struct BarPin {
        std::uint32_t date = 0;
        int index = 0;
    };
    /// Nothing for a drawing that is pinned to no bar.
    virtual std::optional<BarPin> GetBarPin() const { return std::nullopt; }
    /// The anchors follow that bar from now on, wherever it is among the bars.
    virtual void SetBarPin(const BarPin&) {}

private:
    LineToolKind m_kind;
};

using LineToolFactory = std::function<std::unique_ptr<CLineTool>(LineToolKind, const Rect&, CQXMinuteFigure&)>;

/// Returns the factory that was set before. Without one nothing can be drawn or loaded.
LineToolFactory SetLineToolFactory(LineToolFactory factory);
bool HasLineToolFactory();
/// Null for a number that is no line tool.
std::unique_ptr<CLineTool> MakeLineTool(int command, const Rect& rect, CQXMinuteFigure& figure);

} // namespace kav
KAV_CHART_END_EXPORTS
