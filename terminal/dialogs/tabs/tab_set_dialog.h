#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QStringList>

#include <optional>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

// The tabs of the report windows: each tab is a title with a definition "82;tag;market;name;popup". The sets are
// sections of "ReportTab.ini", which ships with the program, and of "ReportTabUsr.ini", which the user's choice fills.

/// The category that a set's section stands for ("1000" is "沪深股票"), and back.
QString TabCategoryName(const QString& section);
QString TabCategorySection(const QString& name);

/// The name of a new tab category, asked by "新建".
class CNewTabDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CNewTabDlg(QWidget* parent = nullptr);

    QString GetName() const;
    QLineEdit& Edit() { return *m_edit; }

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_edit;
};

/// "设置Tab属性": the page tag, market and pop-up menu of one tab.
class ZubTabPropertySet : public CWekBaseDialog {
    Q_OBJECT

public:
    ZubTabPropertySet(const QString& title, const QString& definition, QWidget* parent = nullptr);

    const QString& GetDefinition() const { return m_definition; }
    QComboBox& Tags() { return *m_tags; }
    QComboBox& Markets() { return *m_markets; }
    QComboBox& Popups() { return *m_popups; }

protected:
    void OnOK() override;

private:
    void FillPopups(const QString& select);

    QString m_title;
    QString m_definition;
    QComboBox* m_tags;
    QComboBox* m_markets;
    QComboBox* m_popups;
};

/// "定义常用TAB页": chooses and orders the tabs of a category, or of the list that the opener hands over.
class CZubTabManageSet : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CZubTabManageSet(QWidget* parent = nullptr);
    ~CZubTabManageSet() override;

    /// List mode: edits these "title=definition" lines; GetTabLines has the result after OK.
    void SetTabLines(const QStringList& lines);
    const QStringList& GetTabLines() const { return m_lines; }
    /// Category mode: the category shown first, found by its beginning.
    void SetCategory(const QString& text) { m_category = text; }
    QString GetCategory() const;

    QTreeWidget& Tree() { return *m_tree; }
    QListWidget& Chosen() { return *m_chosen; }
    QComboBox& Categories() { return *m_categories; }

    /// The definition that adding a tree item gives in the current category; empty for an item that is not added.
    QString DefinitionFor(const QTreeWidgetItem& item) const;
    void AddSelected();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelected(int step);
    void EditSelected();
    void RestoreDefaults();
    void NewCategory();

    QPushButton& Properties() { return *m_properties; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCategories();
    void BuildTree();
    void LoadChosen(bool shippedOnly = false);
    void AddEntry(const QString& title, const QString& definition);
    QString Section() const;

    bool m_listMode = false;
    QStringList m_lines;
    QString m_category;
    QTreeWidget* m_tree;
    QListWidget* m_chosen;
    QComboBox* m_categories;
    QPushButton* m_properties;
    QPushButton* m_restore;
    QPushButton* m_new;
};

/// Runs the dialog on the category of a report's tab set; true after OK.
bool EditReportTabSet(QWidget* owner, const QString& setName);
/// Runs the dialog on a report's own "title=definition" lines; the edited lines after OK.
std::optional<QStringList> EditTabLines(QWidget* owner, const QStringList& lines);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
