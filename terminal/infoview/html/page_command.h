#pragma once

#include "infoview/export.h"

#include "foundation/pages/page_param.h"

#include <QUrl>

#include <optional>

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;

/// A link of the program's own pages: "36;600000" alone, or after the last "?" of an address. The first field is the
/// kind of page, the second the stock's code or the report's key, a third the page's flag word.
std::optional<QString> PageCommandOfUrl(const QUrl& url);
/// The page that a command opens; none for a kind that the web pages may not open, or a stock that is not known.
std::optional<PageParam> ParsePageCommand(const QString& text);
/// Opens or refreshes that page from `from`; false when the text is no such command.
bool RunPageCommand(CViewCutPage& from, const QString& text);

/// Only the web's own addresses are opened from a page: http and https.
bool IsWebAddress(const QUrl& url);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
