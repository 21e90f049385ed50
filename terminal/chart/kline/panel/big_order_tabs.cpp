// The tab strip under a big-order chart of a Shanghai or Shenzhen stock.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/figure_stack.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "uikit/tabs/cool_tab.h"

#include <QTimer>

#include <iterator>
#include <utility>
#include <vector>

namespace kav {
namespace {

/// The figures that the strip switches among, in its order.
constexpr const char* kBigOrderTabs[] = {"大单净量", "大单金额(亿)", "散户数量"};
constexpr int kGap = 2;
/// The numbered menu whose items the strip shows, and the strip's look: dark, at the foot.
constexpr int kBigOrderListMenu = 31917;
constexpr std::uint32_t kBigOrderListStyle = TabStyle::Bottom | TabStyle::Dark;

/// A strip that goes when its chart has left the page, which tells its panels nothing of it.
class BigOrderTabStrip : public CWekCoolTab {
public:
    BigOrderTabStrip(std::uint32_t style, std::function<bool()> shown)
        : CWekCoolTab(nullptr, style), m_shown(std::move(shown))
    {
        constexpr int kCheckMs = 200;
        m_check.setInterval(kCheckMs);
        QObject::connect(&m_check, &QTimer::timeout, this, [this] {
            if (!m_shown())
                hide();
        });
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        m_check.start();
        CWekCoolTab::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        m_check.stop();
        CWekCoolTab::hideEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (m_shown())
            CWekCoolTab::paintEvent(event);
        else
            hide();
    }

private:
    std::function<bool()> m_shown;
    QTimer m_check;
};

} // namespace

CWekCoolTab* CCutTechAnalysis::GetBigOrderTabs() const
{
    CWekCoolTab* list = GetPopupList();
    return list && list->isVisible() ? list : nullptr;
}

CWekCoolTab* CCutTechAnalysis::CreatePopupList(std::uint32_t listStyle)
{
    auto* strip = new BigOrderTabStrip(listStyle, [this] {
        return IsVisible() && View() && View()->GetDrawList().Contains(this) && FindBigOrderFigure();
    });
    QObject::connect(strip, &CWekCoolTab::TabChanged, strip, [this](int index, TabNotice) { OnBigOrderTab(index); });
    return strip;
}

CDrawTechKLine* CCutTechAnalysis::FindBigOrderFigure() const
{
    static const std::vector<QString> names(std::begin(kBigOrderTabs), std::end(kBigOrderTabs));
    const FigureStack::Figures figures = m_stack->All();
    for (const QString& name : names) {
        for (CDrawTechKLine* figure : figures) {
            if (figure->IsVisible() && figure->GetIndicator()->GetName().contains(name, Qt::CaseInsensitive))
                return figure;
        }
    }
    return nullptr;
}

void CCutTechAnalysis::PlaceBigOrderTabs()
{
    // The regions have just been laid out afresh.
    m_bigOrderCuts.clear();
    m_bigOrderStripTop = -1;
    const StockCode& code = m_feed.Main().code;
    CDrawTechKLine* figure = FindBigOrderFigure();
    QWidget* window = View() ? View()->GetWindow() : nullptr;
    const bool wanted = figure && window && View()->GetDrawList().Contains(this) && !m_bCompact &&
                        m_mode == KLineMode::Normal && !TestStyle(PanelStyle::History) &&
                        (IsShanghai(code.marketType) || IsShenzhen(code.marketType));
    CWekCoolTab* tabs = GetPopupList();
    if (!wanted) {
        if (tabs)
            tabs->hide();
        return;
    }
    // A list left in the window of another view is built again in this one.
    if (tabs && tabs->parentWidget() && tabs->parentWidget() != window)
        DeletePopupList();
    if (!ShowMenuAsList(View(), kBigOrderListMenu, -1, kBigOrderListStyle)) {
        if (GetPopupList())
            GetPopupList()->hide();
        return;
    }
    tabs = GetPopupList();
    for (int index = 0; index < tabs->GetItemCount(); ++index) {
        if (figure->GetIndicator()->GetName().contains(tabs->GetItemText(index), Qt::CaseInsensitive))
            tabs->SetCurSel(index);
    }
    const Rect rect = figure->GetRect();
    const int height = tabs->sizeHint().height();
    if (rect.Height() <= height + kGap) {
        tabs->hide();
        return;
    }
    // The whole region makes room, so that no figure drawn with the chart lies under the tabs. The last region
    // keeps the time axis right under its plots, and the tabs go below the axis.
    const int region = m_stack->RegionOf(figure);
    for (CDrawTechKLine* member : region >= 0 ? m_stack->Region(region) : FigureStack::Figures{figure}) {
        const Rect kept = member->GetRect();
        member->MoveRect({kept.left, kept.top, kept.right, kept.bottom - height - kGap}, nullptr);
        m_bigOrderCuts.push_back({.id = member->GetId(), .rect = member->GetRect(), .bottom = kept.bottom});
    }
    if (region == m_stack->RegionCount() - 1)
        m_bigOrderStripTop = rect.bottom - height;
    tabs->setGeometry(rect.left, rect.bottom - height, rect.Width(), height);
    tabs->show();
    tabs->raise();
}

void CCutTechAnalysis::RestoreBigOrderChart()
{
    m_bigOrderStripTop = -1;
    for (const BigOrderCut& cut : std::exchange(m_bigOrderCuts, {})) {
        CDrawTechKLine* figure = m_stack->Find(cut.id);
        // A chart that a split bar has moved since keeps what the bar gave it.
        if (figure && figure->GetRect() == cut.rect)
            figure->MoveRect({cut.rect.left, cut.rect.top, cut.rect.right, cut.bottom}, nullptr);
    }
}

void CCutTechAnalysis::OnBigOrderTab(int index)
{
    CDrawTechKLine* figure = FindBigOrderFigure();
    const QString name = GetPopupList() ? GetPopupList()->GetItemText(index) : QString();
    if (!figure || name.isEmpty() || figure->GetIndicator()->GetName() == name ||
        !GetHostTables().FindFormula(FormulaKind::Tech, name))
        return;
    ReplaceIndicator(*figure, name, FormulaKind::Tech);
    OnFiguresChanged();
}

} // namespace kav
