#pragma once

#include "infoview/export.h"

#include "datastore/info/info_files.h"
#include "uikit/tabs/list_box_index.h"
#include "views/page/cut_page.h"

#include <memory>

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CInfoTextCtrl;
class CQXHtmlManView;
class CWekCoolTab;
class InfoRequester;

/// The information page (view 28491) and the browser page (28691): a stock's company information (F10), one tab for
/// each of the sections that the current provider lists under "%sF10资讯路径" of "infopath.ini" and the text of the
/// chosen one; or, in browser mode, the tabbed web browser.
class CViewInfo : public CViewCutPage, public TabListFolder {
    Q_OBJECT

public:
    enum class Mode { Text, Browser };
    /// How OpenURL treats the address.
    enum : int { kShowBrowser = 0, kNavigateNow = 1, kBrowserMode = 2 };

    explicit CViewInfo(QWidget* parent = nullptr);
    ~CViewInfo() override;

    /// Switches to browser mode and, with kNavigateNow, opens the address; false for an address that is no web
    /// address.
    bool OpenURL(const QString& address, int mode = kNavigateNow);
    /// Shows or hides the browser's address bar, and lays the view out again.
    void ShowAddressBar(bool show);
    /// With 1, a section list in list mode gives its room to the text; 0 when the view has no strip.
    int Layout(int mode) override;
    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }

    /// The company information of the stock, asked for afresh.
    bool ShowCompanyInfo(const StockRecord& stock);
    CQXHtmlManView* GetBrowser();
    CInfoTextCtrl* GetTextCtrl() const { return m_text; }
    CWekCoolTab* GetSectionStrip() const { return m_sections; }
    /// Asks for the text of the section; false out of range.
    bool SelectSection(int index);
    /// The item whose text is shown; none while it is on its way.
    const std::optional<InfoIndexRecord>& GetShownItem() const { return m_shown; }
    /// Lists the items, each with its stock and provider, and asks for the text of the one at `current`.
    void ShowInfoItems(std::vector<InfoIndexRecord> records, int current, const QString& title);
    /// Whether the page was opened for an item that the information server pushed.
    void SetShowingPushedItem(bool pushed) { m_pushedItem = pushed; }
    bool IsShowingPushedItem() const { return m_pushedItem; }

    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    bool StepStock(bool forward) override;
    void RequestData() override;
    QString GetViewTitle() const override;
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    bool ShowsInPlace(const PageParam& page) const override;
    bool IsInformationView() const override { return true; }
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Shows that the text is on its way and asks for it; says so when the provider has no path for it.
    void Ask(InfoQuery query);
    void OnInfoAnswer(const InfoQuery& asked, const InfoAnswer& answer);
    void PlaceChildren();

    Mode m_mode = Mode::Text;
    CWekCoolTab* m_sections;
    CInfoTextCtrl* m_text;
    CQXHtmlManView* m_browser = nullptr;
    std::unique_ptr<InfoRequester> m_requester;
    std::optional<StockRecord> m_stock;
    std::vector<InfoTitleRecord> m_items;
    /// The items of a list that another window handed over, in place of the sections.
    std::vector<InfoIndexRecord> m_records;
    std::optional<InfoIndexRecord> m_shown;
    QString m_listTitle;
    bool m_listCollapsed = false;
    bool m_pushedItem = false;
};

/// The special-information page (view 26040): the information page under its own class name, which page files and
/// the page template name.
class CViewSpecial : public CViewInfo {
    Q_OBJECT

public:
    using CViewInfo::CViewInfo;
};

/// The finance-analysis page (view 26025): the information page under its own class name, which page files and the
/// page template name.
class CViewFinanceAnalysis : public CViewInfo {
    Q_OBJECT

public:
    using CViewInfo::CViewInfo;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
