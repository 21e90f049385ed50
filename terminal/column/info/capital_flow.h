#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <array>
#include <optional>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

struct Answer;

/// The nine floats of a capital-flow answer (shares): active buying by order size, a word not read, active selling.
struct CapitalFlowRecord {
    static constexpr int kSize = 36;
    enum Class { ExtraLarge, Large, Medium, Small, kClasses };

    std::array<std::int32_t, kClasses> buy{}; ///< hands, by Class
    std::array<std::int32_t, kClasses> sell{};

    /// Shares to hands. A value that is no number, negative or beyond the range of a count is taken as 0.
    static std::optional<CapitalFlowRecord> Read(QByteArrayView bytes);
};

/// The page "成交统计" of the right information unit: a pie of the day's active buying and selling by order size
/// and a table of the figures below it. Hovering over a sector tells its class and volume.
class CDrawCapitalFlow : public CQXDrawObj {
public:
    /// The stream of the push, and the kind of the snapshot.
    enum : std::uint32_t { kPushMask = 0x40 };
    enum : std::uint16_t { kSnapshotKind = 0x0107, kPushKind = 0xF200 };

    explicit CDrawCapitalFlow(CQXView* view = nullptr);

    void SetStockRecord(const StockRecord& stock);
    std::int32_t GetBuyTotal() const { return m_buyTotal; }
    std::int32_t GetSellTotal() const { return m_sellTotal; }
    const CapitalFlowRecord& GetRecord() const { return m_record; }
    const Rect& GetPieRect() const { return m_pie; }
    /// The sector under the point: its tip title and text.
    std::optional<DataTipTexts> SectorTipAt(QPoint pos) const;

    bool OnStockChanged(const StockRecord& stock) override;
    void SetStockInfo(const StockRecord& stock) override { SetStockRecord(stock); }
    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    /// A hover over a sector shows its tip; a press finds nothing.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool IntersectsRect(const Rect& rect) const override { return IsVisible() && m_rect.Intersects(rect); }

    /// The texts of the table, as drawn.
    static QString TotalText(std::int32_t hands);
    static QString ValueText(std::int32_t hands);
    static QString ShareText(double share);

private:
    void Clear();
    void TakeRecord(const CapitalFlowRecord& record);
    QByteArray BuildRequest(std::uint8_t id, bool push) const;
    void MeasureMinimum();
    void DrawPie(CQXDC& dc) const;
    void DrawTable(CQXDC& dc) const;
    void DrawClassRow(CQXDC& dc, int x0, int x1, int top, int bottom, int index, bool buy) const;
    std::int32_t GrandTotal() const { return m_buyTotal + m_sellTotal; }

    Rect m_pie;
    Rect m_table;
    QSize m_minimum;
    std::int32_t m_buyTotal = 0;
    std::int32_t m_sellTotal = 0;
    CapitalFlowRecord m_record;
    std::vector<double> m_shares; ///< 8, buy then sell
    std::vector<double> m_angles; ///< degrees
    std::optional<int> m_hovered;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
