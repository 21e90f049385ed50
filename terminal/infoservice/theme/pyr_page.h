#pragma once

#include "infoservice/export.h"

#include "comm/answer.h"
#include "infoservice/theme/pyr_grids.h"
#include "infoservice/theme/pyr_records.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"
#include "views/page/cut_page.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <functional>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QTreeWidget;

// The theme and viewpoint page (view id 42557): "今日题材", the themes of the day with the tracking news, background
// and affected stocks of the chosen one; "明星观点", viewpoints on stocks with the intraday and K-line charts of the
// chosen one. Its frame holds a tab bar and two splitters; each pane is a page view of its own.
namespace kav {

class CChildFramePyr;
class CMultiSplitterWnd;
class CQXDataTip;
class CTabBar;
class CTintListCtrl;
class IndicatorPanel;
struct RequestCycle;

/// The two tabs, by their commands.
enum PyrTab : int { kThemeTab = 42558, kViewpointTab = 42559 };
/// The frame's tab bar.
inline constexpr int kPyrTabBarId = 0xE805;

/// The read-only texts of the page: the theme's background and an article, in the page's colours and the reading
/// font, with the terminal's scroll bars; the pointer stays an arrow over them.
class CPyrEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CPyrEdit(QWidget* parent);
};

/// The article of a tracking item: half the work area wide, three quarters of it high, centred.
class CDlgPyrArticle final : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgPyrArticle(QWidget* parent);
    void SetArticle(const QString& title, const QString& text);
    QPlainTextEdit* Text() const { return m_text; }

private:
    QPlainTextEdit* m_text;
};

/// What a pane of the page gives the page's lists when their focus row changes.
class CPyrPagePart {
public:
    virtual ~CPyrPagePart() = default;
    /// Its requests about the focused theme, into the batch.
    virtual void AddThemeRequests(std::int32_t /*theme*/, std::uint8_t /*requestId*/,
                                  std::vector<QByteArray>& /*batch*/)
    {}
    /// Shows the focused viewpoint's stock and puts its data requests into the cycle.
    virtual void FollowStock(const StockRecord& /*stock*/, RequestCycle& /*cycle*/) {}
};

/// A pane of the page: it finds its frame and registers in the frame's page-view list.
class CViewPyrPane : public CViewCutPage, public CPyrPagePart {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;

    void OnInitialUpdate(PageFrame& frame) override;
    /// The page's frame around the pane; null outside one.
    CChildFramePyr* GetPyrFrame() const;
    /// The page is the one in front: only then do its lists ask for more than their lists.
    bool IsFrontPage() const;
    /// A list's stock opens where the program's frames open it: the pane switches no charts of its own.
    bool OpenStockPage(const GridStockPageOpening&, QWidget*&) override { return false; }
    /// "分时走势" (30013) from a list opens the intraday page of the list's stock, where the program's frames open it.
    void RunHostCommand(int command) override;
};

/// The base of the two lists that fill the page's upper row: a table window (id 101, no tab strip) with the grid of
/// the view's page kind, refreshed on the view's timer.
class CViewPyrBase : public CViewPyrPane, public AnswerReceiver {
    Q_OBJECT

public:
    CViewPyrBase(PageKind kind, std::chrono::milliseconds refresh, QWidget* parent);
    ~CViewPyrBase() override;

    /// The list is the frame's upper pane, which its page-view list does not hold.
    void OnInitialUpdate(PageFrame& frame) override;
    void OpenDefaultPage() override;
    void RequestData() override;
    void RelayoutAll() override;
    void OnAnswer(const Answer& answer) override;
    /// -2 while the view has no table window; else the table window takes the answer.
    int OnPyrAnswer(const Answer& answer);

    CPyrTableWnd* Table() const { return m_table; }
    CGridTablePyrBase* Grid() const;
    /// The stock of the list's focus row, which Enter and a double click open.
    const StockRecord* GetHostStock() const override { return m_table ? m_table->GetCurrentStock() : nullptr; }
    PageKind Kind() const { return m_kind; }

protected:
    /// A right click on the rows; no menu here.
    virtual void OnListMenu(QPoint /*globalPosition*/) {}

    PageKind m_kind;
    CPyrTableWnd* m_table = nullptr;
    QTimer m_refresh; ///< the list again, every 30 or 60 seconds
};

/// "今日题材": the themes of the day.
class CViewPyrNews final : public CViewPyrBase {
    Q_OBJECT

public:
    explicit CViewPyrNews(QWidget* parent = nullptr);

    QString GetViewTitle() const override { return "今日题材"; }
    CGridTablePyrNews* NewsGrid() const;

protected:
    /// "自动调整列宽" (30073).
    void OnListMenu(QPoint globalPosition) override;
};

/// "明星观点": the viewpoints on stocks, with their quotes.
class CViewPyrViewPoint final : public CViewPyrBase {
    Q_OBJECT

public:
    explicit CViewPyrViewPoint(QWidget* parent = nullptr);

    QString GetViewTitle() const override { return "明星观点"; }
    CGridTablePyrViewPoint* ViewPointGrid() const;
};

/// "影响个股": the stocks that the focused theme affects, with their quotes, in a table window (id 102).
class CViewPyrAffectedStock final : public CViewPyrPane, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CViewPyrAffectedStock(QWidget* parent = nullptr);
    ~CViewPyrAffectedStock() override;

    void OnInitialUpdate(PageFrame& frame) override;
    void RelayoutAll() override;
    void RequestData() override;
    void OnAnswer(const Answer& answer) override;
    void AddThemeRequests(std::int32_t theme, std::uint8_t requestId, std::vector<QByteArray>& batch) override;
    QString GetViewTitle() const override { return "影响个股"; }

    CPyrTableWnd* Table() const { return m_table; }
    CGridTableAffectedStock* Grid() const;
    /// The stock of the list's focus row, which Enter and a double click open.
    const StockRecord* GetHostStock() const override { return m_table ? m_table->GetCurrentStock() : nullptr; }

private:
    CPyrTableWnd* m_table;
};

/// The tracking news of the focused theme in the upper half, its background below, and the article of a tracking
/// item in a dialog of its own.
class CLeftBottomView final : public CViewPyrPane, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CLeftBottomView(QWidget* parent = nullptr);
    ~CLeftBottomView() override;

    void RelayoutAll() override;
    void OnAnswer(const Answer& answer) override;
    /// The background (771) and the tracking news (772) of the theme, in that order.
    void AddThemeRequests(std::int32_t theme, std::uint8_t requestId, std::vector<QByteArray>& batch) override;
    /// Asks the article of the tracking item, titled by what follows the item's last blank.
    void OnTrackingDblClk(int row);
    void OnThemeAnswer(const PyrAnswer& answer);
    void FillTrackingList(const std::vector<TrackingRecord>& records);

    CTintListCtrl* Tracking() const { return m_tracking; }
    QPlainTextEdit* Background() const { return m_background; }
    CDlgPyrArticle* Article() const { return m_article; }
    std::uint32_t Owner() const { return m_owner.Value(); }

private:
    CTintListCtrl* m_tracking;
    CPyrEdit* m_background;
    CDlgPyrArticle* m_article = nullptr;
    QString m_articleTitle;
    OwnerToken m_owner;
};

/// A chart pane of the viewpoints: it follows the list only, and takes Esc and the arrows alone.
class CViewPyrChart : public CViewPyrPane {
    Q_OBJECT

public:
    explicit CViewPyrChart(bool kLine, QWidget* parent = nullptr);

    void FollowStock(const StockRecord& stock, RequestCycle& cycle) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_kLine;
    const IndicatorPanel* m_indicatorPanel = nullptr; ///< the chart that has the viewpoint indicator
};

/// The intraday chart of the focused viewpoint: Esc, Left and Right.
class CViewPyrTrend final : public CViewPyrChart {
    Q_OBJECT

public:
    explicit CViewPyrTrend(QWidget* parent = nullptr) : CViewPyrChart(false, parent) {}
};

/// The K-line chart of the focused viewpoint with the indicator "VIEWPOINT_TECH" of the formula group "PYRA_OEM";
/// without it, no chart.
class CViewPyrTech final : public CViewPyrChart {
    Q_OBJECT

public:
    explicit CViewPyrTech(QWidget* parent = nullptr) : CViewPyrChart(true, parent) {}
};

/// The frame of the page: the tab bar at the bottom, the list of the tab in the upper row, its two panes side by
/// side in the lower one, which stays 250 pixels high.
class CChildFramePyr final : public CViewCutPage {
    Q_OBJECT

public:
    explicit CChildFramePyr(QWidget* parent = nullptr);
    ~CChildFramePyr() override;

    void OnInitialUpdate(PageFrame& frame) override;
    void OpenDefaultPage() override;
    void RequestData() override;
    void OnCommData(const CommEvent& event) override;
    void RelayoutAll() override;
    QString GetViewTitle() const override;
    const StockRecord* GetCurrentStock() const override;

    /// The tab bar with the two tabs, in the page's background colour.
    void OnCreate();
    /// The splitters' panes of the tab whose list the first view is; another view leaves them as they are.
    void OnCreateClient(const QString& firstViewClass);
    /// The upper row takes all but 250 pixels (at least 50), the lower panes halve the width.
    void OnSize();
    /// 42558 or 42559: the tab's three panes in place of the others, at the sizes of those.
    void OnTabCommand(int command);
    /// 42560 or 42561: the tab of the command, unless it is current.
    void SelectTab(int command);
    int CurrentTab() const;

    /// The lower panes register here as they start; the list goes with each change of tab.
    void AddPageView(CViewPyrPane* view);
    std::vector<CViewPyrPane*> PageViews() const;

    CTabBar* TabBar() const { return m_tabs; }
    CMultiSplitterWnd* OuterSplitter() const { return m_outer; }
    CMultiSplitterWnd* InnerSplitter() const { return m_inner; }
    /// The panes of the tab shown; null for those of the other.
    CViewPyrNews* News() const;
    CViewPyrViewPoint* ViewPoint() const;
    CLeftBottomView* LeftBottom() const;
    CViewPyrAffectedStock* Affected() const;
    CViewPyrTrend* Trend() const;
    CViewPyrTech* Tech() const;

protected:
    bool ShowsInPlace(const PageParam& /*page*/) const override { return false; }
    void resizeEvent(QResizeEvent* event) override;

private:
    CViewPyrPane* PaneAt(int row, int column) const;
    void StartPane(CViewPyrPane* pane);

    CTabBar* m_tabs;
    CMultiSplitterWnd* m_outer;
    CMultiSplitterWnd* m_inner;
    std::vector<QPointer<CViewPyrPane>> m_pageViews;
    PageFrame* m_frame = nullptr;
};

/// Registers the page's views, the frame for its view id.
void RegisterThemeViews();
/// Whether the code tables of Shanghai and Shenzhen are complete; the lists that name stocks by code wait while they
/// are being renewed. Without a query they are taken as complete.
std::function<bool()> SetCodeTableQuery(std::function<bool()> ready);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
