/*
 * A dialog with a searchable tree of formulas, one group for each editable kind, that acts on the
 * current entry. The tree holds only names and descriptions; the formula itself is looked up in
 * the host tables by kind and name when it is needed. A new search text, an edit or a deletion
 * leads to FillTree, which rebuilds the entries and then the state of the buttons. That state is a
 * precondition: the handlers behind show, edit and delete use CurrentFormula without testing it,
 * as their buttons are enabled only while it has a value.
 */
#include "libs/compile/windows/formula_manager.h"

#include "formula/language/host_tables.h"
#include "formula/records/channels.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/store/formula_text.h"
#include "libs/compile/windows/formula_editor.h"
#include "libs/compile/windows/owner.h"
#include "uikit/dialogs/message_box.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace kav {

FormulaManager::FormulaManager(FormulaKind kind, QWidget* owner, const QString& caption, ChoiceHandler onChoice)
    : CWekBaseDialog(0, owner), m_search(new QLineEdit), m_tree(new QTreeWidget), m_show(CreateButton("显示", 0)),
      m_edit(CreateButton("修改", 0)), m_delete(CreateButton("删除", 0)), m_onChoice(std::move(onChoice))
{
    // Noted before the default handler is filled in, since m_onChoice can no longer tell
    // afterwards whether the caller gave one.
    const bool onChoiceGiven = bool(m_onChoice);
    setWindowTitle(caption.isEmpty() ? QString("公式管理") : caption);
    if (!m_onChoice) {
        // Captures the owner and not the dialog, because it runs after the dialog has been closed.
        m_onChoice = [owner](const CExpression& formula) {
            SendDragFormula(FindReceiver<DragDataReceiver>(owner), formula);
        };
    }
    m_search->setPlaceholderText("查找名称、说明或公式内容");
    m_tree->setHeaderLabels({"名称", "说明"});
    m_tree->setColumnWidth(0, 9 * fontMetrics().height());
    m_tree->setMinimumSize(QSize(26, 22) * fontMetrics().height());
    // A chooser (a caller that asks for one formula, with its own caption or handler) lists that kind only and
    // neither writes nor deletes formulas.
    const bool chooser = !caption.isEmpty() || onChoiceGiven;
    // FillTree and Edit take a group's position for its index in kEditableKinds. The groups must
    // therefore stay complete and in this order, so a chooser hides the other kinds instead of
    // leaving them out.
    for (FormulaKind each : kEditableKinds) {
        // The item type carries the kind: UserType is 1000, so a kind of value 2 is stored as
        // 1002, and CurrentKind subtracts again. Formulas get the type of their group.
        auto* group = new QTreeWidgetItem(m_tree, {FormulaKindName(each)}, QTreeWidgetItem::UserType + int(each));
        group->setExpanded(each == kind);
        group->setHidden(chooser && each != kind);
        if (each == kind)
            m_tree->setCurrentItem(group);
    }

    QPushButton* create = CreateButton("新建", 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_show, create, m_edit, m_delete}) {
        buttons->addWidget(button);
        button->setVisible(!chooser || button == m_show);
    }
    if (chooser)
        m_show->setText("确定");
    buttons->addStretch();
    buttons->addWidget(CreateCancelButton(chooser ? "取消" : "关闭"));
    auto* list = new QVBoxLayout;
    list->addWidget(m_search);
    list->addWidget(m_tree);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);

    // Connected after the groups are built, so that choosing the current one above runs no
    // handler; FillTree at the end sets the first state.
    connect(m_search, &QLineEdit::textChanged, this, &FormulaManager::FillTree);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_show->isEnabled())
            m_show->click();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &FormulaManager::UpdateButtons);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &FormulaManager::FitNames);
    // A disabled button ignores click(), so a double click on a group shows nothing.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, m_show, &QPushButton::click);
    connect(m_show, &QPushButton::clicked, this, &FormulaManager::ShowCurrent);
    // The empty name is what makes the editor treat the formula as new.
    connect(create, &QPushButton::clicked, this, [this] { Edit({.kind = CurrentKind()}); });
    connect(m_edit, &QPushButton::clicked, this, [this] { Edit(*CurrentFormula()); });
    connect(m_delete, &QPushButton::clicked, this, &FormulaManager::DeleteCurrent);
    FillTree();
}

void FormulaManager::FillTree()
{
    constexpr int kFields = CExpression::InName | CExpression::InDescription | CExpression::InText;
    // A search of blanks alone counts as none and lists everything.
    const QString search = m_search->text().trimmed().toUpper();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = m_tree->topLevelItem(i);
        // takeChildren gives up ownership of the items, so they have to be deleted here.
        qDeleteAll(group->takeChildren());
        for (const CExpression* formula : ListFormulas(kEditableKinds[i])) {
            if (search.isEmpty() || formula->FindText(search, kFields)) {
                // A long description is cut in its column; the tip holds it whole.
                auto* item = new QTreeWidgetItem(group, {formula->name, formula->description}, group->type());
                item->setToolTip(1, formula->description);
            }
        }
        // A search opens the groups to show its hits; clearing it closes none of them.
        group->setExpanded(group->isExpanded() || !search.isEmpty());
    }
    // What the search found first is chosen, so that Enter shows it.
    for (int i = 0; !search.isEmpty() && i < m_tree->topLevelItemCount(); ++i) {
        // The hidden groups of a chooser are filled as well, and skipping them keeps Enter from
        // choosing a formula of another kind.
        if (QTreeWidgetItem* group = m_tree->topLevelItem(i); !group->isHidden() && group->childCount() > 0) {
            m_tree->setCurrentItem(group->child(0));
            break;
        }
    }
    FitNames();
    // Called directly, because the current item need not have changed, and then no signal updates
    // the buttons.
    UpdateButtons();
}

void FormulaManager::FitNames()
{
    // The names that show are whole; the descriptions have the rest.
    const int needed = static_cast<const QAbstractItemView*>(m_tree)->sizeHintForColumn(0);
    // The column only grows: at a width of 144, a need of 180 widens it and a need of 100 leaves
    // it, so it does not jump while the user types.
    m_tree->setColumnWidth(0, std::max(m_tree->columnWidth(0), needed));
}

void FormulaManager::UpdateButtons()
{
    const std::optional<CExpression> formula = CurrentFormula();
    m_show->setEnabled(formula.has_value());
    m_edit->setEnabled(formula.has_value());
    m_delete->setEnabled(formula && IsUserFormula(*formula));
}

// Works on a group as on a formula, so a new formula gets the kind of whatever is current.
FormulaKind FormulaManager::CurrentKind() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? FormulaKind(item->type() - QTreeWidgetItem::UserType) : FormulaKind::Tech;
}

// Nothing for a group, which has no parent, or for a name that the tables no longer hold. The
// result is a copy and does not depend on the table entry afterwards.
std::optional<CExpression> FormulaManager::CurrentFormula() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    const CExpression* formula =
        item && item->parent() ? GetHostTables().FindFormula(CurrentKind(), item->text(0)) : nullptr;
    return formula ? std::optional(*formula) : std::nullopt;
}

void FormulaManager::Edit(const CExpression& formula)
{
    FormulaEditor editor(formula, this);
    if (editor.DoModal() != DialogResult::Ok)
        return;
    FillTree();
    // The formula just written is the one chosen, even when the search would hide it.
    const auto find = [&] {
        // A kind outside the array gives the index 4, one past its four entries; topLevelItem
        // answers that with null and the loop does not start.
        QTreeWidgetItem* group = m_tree->topLevelItem(
            int(std::ranges::find(kEditableKinds, editor.Formula().kind) - std::begin(kEditableKinds)));
        for (int i = 0; group && i < group->childCount(); ++i) {
            if (group->child(i)->text(0) == editor.Formula().name)
                return group->child(i);
        }
        // The cast gives this return the same type as the one above, which a lambda without a
        // declared return type needs.
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    QTreeWidgetItem* item = find();
    if (!item) {
        // Clearing the field refills the tree at once through textChanged, so the second search
        // sees all formulas. The item found is a new one, as the old ones are deleted.
        m_search->clear();
        item = find();
    }
    if (item) {
        item->parent()->setExpanded(true);
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    }
}

void FormulaManager::DeleteCurrent()
{
    // A copy, since the name and kind are still needed for the announcement after the formula has
    // been deleted.
    const CExpression formula = *CurrentFormula();
    const QString question = QString("删除公式 %1 吗?").arg(formula.name);
    if (!AskYesNo(this, IsStockFormula(formula) ? question + "\n随程序提供的公式将恢复原样。" : question))
        return;
    if (DeleteUserFormula(formula))
        AnnounceFormulaChange(this, formula);
    else
        ShowMessageBox(this, "删除失败");
    FillTree();
}

void FormulaManager::ShowCurrent()
{
    // Formula and handler are copied to locals, so that nothing of the dialog is used once
    // accept() has closed it.
    const CExpression formula = *CurrentFormula();
    const ChoiceHandler onChoice = m_onChoice;
    accept();
    onChoice(formula);
}

} // namespace kav
