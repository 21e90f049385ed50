/*
 * Shows and edits a stock's ex-rights records: one dialog takes the figures of a single record,
 * the other lists the records and adds, changes, deletes, switches or imports them. The list
 * dialog holds no list of its own. An action fetches the current one by stock code, alters it and
 * hands it back with SetExRightsList; Add, Change and Delete do so through Changed, which also
 * saves, refills the rows and notifies. m_filling is set while the code itself alters the trees,
 * so that their signals are not taken for user input. Figures are shown per ten shares but stored
 * per share, except the rights price.
 */
#include "download/exrights/ex_rights_dialogs.h"

#include "download/dialogs/server_correction.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/settings/market_names.h"
#include "formula/records/text_helpers.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/app_profile.h"
#include "platform/clock.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/trees/folder_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace kav {
namespace {

// On a record row: its index in the stock's ex-rights list, valid until that list changes.
constexpr int kRecordRole = Qt::UserRole;
// On a stock row: a plain pointer to the stock's record. The row does not own it, so the record
// has to outlive the row.
constexpr int kStockRole = Qt::UserRole + 1;

int Yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// 20240305 is split into 2024, 3 and 5. A date of 0 gives an invalid QDate, so the edit dialog
// tests for 0 before calling this.
QDate DateOf(int yyyymmdd)
{
    return QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

// One slot for the whole program, made on first use, so that ShowAdvanced finds the dialog it
// opened before.
DialogSlot<CExRightListDlg>& AdvancedSlot()
{
    static DialogSlot<CExRightListDlg> slot;
    return slot;
}

} // namespace

QString FormatExRightsValue(double value)
{
    return TrimNumberText(QString::asprintf("%.3f", value));
}

// m_record starts as a copy of the given record, so what has no edit here, such as `kind`, comes
// back unchanged from a Change.
CExRightEditDlg::CExRightEditDlg(QWidget* parent, Mode mode, const ExRightsRecord& record)
    : CWekBaseDialog(195, parent), m_mode(mode), m_record(record)
{
    setWindowTitle("除权数据");
    auto* grid = new QGridLayout(this);
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat("yyyy-MM-dd");
    m_date->setDateRange(QDate(1978, 1, 1), QDate(2038, 1, 1));
    // A record without a date, as Add passes it, opens on today.
    m_date->setDate(record.date ? DateOf(record.date) : Now().date());
    // The date can be picked for a new record only; an existing record keeps its place in the
    // list, which is ordered by date.
    m_date->setEnabled(mode == Mode::New);
    // A zero is shown as an empty edit, and LeadingNumber reads an empty edit as 0, so the value
    // survives the round trip.
    const auto edit = [this](double value) {
        return new QLineEdit(value != 0 ? FormatExRightsValue(value) : QString(), this);
    };
    // 0.3 bonus shares per share appear as 3 per ten. The rights price is a price per share and is
    // not scaled.
    m_bonus = edit(record.bonusShares * 10);
    m_dividend = edit(record.dividend * 10);
    m_rights = edit(record.rightsShares * 10);
    m_price = edit(record.rightsPrice);
    grid->addWidget(new QLabel("除权日期：", this), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(new QLabel("每十股", this), 1, 0, 1, 2);
    grid->addWidget(new QLabel("送股", this), 2, 0);
    grid->addWidget(m_bonus, 2, 1);
    grid->addWidget(new QLabel("红利", this), 3, 0);
    grid->addWidget(m_dividend, 3, 1);
    grid->addWidget(new QLabel("配股", this), 4, 0);
    grid->addWidget(m_rights, 4, 1);
    grid->addWidget(new QLabel("配股价", this), 5, 0);
    grid->addWidget(m_price, 5, 1);
    grid->addLayout(CreateOkCancelRow(), 6, 0, 1, 2);
    CreateButton("猜测除权", 3)->hide(); // not offered
}

void CExRightEditDlg::OnOK()
{
    // Either answer keeps the dialog open; Yes also puts the focus on the date.
    if (m_date->date() > Now().date()) {
        if (ShowMessageBox(this, "对不起，您不能选择还没有到来的时间！请选择有效的时间...", "警告：",
                           {.buttons = MessageButtons::YesNo, .icon = MessageIcon::Information}) == DialogResult::Yes)
            m_date->setFocus();
        return;
    }
    m_record.date = Yyyymmdd(m_date->date());
    // Undoes the scaling of the constructor: 3 typed per ten shares is stored as 0.3.
    m_record.bonusShares = float(LeadingNumber(m_bonus->text()) / 10);
    m_record.rightsShares = float(LeadingNumber(m_rights->text()) / 10);
    m_record.rightsPrice = float(LeadingNumber(m_price->text()));
    m_record.dividend = float(LeadingNumber(m_dividend->text()) / 10);
    // A record whose figures are all zero adjusts nothing, and date 0 marks it as empty. Add then
    // drops it, while Change puts the old date back and keeps the record with its zeros.
    if (m_record.bonusShares == 0 && m_record.rightsShares == 0 && m_record.rightsPrice == 0 && m_record.dividend == 0)
        m_record.date = 0;
    CWekBaseDialog::OnOK();
}

// Builds the same window for all modes, but fills and connects the stock list for WithStockList
// alone; otherwise that list is hidden and the stock comes from SetStock.
CExRightListDlg::CExRightListDlg(QWidget* parent, Mode mode, QObject* notify)
    : CWekBaseDialog(229, parent), m_mode(mode), m_notify(notify)
{
    setWindowTitle(mode == Mode::Modeless ? "高级复权" : "财务/除权数据");
    auto* grid = new QGridLayout(this);
    m_stocks = new QTreeWidget(this);
    m_stocks->setHeaderHidden(true);
    m_stocks->setRootIsDecorated(false);
    m_stocks->setFixedWidth(150);
    m_name = new QLabel(this);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel("除权除息(每十股):", this));
    title->addWidget(m_name, 1);
    m_records = new QTreeWidget(this);
    m_records->setRootIsDecorated(false);
    m_records->setHeaderLabels({"除权日", "送股", "配股", "配股价", "红利"});
    // 87 pixels hold the date beside its check box in a small font; in the list's own font it may need more.
    const QStyle* style = m_records->style();
    const int dateWidth = std::max(87, m_records->fontMetrics().horizontalAdvance("0000/00/00") +
                                           style->pixelMetric(QStyle::PM_IndicatorWidth) +
                                           2 * style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 12);
    m_records->setColumnWidth(0, dateWidth);
    for (int column = 1; column < 5; ++column) {
        m_records->setColumnWidth(column, 48);
        m_records->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_records->header()->setStretchLastSection(false);
    m_records->setMinimumSize(dateWidth + 4 * 48 + 8, 220);
    grid->addLayout(title, 0, 1);
    grid->addWidget(m_stocks, 0, 0, 3, 1);
    grid->addWidget(m_records, 1, 1);
    auto* buttons = new QHBoxLayout;
    // Buttons appear from left to right in the order of the calls below.
    const auto add = [&](const QString& text, int id, auto action) {
        QPushButton* button = CreateButton(text, id);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add("新增(&A)", 1014, [this] { Add(); });
    add("修改(&M)", 1015, [this] { Change(); });
    add("删除(&D)", 1016, [this] { Delete(); });
    add("除权引入(&I)", 1083, [this] {
        CWekFileDialogBase dialog(true, "PWR", {}, "除权数据 (*.PWR)|*.PWR||", this);
        dialog.setWindowTitle("引入数据");
        if (dialog.exec() == QDialog::Accepted)
            ImportExRights(dialog.GetPathName());
    });
    add("财务引入(&R)", 1562, [this] {
        CWekFileDialogBase dialog(true, "FIN", {}, "财务数据 (*.FIN)|*.FIN||", this);
        dialog.setWindowTitle("引入数据");
        if (dialog.exec() == QDialog::Accepted)
            ImportFinance(dialog.GetPathName());
    });
    // Export and the F10 finance import are not offered.
    for (const auto& [text, id] : {std::pair{"除权输出(&O)", 1084}, {"&F10财务引入", 1611}, {"财务输出(&C)", 1561}})
        CreateButton(text, id)->hide();
    buttons->addStretch();
    QPushButton* close = CreateCancelButton("关闭");
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 1);

    // This signal also fires when the code sets a row's check state, which is why OnRecordChecked
    // tests m_filling.
    connect(m_records, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnRecordChecked(item); });
    connect(m_records, &QTreeWidget::itemDoubleClicked, this, [this] { Change(); });
    m_records->installEventFilter(this);
    m_stocks->installEventFilter(this);
    if (mode == Mode::WithStockList) {
        for (const StockRecord* record : CollectMarketRecords(kGroupDomestic)) {
            const MarketType type = record->stockCode.marketType;
            // Bits 8 to 11 give the exchange and bits 0 to 3 the kind. 0x0101 is listed, 0x0100
            // and 0x010E are left out, and with exchange 0 no kind is left out.
            const int exchange = (type >> 8) & 0xF;
            const int kind = type & 0xF;
            if (exchange != 0 && (kind == 0 || kind == 0xE))
                continue;
            auto* item = new QTreeWidgetItem(m_stocks, {record->GetName()});
            // Stored as const void*, so it has to be read back as exactly that type before the
            // cast; QVariant would not find it under another pointer type.
            item->setData(0, kStockRole, QVariant::fromValue(static_cast<const void*>(record)));
        }
        // Connected after the rows are added, so filling the list does not switch stocks.
        connect(m_stocks, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (item && !m_filling)
                SetStock(static_cast<const StockRecord*>(item->data(0, kStockRole).value<const void*>()));
        });
        // Until a stock is handed over, the first of the list is shown.
        if (QTreeWidgetItem* first = m_stocks->topLevelItem(0))
            SetStock(static_cast<const StockRecord*>(first->data(0, kStockRole).value<const void*>()));
    } else {
        m_stocks->hide();
    }
}

CExRightListDlg::~CExRightListDlg()
{
    // The lists go after this part of the dialog, and must not report to it meanwhile.
    m_records->disconnect(this);
    m_stocks->disconnect(this);
    m_records->removeEventFilter(this);
    m_stocks->removeEventFilter(this);
}

// Makes `stock` the one that the buttons act on. Null empties the rows and clears m_hasStock but
// leaves the old record in m_stock, so the other methods test the flag first.
void CExRightListDlg::SetStock(const StockRecord* stock)
{
    m_hasStock = stock != nullptr;
    if (!stock) {
        m_records->clear();
        return;
    }
    m_stock.CopyFrom(stock);
    m_name->setText(stock->GetName());
    if (m_mode == Mode::WithStockList) {
        // A page hands over its own copy of the stock, so the row is found by the stock's code. A stock that the
        // list leaves out marks no row: the one of the stock before would claim to be shown, and a click on it
        // would change nothing.
        QTreeWidgetItem* found = nullptr;
        for (int row = 0; row < m_stocks->topLevelItemCount() && !found; ++row) {
            QTreeWidgetItem* item = m_stocks->topLevelItem(row);
            const auto* listed = static_cast<const StockRecord*>(item->data(0, kStockRole).value<const void*>());
            if (listed && listed->stockCode == stock->stockCode)
                found = item;
        }
        // Moving the current row fires currentItemChanged, whose handler calls SetStock; the flag
        // stops it from entering this method again.
        m_filling = true;
        m_stocks->setCurrentItem(found);
        if (!found)
            m_stocks->clearSelection();
        else
            m_stocks->scrollToItem(found);
        m_filling = false;
    }
    FillRecords();
}

// Rebuilds the rows from the stored list. Each row remembers its index there, so a change that
// adds or removes records must be followed by a refill, or the rows would point at the wrong
// records.
void CExRightListDlg::FillRecords()
{
    m_filling = true;
    m_records->clear();
    if (m_hasStock) {
        const ExRightsList list = GetExRightsList(m_stock.stockCode);
        for (size_t index = 0; index < list.size(); ++index) {
            const ExRightsRecord& record = list[index];
            auto* item = new QTreeWidgetItem(
                m_records,
                {QString::asprintf("%04d/%02d/%02d", record.date / 10000, record.date / 100 % 100, record.date % 100),
                 FormatExRightsValue(record.bonusShares * 10.0), FormatExRightsValue(record.rightsShares * 10.0),
                 FormatExRightsValue(record.rightsPrice), FormatExRightsValue(record.dividend * 10.0)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The check box mirrors `kind`: checked means that the record takes part in the
            // adjustment.
            item->setCheckState(0, record.kind == ExRightsRecord::kAdjusting ? Qt::Checked : Qt::Unchecked);
            item->setData(0, kRecordRole, int(index));
            for (int column = 1; column < 5; ++column)
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        // No date is cut short, whatever the style makes of the check box.
        const QAbstractItemView* view = m_records;
        m_records->setColumnWidth(0, std::max(m_records->columnWidth(0), view->sizeHintForColumn(0)));
    }
    m_filling = false;
}

// The common end of Add, Change and Delete. The list is stored first because FillRecords reads it
// back from there. A failed save only warns: the change stays in memory, the rows show it and the
// receiver is still told.
void CExRightListDlg::Changed(const ExRightsList& list, bool stampDate)
{
    SetExRightsList(m_stock.stockCode, list);
    if (stampDate)
        WriteProfileString("LastUpdated", "exright.dat", QString::number(Yyyymmdd(Now().date())));
    if (!SaveExRightsData())
        ShowMessageBox(this, "除权数据不能够保存：" + GetExRightsFilePath(), "提示", {.icon = MessageIcon::Warning});
    FillRecords();
    SendUpdateData(m_notify, {.reason = CompileUpdate::Reason::ExRights, .stock = m_stock.stockCode});
}

void CExRightListDlg::Add()
{
    if (!m_hasStock)
        return;
    CExRightEditDlg edit(this, CExRightEditDlg::Mode::New, {});
    // Cancelling and a record with all figures zero, which comes back with date 0, both end here
    // without a change.
    if (edit.DoModal() != DialogResult::Ok || edit.Record().date == 0)
        return;
    ExRightsList list = GetExRightsList(m_stock.stockCode);
    // Only the date and the four figures are taken over; `kind` gets the default of a new record.
    const ExRightsRecord added = {.date = edit.Record().date,
                                  .bonusShares = edit.Record().bonusShares,
                                  .rightsShares = edit.Record().rightsShares,
                                  .rightsPrice = edit.Record().rightsPrice,
                                  .dividend = edit.Record().dividend};
    // A date may occur once per stock. A second record for the same day is dropped without a
    // message; the existing one has to be changed instead.
    if (std::ranges::any_of(list, [&](const ExRightsRecord& record) { return record.date == added.date; }))
        return;
    // Keeps the list ascending by date, provided it was so before: 20200601 goes between 20190601
    // and 20210601. With no later record the position is the end, and the new one is appended.
    const auto later =
        std::ranges::find_if(list, [&](const ExRightsRecord& record) { return record.date > added.date; });
    list.insert(later, added);
    Changed(list);
}

// Serves the button, a double click and Enter alike. Without a selected row it does nothing.
void CExRightListDlg::Change()
{
    QTreeWidgetItem* item = m_records->currentItem();
    if (!m_hasStock || !item)
        return;
    ExRightsList list = GetExRightsList(m_stock.stockCode);
    const int index = item->data(0, kRecordRole).toInt();
    // The index dates from the last fill, so it is checked against the list as it is now before it
    // is used.
    if (index < 0 || index >= int(list.size()))
        return;
    CExRightEditDlg edit(this, CExRightEditDlg::Mode::Change, list[size_t(index)]);
    if (edit.DoModal() != DialogResult::Ok)
        return;
    ExRightsRecord changed = edit.Record();
    changed.date = list[size_t(index)].date; // the date of a record stays
    // Confirming without a real change neither writes the file nor sends a notice.
    if (changed == list[size_t(index)])
        return;
    list[size_t(index)] = changed;
    Changed(list);
}

void CExRightListDlg::Delete()
{
    QTreeWidgetItem* item = m_records->currentItem();
    if (!m_hasStock || !item)
        return;
    if (ShowMessageBox(this, "您确认要删除该项数据吗(Y/N)？", "警告",
                       {.buttons = MessageButtons::OkCancel, .icon = MessageIcon::Warning}) != DialogResult::Ok)
        return;
    // Fetched after the question is answered, so the index is checked against the list as it
    // stands then, not as it was before the box opened.
    ExRightsList list = GetExRightsList(m_stock.stockCode);
    const int index = item->data(0, kRecordRole).toInt();
    if (index < 0 || index >= int(list.size()))
        return;
    list.erase(list.begin() + index);
    // The date of the last change is kept only while the stock still has records.
    Changed(list, !list.empty());
}

// Switches one record on or off without going through Changed, so nothing is written to the file.
// The rows are not refilled either: that would delete the item whose signal is being handled.
void CExRightListDlg::OnRecordChecked(QTreeWidgetItem* item)
{
    if (m_filling || !m_hasStock || !item)
        return;
    ExRightsList list = GetExRightsList(m_stock.stockCode);
    const int index = item->data(0, kRecordRole).toInt();
    if (index < 0 || index >= int(list.size()))
        return;
    // The switch is not stored: a reload has every record on again.
    list[size_t(index)].kind = item->checkState(0) == Qt::Checked ? ExRightsRecord::kAdjusting : 0;
    SetExRightsList(m_stock.stockCode, list);
    SendUpdateData(m_notify, {.reason = CompileUpdate::Reason::ExRights, .stock = m_stock.stockCode});
}

// Takes the current stock's records out, tells the receiver, and then loads the file. `dropped`
// holds them for the case that nothing is loaded; after a successful import it is discarded and
// the rows show what the load left for the stock.
void CExRightListDlg::ImportExRights(const QString& path)
{
    m_records->clear();
    ExRightsList dropped;
    if (m_hasStock) {
        dropped = GetExRightsList(m_stock.stockCode);
        SetExRightsList(m_stock.stockCode, {});
        SendUpdateData(m_notify, {.reason = CompileUpdate::Reason::ExRights, .stock = m_stock.stockCode});
    }
    const int stocks = LoadExRightsData(path);
    ShowMessageBox(this, QString("导入了 %1 组除权数据!").arg(stocks));
    if (stocks == 0) {
        // A file that holds nothing leaves the stored data as they were, so the stock gets its records back for the
        // next save; the list stays empty.
        if (m_hasStock && !dropped.empty()) {
            SetExRightsList(m_stock.stockCode, std::move(dropped));
            SendUpdateData(m_notify, {.reason = CompileUpdate::Reason::ExRights, .stock = m_stock.stockCode});
        }
        return;
    }
    FillRecords();
    // Names no stock, unlike the other notices, because an imported file can hold records of
    // several.
    SendUpdateData(m_notify, {.reason = CompileUpdate::Reason::ExRights});
}

// Reports the number of stocks loaded and leaves the rows alone, as they show ex-rights records
// and no finance figures.
void CExRightListDlg::ImportFinance(const QString& path)
{
    const int stocks = LoadFinanceData(path);
    ShowMessageBox(this, QString("导入了 %1 组财务数据!").arg(stocks));
}

// Takes stocks only and returns 0 for other kinds of data. The lookup result goes straight to
// SetStock, where a null would empty the rows.
int CExRightListDlg::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return 0;
    SetStock(LookupStockEntry(&data.stock));
    return 1;
}

namespace {

/// Typing in the dialog opens the keyboard spirit; the space still ticks a record.
bool OpenWizardOnKey(QWidget* owner, const QKeyEvent& event)
{
    // Shift is let through, so capital letters count as typing, while Ctrl and Alt combinations
    // stay free for shortcuts. Enter and the arrows carry no visible text and are left to the
    // dialog and its lists.
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!plain || event.key() == Qt::Key_Space || event.text().trimmed().isEmpty())
        return false;
    WizardChannel* wizard = GetWizardChannel();
    return wizard && wizard->OpenKeyboardWizard(owner, event);
}

} // namespace

// Handles keys that reach the dialog itself; those pressed inside the two lists are caught earlier
// by eventFilter. A key that the wizard takes goes no further.
void CExRightListDlg::keyPressEvent(QKeyEvent* event)
{
    if (OpenWizardOnKey(this, *event))
        return;
    CWekBaseDialog::keyPressEvent(event);
}

bool CExRightListDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The lists would take the keys for their own search.
    if ((watched == m_records || watched == m_stocks) && event->type() == QEvent::KeyPress &&
        OpenWizardOnKey(this, *static_cast<QKeyEvent*>(event)))
        return true;
    return CWekBaseDialog::eventFilter(watched, event);
}

// The base OnOK is not called, so Enter does not close the dialog.
void CExRightListDlg::OnOK()
{
    // Enter changes the selected record.
    Change();
}

// Opens the advanced dialog, or reuses the open one and switches it to `stock`. `parent` and
// `notify` count only when the dialog is created; a later call with others keeps the first ones.
CExRightListDlg* CExRightListDlg::ShowAdvanced(QWidget* parent, QObject* notify, const StockRecord* stock)
{
    CExRightListDlg* dialog = AdvancedSlot().Get();
    if (!dialog) {
        dialog = AdvancedSlot().Reset(new CExRightListDlg(parent, Mode::Modeless, notify));
        // Set once, before the first showing, because Qt hides a visible widget when its window
        // flags change.
        dialog->setWindowFlag(Qt::Window);
    }
    dialog->SetStock(stock);
    dialog->ShowWindow();
    return dialog;
}

} // namespace kav
