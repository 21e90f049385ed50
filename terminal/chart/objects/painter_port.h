#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <cstdint>
#include <functional>
#include <memory>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXDC;
class CQXMinuteFigure;

/// What panels, groups and the figure base need of a figure's painter. CFigurePainter derives from it.
class PainterPort {
public:
    virtual ~PainterPort() = default;

    /// Lays the bands and the plot out in the figure's rectangle.
    virtual void SetRect(const Rect& rect) = 0;
    virtual Rect GetPlotRect() const = 0;
    /// The height of the time axis below the plot.
    virtual int GetBottomBand() const = 0;
    virtual void ModifyStyle(std::uint32_t add, std::uint32_t remove) = 0;
    virtual void SetAxisMode(int mode) = 0;
    /// Unselects the selected line; false when none was.
    virtual bool ClearSelectedLine() = 0;

    virtual void BeginDraw(CQXDC& dc) = 0;
    /// Draws the owner's title from its line property, and returns the x where it ends.
    virtual int DrawOwnerTitle() = 0;
    virtual void EndDraw() = 0;
};

} // namespace kav
KAV_CHART_END_EXPORTS
