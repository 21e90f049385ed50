/*
 * Keeps the dated titles of one stock, paints them as rows and hands a clicked title to an opener
 * function that other code installs. Each accepted answer replaces the list, newest title first. A
 * change of stock parks the list in a small memory and looks there for the titles of the new
 * stock. Painting and hit testing share the margin and the row height, so those must change
 * together.
 */
#include "views/pages/stock_news.h"

#include "comm/answer.h"
#include "datastore/info/info_files.h"
#include "drawbase/settings/public_data.h"
#include "platform/gui/canvas.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kMargin = 6;
/// How many stocks shown before keep their titles.
constexpr size_t kStocksRemembered = 16;

StockNewsOpener& Opener()
{
    // Made on first use, so it exists whenever an opener is installed; it stays empty until then,
    // and the click handler tests for that.
    static StockNewsOpener opener;
    return opener;
}

int RowHeight()
{
    return QFontMetrics(SchemeFont(FontId::SideTable).ToQFont()).height() + 2;
}

} // namespace

StockNewsOpener SetStockNewsOpener(StockNewsOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

const InfoTitleRecord* CViewStockNews::ItemAt(int y) const
{
    // Division rounds towards zero, so a point in the margin would land on row 0 without the test.
    // With rows of 18 pixels, y = 45 gives (45 - 6) / 18 = row 2.
    const int row = y < kMargin ? -1 : (y - kMargin) / RowHeight();
    return row >= 0 && row < std::ssize(m_items) ? &m_items[row] : nullptr;
}

void CViewStockNews::mousePressEvent(QMouseEvent* event)
{
    const InfoTitleRecord* item = event->button() == Qt::LeftButton ? ItemAt(event->pos().y()) : nullptr;
    if (item && Opener())
        Opener()(m_stock, m_items, *item);
    QWidget::mousePressEvent(event);
}

bool IsCompanyShare(MarketType market)
{
    constexpr int kShareSubtypes[] = {0x1, 0x2, 0x5, 0x6, 0xB};
    return (GetMarketKey(market) == kMarketShanghai || GetMarketKey(market) == kMarketShenzhen) &&
           std::ranges::count(kShareSubtypes, GetMarketSubtypeIndex(market)) > 0;
}

void CViewStockNews::ChangeStock(const StockCode& stock)
{
    if (m_stock == stock)
        return;
    const auto same = [](const StockCode& code) { return [&code](const auto& shown) { return shown.first == code; }; };
    // Leaves at most one entry per stock; an empty list is not kept.
    std::erase_if(m_shownBefore, same(m_stock));
    if (!m_items.empty())
        m_shownBefore.emplace_back(m_stock, std::move(m_items));
    if (m_shownBefore.size() > kStocksRemembered)
        m_shownBefore.erase(m_shownBefore.begin());
    m_stock = stock;
    m_items.clear();
    if (const auto found = std::ranges::find_if(m_shownBefore, same(stock)); found != m_shownBefore.end()) {
        m_items = std::move(found->second);
        m_shownBefore.erase(found);
    }
    update();
}

void CViewStockNews::OnAnswer(QByteArrayView packet)
{
    std::vector<InfoTitleRecord> items = GetStockInfoItems(InfoKind::Intraday, packet);
    // An empty or outdated answer leaves the shown titles as they are.
    if (items.empty() || !IsCurrentAnswer(Answer(packet)))
        return;
    m_items = std::move(items);
    // Titles with the same date and time keep the order of the answer.
    std::ranges::stable_sort(m_items, std::greater(),
                             [](const InfoTitleRecord& item) { return std::pair(item.date, item.time); });
    update();
}

void CViewStockNews::paintEvent(QPaintEvent*)
{
    Canvas dc(this);
    dc.FillSolidRect(Rect::From(rect()), GetChartBackgroundColor());
    dc.FillSolidRect({0, 0, width(), 1}, SchemeColor(ColorId::FigureBorder));
    dc.SelectFont(SchemeFont(FontId::SideTable));
    const QSize dateSize = dc.GetTextExtent("00-00 00:00  ");
    Rect row{kMargin, kMargin, width() - kMargin, kMargin + RowHeight()};
    if (m_items.empty()) {
        dc.SetTextColor(SchemeColor(ColorId::FixedText));
        dc.DrawText("暂无相关资讯", row, kTextLeft);
    }
    for (const InfoTitleRecord& item : m_items) {
        if (row.bottom > height())
            break;
        dc.SetTextColor(SchemeColor(ColorId::DateTime));
        // Both numbers are packed decimal digits: 20240315 and 93005 give "03-15 09:30".
        dc.DrawText(Sprintf("%02d-%02d %02d:%02d", item.date / 100 % 100, item.date % 100, item.time / 10000,
                            item.time / 100 % 100),
                    row, kTextLeft);
        dc.SetTextColor(SchemeColor(ColorId::NameText));
        dc.DrawText(item.title, {row.left + dateSize.width(), row.top, row.right, row.bottom},
                    kTextLeft | TextFlag::EndEllipsis);
        row = {row.left, row.bottom, row.right, row.bottom + row.Height()};
    }
}

} // namespace kav
