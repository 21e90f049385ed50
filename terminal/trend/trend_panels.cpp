/*
 * Registers one factory function for each of six panel slots, made from the MakePanel template
 * where the panel's constructor takes just an empty rectangle, the view and the stock.
 */
#include "trend/trend_panels.h"

#include "drawbase/view/panel_factory.h"
#include "trend/index/index_indicator.h"
#include "trend/index/index_trend.h"
#include "trend/index/multi_index.h"
#include "trend/stock/stock_trend.h"

namespace kav {
namespace {

template <typename Panel>
std::unique_ptr<CQXBase> MakePanel(const PanelSetup& setup)
{
    return std::make_unique<Panel>(Rect{}, &setup.view, setup.stock);
}

} // namespace

void RegisterTrendPanels()
{
    RegisterPanelFactory(PanelSlot::Trend, MakePanel<CCutStockTrend>);
    RegisterPanelFactory(PanelSlot::Level2Trend, MakePanel<CCutMajorStockTrendL2>);
    // This constructor also takes the page's kind, which MakePanel does not pass, so the slot has
    // a lambda of its own.
    RegisterPanelFactory(PanelSlot::IndexAdlBbi, [](const PanelSetup& setup) {
        return std::make_unique<CCutMajorIndexADLBBI>(Rect{}, &setup.view, setup.stock, setup.page.kind);
    });
    RegisterPanelFactory(PanelSlot::MulIndexA, MakePanel<CCutMulIndex>);
    RegisterPanelFactory(PanelSlot::MulIndexB, MakePanel<CCutMulIndex>);
    RegisterPanelFactory(PanelSlot::ShSzIndex, MakePanel<CCutSHSZIndex>);
}

} // namespace kav
