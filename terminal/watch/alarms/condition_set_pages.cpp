/*
 * Lets the user edit the condition alarm: one page for the formula and its period, one for the
 * watched stocks, and a dialog for the two break prices of a stock. The stock page works on its
 * own copy of the items, the dialog changes an entry of that copy, and the engine gets the list
 * only when the page is applied. The formula page writes its choices straight into the engine and
 * then saves the engine to its file. That save is the only one here, so stock changes must be
 * applied before it to be part of what it writes.
 */
#include "watch/alarms/condition_set_pages.h"

#include "foundation/codes/code_table.h"
#include "foundation/system/run_log.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "watch/alarms/condition_alarm_thread.h"
#include "watch/alarms/stock_list_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <new>

namespace kav {
namespace {

constexpr int kParamHelpId = 10066;
// The combo box shows these texts and the chosen one is stored as the engine's period, so they
// have to be the constants that the bar code compares with.
constexpr const char* kPeriods[] = {kConditionPeriodMinute1, kConditionPeriodMinute5, kConditionPeriodDay};

enum class PriceCheck { Ok, Invalid, Negative };

/// Leading blanks go; digits with at most one "." and a "-" only in front. Empty is 0.
PriceCheck CheckPriceText(const QString& raw, double& value)
{
    // The value is written only for Ok. Blanks are removed in front only; one after the number
    // makes the text invalid.
    QString text = raw;
    while (!text.isEmpty() && text.front().isSpace())
        text.remove(0, 1);
    // Accepts "12.5", "12." and ".5"; refuses "1.2.3", "12a" and "5-". The minus is let through so
    // that "-3" gets the message about negative prices instead of the one about invalid input.
    static const QRegularExpression number(R"(^-?[0-9]*\.?[0-9]*$)");
    if (!number.match(text).hasMatch())
        return PriceCheck::Invalid;
    if (text.startsWith('-'))
        return PriceCheck::Negative;
    // An empty text and a lone "." pass the pattern too; their conversion fails and yields 0.
    value = text.toDouble();
    return PriceCheck::Ok;
}

QString Fixed3(double value)
{
    // The dialog reads its own text back, so an untouched price of 12.3456 is shown as 12.346 and
    // becomes 12.346 on OK.
    return QString::asprintf("%.3f", value);
}

void LogPage(const char* source, const char* text)
{
    LogError(log_module::kProgram, source, text);
}

} // namespace

// ---- 修改绝对预警条件

CDlgHQAlarmParam::CDlgHQAlarmParam(QWidget* parent, AlarmStockItem* item)
    : CWekBaseDialog(kParamHelpId, parent), m_item(item)
{
    setWindowTitle("修改绝对预警条件");
    auto* grid = new QGridLayout(this);
    auto* stock = SetControlId(new QLabel(this), 10168);
    if (m_item) {
        // A stock that the code table does not know gives null; the label then shows the code
        // without a name.
        const StockRecord* record = GetStockRecord(m_item->stock);
        stock->setText(QString("%1 %2").arg(record ? record->name : QString(), m_item->stock.GetTrimmedCode()));
    }
    m_up = SetControlId(new QLineEdit(Fixed3(m_item ? m_item->upBreak : 0), this), 10169);
    m_down = SetControlId(new QLineEdit(Fixed3(m_item ? m_item->downBreak : 0), this), 10170);
    grid->addWidget(stock, 0, 0, 1, 3);
    grid->addWidget(new QLabel("上破价:", this), 1, 0);
    grid->addWidget(m_up, 1, 1);
    grid->addWidget(new QLabel("元", this), 1, 2);
    grid->addWidget(new QLabel("下破价:", this), 2, 0);
    grid->addWidget(m_down, 2, 1);
    grid->addWidget(new QLabel("元", this), 2, 2);
    auto* buttons = new QDialogButtonBox(this);
    SetControlId(buttons->addButton("确定", QDialogButtonBox::AcceptRole), int(DialogResult::Ok));
    SetControlId(buttons->addButton("取消", QDialogButtonBox::RejectRole), int(DialogResult::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    grid->addWidget(buttons, 3, 0, 1, 3);
}

void CDlgHQAlarmParam::OnOK()
{
    struct Field {
        QLineEdit* edit;
        const char* invalid;
        const char* negative;
    };
    const Field fields[] = {{m_up, "上破价输入不合法!", "上破价不能小于0,请重新输入!"},
                            {m_down, "下破价输入不合法!", "下破价不能小于0,请重新输入!"}};
    // Both texts are checked before either price is stored, so a bad second field leaves the item
    // as it was.
    double values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const PriceCheck check = CheckPriceText(fields[i].edit->text(), values[i]);
        if (check != PriceCheck::Ok) {
            ShowMessageBox(this, check == PriceCheck::Invalid ? fields[i].invalid : fields[i].negative, "提示",
                           {.icon = MessageIcon::Warning});
            // The dialog stays open with the refused field focused; only the first bad field is
            // reported.
            fields[i].edit->setFocus();
            return;
        }
    }
    // Without an item the dialog starts with zeros and stores nothing.
    if (m_item) {
        m_item->upBreak = values[0];
        m_item->downBreak = values[1];
    }
    EndDialog(DialogResult::Ok);
}

// ---- 预警条件

CConAlarmSetPage::CConAlarmSetPage(CConHQAlarmSys* engine, QWidget* parent)
    : CWekPropertyPage("预警条件", parent), m_engine(engine)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("特色指标", this);
    auto* groupLayout = new QVBoxLayout(group);
    m_formula = new QCheckBox(kConditionFormulaName, group);
    groupLayout->addWidget(m_formula);
    layout->addWidget(group);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel("指定周期:", this));
    m_period = new QComboBox(this);
    for (const char* period : kPeriods)
        m_period->addItem(period);
    periodRow->addWidget(m_period);
    periodRow->addStretch(1);
    layout->addLayout(periodRow);
    auto* note = new QLabel("注意: 条件预警在下载的数据中进行,请确保数据完整", this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(m_formula, &QCheckBox::toggled, m_period, &QWidget::setEnabled);
    // The signal comes only with a change, so the state that matches the unchecked box is set by
    // hand.
    m_period->setEnabled(false);
}

void CConAlarmSetPage::LoadFromEngine()
{
    if (!m_engine)
        return;
    for (int i = 0; i < m_period->count(); ++i) {
        // The stored text may be the beginning of an entry: "5分钟" selects "5分钟线". An empty text
        // would match the first entry and is therefore left out. Without a match the selection
        // stays.
        if (!m_engine->PeriodText().isEmpty() &&
            m_period->itemText(i).startsWith(m_engine->PeriodText(), Qt::CaseInsensitive)) {
            m_period->setCurrentIndex(i);
            break;
        }
    }
    m_formula->setChecked(m_engine->IsFormulaOn());
    // Set again because setChecked emits nothing when the box already has that state.
    m_period->setEnabled(m_formula->isChecked());
}

bool CConAlarmSetPage::Apply()
{
    if (!m_engine)
        return false;
    // Replaces the whole flag word, so no other bit survives an apply.
    m_engine->SetFlags(m_formula->isChecked() ? kConditionFormula : 0);
    // With the formula off, the engine keeps its earlier period text, which the page can show
    // again.
    if (m_formula->isChecked() && m_period->currentIndex() >= 0)
        m_engine->SetPeriodText(m_period->currentText());
    const QString path = CConHQAlarmSys::DefaultPath();
    // The engine already has the new settings at this point; a failed save leaves only the file
    // behind, and the caller gets false.
    if (!m_engine->Save(path)) {
        ShowMessageBox(this, "保存条件时发生意外，文件:" + path + "无法打开!", "提示");
        return false;
    }
    return true;
}

// ---- 指定品种

CHQAlarmSetPageStock::CHQAlarmSetPageStock(CConHQAlarmSys* engine, QWidget* parent)
    : CWekPropertyPage("指定品种", parent)
{
    auto* grid = new QGridLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({"代  码", "名  称", "上破价", "下破价"});
    for (int column = 0; column < 4; ++column) {
        m_list->setColumnWidth(column, 80);
        m_list->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    // Room for the four columns without a scroll bar.
    m_list->setMinimumWidth(4 * 80 + 2 * m_list->frameWidth() + 4);
    // The list spans rows 0 to 4 and row 4 takes the spare height, which keeps the buttons
    // together at the top.
    grid->addWidget(m_list, 0, 0, 5, 1);
    m_add = new QPushButton("增加", this);
    m_delete = new QPushButton("删除", this);
    m_edit = new QPushButton("修改", this);
    m_clear = new QPushButton("清空", this);
    grid->addWidget(m_add, 0, 1);
    grid->addWidget(m_delete, 1, 1);
    grid->addWidget(m_edit, 2, 1);
    grid->addWidget(m_clear, 3, 1, Qt::AlignTop);
    m_popUp = new QCheckBox("触发时弹出预警对话框", this);
    grid->addWidget(m_popUp, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);
    connect(m_add, &QPushButton::clicked, this, &CHQAlarmSetPageStock::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CHQAlarmSetPageStock::OnDelete);
    connect(m_edit, &QPushButton::clicked, this, &CHQAlarmSetPageStock::EditSelected);
    connect(m_clear, &QPushButton::clicked, this, &CHQAlarmSetPageStock::OnClearAll);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CHQAlarmSetPageStock::EditSelected);
    // Comes last because it fills the list and sets the check box and buttons created above.
    SetEngine(engine);
}

void CHQAlarmSetPageStock::SetEngine(CConHQAlarmSys* engine)
{
    m_engine = engine;
    try {
        // A copy, so edits do not reach the engine before Apply.
        m_items = engine ? engine->Items() : std::vector<AlarmStockItem>{};
    } catch (const std::bad_alloc&) {
        m_items.clear();
        LogPage("HQAlarmSetPageStock", "分配内存错误");
    }
    m_popUp->setChecked(GetConditionPopUp());
    // Selects the last stock; for an empty list this is -1, which selects nothing.
    Rebuild(int(m_items.size()) - 1);
}

void CHQAlarmSetPageStock::Rebuild(int selected)
{
    // Rows are added in the order of m_items, so a row number is also an item index. Editing and
    // deleting rely on that; sorting the widget would break it.
    m_list->clear();
    for (const AlarmStockItem& item : m_items) {
        const StockRecord* stock = GetStockRecord(item.stock);
        auto* row = new QTreeWidgetItem(m_list, {item.stock.GetTrimmedCode(), stock ? stock->name : QString(),
                                                 Fixed3(item.upBreak), Fixed3(item.downBreak)});
        for (int column = 0; column < 4; ++column)
            row->setTextAlignment(column, Qt::AlignCenter);
        ShowStockRowImage(m_list, row);
    }
    // An index outside the list gives null here, so -1 is a valid way to ask for no selection.
    if (QTreeWidgetItem* row = m_list->topLevelItem(selected)) {
        m_list->setCurrentItem(row);
        m_list->scrollToItem(row);
    }
    UpdateButtons();
}

void CHQAlarmSetPageStock::UpdateButtons()
{
    const bool any = !m_items.empty();
    m_delete->setEnabled(any);
    m_edit->setEnabled(any);
    m_clear->setEnabled(any);
}

bool CHQAlarmSetPageStock::AddStock(const StockRecord& stock)
{
    // Checked before appending, since the engine's list would leave out a second item of the same
    // stock.
    for (const AlarmStockItem& item : m_items) {
        if (item.stock == stock.stockCode) {
            WarnStockListed(this, stock);
            return false;
        }
    }
    if (!AppendListedStock(this, stock, [&] {
            m_items.push_back(AlarmStockItem::FromPreviousClose(stock.stockCode, stock.prevClose));
        }))
        return false;
    Rebuild(int(m_items.size()) - 1);
    m_list->setFocus();
    return true;
}

int CHQAlarmSetPageStock::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // A dropped stock takes the same path as any other, including the test for duplicates.
    return TakeHandedStock(kind, data, [this](const StockRecord& stock) { AddStock(stock); });
}

void CHQAlarmSetPageStock::OnAdd()
{
    OpenWizardForButton(this);
}

void CHQAlarmSetPageStock::keyPressEvent(QKeyEvent* event)
{
    // A key that opened the wizard is used up and does not reach the base class.
    if (OpenWizardWithKey(this, *event))
        return;
    CWekPropertyPage::keyPressEvent(event);
}

void CHQAlarmSetPageStock::EditSelected()
{
    const int row = SelectedRowOrWarn(this, m_list, int(m_items.size()));
    if (row < 0)
        return;
    // The dialog holds a pointer into the vector, so m_items must not grow or shrink while it is
    // open. It writes through it only on OK, so cancelling needs no undo.
    CDlgHQAlarmParam dialog(this, &m_items[row]);
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    Rebuild(row);
    m_list->setFocus();
}

void CHQAlarmSetPageStock::OnDelete()
{
    const int row = SelectedRowOrWarn(this, m_list, int(m_items.size()));
    if (row < 0)
        return;
    m_items.erase(m_items.begin() + row);
    // Keeps the selection near the deleted row. Of three stocks, deleting row 0 selects the one
    // that moved up to 0, and deleting row 2 selects 1; deleting the only stock gives -1.
    Rebuild(std::min(row, int(m_items.size()) - 1));
}

void CHQAlarmSetPageStock::OnClearAll()
{
    if (!AskClearAllStocks(this))
        return;
    m_items.clear();
    Rebuild(-1);
}

void CHQAlarmSetPageStock::Apply()
{
    // Without an engine the pop-up choice is not stored either.
    if (!m_engine) {
        LogPage("HQAlarmSetPageStock", "设置数据错误");
        return;
    }
    try {
        // Passes a copy and the page keeps its own list. If making that copy fails, the call is
        // not entered and the engine's list stays.
        m_engine->SetItems(m_items);
    } catch (const std::bad_alloc&) {
        LogPage("HQAlarmSetPageStock", "分配内存错误");
    }
    SetConditionPopUp(m_popUp->isChecked());
}

} // namespace kav
