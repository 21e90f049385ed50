#pragma once

#include "infoview/export.h"

#include "views/page/cut_page.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CQXIEView;

/// A page that is one web page: the main-menu page (30121), and the search pages. Its links of the program's own
/// ("?36;600000") open chart, report and multi-chart pages.
class CQXHtmlView : public CViewCutPage {
    Q_OBJECT

public:
    explicit CQXHtmlView(QWidget* parent = nullptr);

    void OnInitialUpdate(PageFrame& frame) override;
    /// Runs a page command ("36;600000"); false when the text is none.
    bool PageCommand(const QString& text);
    QString GetViewTitle() const override;
    QString GetShownWebAddress() const override;
    /// The main-menu page is not printed.
    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CQXIEView* m_web;
};

/// The program's own main-menu page, for when the settings name no address.
QString BuildMainMenuHtml();

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
