#pragma once

#include "reports/export.h"

#include "drawbase/channels/block_channel.h"
#include "reports/analysis/reports.h"

#include <functional>

KAV_REPORTS_BEGIN_EXPORTS
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;

namespace kav {

/// "阶段排序": the dates, the measure and the range of a period ranking, which the interval report then runs.
class CPhaseSortDlg : public CWekBaseDialog, public StockRangeHolder {
    Q_OBJECT

public:
    /// The radio buttons in their order; "成交额" is kept hidden.
    enum RankKind { Rise = 0, Oscillation, Turnover, VolumeRatio, Amount, UserDefined, KindCount };
    /// Where the settings go when the user accepts them; false keeps the dialog open.
    using Sender = std::function<bool(const CGridPhaseReport::Settings&)>;
    /// The indicator chooser of "用户自定义"; nothing when none was chosen. The formula library's by default.
    using Chooser = std::function<std::optional<CalcColumnItem>(QWidget* owner)>;

    CPhaseSortDlg(int beginDate, int endDate, QWidget* parent, Sender sender, Chooser chooser = {});

    /// The code of each radio button: 29923 for both "涨跌幅度" and "成交额".
    static int KindCode(int kind);
    /// The list that every dialog of this kind shares until an OK empties it or a cancel releases it.
    static std::vector<NamedValue>& SharedRange();

    std::vector<NamedValue> StockRange() const override { return SharedRange(); }
    void SetStockRange(const std::vector<NamedValue>& range) override;

    int CheckedKind() const;
    void CheckKind(int kind);
    QString RangeText() const;
    QDateEdit* BeginField() const { return m_begin; }
    QDateEdit* EndField() const { return m_end; }
    QCheckBox* PreciseBox() const { return m_precise; }
    QLabel* FormulaLabel() const { return m_formulaText; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnKindClicked(int kind);
    void ShowRange();

    Sender m_sender;
    Chooser m_chooser;
    QDateEdit* m_begin = nullptr;
    QDateEdit* m_end = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QCheckBox* m_precise = nullptr;
    QLabel* m_formulaText = nullptr;
    QLabel* m_rangeText = nullptr;
    int m_previousKind = Rise;
    std::optional<CalcColumnItem> m_formula;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
