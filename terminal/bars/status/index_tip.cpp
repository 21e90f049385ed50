#include "bars/status/index_tip.h"

#include "comm/connection/comm_connection.h"
#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>

namespace kav {
namespace {

constexpr double kOpacity = 240.0 / 255;
constexpr int kCornerRadius = 5;
constexpr quint32 kPlainTrend = 48;

} // namespace

IndexTipWindow::IndexTipWindow(QWidget* owner) : ChartWidget(owner)
{
    setWindowFlags(Qt::ToolTip | Qt::WindowTransparentForInput);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize);
    setWindowOpacity(kOpacity);
    QPainterPath outline;
    outline.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    setMask(outline.toFillPolygon().toPolygon());

    SetMainHost(&m_host);
    AddViewStyle(ViewStyle::Unit | ViewStyle::KeepIndexKind);
    RemoveViewStyle(ViewStyle::TabStripShown);
    RegisterAnswerWindow(this);
}

void IndexTipWindow::ShowIndex(const StockRecord& index, QPoint lowerLeft)
{
    const PageParam page{.kind = PageKind::OtherIndexTrend, .flags = kPlainTrend, .stock = index.stockCode};
    if (!GetStockRecord(index.stockCode) || !OpenStock(page, {.refreshHost = false, .forceTrend = true}) ||
        !GetCurrentPanel())
        return hide();

    if (const QScreen* screen = QGuiApplication::screenAt(lowerLeft))
        lowerLeft.setX(std::min(lowerLeft.x(), screen->geometry().right() + 1 - width()));
    move(lowerLeft - QPoint(0, height()));
    show();
    // Under the page's request id: a new one would end the page's subscriptions.
    RequestCycle cycle = RequestCycle::Continue();
    cycle.flags |= send_flag::kAtOnce;
    RunRequestCycle(*GetCurrentPanel(), std::move(cycle));
}

void IndexTipWindow::DrawForeground(CQXDC& dc)
{
    dc.FrameRect(Rect::From(rect()), SchemeColor(ColorId::FixedText));
}

void IndexTipWindow::OnAnswer(const Answer& answer)
{
    if (isVisible())
        DeliverAnswer({.data = answer.bytes, .isLocal = answer.isLocal});
}

} // namespace kav
