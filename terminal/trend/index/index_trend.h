#pragma once

#include "trend/export.h"

#include "trend/data/index_trend_data.h"
#include "trend/trend_panel.h"

#include <map>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

class CDrawTMajorIndexTrend;
class CDrawTVolume;
struct CaptionItem;
struct TrendLegend;

/// The intraday chart of an index over its volume. The two lead pages add the lead line and the
/// buy and sell counts, and can put earlier days before today.
class CCutMajorIndexTrend : public TrendPanel {
public:
    CCutMajorIndexTrend(const Rect& rect, CQXView* view, const StockRecord& stock);

    const IndexTrendData& GetTrendData() const override { return m_data; }
    /// Empties the panel for that index, without asking for its data.
    void SetStock(const StockRecord& stock);
    bool OnStockChanged(const StockRecord& stock) override;
    bool IsLeadPage() const;
    int GetExtraDays() const { return m_extraDays; }
    int GetPanelValue() const override { return IsLeadPage() ? 1 : TrendPanel::GetPanelValue(); }

    void MakeDataRequest(RequestCycle& cycle) override;
    bool OnKeyDown(const KeyEvent& event) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    bool OnCommand(CommandId command, int argument = 0) override;

protected:
    void OnAnswer(const Answer& answer) override;
    TrendData& MutableData() override { return m_data; }
    /// Every slot of the day can carry a mark, and items outside its minutes mark the first.
    void MarkInfoMines() override { MarkInfoItems(); }
    /// The index takes them in every style, several days included.
    bool TakesBrowserItems() const override { return true; }
    void MarkInfoItems();
    virtual RequestType DayRequestType() const;
    virtual TrendLegend Legend() const;
    void ShowDays(int extraDays);

    IndexTrendData m_data;
    CDrawTMajorIndexTrend* m_priceFigure = nullptr;
    CDrawTVolume* m_volumeFigure = nullptr;

private:
    int m_extraDays = 0;
};

/// The index page: the volume can give way to the volume ratio, the buying and selling force or
/// the big orders.
class CCutMajorStockTrendL2 : public CCutMajorIndexTrend {
public:
    CCutMajorStockTrendL2(const Rect& rect, CQXView* view, const StockRecord& stock);

    /// A kind that an index does not have changes nothing.
    void SetTrendKind(TrendKind kind);
    void OnPanelOpened(const PanelSetup& setup) override;

    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;
    bool OnCommand(CommandId command, int argument = 0) override;
    /// The price figure takes two thirds of the height at every layout, the sub-chart the rest.
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;

protected:
    void OnAnswer(const Answer& answer) override;

private:
    TrendKind m_kind = TrendKind::Volume;
    std::map<TrendKind, TrendFigure*> m_subCharts;
};

} // namespace kav
KAV_TREND_END_EXPORTS
