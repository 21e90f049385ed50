#pragma once

#include "dialogs/export.h"

#include "dialogs/settings/property_page.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kav {

struct CExpression;

/// "定义常用指标": which technical indicators are common, and in which order. OK marks them in the formula
/// table, tells the formula library and keeps the order for the tabs below the K-line.
class CCommonTechSetDlg : public CQXPropertyPageBase {
    Q_OBJECT

public:
    enum : int { TemplateId = 30849 };

    explicit CCommonTechSetDlg(QWidget* parent = nullptr);

    QListWidget& AllList() { return *m_all; }
    QListWidget& ChosenList() { return *m_chosen; }
    QPushButton& AddButton() { return *m_add; }
    QPushButton& RemoveButton() { return *m_remove; }
    QPushButton& UpButton() { return *m_up; }
    QPushButton& DownButton() { return *m_down; }

    void FillLists();
    /// Moves the selected entry of `source` to the other list.
    void MoveListItem(QListWidget& source);
    void AddAll();
    void RemoveAllChosen();
    void MoveChosenItem(bool up);
    void OnChosenSelChange();
    void OnAllSelChange();

    void OnOK() override;

private:
    QListWidgetItem* FindByKey(QListWidget& list, const QString& key) const;
    void MoveToChosen();
    void MoveToAll();

    QListWidget* m_all;
    QListWidget* m_chosen;
    QPushButton* m_add;
    QPushButton* m_addAll;
    QPushButton* m_remove;
    QPushButton* m_removeAll;
    QPushButton* m_up;
    QPushButton* m_down;
};

/// "%s-%s" of name and description, or the name alone.
QString IndicatorText(const CExpression& formula);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
