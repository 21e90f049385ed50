#include "views/pages/report_views.h"

#include "foundation/codes/code_table.h"
#include "reports/table_window.h"
#include "uikit/dialogs/caption_strip.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/view_id.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kav {

void CViewReport::OpenDefaultPage()
{
    ShowPage(MakeMarketPage(kMarketShanghai | kSubtypeAShare));
}

bool CViewReport::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::Report && ReportHosts::CanShow(page);
}

bool CViewReportAnalysis::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::ReportAnalysis && ReportHosts::CanShow(page);
}

bool CViewReport::SetPageStock(const StockRecord& stock)
{
    return HasReportHost() && FocusReportStock(*GetTableBaseWnd(), stock.stockCode);
}

CViewDetail::CViewDetail(QWidget* parent) : CViewCutPage(parent), m_caption(new CSuperTitle(this))
{
    // What is typed over the strip belongs to the tables.
    connect(m_caption, &CSuperTitle::KeyForPage, this, [this](QKeyEvent* event) {
        QWidget* target = HasReportHost() ? static_cast<QWidget*>(GetTableBaseWnd()->GetActiveGrid()) : this;
        target->setFocus();
        QCoreApplication::sendEvent(target, event);
    });
}

Rect CViewDetail::GetPageRect() const
{
    Rect page = CViewCutPage::GetPageRect();
    if (m_caption->isHidden())
        return page;
    if (TestViewStyle(ViewStyle::TitleOnTop))
        page.top = std::min(page.bottom, page.top + m_caption->StripHeight());
    else
        page.bottom = std::max(page.top, page.bottom - m_caption->StripHeight());
    return page;
}

void CViewDetail::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    const Rect page = CViewCutPage::GetPageRect();
    const int height = m_caption->StripHeight();
    m_caption->setGeometry(0, TestViewStyle(ViewStyle::TitleOnTop) ? page.top : page.bottom - height, width(), height);
    UpdateCaption();
}

void CViewDetail::UpdateFrameTitle()
{
    CViewCutPage::UpdateFrameTitle();
    UpdateCaption();
}

void CViewDetail::UpdateCaption()
{
    const StockRecord* stock = GetCurrentStock();
    QString subject = HasReportHost() ? GetTableBaseWnd()->GetTitle() : QString();
    // The strip puts the name before the code itself.
    if (stock && subject.startsWith(stock->GetName()))
        subject = subject.mid(stock->GetName().size()).trimmed();
    m_caption->SetTitle(subject, stock ? &stock->stockCode : nullptr);
}

void CViewDetail::OpenDefaultPage()
{
    if (const std::optional<PageParam> page = Switcher().GetDetailPage(Qt::Key_F1))
        ShowPage(*page);
    UpdateCaption();
}

bool CViewDetail::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::Detail && ReportHosts::CanShow(page);
}

const StockRecord* CViewDetail::GetCurrentStock() const
{
    return GetStockRecord(GetPageParam().stock, Fallback::DefaultStock);
}

bool CViewDetail::SetPageStock(const StockRecord& stock)
{
    const std::optional<PageParam> page = Switcher().GetDetailPage(Qt::Key_unknown, &stock);
    const bool shown = page && ShowPage(*page);
    UpdateCaption();
    return shown;
}

bool CViewDetail::StepStock(bool forward)
{
    const StockRecord* next = NextPageStock(GetCurrentStock(), forward);
    return next && SetPageStock(*next);
}

} // namespace kav
