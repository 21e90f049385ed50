/*
 * Shows an index's trend in a single tip window that is reused from one hover to the next.
 * GetIndexTipFrame makes it on demand, ShowIndex opens a page in the view inside it and asks for
 * the data, and OnAnswer hands the replies to that view.
 */
#include "bars/status/index_tip.h"

#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "views/pages/simple_index_trend.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kav {
namespace {

constexpr double kOpacity = 240.0 / 255;
constexpr int kCornerRadius = 5;

// The pointer turns null when the owner takes the window down with it, so the next request with
// `create` makes a new one.
QPointer<IndexTipWindow>& TheTip()
{
    static QPointer<IndexTipWindow> tip;
    return tip;
}

} // namespace

IndexTipWindow::IndexTipWindow(QWidget* owner) : QWidget(owner), m_view(new CViewSimpIndexTrend(this))
{
    // The mouse goes through the tip to what lies under it.
    setWindowFlags(Qt::ToolTip | Qt::WindowTransparentForInput);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize);
    setWindowOpacity(kOpacity);
    QPainterPath outline;
    outline.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    setMask(outline.toFillPolygon().toPolygon());
    // The border is the window's own; the view fills what is inside it.
    m_view->setGeometry(rect().adjusted(1, 1, -1, -1));
    m_view->SetMainHost(&m_host);
    RegisterAnswerWindow(this);
}

const PageParam& IndexTipWindow::GetPageParam() const
{
    return m_view->GetPageParam();
}

void IndexTipWindow::ShowIndex(const StockRecord& index, QPoint lowerLeft)
{
    const PageParam page{
        .kind = PageKind::OtherIndexTrend, .flags = CViewSimpIndexTrend::kPlainTrend, .stock = index.stockCode};
    // This also takes away the tip of the index shown before.
    if (!m_view->OpenPageParam(page))
        return hide();

    // The point is the tip's lower left corner: for y = 900 and a height of 250 the top is at 650.
    move(lowerLeft - QPoint(0, height()));
    show();
    // Only after show(), because OnAnswer drops what comes while the window is hidden.
    m_view->RequestData();
}

void IndexTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(SchemeColor(ColorId::FixedText).ToQColor());
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence one
    // less.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void IndexTipWindow::OnAnswer(const Answer& answer)
{
    if (isVisible())
        m_view->OnCommData({.data = answer.bytes, .isLocal = answer.isLocal});
}

IndexTipWindow* GetIndexTipFrame(bool create, QWidget* owner)
{
    QPointer<IndexTipWindow>& tip = TheTip();
    // An existing tip keeps its first owner; the one given here is then ignored.
    if (!tip && create && owner)
        tip = new IndexTipWindow(owner);
    return tip;
}

void ShowIndexTipWindow(bool shown)
{
    if (IndexTipWindow* tip = TheTip())
        tip->setVisible(shown);
}

} // namespace kav
