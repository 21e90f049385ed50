#pragma once

#include "foundation/commands/command_id.h"
#include "reports/export.h"

#include "reports/analysis/analysis_grid.h"
#include "uikit/dialogs/base_dialog.h"

#include <array>

KAV_REPORTS_BEGIN_EXPORTS
class QLineEdit;

// The reports of the analysis page: strength, intervals, indicator ranking and the stock-picking results.

namespace kav {

/// "强弱分析报表": for each of five day counts the strength, change and turnover of every stock of the range.
class CGridIntensityReport : public CGridReportAnalysisBase {
    Q_OBJECT

public:
    static constexpr int kIntervalCount = 5;
    using Intervals = std::array<int, kIntervalCount>;
    static constexpr Intervals kDefaultIntervals = {3, 5, 10, 20, 60};

    explicit CGridIntensityReport(QWidget* parent = nullptr);

    const Intervals& GetIntervals() const { return m_intervals; }

    int OnAnalysisCommand(int commandId) override;
    void Recalculate() override;
    int GetColumnKind(int /*columnId*/) const override { return int(ValueKind::Percentage); }
    /// Every header but the first sorts, "雷" too.
    bool CanSortColumn(int column) const override { return column > 0 && column < GetColumnCount(); }
    void OnClickCell(GridCellId cell, std::optional<bool> direction = {}) override;

protected:
    std::optional<CalcRequest> PrepareRun(int command, const CalcRequest& asked) override;
    void BuildDataItems() override;
    int GetDisplayFlagsByName(const QString& name) const override;
    int GetColourIdByName(const QString& name) const override;
    void MarkColumnKinds() override {}
    std::vector<std::pair<int, QString>> AnalysisMenu(bool) const override
    {
        return {{Command::ChooseCategory, "设定强度参数"}, {Command::TimeAndRange, "时间股票设置"}};
    }

private:
    Intervals m_intervals = kDefaultIntervals;
};

/// "参数设置": the five day counts of the strength report.
class CTableParamSetting : public CWekBaseDialog {
    Q_OBJECT

public:
    /// One upper bound for each field, which its warning names too.
    static constexpr std::array<int, CGridIntensityReport::kIntervalCount> kUpperBounds = {20, 60, 120, 180, 360};

    CTableParamSetting(CGridIntensityReport::Intervals& intervals, QWidget* parent);

    QLineEdit* Field(int index) const { return m_fields[index]; }
    /// The warning for a value outside the field's range.
    static QString RangeWarning(int index);
    /// A field's number: its leading digits, after blanks and a sign; 0 without any.
    static long ReadNumber(const QString& text);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowValues();

    CGridIntensityReport::Intervals& m_intervals;
    CGridIntensityReport::Intervals m_copy;
    std::array<QLineEdit*, CGridIntensityReport::kIntervalCount> m_fields{};
};

/// "区间分析报表": what happened between two dates, ranked by the analysis kind (29923..29927).
class CGridPhaseReport : public CGridReportAnalysisBase {
    Q_OBJECT

public:
    /// What the interval statistics dialog hands over.
    struct Settings {
        int endDate = -1;
        int startDate = 0;
        int kind = Command::IntervalRise;
        bool preciseExRights = false;
        std::optional<std::vector<NamedValue>> range{};
        std::optional<CalcColumnItem> indicator{};
    };

    explicit CGridPhaseReport(QWidget* parent = nullptr);

    void SetPageParam(const PageParam& page) override;
    int ApplySettings(const Settings& settings);
    int OnAnalysisCommand(int commandId) override;
    void Recalculate() override;
    void SortByColumnId(int columnId) override;
    void SortByLastColumn() override;
    /// The column that the analysis kind ranks by; -1 when there is none.
    int GetKindColumn() const;
    /// Another measure (29923..29927) for the results shown: they are ordered by it at once, without a new run, and a
    /// run that goes on again at its end.
    void ShowKind(int kind);

protected:
    std::optional<CalcRequest> PrepareRun(int command, const CalcRequest& asked) override;
    void BuildDataItems() override;
    void MarkColumnKinds() override;
    int GetDisplayFlagsByName(const QString& name) const override;
    int GetColourIdByName(const QString& name) const override;
    std::vector<std::pair<int, QString>> AnalysisMenu(bool) const override
    {
        return {{Command::IntervalReport, "更改参数设置"}};
    }
    /// Ordered by its measure, the columns are four characters wider than their headings.
    int HeadingRoomChars() const override { return GetKindColumn() >= 0 ? 4 : 1; }
    /// Its numbers sort by their value, sign and all.
    bool SortsByAbsoluteValue() const override { return false; }
};

/// "指标排列报表": the output lines of the chosen indicators for every stock of the range.
class CGridTechSortResult : public CGridReportAnalysisBase {
    Q_OBJECT

public:
    explicit CGridTechSortResult(QWidget* parent = nullptr);

    int OnAnalysisCommand(int commandId) override;
    void Recalculate() override;

protected:
    std::optional<CalcRequest> PrepareRun(int command, const CalcRequest& asked) override;
    void ShowSummary() override;
    std::vector<std::pair<int, QString>> AnalysisMenu(bool) const override
    {
        return {{Command::AddAnalysisIndicator, "添加分析指标"},
                {Command::ChooseCategory, "更改分析指标"},
                {Command::TimeAndRange, "时间股票设置"}};
    }
};

/// The stocks that a picking run chose. Its results can go to a block when the run names one.
class CGridStockPickResult : public CGridReportAnalysisBase, public BlockChoiceReceiver {
    Q_OBJECT

public:
    explicit CGridStockPickResult(QWidget* parent = nullptr);

    /// The block that the results go to: at the end of the run that goes on, else at once. False for a name that
    /// cannot be a block's.
    bool OnBlockChosen(const QString& block) override;
    /// The range of the picking; the run is the picking window's.
    void SetStockRange(const std::vector<NamedValue>& range) override { SetRange(range); }
    /// Asks the picking window to run again.
    void Recalculate() override;

    bool CanToggleColumnSet() const override { return true; }
    /// Without a set of the user's the grid shows the quotes of a report.
    QString GetDefaultColumnSet() const override { return kDefaultColumnSet; }
    /// The picked stocks show their quotes.
    void RequestPageData() override { CQXGridTable::RequestPageData(); }
    /// A header ranks the picked stocks by its quotes, as in a report; the first columns too.
    void OnClickCell(GridCellId cell, std::optional<bool> direction = {}) override;
    /// Its quotes rank as a report's do.
    bool CanSortColumn(int column) const override { return CQXGridTable::CanSortColumn(column); }
    const QString& BlockName() const { return m_blockName; }

protected:
    /// A picking request (29864..29868): the grid is emptied and takes the kind, the range and the dates.
    std::optional<CalcRequest> PrepareRun(int command, const CalcRequest& asked) override;
    void EndRun() override;
    void ShowSummary() override;
    void SetupColumns(const QString& columnSet) override;
    /// Its rankings go over the picked stocks.
    bool RanksOwnStocks() const override { return true; }

private:
    QString m_blockName;
};

/// The analysis grid of a page; null for a page of no analysis.
CQXGridTable* CreateAnalysisGrid(const PageParam& page);

} // namespace kav
KAV_REPORTS_END_EXPORTS
