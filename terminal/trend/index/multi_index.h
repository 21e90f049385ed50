#pragma once

#include "trend/export.h"

#include "chart/objects/cut_base.h"
#include "comm/answer.h"
#include "trend/data/index_trend_data.h"

#include <deque>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

class CDrawTMajorIndexTrend;
class CDrawTVolume;
class TrendFigure;

/// The intraday charts of several indices in a grid, with one cursor through all of them.
class MultiIndexPanel : public CCutBase {
public:
    /// Nameless for a place of the grid that has no index.
    const IndexTrendData& GetIndexData(int place) const { return m_charts.at(place).data; }

    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void Recalc() override;
    bool OnStockChanged(const StockRecord& stock) override;
    QString GetTipText(int slot, TimeTextKind kind) const override;

    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;

    int GetCursorBarIndex() const override { return m_cursorSlot; }
    void MoveCursorTo(int slot, int y, CQXView* view) override;
    /// One cursor through every figure; a negative slot leaves the figures' own as they are.
    void SetCursor(int slot);
    /// End, Home, Left and Right move the cursor; Esc takes it away but is not taken.
    bool OnKey(const KeyEvent& event, CQXView* view);
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override { return OnKey(event, view); }
    /// Up and Down zoom every figure, within 0 to 7.
    bool OnCommandKey(VirtualKey key);
    bool OnKeyDown(const KeyEvent& event) override { return OnCommandKey(event.key); }
    int GetZoomLevel() const { return m_zoomLevel; }
    void DrawOverlay(CQXDC& dc, CQXView* view) override;

    /// The panel's record, then that of each index.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    /// The figures fill the grid row by row; with `withVolume` each index has its volume after it.
    MultiIndexPanel(const Rect& rect, CQXView* view, std::vector<int> rowWeights, int columns, bool withVolume);
    void SetIndices(std::vector<StockRecord> indices);

private:
    struct Chart {
        IndexTrendData data;
        CDrawTMajorIndexTrend* price = nullptr;
        CDrawTVolume* volume = nullptr;
    };

    void AddSplitBars();
    static void Update(Chart& chart, int firstChanged);

    std::deque<Chart> m_charts;
    std::vector<TrendFigure*> m_cells;
    std::vector<int> m_rowSizes;
    std::vector<int> m_columnSizes;
    int m_cursorSlot = -1;
    int m_zoomLevel = -1;
};

/// Six category indices of the stock's market, in two rows.
class CCutMulIndex : public MultiIndexPanel {
public:
    CCutMulIndex(const Rect& rect, CQXView* view, const StockRecord& stock);
};

/// The Shanghai index over the Shenzhen index, each with its volume.
class CCutSHSZIndex : public MultiIndexPanel {
public:
    CCutSHSZIndex(const Rect& rect, CQXView* view, const StockRecord& stock);

    /// The two indices stay as they are whatever the page shows.
    bool OnStockChanged(const StockRecord&) override { return false; }
};

} // namespace kav
KAV_TREND_END_EXPORTS
