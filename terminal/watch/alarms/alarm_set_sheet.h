#pragma once

#include "watch/export.h"

#include "formula/records/channels.h"
#include "uikit/dialogs/property_sheet.h"
#include "watch/alarms/hq_alarm_data.h"

#include <array>

KAV_WATCH_BEGIN_EXPORTS
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QTreeWidget;

// The settings of the market radar: "雷达选项" (tests and thresholds) and "其他设置" (the watched stocks and the
// pop-up).
namespace kav {

/// "雷达选项"
class CHQAlarmSetPageCon final : public CWekPropertyPage {
    Q_OBJECT

public:
    explicit CHQAlarmSetPageCon(CHQAlarmData* engine, QWidget* parent = nullptr);

    void LoadFromEngine();
    /// "系统默认设置": shown, stored only by OK.
    void SetDefaults();
    /// True when every ticked value is a number and the file was saved.
    bool Apply();
    /// Whether the last Apply ended at the save.
    bool SaveFailed() const { return m_saveFailed; }

    QCheckBox* Check(int bit) const { return m_checks[bit]; }
    QLineEdit* Edit(RadarThreshold which) const { return m_edits[int(which)]; }

private:
    CHQAlarmData* m_engine;
    bool m_saveFailed = false;
    std::array<QCheckBox*, 11> m_checks{};
    std::array<QLineEdit*, kRadarThresholdCount> m_edits{};
};

/// "其他设置"
class CHQAlarmOtherSet final : public CWekPropertyPage, public DragDataReceiver {
    Q_OBJECT

public:
    explicit CHQAlarmOtherSet(CHQAlarmData* engine, QWidget* parent = nullptr);

    /// A copy of the engine's stocks and the radar's pop-up flag, which the page edits until OK.
    void SetEngine(CHQAlarmData* engine);
    void Apply();
    /// A chosen stock joins the list unless it is there already.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    bool AddStock(const StockRecord& stock);

    QTreeWidget* List() const { return m_list; }
    QRadioButton* OwnStocksChoice() const { return m_own; }
    QRadioButton* CustomChoice() const { return m_custom; }
    QCheckBox* PopUp() const { return m_popUp; }
    const std::vector<StockRecord>& Stocks() const { return m_stocks; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddRow(const StockRecord& stock);
    void UpdateButtons();
    void OnAdd();
    void OnDelete();
    void OnClearAll();

    CHQAlarmData* m_engine = nullptr;
    std::vector<StockRecord> m_stocks;
    QRadioButton* m_custom = nullptr;
    QRadioButton* m_own = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_clear = nullptr;
    QCheckBox* m_popUp = nullptr;
};

class CConAlarmSetPage;
class CHQAlarmSetPageStock;
class CConHQAlarmSys;

/// "市场雷达设置" or "条件预警设置": OK applies both pages and saves; Cancel leaves the engine as it was.
class CHQAlarmSetSheet final : public CQXPropertySheetBase {
    Q_OBJECT

public:
    CHQAlarmSetSheet(const QString& caption, QWidget* parent, int firstPage, CHQAlarmData* engine);
    CHQAlarmSetSheet(const QString& caption, QWidget* parent, int firstPage, CConHQAlarmSys* engine);

    /// Both pages applied, the second one deciding: false keeps the sheet open.
    bool Apply() override;
    /// OK: the pages applied; when they pass, the monitored stocks' data is asked for again and the sheet closes.
    void OnOK() override;
    CHQAlarmSetPageCon* ConditionsPage() const { return m_conditions; }
    CHQAlarmOtherSet* OtherPage() const { return m_other; }
    CConAlarmSetPage* ConditionPage() const { return m_conditionPage; }
    CHQAlarmSetPageStock* StockPage() const { return m_stockPage; }

protected:
    void OnInitDialog() override;

private:
    void HideApplyButton();
    void FitTabRow();
    bool ApplyCondition();

    CHQAlarmData* m_engine = nullptr;
    CConHQAlarmSys* m_conditionEngine = nullptr;
    CConAlarmSetPage* m_conditionPage = nullptr;
    CHQAlarmSetPageStock* m_stockPage = nullptr;
    CHQAlarmSetPageCon* m_conditions = nullptr;
    CHQAlarmOtherSet* m_other = nullptr;
};

/// The text of a threshold: blanks at both ends go; digits with at most one "." and a leading "-"; empty is 0.
std::optional<double> ParseAlarmNumber(QString text);

} // namespace kav
KAV_WATCH_END_EXPORTS
