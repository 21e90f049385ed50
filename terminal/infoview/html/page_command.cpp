/*
 * Extracts page commands from URLs and opens the pages they name. PageCommandOfUrl checks only the
 * shape of the text; ParsePageCommand then decides on the kind and the stock, and RunPageCommand
 * hands the result to the given view. A refusal at any step comes back as an empty optional or
 * false.
 */
#include "infoview/html/page_command.h"

#include "foundation/codes/code_table.h"
#include "views/page/cut_page.h"

#include <QRegularExpression>

namespace kav {
namespace {

/// The kinds that a web page may open: the stock requests, the chart pages, information, reports and the
/// multi-chart pages.
bool IsOpenableKind(int kind)
{
    constexpr int kFirstStockRequest = 16;
    constexpr int kLastStockRequest = 34;
    constexpr int kOthers[] = {36, 80, 96, 105, 130, 256, 272};
    return (kind >= kFirstStockRequest && kind <= kLastStockRequest) || std::ranges::count(kOthers, kind) > 0;
}

bool NeedsStock(int kind)
{
    // These three take the second field as plain key text, which may be empty; the other openable
    // kinds need a known stock.
    return kind != 130 && kind != 256 && kind != 272;
}

} // namespace

std::optional<QString> PageCommandOfUrl(const QUrl& url)
{
    static const QRegularExpression command(R"(^\d+;[^;]*(;\d*)?$)");
    const QString whole = QUrl::fromPercentEncoding(url.toEncoded());
    const qsizetype mark = whole.lastIndexOf('?');
    QString text = mark >= 0 ? whole.mid(mark + 1) : whole;
    // A relative link "36;600000" comes resolved against the page's address.
    if (mark < 0)
        text = text.mid(text.lastIndexOf('/') + 1);
    if (!command.match(text).hasMatch())
        return std::nullopt;
    return text;
}

std::optional<PageParam> ParsePageCommand(const QString& text)
{
    const QStringList fields = text.split(';');
    bool ok = false;
    const int kind = fields.value(0).trimmed().toInt(&ok);
    // Empty text fails here too, since its first field is no number.
    if (!ok || !IsOpenableKind(kind))
        return std::nullopt;
    PageParam page{.kind = PageKind(kind)};
    const QString key = fields.value(1).trimmed();
    if (NeedsStock(kind)) {
        const StockRecord* stock = key.isEmpty() ? nullptr : FindStockRecord(key);
        if (!stock)
            return std::nullopt;
        page.stock = stock->stockCode;
    } else {
        page.SetKeyText(key);
    }
    // An empty or overflowing third field gives 0; later fields are ignored.
    if (fields.size() > 2)
        page.flags = fields[2].trimmed().toUInt();
    return page;
}

bool RunPageCommand(CViewCutPage& from, const QString& text)
{
    const std::optional<PageParam> page = ParsePageCommand(text);
    return page && from.OpenPage(*page);
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

} // namespace kav
