#pragma once

#include "drawbase/export.h"

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// Positions in the shared strip of 16-pixel images (CPublicData::GetImageList).
namespace SharedIcon {
enum Index : int {
    LinkedFigure = 6,  ///< before the title of a figure that is tied to another
    Block = 9,         ///< a block in lists and trees; the block button of a chart
    ExRightsMark = 11, ///< under the bar of an ex-rights day
    Indicator = 12,    ///< an indicator formula
    ColorKLine = 21,   ///< a five-colour K-line formula
    Condition = 22,    ///< a screening condition, and the bar that meets it
    Buy = 24,          ///< a trading system, and its buy signal
    CostSettings = 27,
    Memo = 42,     ///< a bar that has a memo
    Page = 49,     ///< a page tab; the page button of a chart
    InfoMine = 56, ///< a bar or minute that has news
    CostPlain = 57,
    CostFlame = 58,
    CostActivity = 59,
    HideRightPanel = 66,
    ShowRightPanel = 67,
    BlockOpen = 70,
    Sell = 84,
    StarUp = 91,
    StarDown = 92,
    StarLevel = 93,
    StarUpSelected = 94,
    StarDownSelected = 95,
    StarLevelSelected = 96,
    BackwardAdjusted = 97,
    ForwardAdjusted = 98,
    Collapse = 99,
    Expand = 100,
    FirstFormulaIcon = 105, ///< the 15 icons that formulas draw follow from here
    LastFormulaIcon = 119,
    Count = 120,
};
} // namespace SharedIcon

/// The mouse cursors of charts and views, numbered like their resources.
enum class CursorId {
    Arrow = 0,
    DragInside = 28542,      ///< a stock is dragged within its grid
    DragOutside = 28543,     ///< a stock is dragged out of its grid
    Pan = 28544,             ///< pan mode, button up
    Panning = 28545,         ///< pan mode, button down
    Draw = 28546,            ///< a drawing tool is chosen
    ListDragInside = 28547,  ///< a row is dragged within its list
    ListDragOutside = 28548, ///< a row is dragged out of its list
    DrawText = 28557,        ///< the text tool is chosen
    SelectRange = 28558,     ///< a range of bars is being marked
    Hand = 28562,            ///< over a link
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
