#pragma once

#include "infoview/export.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

/// Gives the lower folders the information views: the page classes of 28491, 28691 and 30121, the right-hand
/// column's web page, and the information browser of the K-line and intraday charts.
void RegisterInfoViews();

} // namespace kav

#include "datastore/info/info_records.h"

#include <QString>

#include <vector>

namespace kav {

class PageFrame;
struct DragDataInfo;

/// Finds or opens the browser page (28691) from `frame` and shows the address there; false when it cannot.
bool OpenUrlInBrowserPage(PageFrame& frame, const QString& address);
/// Shows a page that the program wrote itself in the browser page; false when the page cannot be opened.
bool ShowHtmlInBrowserPage(PageFrame& frame, const QString& html);
/// An address that a window hands the frame: kind 2 opens in the user's browser, any other but a text (3) in the
/// browser page, which takes the request's page too.
bool OpenAddressRequest(PageFrame& frame, const DragDataInfo& request);

class CViewInfo;
/// Opens the information page (28496) from the frame and shows the records there, at `current` (-1 for the first);
/// without records it only opens the page. The page's information view, or null when it cannot be opened.
CViewInfo* OpenInfoInPage(PageFrame& frame, std::vector<InfoIndexRecord> records = {}, int current = -1,
                          const QString& title = {});

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
