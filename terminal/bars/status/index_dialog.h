#pragma once

#include "bars/export.h"

#include "bars/status/index_set.h"
#include "uikit/dialogs/base_dialog.h"

#include <array>

KAV_BARS_BEGIN_EXPORTS
class QCheckBox;
class QLineEdit;

namespace kav {

class CDragListBoxEx;

/// "指数条设置": the four indices of the status bar for the market group in use, one list each. The first
/// stock of a list is the one its ticker shows; the others wait there, in the order the user dragged them.
/// The interval and the two "显示" boxes are only offered when the caller gives somewhere to keep them.
class CDlgIndexUserDef : public CWekBaseDialog {
    Q_OBJECT

public:
    enum ControlId : int {
        kFirstList = 10158,
        kSecondList = 16134,
        kThirdList = 10317,
        kFourthList = 33404,
        kAdd = 10066,
        kDelete = 10065,
        kInterval = 10036,
        kShowThird = 10377,
        kShowFourth = 33405,
    };

    /// Null pointers leave the interval or the two check boxes out.
    CDlgIndexUserDef(CUserDefIndexSet& set, QString* interval = nullptr, int* showThird = nullptr,
                     int* showFourth = nullptr, QWidget* parent = nullptr);

    CDragListBoxEx& List(int entry) const { return *m_lists.at(entry); }
    /// The list that last had the focus; null once the interval or the dialog itself took it.
    CDragListBoxEx* GetCurrentList() const { return m_current; }
    /// Adds the stock of that code or name to the current list; false when there is none or no list is current.
    bool AddStock(const QString& codeOrName);
    /// Removes the selected row of the current list.
    void DeleteSelected();

protected:
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AskForStock();
    void Add(int entry, const StockRecord& stock);

    CUserDefIndexSet& m_set;
    QString* m_interval;
    int* m_showThird;
    int* m_showFourth;
    std::array<CDragListBoxEx*, UserDefIndexRecord::kEntryCount> m_lists{};
    CDragListBoxEx* m_current = nullptr;
    QLineEdit* m_intervalEdit = nullptr;
    QCheckBox* m_thirdBox = nullptr;
    QCheckBox* m_fourthBox = nullptr;
    std::vector<StockRecord> m_stocks; ///< a row's number is its place here
};

} // namespace kav
KAV_BARS_END_EXPORTS
