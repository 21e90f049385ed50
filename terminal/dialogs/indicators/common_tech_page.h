#pragma once

#include "dialogs/export.h"

#include "dialogs/settings/property_page.h"

#include <memory>
#include <vector>

KAV_DIALOGS_BEGIN_EXPORTS
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kav {

class CDragListBoxEx;
struct CExpression;

/// What an entry of either list stands for: the formula (by its key in the formula table) and the entry's text.
struct IndicatorListItem {
    QString key;
    QString text;
};

/// "定义常用指标": which technical indicators are common, and in which order. OK marks them in the formula
/// table, tells the formula library and keeps the order for the tabs below the K-line.
class CCommonTechSetDlg : public CQXPropertyPageBase {
    Q_OBJECT

public:
    enum : int { TemplateId = 30849 };

    explicit CCommonTechSetDlg(QWidget* parent = nullptr);

    CDragListBoxEx& AllList() { return *m_all; }
    CDragListBoxEx& ChosenList() { return *m_chosen; }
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
    /// A new entry with a record of its own, kept until the page goes.
    QListWidgetItem* NewItem(const QString& text, const QString& key);
    void MoveToChosen();
    void MoveToAll();

    CDragListBoxEx* m_all;
    CDragListBoxEx* m_chosen;
    std::vector<std::unique_ptr<IndicatorListItem>> m_items;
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
