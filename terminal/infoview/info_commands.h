#pragma once

#include "infoview/export.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CommandMap;
class PageFrame;

/// The information commands of a page's frame: the company information (30014 and 28705 "个股资料") and the
/// browser page (28490 "浏览器").
void AddInfoPageCommands(CommandMap& commands, PageFrame& frame);

/// Opens the company information page on the stock of the frame's page; false without a stock that has one.
bool ShowStockInfoPage(PageFrame& frame);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
