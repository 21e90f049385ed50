#pragma once

#include "reports/export.h"

#include "comm/answer.h"
#include "comm/records/ticks.h"
#include "foundation/finance/finance_data.h"
#include "platform/owner_token.h"
#include "reports/right/right_panel.h"

#include <array>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The text of a finance figure in its unit, and the unit that goes with the field.
struct FinanceUnit {
    const char* unit;
    int divisor;
};
FinanceUnit FinanceUnitFor(int fieldId, double value);
QString FinanceValueText(int fieldId, double value);

/// The two-column grid "字段" / "数据" of the finance and the related-values panels. In the values panel it asks
/// for the stock's limit prices (0x0207) and day values (0x0606) and follows its real-time quotes.
class CGridFinance : public CGridRightBase, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CGridFinance(bool liveValues, QWidget* parent = nullptr);
    ~CGridFinance() override;

    void SetFocusStock(const StockRecord* stock) { m_focus = stock ? std::optional(*stock) : std::nullopt; }
    /// The 0x0207 and 0x0606 requests for the stock; none outside the values panel.
    RequestList BuildPageRequest(quint8 requestId) override;
    void OnAnswer(const Answer& answer) override;
    void ShowLimitPrices(float up, float down);
    void ShowChartValues();
    const std::optional<ChartValueRecord>& GetValueRecord() const { return m_values; }
    QString GetGridTitle() const override { return "财务报表"; }

protected:
    /// "字段" and "数据".
    void SetupColumns(const QString& columnSet) override;
    /// No header is painted, clicked or dragged.
    bool HasCustomHeader() const override { return true; }
    /// The keys are offered to the panel, + and - among them, and then handled here.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PriceScale {
        int unit;
        int decimals;
    };
    /// The focus stock's price unit and decimals inside the main window; 1 and 2 elsewhere.
    PriceScale GetPriceScale() const;
    void UpdateRowsRealTime(const Answer& answer);
    using CGridRightBase::UpdateRowsRealTime;
    void WriteValueRow(int row, const QString& heading, const QString& value);

    std::uint32_t OwnerValue() const { return m_owner.Value(); }

    bool m_live;
    OwnerToken m_owner;
    std::optional<StockRecord> m_focus;
    std::optional<ChartValueRecord> m_values;
};

/// Tab 40041 "财务指标": the finance figures of the stock from the local finance table; it sends nothing.
class CDefFinance : public CDefRightBase {
    Q_OBJECT

public:
    using CDefRightBase::CDefRightBase;
    void SetStock(const StockRecord& stock) override;
    /// Writes the field's heading and figure into the row; the next row, or -1 without a grid, with a negative row
    /// or with an empty heading.
    int AddFinanceRow(CGridFinance* grid, int id, int row);

protected:
    CGridRightBase* CreateGrid() override;

private:
    FinanceRecord m_finance{};
};

/// Tab 40045 "值": limit prices, ratios and the day's averages of the stock, from the server.
class CDefRightChartValue : public CDefRightBase {
    Q_OBJECT

public:
    using CDefRightBase::CDefRightBase;
    void SetStock(const StockRecord& stock) override;
    std::vector<QByteArray> BuildPageRequest(std::uint8_t requestId) const;

protected:
    CGridRightBase* CreateGrid() override;
};

/// The line of one ex-rights record: "05/06/17 10送3 10派0.5元".
QString ExRightsLineText(std::int32_t date, float bonus, float rightsShares, float rightsPrice, float dividend);

/// The one-column grid of the ex-rights panel; it asks the server nothing.
class CGridRightPlacing : public CGridRightBase {
    Q_OBJECT

public:
    explicit CGridRightPlacing(QWidget* parent = nullptr) : CGridRightBase(0, parent) { SetName("[个股-右小图配]"); }
    /// Writes the line into the row's "日期" cell, appending the row when it is not there yet; the next row.
    int WriteLine(int row, const QString& line);

protected:
    /// The one column "日期", whose cells hold the whole line.
    void SetupColumns(const QString& columnSet) override;
    /// The corner cell keeps its text from being drawn when it is drawn as a fixed cell.
    bool SkipCellText(QPainter&, const GridItem& item) override { return item.row == 0 && item.column == 0; }
};

/// Tab 40043 "配股": one line per ex-rights date of the stock, from the local ex-rights file.
class CDefRightPlacing : public CDefRightBase {
    Q_OBJECT

public:
    using CDefRightBase::CDefRightBase;
    void SetStock(const StockRecord& stock) override;

protected:
    CGridRightBase* CreateGrid() override;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
