#pragma once

#include "drawbase/export.h"

#include "comm/sender.h"
#include "drawbase/objects/object_types.h"
#include "drawbase/objects/watched.h"
#include "foundation/pages/page_param.h"
#include "platform/gui/menu_model.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
class QWidget;

namespace kav {

class CQXView;
struct CommEvent;
struct RequestCycle;

/// What drawing objects and views need of the frame that holds their page; the frame derives from it.
class CWekMainHost {
public:
    /// Becomes the host that GetMainHost falls back to.
    CWekMainHost();
    virtual ~CWekMainHost();
    Watched<CWekMainHost> Watch() const { return m_watch.Watch(); }

    /// The stocks of a market, a list of markets or a block. If `position` points to -1 it gets the
    /// place of the page's own stock, counted from 1. A restricted market has no stocks; the server is
    /// asked about it instead.
    virtual std::vector<const StockRecord*> ExpandPageToStocks(const PageParam& page, int* position = nullptr);
    /// The stocks of the category that a page names.
    std::vector<const StockRecord*> GetCategoryStocks(const PageParam& page) { return ExpandPageToStocks(page); }
    virtual const StockRecord* NextStock(const StockCode& code) const;
    virtual const StockRecord* PreviousStock(const StockCode& code) const;

    /// This host while it lives; the watch of it goes null when it is destroyed.
    CWekMainHost* GetSelf() { return this; }
    /// The page object in front; none here.
    virtual CQXView* GetActivePage() const { return nullptr; }

    CQXView* GetCurrentView() const { return m_currentView.Get(); }
    void SetCurrentView(CQXView* view);
    PageParam& GetPageParam() { return m_page; }
    /// The page parameters of the active page; null without one.
    const PageParam* ActivePageValue() const;

    /// Sends a finished packet over the connection of its kind, or has the local store answer it.
    virtual void SendToServer(QByteArrayView packet, SendFlags flags, ConnectionKind kind);
    /// The same with the kind taken from the packet unless one is given; false when it was not passed on.
    virtual bool SendPacket(QByteArrayView packet, SendFlags flags, ConnectionKind kind = ConnectionKind::NotSet);

    virtual QWidget* GetFrameWindow() { return nullptr; }
    virtual QString GetHostText() const { return {}; }
    /// A view has opened another stock.
    virtual void RefreshHost() {}
    /// Whether an answer came from the local files; without an answer, whether the quotes are read from them now.
    virtual bool IsLocalData(const CommEvent* /*event*/ = nullptr) const { return false; }
    /// Sends a finished request packet over the information web server instead of a connection.
    virtual void RequestInfoByWeb(QByteArrayView /*packet*/) {}
    /// A command of a drawing object. Other commands than those of the cost distribution go on to the frame window
    /// when they are of its range 29794-30294, and are dropped otherwise; the answer is then false: the host did
    /// nothing for the chart.
    virtual bool OnHostCommand(CommandId command, const ReqParamBlock& data = {});
    static bool IsFrameRangeCommand(CommandId command);
    /// Opens the settings of the cost distribution (its box 27); set where the program joins its folders.
    using CostSettingsOpener = std::function<void(QWidget* owner)>;
    static CostSettingsOpener SetCostSettingsOpener(CostSettingsOpener opener);

    /// Adds the stocks whose quotes the frame shows, and its own requests, to a request cycle.
    virtual void AddHostRequests(RequestCycle&) {}
    /// The stocks that the frame's page shows, as its last request cycle named them.
    virtual std::vector<StockCode> CollectPageStocks() const { return {}; }
    /// The push registrations of the frame's page under the cycle's request id, and the short-term monitor's while it
    /// is shown, added to the cycle.
    virtual void CollectPushRegistrations(RequestCycle&) const {}
    /// Has the data of the page in front asked for again: its current view's requests go out anew.
    virtual void RequestPageData();
    /// A trend panel has received its day.
    virtual void OnQuoteAnswer(const CommEvent&) {}

    /// While set, panels load a stock anew even when it is the one they show.
    bool IsReloading() const { return m_reloading; }
    /// The cost distribution of the side column, which the K-line chart feeds.
    CQXBase* GetCostFigure() const;
    void SetCostFigure(CQXBase* figure);

private:
    WatchSource<CWekMainHost> m_watch{this};
    Watched<CQXView> m_currentView;
    PageParam m_page;
    bool m_reloading = false;
    QPointer<CQXBase> m_costFigure;
};

/// The host of the view, which may be null. Without a view: that of the active page, else the newest.
CWekMainHost* GetMainHost(const CQXView* view = nullptr);
/// A market page without a list of markets, as one that lists its own market: the form in which a caller
/// asks the host for one market's stocks. A type of both exchanges stays unlisted, as the host splits it.
PageParam WithOwnMarketListed(PageParam page);
/// The main window says through this which host is that of the active page: its answer to "WEK_GET_WEKMAIN".
std::function<CWekMainHost*()> SetActiveHostQuery(std::function<CWekMainHost*()> query);

/// The chart of the page in front draws again, with its cost distribution: after the way that is drawn changed.
void RefreshActiveTechAnalysis();

/// Overwrites the record with the stock of the active chart, if there is one.
void CopyCurrentStock(StockRecord& record);

/// Asks the server about a market that it hides from this user.
void RequestRestrictedMarket(const StockCode* code, std::int32_t value);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
