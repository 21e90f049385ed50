#include "views/pages/history_window.h"

#include "drawbase/view/chart_widget.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "trend/stock/stock_trend.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr QSize kWindowSize{700, 500};
constexpr char kPlacementKey[] = "CHisMainWnd";
constexpr int kPlacementSize = 44;
constexpr quint32 kShowNormal = 1;
constexpr quint32 kShowMaximized = 3;

} // namespace

std::optional<QRect> ReadHistoryPlacement(bool* maximised)
{
    const std::optional<QByteArray> bytes =
        ReadEncodedIniString(kPlacementKey, kPlacementKey, kPlacementSize, GetAppProfilePath());
    if (!bytes)
        return std::nullopt;
    ByteReader in(*bytes);
    in.U32();
    in.U32();
    const quint32 show = in.U32();
    for (int skip = 0; skip < 4; ++skip)
        in.I32();
    const int left = in.I32();
    const int top = in.I32();
    const int right = in.I32();
    const int bottom = in.I32();
    if (!in.Ok() || right <= left || bottom <= top)
        return std::nullopt;
    if (maximised)
        *maximised = show == kShowMaximized;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void WriteHistoryPlacement(const QRect& normal, bool maximised)
{
    ByteWriter out;
    out.U32(kPlacementSize).U32(0).U32(maximised ? kShowMaximized : kShowNormal);
    out.I32(-1).I32(-1).I32(-1).I32(-1);
    out.I32(normal.left()).I32(normal.top()).I32(normal.right() + 1).I32(normal.bottom() + 1);
    WriteEncodedIniString(kPlacementKey, kPlacementKey, out.Data(), GetAppProfilePath());
}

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
    // Where the user left it last, else centred on the screen.
    bool maximised = false;
    if (const std::optional<QRect> placed = ReadHistoryPlacement(&maximised)) {
        setGeometry(*placed);
        if (maximised)
            setWindowState(Qt::WindowMaximized);
    } else {
        resize(kWindowSize);
        if (const QScreen* screen = owner ? owner->screen() : nullptr)
            move(screen->availableGeometry().center() - rect().center());
    }
    RegisterAnswerWindow(this);
}

void CHisMainWnd::hideEvent(QHideEvent* event)
{
    WriteHistoryPlacement(normalGeometry().isValid() ? normalGeometry() : geometry(), isMaximized());
    QWidget::hideEvent(event);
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
