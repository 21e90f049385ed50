#pragma once

#include "chart/export.h"

#include "platform/gui/menu_model.h"

// The context menus of a K-line figure.
KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CDrawTechKLine;
class CQXMinuteFigure;

/// The ways to divide the value scale, with the present one checked.
MenuItems BuildScaleMenu(const CDrawTechKLine& figure);
MenuItems BuildFigurePeriodMenu();
/// For the title or a line of a main chart, an overlaid stock or an indicator.
MenuItems BuildFigureMenu(const CDrawTechKLine& figure);
/// For the cursor line of the title: that of a main chart, with its present kind checked, or of an indicator.
MenuItems BuildTitleMenu(const CDrawTechKLine& figure);
/// For the bars that a drag has marked.
MenuItems BuildRangeMenu();
/// For the figure's selected drawing: its properties, deleting it, deleting all drawings of the figure.
MenuItems BuildLineToolMenu(CQXMinuteFigure& figure);

} // namespace kav
KAV_CHART_END_EXPORTS
