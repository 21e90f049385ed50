/*
 * Expands a page into the stocks it lists, finds the host that global code should talk to, and
 * carries out the commands a chart sends to its host. AppendPage does the expansion and calls
 * itself for pages that list several markets. The lookup in GetMainHost feeds both the hook for
 * the current stock and the refresh after a change of option, and it can come back empty, so its
 * users check the result. The hooks, the query and the newest host are shared by the whole
 * process.
 */
#include "drawbase/view/main_host.h"
#include "drawbase/objects/qx_base.h"
#include "drawbase/settings/public_data.h"
#include "foundation/commands/command_id.h"

#include "drawbase/view/qx_view.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/server_settings.h"
#include "platform/gui/commands.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace kav {
namespace {

using Stocks = std::vector<const StockRecord*>;

// Marks a domestic type that stands for both exchanges. AppendPage masks it off again to see which
// kind of stock is meant.
constexpr MarketType kBothExchangesBit = 0x40;
constexpr std::int32_t kRestrictedMarketQuery = 8;

// Each new host replaces the one before; GetMainHost falls back on it when no active host is
// known.
Watched<CWekMainHost> newestHost;
std::function<CWekMainHost*()> activeHostQuery;

bool IsBothExchangesType(MarketType type)
{
    return IsDomestic(type) && (type & kBothExchangesBit) != 0;
}

// A null position means that nobody asks, and -1 that the stock is still to be found, so the
// caller has to set -1 beforehand. Any other value is left alone, and -1 stays when there is no
// match.
void MarkPosition(const Stocks& stocks, std::size_t from, const StockCode& own, int* position)
{
    if (!position || *position != -1)
        return;
    const auto found = std::find_if(stocks.begin() + std::ptrdiff_t(from), stocks.end(),
                                    [&](const StockRecord* stock) { return IsSameStockCode(stock->stockCode, own); });
    // The search starts at from, but the result counts from 1 over the whole list: with from 3 and
    // a match at index 5 the position is 6.
    if (found != stocks.end())
        *position = static_cast<int>(found - stocks.begin()) + 1;
}

void AppendPage(Stocks& stocks, const PageParam& page, int* position)
{
    const MarketType type = page.stock.marketType;
    // Such a market adds no stocks now; a request is sent instead, and position stays as it was.
    if (IsMarketRestricted(type)) {
        RequestRestrictedMarket(&page.stock, kRestrictedMarketQuery);
        return;
    }
    // Marks where this page's own stocks begin, as earlier pages may already have filled the list.
    const std::size_t from = stocks.size();
    switch (page.Family()) {
    case PageFamily::Market: {
        // The listed markets, each as a page of its own; a list ends at its first empty entry.
        if (static_cast<std::int16_t>(page.marketTypes.front()) > 0) {
            for (const MarketType listed : page.marketTypes) {
                // Read as signed, so a value with the top bit set ends the list just as zero does.
                if (static_cast<std::int16_t>(listed) <= 0)
                    break;
                PageParam market;
                market.stock.marketType = listed;
                // Each listed market passes the restriction check by itself. It gets no position,
                // so a page with a list never reports one.
                AppendPage(stocks, market, nullptr);
            }
            return;
        }
        // Without a list only a type of both exchanges has stocks: those of its kind at either exchange.
        if (!IsBothExchangesType(type))
            return;
        // The subtype is joined to each exchange in turn, which gives the same kind of stock on
        // both.
        const auto kind = static_cast<MarketType>(GetMarketSubtypeIndex(type));
        std::vector<MarketType> parts{MarketType(kMarketShanghai | kind), MarketType(kMarketShenzhen | kind)};
        // Shanghai A shares with the bit for both exchanges give four lists: Shanghai, Shenzhen,
        // and then the two Shenzhen boards. Other kinds give two.
        if ((type & ~kBothExchangesBit) == (kMarketShanghai | kSubtypeAShare))
            parts.insert(parts.end(), {kMarketShenzhenSmeBoard, kMarketShenzhenGrowthBoard});
        for (const MarketType part : parts) {
            const Stocks listed = CollectSubtypeRecords(part);
            stocks.insert(stocks.end(), listed.begin(), listed.end());
        }
        break;
    }
    case PageFamily::SystemBlock:
    case PageFamily::UserBlock: {
        // The custom-stock block is the user's own copy.
        const QString& block = page.GetKeyText();
        // The name is compared without regard to case, and an empty name adds nothing. Block pages
        // return directly, so position is not set for them.
        if (block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0)
            CPublicData::ReadBlockStocks(&stocks, kSelfBlockName, GetOwnUserDir(), false, nullptr, nullptr, nullptr);
        else if (!block.isEmpty())
            CPublicData::ReadBlockStocksByName(&stocks, block, false, nullptr, nullptr, nullptr);
        return;
    }
    case PageFamily::NoList: return;
    default: {
        const Stocks listed = CollectSubtypeRecords(type);
        stocks.insert(stocks.end(), listed.begin(), listed.end());
        break;
    }
    }
    // Reached only by a type of both exchanges and by the default case.
    MarkPosition(stocks, from, page.stock, position);
}

} // namespace

// The hook is installed first and the earlier one, if there was any, is put back, so the first
// installed stays. CopyCurrentStock looks up its host at each call and is not tied to the host
// that installed it.
CWekMainHost::CWekMainHost()
{
    newestHost = Watch();
    // The first host hands out the current stock, unless something else already does.
    if (std::function<void(StockRecord&)> earlier = SetCurrentStockHook(CopyCurrentStock))
        SetCurrentStockHook(std::move(earlier));
}

CWekMainHost::~CWekMainHost() = default;

std::vector<const StockRecord*> CWekMainHost::ExpandPageToStocks(const PageParam& page, int* position)
{
    Stocks stocks;
    AppendPage(stocks, page, position);
    return stocks;
}

// AppendPage finds no stocks for a market page of a single exchange without a list. Entering the
// page's own type as the first entry lets it be expanded as a listed market; types of both
// exchanges need no entry. The caller's page is not changed.
PageParam WithOwnMarketListed(PageParam page)
{
    if (page.Family() == PageFamily::Market && page.marketTypes.front() == kAnyMarket &&
        !IsBothExchangesType(page.stock.marketType))
        page.marketTypes.front() = page.stock.marketType;
    return page;
}

const StockRecord* CWekMainHost::NextStock(const StockCode& code) const
{
    return FindNextStock(code);
}

const StockRecord* CWekMainHost::PreviousStock(const StockCode& code) const
{
    return FindPreviousStock(code);
}

void CWekMainHost::SetCurrentView(CQXView* view)
{
    m_currentView = view;
}

void CWekMainHost::RequestPageData()
{
    if (CQXView* view = GetCurrentView())
        view->RequestData();
}

// The pointer leads into the active page and is good only as long as that view lives.
const PageParam* CWekMainHost::ActivePageValue() const
{
    const CQXView* page = GetActivePage();
    return page ? &page->GetPageParam() : nullptr;
}

void CWekMainHost::SendToServer(QByteArrayView packet, SendFlags flags, ConnectionKind kind)
{
    // The namespace has to be written out: the bare name would find this method, which would then
    // call itself without end. The same goes for SendPacket.
    kav::SendToServer(packet, flags, kind);
}

bool CWekMainHost::SendPacket(QByteArrayView packet, SendFlags flags, ConnectionKind kind)
{
    return kav::SendPacket(packet, flags, kind);
}

namespace {

CWekMainHost::CostSettingsOpener& CostSettingsOpenerHook()
{
    // Created at the first call, so it can be used during static initialization in whatever order
    // that runs.
    static CWekMainHost::CostSettingsOpener opener;
    return opener;
}

} // namespace

CWekMainHost::CostSettingsOpener CWekMainHost::SetCostSettingsOpener(CostSettingsOpener opener)
{
    // Answers the earlier opener, so that a caller can put it back.
    return std::exchange(CostSettingsOpenerHook(), std::move(opener));
}

bool CWekMainHost::IsFrameRangeCommand(CommandId command)
{
    return command >= Command::FirstChildFrameCommand && command <= Command::LastChildFrameCommand;
}

bool CWekMainHost::OnHostCommand(CommandId command, const ReqParamBlock& data)
{
    if (command == Command::ValueClicked)
        return false; // taken, and nothing is done with it
    constexpr int kCostSettingsBox = 27;
    // Has to come before the general SingleDayTrend case, which would take box 27 as an unknown
    // one and merely refresh. The box counts as handled even when nothing opens.
    if (command == Command::SingleDayTrend && data.value == kCostSettingsBox) {
        // The plain distribution has nothing to set.
        if (CostSettingsOpenerHook() && !GetPublicData()->HasOption(Option::CostPlain))
            CostSettingsOpenerHook()(GetFrameWindow());
        return true;
    }
    if (command == Command::SingleDayTrend) {
        // The boxes of the title row of the cost-distribution tab: the way the cost distribution is drawn.
        static constexpr std::pair<int, Option> kModes[] = {
            {57, Option::CostPlain}, {58, Option::CostFlame}, {59, Option::CostActivity}};
        for (const auto& [code, mode] : kModes) {
            if (data.value == code) {
                // The modes exclude one another, so all are cleared before one is set: box 58
                // leaves CostFlame alone. A number outside the table changes no option, yet still
                // refreshes and counts as handled.
                GetPublicData()->ClearOption(Option::CostModes);
                GetPublicData()->SetOption(mode);
            }
        }
        RefreshActiveTechAnalysis();
        return true;
    }
    // Anything else is for the frame's handler of its range 29794-30294, which has nothing for another number; the
    // chart that asked is told nothing was done for it.
    if (IsFrameRangeCommand(command) && GetFrameWindow())
        SendCommand(GetFrameWindow(), command);
    return false;
}

CQXBase* CWekMainHost::GetCostFigure() const
{
    return m_costFigure;
}

void CWekMainHost::SetCostFigure(CQXBase* figure)
{
    m_costFigure = figure;
}

// A given view decides by itself, even if it has no host. Without a view the active host comes
// first, then the newest, and the result may be null.
CWekMainHost* GetMainHost(const CQXView* view)
{
    if (view)
        return view->GetMainHost();
    CWekMainHost* active = activeHostQuery ? activeHostQuery() : nullptr;
    return active ? active : newestHost.Get();
}

std::function<CWekMainHost*()> SetActiveHostQuery(std::function<CWekMainHost*()> query)
{
    return std::exchange(activeHostQuery, std::move(query));
}

void RefreshActiveTechAnalysis()
{
    // Host, figure and view may each be absent, and then that step is skipped.
    CWekMainHost* host = GetMainHost();
    if (!host)
        return;
    if (CQXBase* cost = host->GetCostFigure())
        cost->Invalidate();
    if (CQXView* view = host->GetCurrentView())
        view->InvalidateArea();
}

void CopyCurrentStock(StockRecord& record)
{
    // A view without a panel falls back to the default stock, which comes here again.
    static bool asking = false;
    const CWekMainHost* host = GetMainHost();
    // A nested call returns here with the record untouched, which ends the recursion after one
    // round. The same happens without a host or a current view.
    if (asking || !host || !host->GetCurrentView())
        return;
    // Resets the flag on every way out, an exception included; left set, it would turn all later
    // calls away.
    const QScopedValueRollback guard(asking, true);
    if (const StockRecord* stock = host->GetCurrentView()->GetCurrentStockRecord())
        record = *stock;
}

} // namespace kav
