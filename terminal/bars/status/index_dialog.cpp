/*
 * Lets the user fill one list for each index of the status bar and, on OK, stores the first row of
 * each in the index set. Rows carry a number that leads into m_stocks, which keeps every stock
 * added while the dialog lives. The focus decides which list is current, and adding and deleting
 * act on that one. The interval and the boxes are read from the caller's pointers at the start and
 * written back on OK, so these must stay valid as long as the dialog.
 */
#include "bars/status/index_dialog.h"

#include "foundation/codes/code_table.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/drag_list_box.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace kav {
namespace {

// This table and the labels are indexed by entry. The ids do not run in sequence, so none can be
// computed from the first.
constexpr int kListIds[] = {CDlgIndexUserDef::kFirstList, CDlgIndexUserDef::kSecondList, CDlgIndexUserDef::kThirdList,
                            CDlgIndexUserDef::kFourthList};
constexpr const char* kListLabels[] = {"指数一:", "指数二:", "指数三:", "指数四:"};

QString RowText(const StockRecord& stock)
{
    return QString("%1 %2").arg(stock.stockCode.GetTrimmedCode(), stock.GetName());
}

} // namespace

CDlgIndexUserDef::CDlgIndexUserDef(CUserDefIndexSet& set, QString* interval, int* showThird, int* showFourth,
                                   QWidget* parent)
    : CWekBaseDialog(10166, parent), m_set(set), m_interval(interval), m_showThird(showThird), m_showFourth(showFourth)
{
    setWindowTitle("指数条设置");
    auto* grid = new QGridLayout;
    const UserDefIndexRecord& record = m_set.GetCurrentIndex();
    for (int entry = 0; entry < UserDefIndexRecord::kEntryCount; ++entry) {
        auto* list = SetControlId(new CDragListBoxEx, kListIds[entry]);
        list->setMinimumSize(110, 120);
        list->installEventFilter(this);
        // Has to be stored before Add, which reaches the list through m_lists.
        m_lists[entry] = list;
        grid->addWidget(new QLabel(kListLabels[entry]), 0, entry);
        grid->addWidget(list, 1, entry);
        // Market type 0 marks an entry that is not set; its list starts empty.
        if (record.entries[entry].stockCode.marketType != 0)
            Add(entry, record.entries[entry]);
    }
    // The boxes and the interval edit always stand; they exchange a value only with a caller that gave one, and
    // without one they are disabled, as nothing would take what they hold.
    grid->addWidget(m_thirdBox = SetControlId(new QCheckBox("显示"), kShowThird), 2, 2);
    grid->addWidget(m_fourthBox = SetControlId(new QCheckBox("显示"), kShowFourth), 2, 3);
    m_thirdBox->setEnabled(m_showThird != nullptr);
    m_fourthBox->setEnabled(m_showFourth != nullptr);
    if (m_showThird)
        m_thirdBox->setChecked(*m_showThird != 0);
    if (m_showFourth)
        m_fourthBox->setChecked(*m_showFourth != 0);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = CreateButton("添加", kAdd);
    QPushButton* remove = CreateButton("删除", kDelete);
    // The filter is installed on the lists and the interval edit, not on the buttons, so pressing
    // one does not clear m_current.
    connect(add, &QPushButton::clicked, this, &CDlgIndexUserDef::AskForStock);
    connect(remove, &QPushButton::clicked, this, &CDlgIndexUserDef::DeleteSelected);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    {
        auto* row = new QHBoxLayout;
        m_intervalEdit = SetControlId(new QLineEdit(m_interval ? *m_interval : QString()), kInterval);
        m_intervalEdit->setMaximumWidth(60);
        m_intervalEdit->setEnabled(m_interval != nullptr);
        // Focus here leaves no list current, so a deletion then has nothing to act on.
        m_intervalEdit->installEventFilter(this);
        row->addWidget(new QLabel("每隔"));
        row->addWidget(m_intervalEdit);
        row->addWidget(new QLabel("秒，滚动到下一个（0 秒不滚动）。"));
        row->addStretch(1);
        layout->addLayout(row);
    }
    auto* hint = new QLabel("鼠标点中列表框项，直接添加/删除/修改代码，或上下移动。");
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addLayout(CreateOkCancelRow());
}

void CDlgIndexUserDef::Add(int entry, const StockRecord& stock)
{
    // Stocks are only appended, never taken out, even when their row is deleted; otherwise the
    // numbers of the remaining rows would point to the wrong stock. The third one added gets 3 and
    // is m_stocks[2].
    m_stocks.push_back(stock);
    // The list takes 0 and -1 for an empty row, so the numbers start at 1.
    m_lists[entry]->AddString(RowText(stock), qint64(m_stocks.size()));
}

bool CDlgIndexUserDef::AddStock(const QString& codeOrName)
{
    const auto found = std::ranges::find(m_lists, m_current);
    if (!m_current || found == m_lists.end())
        return false;
    // The code is tried first, in capitals so that small letters match too; the name is then
    // searched as typed.
    const StockRecord* stock = FindStockRecord(codeOrName.toUpper());
    stock = stock ? stock : FindStockRecord(codeOrName, kAnyMarket, SearchBy::Name);
    if (!stock)
        return false;
    Add(int(found - m_lists.begin()), *stock);
    m_current->setCurrentRow(m_current->count() - 1);
    return true;
}

void CDlgIndexUserDef::DeleteSelected()
{
    // takeItem hands the item over, so it has to be deleted here.
    if (m_current && m_current->currentRow() >= 0)
        delete m_current->takeItem(m_current->currentRow());
}

void CDlgIndexUserDef::AskForStock()
{
    CDragListBoxEx* list = m_current;
    if (!list)
        return;
    // A picker replaces the text prompt altogether: when nothing is chosen, the prompt does not
    // follow.
    if (const IndexStockPicker& picker = GetIndexStockPicker()) {
        const std::optional<StockCode> chosen = picker(this);
        m_current = list; // the picker had the focus
        if (const StockRecord* stock = chosen ? GetStockRecord(*chosen) : nullptr) {
            Add(int(std::ranges::find(m_lists, list) - m_lists.begin()), *stock);
            list->setCurrentRow(list->count() - 1);
        }
        return;
    }
    // Freed on every way out; as a mere child it would stay until this dialog goes.
    const std::unique_ptr<QInputDialog> ask(CreateTextPrompt(this, "添加", "代码或名称:"));
    if (ask->exec() != QDialog::Accepted)
        return;
    m_current = list; // the input dialog had the focus
    if (!AddStock(ask->textValue().trimmed()))
        ShowMessageBox(this, "没有这个代码或名称。");
}

bool CDlgIndexUserDef::eventFilter(QObject* watched, QEvent* event)
{
    // Only gaining the focus counts. Losing it leaves m_current alone, so the list is still known
    // when a button is pressed.
    if (event->type() == QEvent::FocusIn) {
        const auto found = std::ranges::find(m_lists, watched);
        m_current = found != m_lists.end() ? *found : nullptr;
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

void CDlgIndexUserDef::OnOK()
{
    // Acts only when the first entry is not set. The comparisons below then run against the
    // defaults, so a list left empty clears the default in its place.
    m_set.GetCurrentIndex().FillDefaults();
    for (int entry = 0; entry < UserDefIndexRecord::kEntryCount; ++entry) {
        const CDragListBoxEx& list = *m_lists[entry];
        // Only the top row counts: with rows numbered 3 and 1, m_stocks[2] is chosen. An empty
        // list or an empty row gives a blank record.
        const qint64 number = list.count() > 0 ? list.GetItemData(0) : 0;
        const StockRecord chosen =
            number > 0 && number <= qint64(m_stocks.size()) ? m_stocks[number - 1] : StockRecord{};
        const StockRecord& before = m_set.GetCurrentIndex().entries[entry];
        // Each SetEntry saves the whole set, so an unchanged entry is passed over. Its result is
        // not needed: a failed save is reported there, and the choice holds in memory.
        if (chosen.stockCode != before.stockCode)
            m_set.SetEntry(chosen, entry);
    }
    if (m_interval && m_intervalEdit)
        *m_interval = m_intervalEdit->text().trimmed();
    if (m_showThird)
        *m_showThird = m_thirdBox->isChecked();
    if (m_showFourth)
        *m_showFourth = m_fourthBox->isChecked();
    CWekBaseDialog::OnOK();
}

} // namespace kav
