#include "views/pages/history_window.h"

#include "drawbase/view/chart_widget.h"
#include "trend/stock/stock_trend.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr QSize kWindowSize{700, 500};

} // namespace

CHisMainWnd::CHisMainWnd(QWidget* owner) : QWidget(owner, Qt::Window), m_chart(new ChartWidget(this))
{
    auto* menu = new QMenuBar(this);
    menu->addAction("前一日", Qt::Key_PageUp, this, [this] { ChangeHistoryDay(false); });
    menu->addAction("后一日", Qt::Key_PageDown, this, [this] { ChangeHistoryDay(true); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setMenuBar(menu);
    layout->addWidget(m_chart);
    m_chart->SetPanelMode(PanelMode::History);
    resize(kWindowSize);
    RegisterAnswerWindow(this);
}

void CHisMainWnd::ShowDay(const StockRecord& stock, int date, std::vector<int> tradingDays)
{
    m_days = std::move(tradingDays);
    if (!m_panel) {
        auto panel = std::make_unique<CCutStockTrend>(Rect{}, m_chart, stock, PanelStyle::History);
        m_panel = panel.get();
        m_chart->ShowPanel(std::move(panel));
    }
    m_panel->SetStock(stock);
    RequestDay(date);
    show();
    raise();
    activateWindow();
    m_chart->setFocus();
}

void CHisMainWnd::ChangeHistoryDay(bool forward)
{
    const auto position = std::ranges::lower_bound(m_days, m_date) - m_days.begin() + (forward ? 1 : -1);
    if (position >= 0 && position < std::ssize(m_days))
        RequestDay(m_days[position]);
}

void CHisMainWnd::RequestDay(int date)
{
    m_date = date;
    m_panel->SetHistoryDay(date);
    setWindowTitle(m_panel->GetDayTitle());
    // The page behind keeps its request id and its pushes.
    RequestCycle cycle = RequestCycle::Continue();
    m_panel->MakeDataRequest(cycle);
    cycle.Send();
}

void CHisMainWnd::OnAnswer(const Answer& answer)
{
    if (m_panel)
        m_panel->TakeAnswer(answer);
}

void CHisMainWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
}

} // namespace kav
