#pragma once

#include "drawbase/export.h"

KAV_DRAWBASE_BEGIN_EXPORTS
class QWidget;

// "Compile Data", the result grid: the report grid that sits over the formula manager or the picking window and shows
// the stocks that a screening picked. The analysis reports fill it; until they do, the program makes a plain grid.
namespace kav {

/// What the formula library asks of the result grid. The numbers are those of the requests.
class ResultGridChannel {
public:
    /// The window of the formula manager or of the stock picking. Screenings report to it, and the grid sits on it.
    virtual void SetFormulaManagerWindow(QWidget* window) = 0;
    virtual QWidget* FormulaManagerWindow() const = 0;
    /// 37: a grid for the results on the window, over the formula manager; null without one. A grid made before is
    /// deleted.
    virtual QWidget* CreateResultGrid(QWidget* parent) = 0;
    /// 21: the grid keeps only its fixed rows.
    virtual void ClearResultGrid() = 0;
    /// The grid made last, while it lives.
    virtual QWidget* ResultGrid() const = 0;

protected:
    ~ResultGridChannel() = default;
};

/// The program's, while the main window is up; null before and after.
ResultGridChannel* GetResultGridChannel();
/// Where the program joins its folders, or a test through `ScopedHook`; gives back the one before.
ResultGridChannel* SetResultGridChannel(ResultGridChannel* channel);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
