/*
 * Shows one web page or a notice in its place. Changing the stock or the site page only records
 * the choice; Load picks the address, and runs at once if the widget is visible or else at the
 * next show event.
 */
#include "infoview/pages/side_web.h"

#include "infoview/html/html_views.h"
#include "infoview/web/web_settings.h"

#include <QLabel>

namespace kav {

CSideWebView::CSideWebView(QWidget* parent) : QWidget(parent), m_web(new CQXIEView(this)), m_notice(new QLabel(this))
{
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setText("没有设置互动页面的地址。");
    m_web->hide();
}

QString CSideWebView::BuildAddress(const StockCode& stock)
{
    return FillAddressTemplate(GetWebAddress(WebAddress::SidePage), stock.GetTrimmedCode());
}

QString CSideWebView::BuildSiteAddress(int page)
{
    QString site = GetWebAddress(WebAddress::SideSite);
    if (site.isEmpty() || page < 0 || page > 1)
        return {};
    // Trailing slashes go first, so that the part added below brings the only one, however many
    // the setting ends with.
    while (site.endsWith('/'))
        site.chop(1);
    return site + (page == 0 ? "/?page=home" : "/?page=ranking");
}

void CSideWebView::ShowSitePage(int page)
{
    if (page < 0 || page > 1)
        return;
    m_sitePage = page;
    if (isVisible())
        Load();
}

void CSideWebView::ChangeStock(const StockRecord& stock)
{
    m_stock = stock.stockCode;
    if (isVisible())
        Load();
}

void CSideWebView::Load()
{
    // Without the service, the stock's page stands in for its pages.
    const QString site = BuildSiteAddress(m_sitePage);
    const QString address = site.isEmpty() ? BuildAddress(m_stock) : site;
    // A site page needs no stock; the stock's page needs both an address and a stock.
    const bool shown = !address.isEmpty() && (!site.isEmpty() || !m_stock.IsEmpty());
    m_notice->setVisible(!shown);
    m_web->setVisible(shown);
    // The same address is not loaded twice in a row, so hiding and showing the tab does not start
    // the page afresh.
    if (shown && address != m_loaded) {
        m_loaded = address;
        m_web->Navigate(QUrl(address));
    }
}

void CSideWebView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Load();
}

void CSideWebView::resizeEvent(QResizeEvent*)
{
    m_web->setGeometry(rect());
    m_notice->setGeometry(rect());
}

} // namespace kav
