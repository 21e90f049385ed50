#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"

#include <QPoint>

#include <functional>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
class QWidget;

namespace kav {

/// What the parameter dialog of a Gann square edits (kind 112).
struct GannSquareParams {
    double startPrice = 0;
    double factor = 0;
    int gridCount = 0;
    int arrangement = 0; ///< 0 the spiral, 1 the normal arrangement
    int algorithm = 0;   ///< 0 resistance, 1 support
    int showNumbers = 0;
};

/// What the parameter dialog of a Gann hexagon edits (kind 113).
struct GannHexagonParams {
    double startPrice = 0;
    double factor = 0;
    int startDate = 0; ///< yyyymmdd
};

/// The dialogs that edit the figures' parameters; each answers whether the user confirmed. The dialogs provide them.
struct GannParameterEditors {
    std::function<bool(QWidget* parent, GannSquareParams& params)> square;
    std::function<bool(QWidget* parent, GannHexagonParams& params)> hexagon;
};
/// Returns the editors that were set before. Without them the figures' parameters cannot be changed.
GannParameterEditors SetGannParameterEditors(GannParameterEditors editors);
const GannParameterEditors& GetGannParameterEditors();

/// The base of the two Gann figures: a title bar over the body, an origin that dragging and the arrow
/// keys move, a zoom of 5 to 20 tenths of the body, and the colours that both share. The figures
/// need no market data: they are computed from a start price and the user's parameters.
class CDrawGannBase : public CQXDrawObj {
public:
    static constexpr int kTitleHeight = 20;
    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 20;
    static constexpr int kDefaultZoom = 10;

    CDrawGannBase();

    // What the subclasses give.

    /// Runs the parameter dialog; true when something changed.
    virtual bool EditParameters() = 0;
    /// Selects or marks the cell under the point; false without one.
    virtual bool CellOperation(int flag, QPoint point) = 0;
    virtual int GetMenuId() const = 0;
    virtual QString GetTitle() const { return "江恩分析工具"; }
    /// The point that the figure is centred on, with the origin offset.
    virtual QPoint GetOrigin() const { return m_origin; }
    /// Rebuilds the layout when it is invalid; true when there was nothing to do.
    virtual bool Recompute();
    virtual void DrawTitleBar(CQXDC& dc);

    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// A figure is placed by its unit, never dragged by its handles.
    int GetHandleCount() const override { return 0; }

    // The pointer

    /// Starts dragging; true when the point lies in the body or the figure has a view.
    bool OnButtonDown(QPoint point);
    void OnDrag(QPoint point);
    void OnButtonUp() { m_dragging = false; }
    /// The title bar opens the settings; elsewhere the cell under the point is chosen.
    void OnClick(QPoint point);
    bool IsDragging() const { return m_dragging; }

    // Zoom and origin

    void Zoom(bool up);
    void MoveOrigin(QPoint step, bool reset, bool resetZoom);
    int GetZoom() const { return m_zoom; }
    QPoint GetOriginOffset() const { return m_origin; }

    void FillBackground(CQXDC& dc) const;
    /// The body scaled from its top left corner by zoom / 10.
    Rect GetScaledBody() const;
    /// Places the title bar and the body in the rectangle; a new rectangle invalidates the layout.
    void SetRects(const Rect& rect);
    Rect GetTitleBar() const { return m_titleBar; }
    Rect GetBody() const { return m_body; }

    double GetStartPrice() const { return m_startPrice; }
    void SetStartPrice(double price) { m_startPrice = price; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    int GetStartTime() const { return m_startTime; }
    void InvalidateLayout() { m_layoutValid = false; }

protected:
    /// Repaints the figure in its view.
    void Redraw();
    QWidget* DialogParent() const;

    int m_zoom = kDefaultZoom;
    QPoint m_origin;
    float m_factor = 0.1F;
    float m_startPrice = 0;
    int m_decimals = 2;
    bool m_layoutValid = false;
    int m_startDate = 0;
    int m_startTime = 0;
    std::optional<Font> m_font;
    Color m_textColor;
    Color m_backColor;
    Color m_lineColor;
    Color m_crossColor;
    Color m_diagonalColor;
    Color m_centreColor;
    Color m_selectedColor = Color::Rgb(200, 100, 255);

private:
    bool m_dragging = false;
    QPoint m_lastDrag;
    Rect m_titleBar;
    Rect m_body;
};

} // namespace kav
KAV_CHART_END_EXPORTS
