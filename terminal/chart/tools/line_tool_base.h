#pragma once

#include "chart/export.h"

#include "chart/objects/line_tool.h"
#include "chart/objects/minute_figure.h"
#include "chart/tools/line_geometry.h"
#include "platform/gui/pen.h"

#include <array>
#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// Style bits of a drawing: its lines run on beyond the first, or the second point.
namespace LineToolStyle {
enum : std::uint32_t { LeftOpen = 0x1000, RightOpen = 0x2000, BothOpen = LeftOpen | RightOpen };
} // namespace LineToolStyle

/// What a new drawing starts from.
struct LineToolSetup {
    LineToolKind kind;
    Rect rect;
    CQXMinuteFigure& figure;
    const char* section; ///< of the settings that override the defaults
    std::uint32_t openEnds = 0;
};

/// Only the entries above 0 count.
using LineToolRatios = std::array<double, 12>;

/// What the property sheet of a drawing edits.
struct LineToolProperties {
    Pen pen;
    /// The LineToolStyle bits, for a drawing that can run on beyond its points.
    std::optional<std::uint32_t> openEnds;
    /// For a drawing made of lines at ratios of its anchors' distance.
    std::optional<LineToolRatios> ratios;
    /// For a drawing that carries a text of its own.
    std::optional<QString> text;
};

/// A drawing on a figure. It is anchored at two points of the figure's data, so it follows zoom and scrolling; its
/// rectangle is where those points were last seen. A tool names its segments, and this class draws, hits and moves
/// them.
class CLineToolBase : public CLineTool {
public:
    explicit CLineToolBase(const LineToolSetup& setup);

    const DataRect& GetAnchor() const { return m_anchor; }
    void SetDisplayName(const QString& name) override { m_displayName = name; }
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    int GetHandleCount() const override { return 2; }
    std::optional<QPoint> GetHandlePoint(int handle) const override;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    /// A handle's number, minus the number of a segment under the point, or kWholeTool elsewhere on the shape.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    /// Opens the property sheet (ShowProperties).
    void OnDragHook(int handle, CQXView* view) override;
    /// The property sheet over the view's window; nothing without a view. True when the user confirmed it.
    bool ShowProperties(CQXView* parent);
    bool HasProperties() const override { return true; }
    std::optional<BarPin> GetBarPin() const override;
    void SetBarPin(const BarPin& pin) override;

    CQXMinuteFigure& GetFigure() const { return m_figure; }
    const QString& GetDisplayName() const { return m_displayName; }
    const Pen& GetPen() const { return m_pen; }
    virtual LineToolProperties GetProperties() const;
    /// Takes what the sheet edited, and keeps it as the settings of the kind's new drawings.
    virtual void SetProperties(const LineToolProperties& properties);

protected:
    static constexpr int kWholeTool = -1;

    struct Segment {
        QLine line;
        QString label = {};
    };
    using Segments = std::vector<Segment>;
    using Ratios = LineToolRatios;

    /// The visible lines in pixels; here the one between the anchors.
    virtual Segments GetSegments() const;
    /// The index-th of them, from 1; empty where there is none.
    CSegment2D GetSegment(int index) const;
    /// With the pen selected; here the segments and their labels.
    virtual void DrawShape(CQXDC& dc);
    virtual bool IsOnShape(QPoint pos) const;
    virtual Rect GetPixelRect() const { return m_figure.DataRectToPixelRect(m_anchor); }
    virtual void OnAnchorMoved() {}
    /// The anchor that the common part of the stored record holds.
    virtual DataRect GetStoredAnchor() const { return m_anchor; }

    /// Adds what is visible of the line between two data points. With `open` it honours the tool's open ends.
    void AddSegment(Segments& segments, const DataRect& ends, bool open, const QString& label = {}) const;
    /// What is visible in the plot of the line between two data points; the LineToolStyle bits of `flags` run it on
    /// to the plot's edge. Empty when nothing is.
    CSegment2D ClipSegment(const DataRect& ends, std::uint32_t flags) const;
    /// The section's "Percent" list, if it has one.
    Ratios LoadRatios(const Ratios& defaults) const;
    static void WriteAnchor(ArchiveWriter& out, const DataRect& anchor);
    static DataRect ReadAnchor(ArchiveReader& in);
    /// The section's "Percent" list: every ratio above 0.
    void SaveRatios(const Ratios& ratios) const;
    /// A drag of the whole tool starts from that point.
    void Grab(QPoint pos) { m_grabPoint = pos; }

    CQXMinuteFigure& m_figure;
    DataRect m_anchor;

private:
    void LoadPenSettings();
    void SavePenSettings() const;
    void Refresh(CQXView* view);
    /// Indexes change whenever older history is loaded, so a drawing remembers the date of the bar at its right end
    /// while it is shown. The drawing file keeps indexes; the pins of its drawings are kept beside it.
    void PinToBar();
    void TakeValueRange();
    /// A day key, or a key of minutes or seconds.
    static bool IsDateKey(std::uint32_t key);
    /// Moves the anchors along with that bar. False while the figure has no such bar.
    bool FollowPinnedBar();

    const char* m_section;
    Pen m_pen{Color::Rgb(255, 0, 0)};
    QString m_displayName;
    int m_keyStep;
    std::uint32_t m_pinDate = 0; ///< 0 on a figure without dated bars
    int m_pinIndex = 0;
    /// The figure's value range, whole, when the anchors were last taken from pixels; stored with them.
    std::int32_t m_rangeHigh = 0;
    std::int32_t m_rangeLow = 0;
    /// Where a drag of the whole tool began. Anchors snap to bars, so steps of a few pixels cannot be added up.
    QPoint m_grabPoint;
    Rect m_grabRect;
};

} // namespace kav
KAV_CHART_END_EXPORTS
