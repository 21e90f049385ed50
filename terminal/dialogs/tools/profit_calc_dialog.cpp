/*
 * Runs the calculator window and its small tax dialog around a ProfitBook. Input fields become
 * trades in m_book, and FillList and ShowFigures then repaint the list and labels from it, so the
 * book is changed first and shown after. Quote requests carry the window's owner value and a fixed
 * request id, by which OnAnswer picks out its answers and updates the floating profits. m_stocks
 * runs parallel to the entries of the combo box, and the two must be filled and cleared together.
 * The tax rate is kept in the profile between runs, the trades only in files the user saves.
 */
#include "dialogs/tools/profit_calc_dialog.h"

#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "drawbase/channels/wizard_channel.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/pages/drag_data.h"
#include "foundation/pages/page_param.h"
#include "foundation/settings/app_profile.h"
#include "platform/files.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace kav {
namespace {

enum : int {
    kDialogId = 30860,
    kTaxDialogId = 129,
    kTaxEdit = 1008,
    kLoad = 1000,
    kSave = 1001,
    kSaveAs = 1002,
    kTopUpEdit = 1003,
    kTopUp = 1004,
    kCalculate = 1012,
    kAdd = 10009,
    kTakeBack = 1017,
    kClear = 1018,
    kChoose = 10003,
    kTaxButton = 10349,
    kExit = 10081,
    kCombo = 1020,
    kPrice = 1027,
    kBuy = 1028,
    kSell = 10324,
    kQuantity = 1034,
    kTotal = 1031,
    kRemaining = 1032,
    kTax = 1033,
    kSums = 1036,
    kList = 10158,
};

constexpr std::uint8_t kQuoteRequestId = 103;
// Section and key under which the tax rate is stored. With either one changed, a saved rate is no
// longer found and OnInitDialog starts again from 10.
constexpr char kSection[] = "浮动盈亏计算器";
constexpr char kRateKey[] = "税率";
constexpr char kFilter[] = "计算历史文件 (*.ykh)|*.ykh||";
constexpr char kCaption[] = "浮动盈亏计算器";

QString Money(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace

CTaxDlg::CTaxDlg(float rate, QWidget* parent) : CWekBaseDialog(kTaxDialogId, parent), m_rate(rate)
{
    setWindowTitle("税率(买入卖出税率和)修改");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_edit = SetControlId(new QLineEdit(QString::number(double(rate)), this), kTaxEdit);
    // The rate is per mille, so the upper bound of 1000 equals the full amount of the trades.
    m_edit->setValidator(new QDoubleValidator(0, 1000, 3, m_edit));
    row->addWidget(new QLabel("千分之", this));
    row->addWidget(m_edit);
    layout->addLayout(row);
    layout->addLayout(CreateOkCancelRow());
}

void CTaxDlg::OnOK()
{
    // The validator lets an unfinished entry such as an empty field stand, so the text is still
    // checked here. On failure the base OnOK isn't reached and m_rate keeps its old value.
    bool ok = false;
    const float rate = m_edit->text().trimmed().toFloat(&ok);
    if (!ok) {
        ShowMessageBox(this, "请输入一个数字。");
        return;
    }
    m_rate = rate;
    CWekBaseDialog::OnOK();
}

CPLCalculatorDlg::CPLCalculatorDlg(QWidget* parent) : CWekBaseDialog(kDialogId, parent)
{
    setWindowTitle(kCaption);
    auto* grid = new QGridLayout(this);
    m_combo = SetControlId(new QComboBox(this), kCombo);
    m_combo->setMinimumWidth(160);
    // Lets eventFilter see keys typed on the combo box and pass them to the keyboard wizard.
    m_combo->installEventFilter(this);
    m_price = SetControlId(new QLineEdit(this), kPrice);
    m_price->setValidator(new QDoubleValidator(0, 1e7, 3, m_price));
    m_quantity = SetControlId(new QLineEdit(this), kQuantity);
    // The bound stays below 2,147,483,647, so an accepted entry fits the int that AddTrade reads.
    m_quantity->setValidator(new QIntValidator(0, 2'000'000'000, m_quantity));
    m_buy = SetControlId(new QRadioButton("买", this), kBuy);
    m_sell = SetControlId(new QRadioButton("卖", this), kSell);
    // One side is chosen from the start. AddTrade asks only whether "卖" is checked and takes
    // anything else as a buy.
    m_buy->setChecked(true);
    m_topUp = SetControlId(new QLineEdit(this), kTopUpEdit);
    m_topUp->setMaxLength(9);
    m_topUp->setValidator(new QIntValidator(0, 999'999'999, m_topUp));
    m_total = SetControlId(new QLabel(this), kTotal);
    m_remaining = SetControlId(new QLabel(this), kRemaining);
    m_tax = SetControlId(new QLabel(this), kTax);
    m_sums = SetControlId(new QLabel(this), kSums);
    m_list = SetControlId(new QTreeWidget(this), kList);
    m_list->setRootIsDecorated(false);
    // Nine titles in the order of the texts in FillList; a column added or moved here must be
    // changed there too, along with both loops up to 9.
    m_list->setHeaderLabels({"代码", "名称", "买入价", "数量", "卖出价", "数量", "时间", "盈亏", "浮动盈亏"});
    for (int column = 0; column < 9; ++column)
        m_list->setColumnWidth(column, column == 6 ? 80 : 60);
    m_list->setMinimumSize(580, 220);
    m_list->installEventFilter(this);

    // The slot's type is left open so that lambdas and a member function such as RequestQuotes can
    // both be connected.
    const auto button = [this](const QString& text, int id, auto slot) {
        QPushButton* b = CreateButton(text, id);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    grid->addWidget(new QLabel("证券:", this), 0, 0);
    grid->addWidget(m_combo, 0, 1, 1, 2);
    grid->addWidget(button("&F 选择>>", kChoose,
                           [this] {
                               // A key without a character opens the keyboard wizard empty; its choice comes back
                               // as a dropped stock.
                               if (WizardChannel* wizard = GetWizardChannel()) {
                                   const QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
                                   wizard->OpenKeyboardWizard(this, key);
                               }
                           }),
                    0, 3);
    grid->addWidget(new QLabel("价格:", this), 1, 0);
    grid->addWidget(m_price, 1, 1);
    grid->addWidget(new QLabel("数量:", this), 1, 2);
    grid->addWidget(m_quantity, 1, 3);
    grid->addWidget(m_buy, 2, 0);
    grid->addWidget(m_sell, 2, 1);
    grid->addWidget(button("&A 加入", kAdd, [this] { AddTrade(true); }), 2, 2);
    grid->addWidget(button("&K 减出", kTakeBack, [this] { AddTrade(false); }), 2, 3);
    grid->addWidget(new QLabel("总资金:", this), 3, 0);
    grid->addWidget(m_total, 3, 1);
    grid->addWidget(new QLabel("剩余:", this), 3, 2);
    grid->addWidget(m_remaining, 3, 3);
    grid->addWidget(m_topUp, 4, 0, 1, 2);
    grid->addWidget(button("追加>>", kTopUp,
                           [this] {
                               // An empty field converts to 0 and so adds nothing.
                               m_book.TopUp(m_topUp->text().left(9).toLongLong());
                               ShowFigures();
                           }),
                    4, 2);
    grid->addWidget(button("税率:", kTaxButton,
                           [this] {
                               CTaxDlg tax(m_book.taxRate, this);
                               // The book's rate changes only after OK; any other way out of the
                               // dialog leaves it and the records alone.
                               if (tax.DoModal() == DialogResult::Ok)
                                   SetTaxRate(tax.GetRate());
                           }),
                    5, 0);
    grid->addWidget(m_tax, 5, 1);
    grid->addWidget(button("&C 计算>>", kCalculate, &CPLCalculatorDlg::RequestQuotes), 5, 2);
    grid->addWidget(m_sums, 5, 3);
    grid->addWidget(m_list, 6, 0, 1, 4);
    auto* files = new QHBoxLayout;
    files->addWidget(button("&L 调入", kLoad, [this] {
        if (const QString path = ChooseFile(true); !path.isEmpty())
            LoadFrom(path);
    }));
    files->addWidget(button("&S 保存", kSave, [this] {
        // The first save asks for a name and keeps it for later ones. A cancelled choice leaves
        // the name empty, so nothing is written and the next click asks again.
        if (m_fileName.isEmpty())
            m_fileName = ChooseFile(false);
        if (!m_fileName.isEmpty())
            SaveTo(m_fileName);
    }));
    files->addWidget(button("另存为", kSaveAs, [this] {
        // The chosen file also becomes the target of later plain saves; cancelling keeps the
        // former one.
        if (const QString path = ChooseFile(false); !path.isEmpty()) {
            m_fileName = path;
            SaveTo(path);
        }
    }));
    files->addWidget(button("&D 清除", kClear, [this] {
        // Clears the records and the input fields. The stocks in the combo box and the tax rate
        // stay, so entry can go on at once.
        m_book.Clear();
        m_list->clear();
        for (QLineEdit* edit : {m_topUp, m_price, m_quantity})
            edit->clear();
        m_sums->clear();
        ShowFigures();
    }));
    files->addStretch();
    files->addWidget(button("退出", kExit, [this] { OnCancel(); }));
    grid->addLayout(files, 7, 0, 1, 4);

    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { ShowCaption(); });
    // With no current item the row is -1, which SelectRowStock ignores.
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { SelectRowStock(item ? m_list->indexOfTopLevelItem(item) : -1); });
    // Comes last, when the controls that OnAnswer fills exist.
    RegisterAnswerWindow(this);
}

CPLCalculatorDlg::~CPLCalculatorDlg()
{
    // The combo box and the list are child widgets, deleted by the QWidget base after this class's
    // own members are gone. A signal sent during that deletion would run the lambdas on a
    // destroyed book, so both are cut off first.
    disconnect(m_combo, nullptr, this, nullptr);
    disconnect(m_list, nullptr, this, nullptr);
    UnregisterAnswerWindow(this);
    // Writes the rate in use, whether it came from the profile, the tax dialog or a loaded file.
    WriteProfileString(kSection, kRateKey, QString::asprintf("%f", double(m_book.taxRate)));
}

void CPLCalculatorDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    QString rate = GetProfileString(kSection, kRateKey);
    // A missing or blank entry becomes 10 and is written back at once, so the profile holds a rate
    // from the first opening on.
    if (rate.trimmed().isEmpty()) {
        rate = "10";
        WriteProfileString(kSection, kRateKey, rate);
    }
    m_book.taxRate = rate.toFloat();
    FillList();
    ShowFigures();
}

// Returns an empty path when the dialog is cancelled; the callers test for it before they touch a
// file.
QString CPLCalculatorDlg::ChooseFile(bool open)
{
    CWekFileDialogBase dialog(open, "ykh", m_fileName, kFilter, this);
    return dialog.exec() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

// Lists a stock once: one already known is only selected, found by its whole stock code.
void CPLCalculatorDlg::AddStock(const StockRecord& stock)
{
    const auto known = std::ranges::find(m_stocks, stock.stockCode);
    if (known != m_stocks.end()) {
        m_combo->setCurrentIndex(int(known - m_stocks.begin()));
    } else {
        // The code goes in before the combo entry, because the first entry added to an empty combo
        // box becomes current and signals at once, and the index must then already have its stock.
        m_stocks.push_back(stock.stockCode);
        m_combo->addItem(stock.GetCode() + " " + stock.GetName());
        m_combo->setCurrentIndex(m_combo->count() - 1);
    }
    // Selecting the entry that is already current sends no signal, so the title is refreshed here
    // as well.
    ShowCaption();
}

void CPLCalculatorDlg::ShowCaption()
{
    const QString text = m_combo->currentText();
    setWindowTitle(text.isEmpty() ? QString(kCaption) : QString(kCaption) + " [ " + text + " ] ");
}

// Nothing when the combo box has no current entry, whose index is -1.
std::optional<StockCode> CPLCalculatorDlg::SelectedStock() const
{
    const int index = m_combo->currentIndex();
    return index >= 0 && index < int(m_stocks.size()) ? std::optional(m_stocks[std::size_t(index)]) : std::nullopt;
}

// Makes the stock of the clicked row the one the next trade applies to. Rows and records share
// their index, because FillList adds one row for each record in order.
void CPLCalculatorDlg::SelectRowStock(int row)
{
    if (row < 0 || row >= int(m_book.records.size()))
        return;
    const QString code = m_book.records[std::size_t(row)].codeText;
    for (std::size_t i = 0; i < m_stocks.size(); ++i) {
        if (m_stocks[i].GetCode() == code)
            m_combo->setCurrentIndex(int(i));
    }
}

// Works in two ways. With `recompute` it settles the record of `row` again and ignores `add` and
// the input fields; otherwise it enters or takes back a trade from those fields for the selected
// stock.
void CPLCalculatorDlg::AddTrade(bool add, bool recompute, int row)
{
    if (recompute) {
        if (row < 0 || row >= int(m_book.records.size()))
            return;
        m_book.Recompute(row);
        const StockCode stock = m_book.records[std::size_t(row)].stock;
        SendQuoteRequest({&stock, 1});
        FillList();
        ShowFigures();
        return;
    }
    const std::optional<StockCode> stock = SelectedStock();
    if (!stock) {
        ShowMessageBox(this, "请选择证券代码！");
        return;
    }
    const float price = m_price->text().toFloat();
    // Refuses zero, which is also what an empty or unreadable text converts to; the negated form
    // catches a NaN too.
    if (!(price > 0)) {
        ShowMessageBox(this, "请输入价格！");
        return;
    }
    const int quantity = m_quantity->text().toInt();
    // An empty field or a number too large for an int converts to 0 and ends here as well.
    if (quantity <= 0) {
        ShowMessageBox(this, "请输入数字！");
        return;
    }
    const StockRecord* record = GetStockRecord(*stock, Fallback::DefaultStock);
    const TradeSide side = m_sell->isChecked() ? TradeSide::Sell : TradeSide::Buy;
    const TradeOutcome outcome =
        m_book.AddTrade(*stock, record ? record->GetName() : QString(), side, price, quantity, add);
    // Outcomes that have a text left the book unchanged, so there is nothing to repaint and no
    // quote to ask for.
    if (const QString text = TradeOutcomeText(outcome); !text.isEmpty()) {
        ShowMessageBox(this, text);
        return;
    }
    if (outcome == TradeOutcome::Ignored)
        return;
    // The answer comes later through OnAnswer. Until then the list shows the floating profit
    // already stored in the record, 0 for a new one.
    SendQuoteRequest({&*stock, 1});
    FillList();
    ShowFigures();
}

void CPLCalculatorDlg::SetTaxRate(float rate)
{
    // Set before the loop, because settling a record reads the book's rate. Each row then also
    // asks for its own quote.
    m_book.taxRate = rate;
    for (int row = 0; row < int(m_book.records.size()); ++row)
        AddTrade(true, true, row);
    // Needed for a book without records, where the loop doesn't run and the rate label would keep
    // its old text.
    ShowFigures();
}

// `codes` must not be empty, since its first entry also goes into the head. The answer is
// recognised by the request id and owner set here.
void CPLCalculatorDlg::SendQuoteRequest(std::span<const StockCode> codes)
{
    const RequestHead head{
        .type = RequestType::RealTime, .requestId = kQuoteRequestId, .owner = m_owner.Value(), .stock = codes.front()};
    SendToServer(BuildStockRequest(head, codes), 0, ConnectionKind::Quote);
}

void CPLCalculatorDlg::RequestQuotes()
{
    std::vector<StockCode> codes;
    for (const TradeRecord& record : m_book.records)
        codes.push_back(record.stock);
    // One request covers the stocks of all records; an empty book sends none, as SendQuoteRequest
    // needs a first code.
    if (!codes.empty())
        SendQuoteRequest(codes);
    // Shows the sums of the figures held now. OnAnswer writes them again once the quotes have
    // changed a record.
    const auto [profit, floating] = m_book.Sums();
    m_sums->setText(QString::asprintf("%.2f/%.2f", profit, floating));
}

void CPLCalculatorDlg::OnAnswer(const Answer& answer)
{
    // Type, request id and owner must all match, so answers to other requests are passed over.
    if (answer.head.type != RequestType::RealTime || answer.head.requestId != kQuoteRequestId ||
        !IsMyAnswer(answer, m_owner.Value()))
        return;
    bool changed = false;
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        // The whole code decides, since one code can stand in two markets, and each market has its price unit.
        const double unit = std::max(GetPriceUnit(entry.code), 1);
        // With a unit of 1000, a raw price of 12340 becomes 12.34 yuan. The lower limit of 1 above
        // prevents a division by zero. `|=` calls ApplyLatestPrice for each entry, where `||`
        // would stop after the first hit.
        changed |= m_book.ApplyLatestPrice(entry.code, entry.quote.Latest() / unit);
    }
    if (!changed)
        return;
    // A latest price alters only floating profits, so the list and the sums are repainted but not
    // the funds.
    FillList();
    const auto [profit, floating] = m_book.Sums();
    m_sums->setText(QString::asprintf("%.2f/%.2f", profit, floating));
}

int CPLCalculatorDlg::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // 0 declines whatever isn't a stock or has an empty code; 1 reports the drop as taken.
    if (kind != DragKind::Stock || data.stock.IsEmpty())
        return 0;
    if (const StockRecord* stock = GetStockRecord(data.stock, Fallback::DefaultStock)) {
        // Changed on a copy, leaving the shared record alone. The dropped code replaces the one in
        // the copy, so m_stocks gets exactly the stock that was dropped even if the lookup fell
        // back to another record.
        StockRecord chosen = *stock;
        chosen.stockCode = data.stock;
        AddStock(chosen);
    }
    activateWindow();
    m_combo->setFocus();
    return 1;
}

void CPLCalculatorDlg::FillList()
{
    // Clearing the list loses the selection, so the row number is kept to restore it below.
    const int current = m_list->currentIndex().row();
    // Clearing and reselecting would otherwise signal a change of the current item, and
    // SelectRowStock would switch the combo box away from the stock being entered.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const TradeRecord& record : m_book.records) {
        auto* item = new QTreeWidgetItem(m_list);
        const QString texts[] = {record.codeText,
                                 record.name,
                                 Money(record.averageBuy),
                                 QString::asprintf("%d", record.buyQuantity),
                                 Money(record.averageSell),
                                 QString::asprintf("%d", record.sellQuantity),
                                 record.date,
                                 Money(record.profit),
                                 Money(record.floating)};
        for (int column = 0; column < 9; ++column)
            item->setText(column, texts[column]);
    }
    // The list may have become shorter, for instance when a trade taken back removed its record; a
    // row past the end is then not selected.
    if (current >= 0 && current < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(current));
}

void CPLCalculatorDlg::ShowFigures()
{
    m_total->setText(Money(m_book.totalFund));
    m_remaining->setText(Money(m_book.remainingFund));
    m_tax->setText(QString::asprintf("千分之%.1f", double(m_book.taxRate)));
}

QString CPLCalculatorDlg::SumsText() const
{
    return m_sums->text();
}

QString CPLCalculatorDlg::TaxText() const
{
    return m_tax->text();
}

void CPLCalculatorDlg::SaveTo(const QString& path)
{
    if (const Status saved = SaveFile(path, m_book.Save()); !saved)
        ShowMessageBox(this, "无法保存文件 " + path);
}

void CPLCalculatorDlg::LoadFrom(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    // A file that can't be read and one that Load rejects end alike, with an empty `book`.
    std::optional<ProfitBook> book = content ? ProfitBook::Load(*content) : std::nullopt;
    if (!book) {
        // The open book stays as it is: a damaged file must not cost the unsaved trades.
        ShowMessageBox(this, "打开文档有误!");
        return;
    }
    // Replaces funds and tax rate along with the records, so the file's rate is also the one the
    // destructor writes to the profile.
    m_book = std::move(*book);
    m_fileName = path;
    // The choices are rebuilt from the loaded records, so stocks picked earlier without a trade in
    // this file disappear. Codes and entries are added in pairs to keep their indexes equal.
    m_stocks.clear();
    m_combo->clear();
    for (const TradeRecord& record : m_book.records) {
        const StockRecord* stock = GetStockRecord(record.stock, Fallback::DefaultStock);
        m_stocks.push_back(record.stock);
        m_combo->addItem(record.codeText + " " + (stock ? stock->GetName() : record.name));
    }
    FillList();
    ShowFigures();
}

void CPLCalculatorDlg::OnOK()
{
    // Enter presses the focused button, and adds the trade anywhere else.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
        return;
    }
    AddTrade(true);
}

bool CPLCalculatorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        WizardChannel* wizard = GetWizardChannel();
        // Keys without a visible character, such as the arrows, stay with the combo box. The
        // wizard call stands last because it has an effect; when it accepts the key, true keeps
        // the combo box from handling it too.
        if (watched == m_combo && wizard && !key->text().trimmed().isEmpty() && wizard->OpenKeyboardWizard(this, *key))
            return true;
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

} // namespace kav
