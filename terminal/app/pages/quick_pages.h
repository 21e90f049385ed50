#pragma once

#include "app/export.h"

#include "foundation/pages/page_param.h"

#include <optional>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The page that a number typed into the keyboard wizard stands for: 1-9 quote reports, 60-69 rankings by change,
/// 71-76 information sections, 80-89 composite rankings, and 8xnn the same with nn in the top byte of the flags.
std::optional<PageParam> FillQuickPageParam(int number);

/// The view id of the page that a quick code typed into the keyboard wizard (`kind` 0x1000), or dragged from the
/// information tree (`kind` 0x1005), opens; -1 where it names none. 29797 is the command of the drawing tool
/// bar, and -5 the page's own chart.
int QuickCodeToViewId(const QString& text, int kind);

/// The view id of the page that a page description opens: the report 26201 for a market report, and for a ranking
/// the multi-chart page 29856 when the low byte of its flags is "J" (the composite rankings) and else the report;
/// -1 for any other kind.
int ResolvePageIdFromSubtype(const PageParam& page);

/// The page that opens for the stock in place of the named page: the first page of its group and style that is
/// meant for the stock. The name itself for a page of group 2, a name that the page configuration does not know, no
/// such page, or an empty stock.
QString ResolvePageForStock(const QString& name, const StockCode& stock);

} // namespace kav
KAV_APP_END_EXPORTS
