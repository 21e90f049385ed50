#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "foundation/finance/finance_data.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"

#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The unit in which a finance field is given: a base divisor and its name ("千元", "万股", "元", "％").
struct FinanceUnitInfo {
    int base = 1;
    QString text;
};

/// One bar: one report of the item.
struct FinanceBarRecord {
    double value = 0;
    int date = 0;  ///< yyyymmdd
    int depth = 0; ///< the vertical 3D offset; 0 is the horizontal one
    int width = 0; ///< the horizontal 3D offset; 0 is an eighth of the slot
    Color front = Color(0x00C000);
    Color top = Color(0x00FF00);
    Color side = Color(0x00FF00);
    Color valueColor = Color(0x00D400);
    Color dateColor = Color(0x808000);
};

/// "[财务图示]": the history of one finance item of a company as a row of three-dimensional bars, one for each
/// report, with the date under each bar, the value above it and a title band with the item and its unit. All its
/// data come from the finance page.
class CQXGraphicFinanceFigure : public CQXDrawObj {
public:
    CQXGraphicFinanceFigure();

    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    /// The base and, in place of the bars, which are rebuilt from the page's records, a count and zero words.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

    void SetFinanceData(const void* data);
    void SetItemKind(int kind, bool invalidate);
    /// The position of the item in a record's values: field number - 1.
    void SetItemIndex(int index) { m_itemIndex = index; }
    void SetUnitInfo(const FinanceUnitInfo& unit);
    /// One bar for each record, with the value of the chosen item; no bars without a valid item.
    void SetRecords(const std::vector<FinanceRecord>& records);
    void SetTitle(const QString& text);
    /// -1 for every bar; a top or side of -1 is the front colour.
    void SetBarColors(int index, Color front, std::optional<Color> top, std::optional<Color> side, bool invalidate);
    void InvalidateInView(CQXView* view = nullptr);
    void RemoveBars() { m_bars.clear(); }

    /// The divisor of the shown values, and the unit text that goes with it.
    int ChooseUnit();
    /// Date and value texts of a bar; false for a missing bar.
    bool FormatBarTexts(int index, QString& date, QString& value, bool yearOnly);
    /// -2 outside the figure, the slot index inside a slot, else -1.
    int HitTestBar(QPoint point) const;
    /// False outside the figure.
    bool GetTipText(QString& text, QPoint point) const;
    using CQXDrawObj::GetTipText;

    const QString& GetTitle() const { return m_title; }
    const std::vector<FinanceBarRecord>& GetBars() const { return m_bars; }
    const QString& GetUnitText() const { return m_unitText; }
    Rect GetSlotRect(int index) const;

private:
    struct SlotLayout {
        Rect date;
        Rect value;
        Rect bar;
    };
    SlotLayout LayoutSlot(int index, const Rect& slot) const;
    void DrawBar3D(CQXDC& dc, int index, Rect& bar) const;
    void DrawSlot(CQXDC& dc, int index);
    void DrawTitle(CQXDC& dc);
    std::pair<double, double> GetValueRange() const;
    /// The 3D offsets of a bar: horizontal, vertical.
    std::pair<int, int> GetBarSize(int index) const;
    void DrawDateLabel(CQXDC& dc, int index, const QString& text, const Rect& rect) const;
    void DrawValueLabel(CQXDC& dc, int index, const QString& text, const Rect& rect) const;

    FinanceUnitInfo m_unit{1, {}};
    int m_itemKind = 1;
    Font m_labelFont;
    Font m_titleFont;
    Rect m_drawRect;
    Color m_frameColor = Color(128);
    Color m_titleColor = Color(0xC081);
    Color m_titleBackColor = Color(128);
    QString m_title;
    std::vector<FinanceBarRecord> m_bars;
    int m_itemIndex = -1;
    const void* m_data = nullptr;
    int m_titleHeight = 0;
    int m_divisor = 10000;
    int m_decimalMode = 2;
    QString m_unitText = "万";
};

/// The value as the bars show it: "__" for 0, else the value over the divisor.
QString FormatFinanceValue(double value, int decimalMode, int divisor, bool percent);

} // namespace kav
KAV_CHART_END_EXPORTS
