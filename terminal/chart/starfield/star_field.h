#pragma once

#include "chart/export.h"

#include "chart/objects/cut_base.h"
#include "chart/objects/minute_figure.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/starfield/star_items.h"
#include "foundation/pages/page_param.h"
#include "foundation/records/quote_record.h"

#include <QImage>

#include <array>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CCutStarField;

/// The one figure of the star field: the frame, the axes, one icon per star and the legend.
class CDrawTStarField : public CQXMinuteFigure {
public:
    explicit CDrawTStarField(CCutStarField& owner);

    void Draw(CQXDC& dc, CQXView* view) override;
    void RecalAxisScalePos() override;
    void SetTitle(const QString& title) override
    {
        m_title = title;
        m_pictureValid = false;
    }
    const QString& GetTitle() const { return m_title; }
    void SetDecimals(int decimals)
    {
        m_decimals = decimals;
        m_pictureValid = false;
    }
    /// The stars or their marks have changed: the next drawing paints them anew.
    void Refresh() { m_pictureValid = false; }

    /// The plot rectangle less 8 pixels a side.
    Rect GetStarPlot() const;
    Rect GetPlotRect() const { return m_plot; }
    std::pair<double, double> PointToValues(QPoint point) const;
    std::vector<int> FindStarsAtPoint(QPoint point) const;
    /// The unit's stars within 8 pixels of the values.
    std::vector<int> FindStarsNear(double x, double y) const;
    /// Selects the star nearest to the point; false without one.
    bool OnClick(QPoint point);
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;
    const StarRanges& GetRanges() const { return m_ranges; }
    /// The ranges of the unit's stars from `first` up to `last`, which is not included; all of them for a negative
    /// or reversed pair. A pair of equal ends gives that star's own values, and no stars give zero bounds.
    StarRanges ComputeRanges(int first, int last) const;

private:
    void InitDefaults();
    void Layout();
    void Paint(CQXDC& dc);

    CCutStarField& m_owner;
    StarRanges m_ranges;
    QString m_title;
    Rect m_plot;
    /// Draws the legend row.
    std::unique_ptr<CChartFigurePainter> m_painter;
    int m_decimals = 2;
    using PictureScheme = std::array<quint32, 8>;
    QImage m_picture;
    bool m_pictureValid = false;
    PictureScheme m_pictureScheme{};
};

/// Plots every stock of a category as a star over two report columns that the user chooses.
class CCutStarField : public CCutBase {
public:
    CCutStarField(const Rect& rect, CQXView* view);

    /// Expands the category of the page (the view's page for null) into the stock list.
    void SetCategory(const PageParam* page);
    std::span<StarItem> GetStarItems() { return m_items; }
    std::span<const StarItem> GetStarItems() const { return m_items; }
    std::pair<int, int> GetAxisColumns() const { return {m_xColumn, m_yColumn}; }
    void SelectStar(const StockRecord* stock, StarItem* item);
    /// Rebuilds the stars from the records of a 0x0202 answer, or from the stocks alone.
    void LoadStarData(const std::vector<RealTimeEntry>* rows);
    CDrawTStarField* GetFigure() const { return m_figure; }
    QPoint GetCrosshair() const { return m_crosshair; }

    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void OnPanelOpened(const PanelSetup& setup) override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// Notice 13 carries a stock of the page: its star becomes the selected one. True for that notice.
    bool OnStockNotify(CQXBase* sender, int kind, const StockRecord* stock);
    bool OnStockChanged(const StockRecord& stock) override;
    /// Asks for the category's columns once the panel has a view, with or without a stock.
    void RequestData() override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    /// Enter, PageUp / PageDown, Home / End and the arrows; false for other keys.
    bool OnKey(const KeyEvent& event);
    bool OnCommand(CommandId command, int argument = 0) override;
    std::optional<int> GetContextMenuId(QPoint pos) const override;
    /// Checks the axis entries of the menu; 0 without a menu.
    int OnUpdateCommand(MenuItems* menu) const;
    void PrepareContextMenu(MenuItems& menu) override;
    /// The crosshair follows the pointer, and the labels take the values of the point.
    bool OnPointerOver(QPoint point);
    /// Places the X value label in the bottom margin and the Y value label in the left margin.
    bool OnPointerMove(QPoint point);
    /// Asks the view to show the tip of the stars at the pointer, headed "星空图" unless it has a title.
    bool ShowDataTip();
    void DrawOverlay(CQXDC& dc, CQXView* view) override;
    ExportResult Export(const QString& path, ExportKind kind) override;

private:
    static constexpr int kStockNotice = 13;

    void InitDefaults();
    void CreateFigure();
    /// The stocks of the category, from the chart host.
    void ExpandCategory(const PageParam& page);
    void FillStarItem(StarItem& item, const RealTimeEntry* entry, const StockRecord& stock) const;
    void MoveCrosshair(QPoint point);
    /// Stores the point and draws the lines when it lies in the plot.
    void DrawCrosshair(CQXDC& dc, QPoint point);
    void RefreshValueLabels();

    std::vector<StarItem> m_items;
    std::vector<const StockRecord*> m_stocks;
    int m_xColumn = StarColumn::FloatAShares;
    int m_yColumn = StarColumn::Latest;
    PageParam m_page;
    QPoint m_crosshair{-1, -1};
    DataTipTexts m_tip;
    CDrawTStarField* m_figure = nullptr;
};

void RegisterStarFieldPanel();

} // namespace kav
KAV_CHART_END_EXPORTS
