#pragma once

#include "watch/export.h"

#include "formula/records/channels.h"
#include "uikit/dialogs/property_sheet.h"
#include "watch/alarms/con_hq_alarm_sys.h"

KAV_WATCH_BEGIN_EXPORTS
class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

// The settings of the condition alarm: "预警条件" (the formula and its period) and "指定品种" (the stocks with their
// break prices), and the dialog that edits one stock's prices.
namespace kav {

struct StockRecord;

/// "修改绝对预警条件": the up-break and down-break prices of one stock.
class CDlgHQAlarmParam final : public CWekBaseDialog {
    Q_OBJECT

public:
    CDlgHQAlarmParam(QWidget* parent, AlarmStockItem* item);

    QLineEdit* UpBreakEdit() const { return m_up; }
    QLineEdit* DownBreakEdit() const { return m_down; }

protected:
    void OnOK() override;

private:
    AlarmStockItem* m_item;
    QLineEdit* m_up = nullptr;
    QLineEdit* m_down = nullptr;
};

/// "预警条件"
class CConAlarmSetPage final : public CWekPropertyPage {
    Q_OBJECT

public:
    explicit CConAlarmSetPage(CConHQAlarmSys* engine, QWidget* parent = nullptr);

    void LoadFromEngine();
    /// True when the file was saved.
    bool Apply();

    QCheckBox* FormulaCheck() const { return m_formula; }
    QComboBox* PeriodCombo() const { return m_period; }

private:
    CConHQAlarmSys* m_engine;
    QCheckBox* m_formula = nullptr;
    QComboBox* m_period = nullptr;
};

/// "指定品种"
class CHQAlarmSetPageStock final : public CWekPropertyPage, public DragDataReceiver {
    Q_OBJECT

public:
    explicit CHQAlarmSetPageStock(CConHQAlarmSys* engine, QWidget* parent = nullptr);

    /// A copy of the engine's items and the condition's pop-up flag, which the page edits until OK.
    void SetEngine(CConHQAlarmSys* engine);
    void Apply();
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    /// A new item with the 5 % band around the stock's reference price, unless the stock is listed.
    bool AddStock(const StockRecord& stock);
    /// "修改" on the selected row.
    void EditSelected();

    QTreeWidget* List() const { return m_list; }
    QCheckBox* PopUp() const { return m_popUp; }
    const std::vector<AlarmStockItem>& Items() const { return m_items; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild(int selected);
    void UpdateButtons();
    void OnAdd();
    void OnDelete();
    void OnClearAll();

    CConHQAlarmSys* m_engine = nullptr;
    std::vector<AlarmStockItem> m_items;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_popUp = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
