#pragma once

#include "infoservice/export.h"

#include "comm/answer.h"
#include "infoservice/theme/pyr_records.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"
#include "views/pages/block_pages.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QStackedWidget;
class QTabBar;
class QTreeWidget;

// The theme and viewpoint page (view id 42557): "今日题材", the themes of the day with the tracking news, background
// and affected stocks of the chosen one; "明星观点", viewpoints on stocks with the intraday and K-line charts of the
// chosen one.
namespace kav {

class CQXDataTip;
class IndicatorPanel;
struct RequestCycle;

/// The two tabs, by their commands.
enum PyrTab : int { kThemeTab = 42558, kViewpointTab = 42559 };

/// The read-only texts of the page: the theme's background and an article, in the page's colours and the reading
/// font, with the terminal's scroll bars; the pointer stays an arrow over them.
class CPyrEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CPyrEdit(QWidget* parent);
};

/// The article of a tracking item.
class CDlgPyrArticle final : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgPyrArticle(QWidget* parent);
    void SetArticle(const QString& title, const QString& text);
    QPlainTextEdit* Text() const { return m_text; }

private:
    QPlainTextEdit* m_text;
};

class CViewPyrNews final : public CViewPanedPage, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CViewPyrNews(QWidget* parent = nullptr);
    ~CViewPyrNews() override;

    void OpenDefaultPage() override;
    void RequestData() override;
    QString GetViewTitle() const override;
    void RelayoutAll() override;
    void OnAnswer(const Answer& answer) override;

    /// 42560, 42561: the tab of the command.
    void SelectTab(int command);
    int CurrentTab() const;
    /// The dependent panes' requests for the focused row, 80 ms after the last move of the focus.
    void ScheduleFocusChange(bool withQuotes);
    /// The focus change itself: the requests about the focused theme, or the charts on the focused viewpoint.
    void OnFocusChanged();
    /// The tracking item's article.
    void OnTrackingDblClk(int row);

    QTreeWidget* Themes() const { return m_themes; }
    QTreeWidget* Tracking() const { return m_tracking; }
    QPlainTextEdit* Background() const { return m_background; }
    QTreeWidget* Affected() const { return m_affected; }
    QTreeWidget* Viewpoints() const { return m_viewpoints; }
    CQXDataTip* ViewpointTip() const { return m_viewpointTip; }
    CDlgPyrArticle* Article() const { return m_article; }
    /// Who each request is sent for, and whose answers come back to it: the theme list, the viewpoint list, the
    /// tracking pane (its list, background and articles) and the affected stocks.
    std::uint32_t Owner() const { return m_owner.Value(); }
    std::uint32_t ViewpointOwner() const { return m_viewpointOwner.Value(); }
    std::uint32_t TrackingOwner() const { return m_trackingOwner.Value(); }
    std::uint32_t AffectedOwner() const { return m_affectedOwner.Value(); }
    CViewCutPage* TrendChart() const;
    CViewCutPage* KLineChart() const;

protected:
    void BuildPanes() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SendRequests(std::vector<QByteArray> packets);
    void FillThemes(const std::vector<ThemeRecord>& records);
    void FillTrackingList(const std::vector<TrackingRecord>& records);
    void FillAffected(const std::vector<StockCode>& stocks);
    void FillViewpoints(const std::vector<ViewpointRecord>& records);
    void UpdateQuotes(const Answer& answer);
    void RequestQuotes(QTreeWidget* list, std::vector<QByteArray>& packets, std::uint8_t id) const;
    void OnServiceAnswer(std::uint32_t owner, const PyrAnswer& answer);
    void OnThemeAnswer(const PyrAnswer& answer);
    void AddAffectedRow(const StockRecord& stock);
    void RequestAffectedQuotes();
    void SortAffected();
    bool IsFrontPage() const;
    void AddVisibleStocks(const QTreeWidget* list, RequestCycle& cycle) const;
    void ShowViewpointTip(QPoint point);
    void OpenRowStock(QTreeWidget* list, int row);

    OwnerToken m_owner;
    OwnerToken m_viewpointOwner;
    OwnerToken m_trackingOwner;
    OwnerToken m_affectedOwner;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_top = nullptr;
    QStackedWidget* m_bottom = nullptr;
    QTreeWidget* m_themes = nullptr;
    QTreeWidget* m_tracking = nullptr;
    QPlainTextEdit* m_background = nullptr;
    QTreeWidget* m_affected = nullptr;
    QTreeWidget* m_viewpoints = nullptr;
    CDlgPyrArticle* m_article = nullptr;
    CQXDataTip* m_viewpointTip = nullptr;
    QString m_articleTitle;
    std::vector<ThemeRecord> m_themeRecords;
    std::vector<ViewpointRecord> m_viewpointRecords;
    QTimer m_focusTimer;
    QTimer m_themeRefresh;
    QTimer m_viewpointRefresh;
    QTimer m_codeTableRetry; ///< a request that waits for the code tables
    bool m_focusWithQuotes = false;
    std::uint8_t m_requestId = 0;
    const IndicatorPanel* m_indicatorPanel = nullptr; ///< the K-line chart that has the viewpoint indicator
};

/// Registers the page's view for its view id.
void RegisterThemeViews();
/// Whether the code tables of Shanghai and Shenzhen are complete; the lists that name stocks by code wait while they
/// are being renewed. Without a query they are taken as complete.
std::function<bool()> SetCodeTableQuery(std::function<bool()> ready);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
