#pragma once

#include "chart/export.h"

#include "chart/gann/gann_base.h"

#include <array>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// A number written along a side of the hexagon.
struct GannHexagonCell {
    static constexpr int kMarkOne = 0x1;
    static constexpr int kMarkTwo = 0x2;
    static constexpr int kHighlighted = 0x10;

    int number = 0;
    int flags = 0;
    Rect rect; ///< the text box, set when the number is drawn

    /// No mark, mark one, mark two, and back; a cell with both keeps them.
    void CycleMark();
    void Draw(CQXDC& dc, const Rect& clip, QPoint point, QPoint centre, Color text);
};

/// One side of a ring: its numbers run from the start vertex to the end vertex.
struct GannHexagonSide {
    std::vector<GannHexagonCell> cells;
    QPoint start; ///< without the origin offset
    QPoint end;

    /// A new count gives zeroed cells; the same count keeps them with their marks.
    void Resize(int count);
    void Set(QPoint from, QPoint to, int highlighted, int first, int count);
    void Draw(CQXDC& dc, const Rect& clip, QPoint offset, QPoint centre, Color text);
};

/// The Gann hexagon "[江恩六角]": sixteen hexagon rings around a centre with the numbers 1 to 720 along
/// their sides, twelve spokes for the 21st of each month, the cross of a start date and a 120-degree pair.
class CDrawGannHexagon : public CDrawGannBase {
public:
    static constexpr int kRings = 16;
    static constexpr int kLastNumber = 720;
    static constexpr int kMenuId = 26090;

    CDrawGannHexagon();

    bool EditParameters() override;
    int GetMenuId() const override { return kMenuId; }
    std::optional<int> GetContextMenuId(QPoint) const override { return kMenuId; }
    void Draw(CQXDC& dc, CQXView* view) override;
    bool CellOperation(int flag, QPoint point) override { return MarkCellAt(flag, point); }
    bool MarkCellAt(int flag, QPoint point);
    QString GetTitle() const override;
    QPoint GetOrigin() const override { return m_centre + m_origin; }
    bool Recompute() override;

    const GannHexagonSide& GetSide(int ring, int side) const { return m_rings[std::size_t(ring)][std::size_t(side)]; }
    int GetDateAngle() const { return m_dateAngle; }
    /// The cell of the number; null when no ring holds it.
    const GannHexagonCell* FindCell(int number) const;

private:
    bool SetRing(int ring, int radius, int count, int first, int highlighted);
    void DrawRing(CQXDC& dc, const Rect& clip, int ring);
    void DrawSpokes(CQXDC& dc);

    std::array<std::array<GannHexagonSide, 6>, kRings> m_rings{};
    QPoint m_centre;
    int m_rotation = 0;
    int m_radius = 0;
    int m_dateAngle = 0;
};

} // namespace kav
KAV_CHART_END_EXPORTS
