/*
 * Lets the user pick and order the common technical indicators by moving entries between a list of
 * all of them and a list of the chosen ones. Moves change just the two lists; OnOK then writes the
 * result to the formulas' Common flags and to the bottom index list. A row points to a record
 * holding the formula's key, and that key, not the text, links the lists with the formula table. A
 * star at the end of an entry in the full list marks it as chosen, so the move methods must keep
 * the stars in step with the chosen list.
 */
#include "dialogs/indicators/common_tech_page.h"

#include "drawbase/settings/bottom_indicators.h"
#include "formula/language/host_tables.h"
#include "platform/gbk.h"
#include "uikit/library/compile_library.h"
#include "uikit/lists/drag_list_box.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace kav {
namespace {

enum : int {
    kAllId = 10004,
    kChosenId = 10008,
    kAddId = 10009,
    kAddAllId = 10139,
    kRemoveId = 1218,
    kRemoveAllId = 1219,
    kUpId = 10010,
    kDownId = 10011,
    kAllLabelId = 10182,
    kChosenLabelId = 10181,
};

/// Where a drag list keeps an entry's number; ours is the entry's record.
constexpr int kRecordRole = Qt::UserRole;

// The pointer leads into the shared table, so the flags OnOK sets through it change the formula
// itself. Null for a key the table lacks.
CExpression* FindFormula(const QString& key)
{
    auto& formulas = GetHostTables().formulas;
    const auto found = formulas.find(key);
    return found == formulas.end() ? nullptr : &found->second;
}

IndicatorListItem* RecordOf(const QListWidgetItem* item)
{
    // Reverses the cast in NewItem. An item without a stored record reads as 0 and so gives null.
    return item ? reinterpret_cast<IndicatorListItem*>(item->data(kRecordRole).toLongLong()) : nullptr;
}

// Returns a copy, which stays usable after the row is deleted; MoveToAll relies on that.
QString KeyOf(const QListWidgetItem* item)
{
    const IndicatorListItem* record = RecordOf(item);
    return record ? record->key : QString();
}

/// The entry shows the text, and its record keeps it.
void SetText(QListWidgetItem& item, const QString& text)
{
    item.setText(text);
    if (IndicatorListItem* record = RecordOf(&item))
        record->text = text;
}

// Identifies the formula by kind and name. OnOK calls it after changing the flag, not before.
void NotifyLibrary(const CExpression& formula)
{
    GetCompileDll().OnMessage(
        {.kind = FormulaMessage::Kind::CommonFlag, .formulaKind = formula.kind, .name = formula.name});
}

QString Unstarred(QString text)
{
    if (text.endsWith('*'))
        text.chop(1);
    return text;
}

} // namespace

QString IndicatorText(const CExpression& formula)
{
    // The two-argument arg fills both markers in one pass, so a "%2" inside a name is not taken
    // for a marker.
    return formula.description.isEmpty() ? formula.name : QString("%1-%2").arg(formula.name, formula.description);
}

CCommonTechSetDlg::CCommonTechSetDlg(QWidget* parent)
    : CQXPropertyPageBase(TemplateId, "定义常用指标", parent), m_all(SetControlId(new CDragListBoxEx, kAllId)),
      m_chosen(SetControlId(new CDragListBoxEx, kChosenId)),
      m_add(SetControlId(new QPushButton("添加(&A) ->"), kAddId)),
      m_addAll(SetControlId(new QPushButton("全部添加(&B)->"), kAddAllId)),
      m_remove(SetControlId(new QPushButton("<- 删除(&R)"), kRemoveId)),
      m_removeAll(SetControlId(new QPushButton("<- 全部删除(&S)"), kRemoveAllId)),
      m_up(SetControlId(new QPushButton("上移(&U)"), kUpId)), m_down(SetControlId(new QPushButton("下移(&D)"), kDownId))
{
    m_addAll->hide();
    // A double click moves the entry to the other list, as the buttons do.
    m_all->SetMode(DragListMode::IndicatorList);
    m_chosen->SetMode(DragListMode::IndicatorList);
    auto* left = new QVBoxLayout;
    left->addWidget(SetControlId(new QLabel("所有指标："), kAllLabelId));
    left->addWidget(m_all, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* button : {m_add, m_addAll, m_remove, m_removeAll})
        middle->addWidget(button);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(SetControlId(new QLabel("所选择的指标："), kChosenLabelId));
    right->addWidget(m_chosen, 1);
    auto* moves = new QHBoxLayout;
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    right->addLayout(moves);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(middle);
    layout->addLayout(right, 1);

    connect(m_add, &QPushButton::clicked, this, [this] { MoveListItem(*m_all); });
    connect(m_remove, &QPushButton::clicked, this, [this] { MoveListItem(*m_chosen); });
    connect(m_addAll, &QPushButton::clicked, this, &CCommonTechSetDlg::AddAll);
    connect(m_removeAll, &QPushButton::clicked, this, &CCommonTechSetDlg::RemoveAllChosen);
    // Moving takes the entry out for a moment, and a row signal can arrive while the list is one
    // short. The button states are therefore worked out again once the move is done.
    connect(m_up, &QPushButton::clicked, this, [this] {
        MoveChosenItem(true);
        OnChosenSelChange();
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        MoveChosenItem(false);
        OnChosenSelChange();
    });
    connect(m_all, &CDragListBoxEx::MoveRequested, this, [this] { MoveListItem(*m_all); });
    connect(m_chosen, &CDragListBoxEx::MoveRequested, this, [this] { MoveListItem(*m_chosen); });
    connect(m_all, &QListWidget::currentRowChanged, this, &CCommonTechSetDlg::OnAllSelChange);
    connect(m_chosen, &QListWidget::currentRowChanged, this, &CCommonTechSetDlg::OnChosenSelChange);
    FillLists();
}

void CCommonTechSetDlg::FillLists()
{
    m_all->clear();
    m_chosen->clear();
    // The chosen list follows the order of these keys; a key without a formula is skipped.
    for (const QString& key : GetIndexListMap().Keys()) {
        if (const CExpression* formula = FindFormula(key))
            m_chosen->addItem(NewItem(IndicatorText(*formula), key));
    }
    m_chosen->setCurrentRow(m_chosen->count() > 0 ? 0 : -1);

    std::vector<std::pair<QString, QString>> entries; // text, key
    for (const auto& [key, formula] : GetHostTables().formulas) {
        if (formula.kind != FormulaKind::Tech)
            continue;
        QString text = IndicatorText(formula);
        // The star comes from the formula's flag, not from the rows just added to the chosen list.
        if (formula.TestFlag(CExpression::Common))
            text += '*';
        entries.emplace_back(text, key);
    }
    // By the texts as they are stored, cut to 63 bytes: Chinese names in their stored order.
    constexpr qsizetype kSortBytes = 63;
    // Texts alike in the compared bytes count as equal, and the stable sort leaves them in the
    // table's order.
    std::ranges::stable_sort(entries, [](const auto& left, const auto& right) {
        return ToGbk(left.first, kSortBytes) < ToGbk(right.first, kSortBytes);
    });
    for (const auto& [text, key] : entries)
        m_all->addItem(NewItem(text, key));
    // No row of the full list is made current here, so the add button's state has to be set by a
    // direct call.
    OnAllSelChange();
    OnChosenSelChange();
}

QListWidgetItem* CCommonTechSetDlg::NewItem(const QString& text, const QString& key)
{
    // The record lives on the heap and is owned by m_items, so its address holds however m_items
    // grows. Removing a row does not free its record.
    auto& record = m_items.emplace_back(std::make_unique<IndicatorListItem>(IndicatorListItem{key, text}));
    auto* item = new QListWidgetItem(text);
    item->setData(kRecordRole, qint64(reinterpret_cast<std::intptr_t>(record.get())));
    return item;
}

QListWidgetItem* CCommonTechSetDlg::FindByKey(QListWidget& list, const QString& key) const
{
    // A linear search that returns the first match, or null when no row has the key.
    for (int row = 0; row < list.count(); ++row) {
        if (KeyOf(list.item(row)) == key)
            return list.item(row);
    }
    return nullptr;
}

void CCommonTechSetDlg::MoveListItem(QListWidget& source)
{
    if (&source == m_all)
        MoveToChosen();
    else
        MoveToAll();
}

// The entry stays in the full list and gains a star; the chosen list gets an item of its own with
// the same key.
void CCommonTechSetDlg::MoveToChosen()
{
    const int row = m_all->currentRow();
    QListWidgetItem* item = m_all->item(row);
    if (!item)
        return;
    // Stripped before the star is put on, so moving an entry twice still leaves one star: "MA*"
    // becomes "MA" and then "MA*" again.
    const QString text = Unstarred(item->text());
    const QString key = KeyOf(item);
    SetText(*item, text + '*');
    // Steps to the next entry, so that repeated clicks walk down the list; the last entry stays
    // selected.
    if (row + 1 < m_all->count())
        m_all->setCurrentRow(row + 1);
    // An entry that is already chosen is just selected, which keeps the chosen list free of
    // duplicates.
    QListWidgetItem* chosen = FindByKey(*m_chosen, key);
    if (!chosen) {
        chosen = NewItem(text, key);
        m_chosen->addItem(chosen);
    }
    m_chosen->setCurrentItem(chosen);
    OnChosenSelChange();
    OnAllSelChange();
}

void CCommonTechSetDlg::MoveToAll()
{
    const int row = m_chosen->currentRow();
    QListWidgetItem* item = m_chosen->item(row);
    if (!item)
        return;
    // Text and key are copied now, because the item is deleted two lines down.
    const QString text = item->text();
    const QString key = KeyOf(item);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_chosen->takeItem(row);
    // The count is already one less: removing row 2 of 3 selects row 1, and removing the only row
    // gives -1, no selection.
    m_chosen->setCurrentRow(std::min(row, m_chosen->count() - 1));
    if (QListWidgetItem* entry = FindByKey(*m_all, key)) {
        // Texts in the chosen list carry no added star, so copying one back removes the mark.
        // There may be no entry at all, since the chosen list is filled without a check of the
        // formula's kind.
        SetText(*entry, text);
        m_all->setCurrentItem(entry);
    }
    OnChosenSelChange();
    OnAllSelChange();
}

void CCommonTechSetDlg::RemoveAllChosen()
{
    // The marks are removed while the chosen rows still exist, because the keys are read from
    // them.
    for (int row = 0; row < m_chosen->count(); ++row) {
        if (QListWidgetItem* entry = FindByKey(*m_all, KeyOf(m_chosen->item(row))))
            SetText(*entry, m_chosen->item(row)->text());
    }
    m_chosen->clear();
    OnChosenSelChange();
    OnAllSelChange();
}

void CCommonTechSetDlg::AddAll()
{
    const int selected = std::max(m_all->currentRow(), 0);
    for (int row = 0; row < m_all->count(); ++row) {
        // MoveToChosen works on the current row and moves it on by itself, so the row is set anew
        // on each pass.
        m_all->setCurrentRow(row);
        MoveToChosen();
    }
    m_all->setCurrentRow(selected);
}

void CCommonTechSetDlg::MoveChosenItem(bool up)
{
    const int row = m_chosen->currentRow();
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= m_chosen->count())
        return;
    // After the removal the target index still fits: moving B down in A, B, C leaves A, C, and
    // inserting at 2 gives A, C, B.
    QListWidgetItem* item = m_chosen->takeItem(row);
    m_chosen->insertItem(other, item);
    m_chosen->setCurrentRow(other);
}

void CCommonTechSetDlg::OnChosenSelChange()
{
    const int row = m_chosen->currentRow();
    // With no selection the row is -1, and all three buttons go off. A single entry can be removed
    // but not moved.
    m_down->setEnabled(row >= 0 && row < m_chosen->count() - 1);
    m_up->setEnabled(row > 0);
    m_remove->setEnabled(row >= 0);
}

void CCommonTechSetDlg::OnAllSelChange()
{
    const QListWidgetItem* item = m_all->currentItem();
    // An entry with a star is already chosen and cannot be added again.
    m_add->setEnabled(item && !item->text().contains('*'));
}

void CCommonTechSetDlg::OnOK()
{
    // The flag is first taken from the previous common indicators, and the loop over the chosen
    // rows gives it back. An indicator dropped from the list thus ends up without it, and one that
    // stays is reported twice.
    for (const QString& key : GetIndexListMap().Keys()) {
        CExpression* formula = FindFormula(key);
        if (formula && formula->kind == FormulaKind::Tech) {
            formula->ClearFlag(CExpression::Common);
            NotifyLibrary(*formula);
        }
    }
    // Emptied and rebuilt row by row, so that the list takes the order shown on the page.
    EditBottomIndexList(nullptr, BottomIndexOp::Clear);
    // Collected for a second pass, since the recent marks may be set only after the old ones are
    // forgotten.
    std::vector<CExpression*> chosen;
    for (int row = 0; row < m_chosen->count(); ++row) {
        if (CExpression* formula = FindFormula(KeyOf(m_chosen->item(row)))) {
            formula->SetFlag(CExpression::Common);
            NotifyLibrary(*formula);
            EditBottomIndexList(formula, BottomIndexOp::Add);
            chosen.push_back(formula);
        }
    }
    // The order is kept for the next start and for the tabs below the K-line.
    EditBottomIndexList(nullptr, BottomIndexOp::ForgetRecent);
    for (CExpression* formula : chosen)
        EditBottomIndexList(formula, BottomIndexOp::MarkRecent);
    // Comes after the flags and lists are complete, so the call finds the new choice in place.
    GetCompileDll().OpenExpress(ExpressKind::TakeCommonSet, {.owner = window()});
    CQXPropertyPageBase::OnOK();
}

} // namespace kav
