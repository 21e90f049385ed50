#pragma once

#include "chart/export.h"

#include "chart/gann/gann_base.h"
#include "chart/objects/cut_base.h"
#include "foundation/pages/page_param.h"

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The Gann unit of a stock page: it shows the Gann square (figure byte 112 of the page's flags) or the
/// Gann hexagon (113) for the page's stock, and passes the pointer and the keys on to it.
class CCutGannAnalysis : public CCutBase {
public:
    static constexpr std::uint8_t kSquare = 112;
    static constexpr std::uint8_t kHexagon = 113;

    CCutGannAnalysis(const Rect& rect, CQXView* view);

    void SetPageParam(const PageParam& page) { m_page = page; }
    /// Hides the figure shown and shows, or makes, the one that the page asks for, from the stock's close.
    void ShowFigure(const StockRecord* stock, CQXView* view);
    CDrawGannBase* GetCurrentFigure() const { return m_figure; }
    bool SetStock(const StockRecord& stock);
    /// With a view, one request cycle for the linked parts of the page, with or without a stock.
    void RequestData() override;
    bool ShowDataTip(QPoint point);

    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void OnPanelOpened(const PanelSetup& setup) override;
    void MakeDataRequest(RequestCycle& cycle) override;
    bool OnStockChanged(const StockRecord& stock) override { return SetStock(stock); }
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    /// Zoom, zoom reset, origin reset and origin steps; every key is taken while there is a figure.
    bool OnKey(const KeyEvent& event);
    bool OnCommand(CommandId command, int argument = 0) override;
    std::optional<int> GetContextMenuId(QPoint pos) const override;

private:
    DataTipTexts m_tip;
    CDrawGannBase* m_figure = nullptr;
    PageParam m_page;
    std::optional<QPoint> m_pressedAt;
    /// The name that the unit took from its figure.
    QString m_figureName;
};

void RegisterGannPanel();

} // namespace kav
KAV_CHART_END_EXPORTS
