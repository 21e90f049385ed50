#pragma once

namespace kav {

/// Gives the lower folders the information views: the page classes of 28491, 28691 and 30121, the right-hand
/// column's web page, and the information browser of the K-line and intraday charts.
void RegisterInfoViews();

} // namespace kav

#include <QString>

namespace kav {

class PageFrame;
struct DragDataInfo;

/// Finds or opens the browser page (28691) from `frame` and shows the address there; false when it cannot.
bool OpenUrlInBrowserPage(PageFrame& frame, const QString& address);
/// An address that a window hands the frame: kind 2 opens in the user's browser, any other but a text (3) in the
/// browser page, which takes the request's page too.
bool OpenAddressRequest(PageFrame& frame, const DragDataInfo& request);

} // namespace kav
