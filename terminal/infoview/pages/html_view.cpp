/*
 * Fills a page with one web view and opens there the main-menu address from the settings or,
 * without one, a menu built here. Links that carry a page command come back through the runner set
 * in the constructor and go to RunPageCommand with this page. Print commands are handled apart
 * from the rest, according to the view's id.
 */
#include "infoview/pages/html_view.h"

#include "foundation/commands/command_id.h"
#include "infoview/html/html_views.h"
#include "infoview/html/page_command.h"
#include "infoview/web/web_settings.h"
#include "views/view_id.h"

namespace kav {
namespace {

// Relies on the ids from PrintSetup to PrintPreview being consecutive; an id placed between them
// counts as printing too.
bool IsPrintCommand(CommandId id)
{
    return id >= Command::PrintSetup && id <= Command::PrintPreview;
}

} // namespace

QString BuildMainMenuHtml()
{
    // Each link is a page command: the kind of page and its stock or report.
    constexpr std::pair<const char*, const char*> kEntries[] = {
        {"上证指数分时走势", "16;000001"},    {"上证指数技术分析", "36;000001"},
        {"深证成指分时走势", "16;399001"},    {"沪深A股报价", "130;"},
        {"浦发银行分时走势", "96;600000"},    {"浦发银行技术分析", "105;600000"},
        {"浦发银行个股资料", "80;600000;96"},
    };
    QString items;
    for (const auto& [title, command] : kEntries)
        items +=
            QString("<li><a href=\"http://menu.local/menu.htm?%1\">%2</a></li>").arg(command, QString::fromUtf8(title));
    return "<html><head><meta charset=\"utf-8\"><title>主菜单</title><style>"
           "body{background:#000;color:#ddd;font-size:16px}a{color:#ff0;text-decoration:none}li{margin:8px}"
           "</style></head><body><h3>主菜单</h3><ul>" +
           items + "</ul></body></html>";
}

CQXHtmlView::CQXHtmlView(QWidget* parent) : CViewCutPage(parent), m_web(new CQXIEView(this))
{
    m_web->SetPageCommandRunner([this](const QString& command) { return PageCommand(command); });
}

void CQXHtmlView::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    const QUrl home = ToWebAddress(GetWebAddress(WebAddress::MainMenu));
    if (!home.isEmpty())
        m_web->Navigate(home);
    else
        m_web->SetHtml(BuildMainMenuHtml());
}

bool CQXHtmlView::PageCommand(const QString& text)
{
    return RunPageCommand(*this, text);
}

QString CQXHtmlView::GetShownWebAddress() const
{
    return m_web->GetCurrentURL().toString();
}

QString CQXHtmlView::GetViewTitle() const
{
    return m_web->GetTitle().isEmpty() ? QString("主菜单") : m_web->GetTitle();
}

bool CQXHtmlView::ExecuteCommand(CommandId id)
{
    // On the main menu a print command counts as done without doing anything, so it does not reach
    // the base class.
    return (IsPrintCommand(id) && GetViewId() == ViewId::MainMenu) || CViewCutPage::ExecuteCommand(id);
}

bool CQXHtmlView::UpdateCommand(CommandState& state)
{
    if (!IsPrintCommand(state.id) || GetViewId() != ViewId::MainMenu)
        return CViewCutPage::UpdateCommand(state);
    // Returning true settles the state here, and the base class is not asked.
    state.enabled = false;
    return true;
}

void CQXHtmlView::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    // No layout manages the web view, so it has to follow the page's size by hand.
    m_web->setGeometry(rect());
}

} // namespace kav
