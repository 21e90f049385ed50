/*
 * Gives the quote report, A/H, analysis and trade detail pages their default page, their test for
 * what they can show in place, and their reaction to typed digits or a chosen stock. A page
 * reaches its report through its table window and that window's active grid, and function keys are
 * sent straight to the grid as made-up key events. The analysis and detail pages also carry a
 * caption strip, which UpdateCaption refills after the base class has laid out the page or set the
 * frame title.
 */
#include "views/pages/report_views.h"

#include "foundation/codes/code_table.h"
#include "foundation/pages/drag_data.h"
#include "reports/analysis/analysis_grid.h"
#include "reports/table_window.h"
#include "uikit/dialogs/caption_strip.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/page_frame.h"
#include "views/view_id.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kav {
namespace {

/// What is typed over a caption strip belongs to the page's grid.
void SendKeyToGrid(CViewCutPage& page, QKeyEvent* event)
{
    // Focus moves before the key is delivered, so that later keys reach the same widget without
    // passing the strip. A page without a report host takes the key itself.
    QWidget* target = page.HasReportHost() ? static_cast<QWidget*>(page.GetTableBaseWnd()->GetActiveGrid()) : &page;
    target->setFocus();
    QCoreApplication::sendEvent(target, event);
}

/// A number of two characters that the keyboard wizard hands over, such as "05"; 0 for any other text.
int SpiritNumber(DragKind kind, const DragDataInfo& data)
{
    constexpr int kDigits = 2;
    // Text that arrives together with a stock code is a choice of stock, so it gives 0 even when
    // it has two digits.
    if ((kind != DragKind::Stock && kind != DragKind::StockOnFittingPage) || !data.stock.IsEmpty() ||
        data.text.size() != kDigits)
        return 0;
    bool isNumber = false;
    // toInt accepts a sign as well: "-5" has two characters and gives -5, which the lower bounds
    // of the callers, 1 and 3, turn away.
    const int number = data.text.toInt(&isNumber);
    return isNumber ? number : 0;
}

/// The function key of that number, pressed on the page's report grid; false without a grid.
bool PressGridFunctionKey(CViewCutPage& page, int number)
{
    if (!page.HasReportHost() || !page.GetTableBaseWnd()->GetActiveGrid())
        return false;
    // Qt numbers the function keys in sequence, so number 5 gives Key_F1 + 4, which is F5. The
    // event can live on the stack because sendEvent returns only after it has been handled.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F1 + number - 1, Qt::NoModifier);
    QCoreApplication::sendEvent(page.GetTableBaseWnd()->GetActiveGrid(), &key);
    return true;
}

} // namespace

int CViewReport::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // "01" to "06" are F1 to F6 on the report; "07" and "08" are taken, answered 6 and 7, and do nothing.
    constexpr int kLastGridKey = 6;
    constexpr int kLastNumber = 8;
    // "03" presses F3 and answers 1. Without a grid the same text falls through to the base class,
    // as does any text for which SpiritNumber gives 0.
    if (const int number = SpiritNumber(kind, data); number >= 1 && number <= kLastNumber) {
        if (number > kLastGridKey)
            return number - 1;
        if (PressGridFunctionKey(*this, number))
            return 1;
    }
    return CViewCutPage::OnCompileDragData(kind, data);
}

void CViewReport::OpenDefaultPage()
{
    ShowPage(MakeMarketPage(kMarketShanghai | kSubtypeAShare));
}

bool CViewReport::ShowsInPlace(const PageParam& page) const
{
    // Both tests must hold: the page has to belong to this view, and a report host has to be able
    // to show it.
    return GetViewIdOfPage(page) == ViewId::Report && ReportHosts::CanShow(page);
}

void CViewReportAH::OpenDefaultPage()
{
    ShowPage({PageKind::AHReport, page_flags::kMarketReport, {kMarketShanghai | kSubtypeAShare, "600000"}});
    // The table window is looked up after ShowPage, so that one which the page brings up is found.
    if (CTableBaseWnd* table = GetTableBaseWnd())
        table->ShowTabBar(true);
}

bool CViewReportAH::ShowsInPlace(const PageParam& page) const
{
    // Goes by the page kind and not by the view id, so the other quote reports that the base class
    // accepts are refused here.
    return page.kind == PageKind::AHReport && ReportHosts::CanShow(page);
}

bool CViewReportAnalysis::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::ReportAnalysis && ReportHosts::CanShow(page);
}

CViewReportAnalysis::CViewReportAnalysis(QWidget* parent) : CViewCutPage(parent), m_caption(new CSuperTitle(this))
{
    // Field widths as the strip's template has them, in quarters of an average character.
    const int charWidth = std::max(1, fontMetrics().averageCharWidth());
    // With characters 7 pixels wide, RangeField gets 81 * 7 / 4 = 141 pixels. Multiplying before
    // dividing keeps the quarters, and the minimum of 1 for charWidth keeps a field from shrinking
    // to nothing.
    for (const auto& [id, quarters] : {std::pair(RangeField, 81), {SpanField, 190}, {SummaryField, 182}})
        m_caption->AddTipField(id, {}, quarters * charWidth / 4);
    // The strip's buttons, which the reports do not show; their commands go to the report like its menu's.
    for (const auto& [id, text] : {std::pair(10220, "市场"),
                                   {10222, "日期"},
                                   {10224, "添加"},
                                   {10228, "更改指标"},
                                   {10229, "基准"},
                                   {10237, "选股"},
                                   {10095, "分类"}}) {
        m_caption->AddButton(id, text);
        m_caption->ShowItem(id, false);
    }
    connect(m_caption, &CSuperTitle::Command, this, [this](int id) {
        // The QPointer reads as null once the report is destroyed, and the command is then
        // dropped.
        if (auto* report = qobject_cast<CGridReportAnalysisBase*>(m_captionReport.data()))
            report->OnTitleCommand(id);
    });
    connect(m_caption, &CSuperTitle::KeyForPage, this, [this](QKeyEvent* event) { SendKeyToGrid(*this, event); });
}

// Cuts the report's signal first: a TitleTextsChanged sent while the children are being destroyed
// would otherwise run UpdateCaption on members that no longer exist.
CViewReportAnalysis::~CViewReportAnalysis()
{
    // The report goes with the page's children, after this part of the page.
    disconnect(m_captionTexts);
}

void CViewReportAnalysis::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    UpdateCaption();
}

void CViewReportAnalysis::UpdateFrameTitle()
{
    CViewCutPage::UpdateFrameTitle();
    UpdateCaption();
}

// Runs on layout, on title changes and on the report's own signal, so it connects only when the
// report has changed. Connecting on each run would pile up connections and refresh the strip
// several times per signal.
void CViewReportAnalysis::UpdateCaption()
{
    CTableBaseWnd* host = GetTableBaseWnd();
    // A grid of another type gives null here: the title still comes from the table window, while
    // the three fields are emptied.
    auto* report = host ? dynamic_cast<CGridReportAnalysisBase*>(host->GetActiveGrid()) : nullptr;
    if (report != m_captionReport) {
        disconnect(m_captionTexts);
        m_captionReport = report;
        if (report)
            m_captionTexts =
                connect(report, &CGridReportAnalysisBase::TitleTextsChanged, this, &CViewReportAnalysis::UpdateCaption);
    }
    m_caption->SetTitle(host ? host->GetTitle() : QString());
    m_caption->SetItemText(RangeField, report ? report->GetRangeText() : QString());
    m_caption->SetItemText(SpanField, report ? report->DateText() : QString());
    m_caption->SetItemText(SummaryField, report ? report->SummaryText() : QString());
}

bool CViewReport::ForwardToGrid(QEvent& event)
{
    CTableBaseWnd* host = GetTableBaseWnd();
    return host && host->GetActiveGrid() && QCoreApplication::sendEvent(host->GetActiveGrid(), &event);
}

bool CViewReport::OpenReport(int mode)
{
    constexpr auto kReportKind = PageKind(130);
    PageParam own = GetPageParam();
    // The key text leaves the page's own parameters too, and before the mode is looked at, so it
    // is gone whichever way the report opens.
    if (!own.GetKeyText().isEmpty()) {
        own.SetKeyText({});
        SetPageParam(own);
    }
    PageParam report = own;
    // Only the copy changes its kind; the page's own parameters keep theirs.
    report.kind = kReportKind;
    if (mode != kReportInPlace)
        return OpenReportPage(report, 0, true) != nullptr;
    CTableBaseWnd* host = GetTableBaseWnd();
    if (!host)
        return false;
    host->ShowPage(report);
    // The request follows ShowPage, so that it is made for the new report and not for the one it
    // replaces.
    host->RequestData();
    return true;
}

bool CViewReport::SetPageStock(const StockRecord& stock, quint32 flags)
{
    return HasReportHost() && FocusReportStock(*GetTableBaseWnd(), stock.stockCode);
}

CViewDetail::CViewDetail(QWidget* parent) : CViewCutPage(parent), m_caption(new CSuperTitle(this))
{
    connect(m_caption, &CSuperTitle::KeyForPage, this, [this](QKeyEvent* event) { SendKeyToGrid(*this, event); });
}

void CViewDetail::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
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
    // For a stock named "ABC", the title "ABC Details" is cut to "Details"; otherwise the strip
    // would show the name twice. A title that does not start with the name stays whole.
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
    // Refreshes the strip even when no detail page was found and nothing was shown.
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

bool CViewDetail::SetPageStock(const StockRecord& stock, quint32 flags)
{
    const std::optional<PageParam> page = Switcher().GetDetailPage(Qt::Key_unknown, &stock);
    const bool shown = page && ShowPage(*page);
    UpdateCaption();
    return shown;
}

int CViewDetail::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // "03" to "05" are F3 to F5 on the report of the page in front of the frame.
    constexpr int kFirstGridKey = 3;
    constexpr int kLastGridKey = 5;
    // The page in front of the frame may be another one than this, so the digits act on its
    // report.
    CViewCutPage* current = GetChildFrame() ? GetChildFrame()->GetCurrentCutPage() : nullptr;
    // Once the number fits and the page in front has a report host, the grid's outcome is final: 1
    // when the key was sent, 0 without a grid. The base class sees only the remaining cases.
    if (const int number = SpiritNumber(kind, data);
        current && number >= kFirstGridKey && number <= kLastGridKey && current->HasReportHost())
        return PressGridFunctionKey(*current, number);
    return CViewCutPage::OnCompileDragData(kind, data);
}

bool CViewDetail::StepStock(bool forward)
{
    // Stepping goes through SetPageStock like a chosen stock, so the caption follows; without a
    // next stock the page stays as it is.
    const StockRecord* next = NextPageStock(GetCurrentStock(), forward);
    return next && SetPageStock(*next);
}

} // namespace kav
