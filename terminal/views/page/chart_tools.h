#pragma once

#include "views/export.h"

#include "drawbase/objects/object_types.h"
#include "platform/gui/menu_model.h"

#include <functional>
#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CommandMap;
class CViewCutPage;
struct StockRecord;

/// The commands that pan and stretch the page's chart, lay a stock over it and export it.
void AddChartToolCommands(CommandMap& commands, CViewCutPage& page);

/// Lays the stock over the page's K-line or intraday chart.
void OverlayStockOnPage(CViewCutPage& page, const StockRecord& stock);
/// How "叠加股票" asks for the stock: the stock picker of the block windows, once they are there; until then a
/// prompt for its code. The picker calls `OverlayStockOnPage` itself.
void SetOverlayStockPicker(std::function<void(CViewCutPage& page)> picker);

/// A file to export a page into, and in which form.
struct ExportChoice {
    QString path;
    ExportKind kind = ExportKind::Picture;
};
/// How "导出图表" asks for the file: the export dialog of the data windows, once they are there; until then the
/// file dialog. `pictureOnly` offers the picture alone. Nothing when the user cancels.
using ExportChooser = std::function<std::optional<ExportChoice>(CViewCutPage& page, bool pictureOnly)>;
ExportChooser SetExportChooser(ExportChooser chooser);
/// Asks for the file, confirms it ("确定输出文件到：%s吗？", or the question before overwriting) and writes the page
/// into it: the report, the panel or the picture.
void ExportToChosenFile(CViewCutPage& page, bool pictureOnly = false);
/// The indicator button of a chart's band: the common indicators and "选择其他指标..." at the cursor.
bool ShowBandIndicatorMenu(CViewCutPage& page);
/// The second sub-menu of the K-line menu (24401), filled as in the whole menu, at the cursor. False without one.
bool ShowKLineSubMenu(CViewCutPage& page);

} // namespace kav
KAV_VIEWS_END_EXPORTS
