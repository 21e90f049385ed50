/*
 * Shows a board of Hong Kong options, calls on the left, puts on the right and the strike between
 * them, with a choice of underlying, outer columns and contract month. Two lists of underlyings
 * are kept, for index and for stock options, and the mode decides which of them fills the combo
 * box. A stock picked in the dialog or sent by the keyboard wizard joins its list through
 * AddUnderlying. Quotes arrive through SetQuotes, which stores them with their month ranges;
 * BuildBoard then redraws from what is stored, also when the dialog is confirmed.
 */
#include "dialogs/tools/option_board_dialog.h"

#include "drawbase/channels/wizard_channel.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "foundation/markets/market_type.h"
#include "foundation/pages/drag_data.h"
#include "foundation/pages/page_param.h"
#include "platform/bytes.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/cell_list.h"
#include "uikit/support/control_id.h"
#include "watch/picker/stock_picker_dlg.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace kav {
namespace {

enum : int {
    kDialogId = 30859,
    kModeButton = 10351,
    kUnderlyings = 1006,
    kChoose = 10003,
    kTableCombo = 1007,
    kMonths = 1008,
    kCaption = 1009,
    kBuyCaption = 1003,
    kSellCaption = 1002,
    kBoard = 1001,
};

constexpr int kColumns = 15;
constexpr int kColumnWidth = 50;
/// The underlyings of index options, and the instruments of which the stock options are offered.
constexpr MarketType kIndexOptionMarket = kMarketHongKongIndex;
constexpr MarketType kStockOptionMarket = kMarketHongKongGrowth;
// Besides being a caption, this text is what SwitchMode compares the button with to learn the
// current mode, so both places must use the same constant.
constexpr char kIndexMode[] = "指数期权";

// One choice of the table combo box, in the same order as its entries. Only the three outer
// columns on each side differ between tables; the nine in the middle come from kMiddle.
struct TableSpec {
    const char* name;
    const char* outer[3]; ///< columns 0, 1, 2 and their mirrors 14, 13, 12
    int widenedColumn;    ///< with its mirror; -1 for none
    int width;
};
constexpr TableSpec kTableSpecs[] = {
    {"标准", {"成交", "最新", "(张数)"}, -1, 0},
    {"开/高/低", {"开盘价", "最高价", "最低价"}, -1, 0},
    {"前收盘价/最新 1", {"前收盘价", "最新 1", "最新"}, 0, 70},
    {"前未平仓合约/前成交", {"前未平仓合约", "前成交", "成交"}, 0, 100},
    {"分析 1", {"Gamma", "对冲值", "引伸波幅"}, 2, 60},
    {"分析 2", {"%时间值", "时间值", "Theta"}, 0, 60},
};
// Titles of columns 3 to 11. The strike is the fifth, so it stands in column 7, the middle of the
// 15.
constexpr const char* kMiddle[] = {"买入价", "(张数)", "卖出价", "(张数)", "行使价",
                                   "买入价", "(张数)", "卖出价", "(张数)"};

DialogSlot<CRukQZReportDlg>& BoardSlot()
{
    static DialogSlot<CRukQZReportDlg> slot;
    return slot;
}

float FloatAt(const QByteArray& bytes, int offset)
{
    return ByteReader(bytes).At(offset).F32();
}

// Accepts the index market's type and the values above it up to the one with all four low bits
// set, so variants that differ only in those bits count as index options too.
bool IsIndexOption(MarketType type)
{
    return type >= kIndexOptionMarket && type <= (kIndexOptionMarket | 0xF);
}

// Copies up to `most` records in table order. A market without a table gives an empty list. Being
// copies, the entries do not depend on the table afterwards.
std::vector<StockRecord> MarketInstruments(MarketType type, std::size_t most)
{
    std::vector<StockRecord> stocks;
    if (const MarketTable* table = FindMarketTableExact(type)) {
        for (const StockRecord* record : table->Records()) {
            if (stocks.size() >= most)
                break;
            stocks.push_back(*record);
        }
    }
    return stocks;
}

} // namespace

CRukQZReportDlg::CRukQZReportDlg(QWidget* parent) : CWekBaseDialog(kDialogId, parent)
{
    setWindowTitle("港股期权");
    auto* grid = new QGridLayout(this);
    m_modeButton = CreateButton(kIndexMode, kModeButton);
    m_underlyings = SetControlId(new QComboBox(this), kUnderlyings);
    m_underlyings->setMinimumWidth(160);
    m_underlyings->installEventFilter(this);
    QPushButton* choose = CreateButton("<<选择", kChoose);
    m_tables = SetControlId(new QComboBox(this), kTableCombo);
    m_monthsCombo = SetControlId(new QComboBox(this), kMonths);
    // The caption keeps the text it is made with until the mode is first switched.
    m_caption = SetControlId(new QLabel("指数期货报价", this), kCaption);
    // The two side captions stand over the halves of the board, wherever its columns are scrolled.
    m_sides = new QWidget(this);
    m_buy = SetControlId(new QLabel("买入", m_sides), kBuyCaption);
    m_sell = SetControlId(new QLabel("卖出", m_sides), kSellCaption);
    for (QLabel* label : {m_buy, m_sell}) {
        label->setStyleSheet("QLabel { color: #0000FF; background: transparent; }");
        label->setAlignment(Qt::AlignCenter);
    }
    // The captions are placed by hand with setGeometry and in no layout, so the strip gets its
    // height from a label here; otherwise nothing would give it one.
    m_sides->setFixedHeight(m_buy->sizeHint().height());
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    m_board = SetControlId(new CCellListCtrl(this), kBoard);
    m_board->header()->setStretchLastSection(false);
    m_board->setMinimumSize(kColumns * kColumnWidth + 40, 300);
    grid->addWidget(m_modeButton, 0, 0);
    grid->addWidget(m_underlyings, 0, 1);
    grid->addWidget(choose, 0, 2);
    grid->addWidget(new QLabel("资料表 :", this), 0, 3);
    grid->addWidget(m_tables, 0, 4);
    grid->addWidget(new QLabel("合约月份:", this), 0, 5);
    grid->addWidget(m_monthsCombo, 0, 6);
    grid->addWidget(m_caption, 0, 7);
    grid->addWidget(line, 1, 0, 1, 8);
    grid->addWidget(m_sides, 2, 0, 1, 8);
    grid->addWidget(m_board, 3, 0, 1, 8);
    grid->setRowStretch(3, 1);
    grid->setVerticalSpacing(2);
    // Installed only after the board exists, because a resize of the strip leads to
    // PlaceSideCaptions, which uses the board's header and scroll bar.
    m_sides->installEventFilter(this);
    connect(m_board->header(), &QHeaderView::sectionResized, this, &CRukQZReportDlg::PlaceSideCaptions);
    // The list reports every sideways scroll; the captions follow it.
    connect(m_board, &CCellListCtrl::HorizontallyScrolled, this, &CRukQZReportDlg::PlaceSideCaptions);
    connect(m_modeButton, &QPushButton::clicked, this, &CRukQZReportDlg::SwitchMode);
    connect(choose, &QPushButton::clicked, this, &CRukQZReportDlg::ChooseStock);
}

void CRukQZReportDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    for (const TableSpec& table : kTableSpecs)
        m_tables->addItem(table.name);
    m_tables->setCurrentIndex(0);
    // Index underlyings are taken without a limit, stock ones only up to kMaxStockOptions. Both
    // lists must be filled before ShowUnderlyings reads them.
    m_indexOptions = MarketInstruments(kIndexOptionMarket, SIZE_MAX);
    m_stockOptions = MarketInstruments(kStockOptionMarket, kMaxStockOptions);
    ShowUnderlyings();
    BuildBoard(0);
}

// Refills the combo box from the list of the current mode and chooses its first entry, or none
// (-1) when the list is empty.
void CRukQZReportDlg::ShowUnderlyings()
{
    m_underlyings->clear();
    for (const StockRecord& stock : m_mode == 0 ? m_indexOptions : m_stockOptions)
        m_underlyings->addItem(stock.GetCode() + " " + stock.GetName());
    m_underlyings->setCurrentIndex(m_underlyings->count() > 0 ? 0 : -1);
}

void CRukQZReportDlg::PlaceSideCaptions()
{
    // The left half is the first seven columns, the right half the rest, both as far as the board is scrolled.
    const QHeaderView& header = *m_board->header();
    int left = 0;
    int right = 0;
    // Integer division puts columns 0 to 6 on the left and 7 to 14 on the right, so the strike
    // counts to the right. At 50 pixels each that makes 350 and 400.
    for (int column = 0; column < header.count(); ++column)
        (column < header.count() / 2 ? left : right) += header.sectionSize(column);
    // The board's left edge is converted to the strip's own coordinates, and the scroll position
    // is then taken off: scrolled by 120, the captions start 120 pixels further left and run out
    // of view with their columns.
    const int start = m_sides->mapFrom(this, m_board->viewport()->mapTo(this, QPoint(0, 0))).x() -
                      m_board->horizontalScrollBar()->value();
    const int height = m_sides->height();
    m_buy->setGeometry(start, 0, left, height);
    m_sell->setGeometry(start + left, 0, right, height);
}

// The button's text is the state that is tested, and text, m_mode and caption change together.
// ShowUnderlyings comes last because it picks its list by m_mode.
void CRukQZReportDlg::SwitchMode()
{
    if (m_modeButton->text() != kIndexMode) {
        m_mode = 0;
        m_modeButton->setText(kIndexMode);
        m_caption->setText("指数期权报价");
    } else {
        m_mode = 1;
        m_modeButton->setText("股票期权");
        m_caption->setText("股票期权报价");
    }
    ShowUnderlyings();
}

// The stock's market decides its list, whichever mode is shown. A stock already in the list on
// show is only selected, not added again.
void CRukQZReportDlg::AddUnderlying(const StockRecord& stock)
{
    const bool index = IsIndexOption(stock.stockCode.marketType);
    std::vector<StockRecord>& list = index ? m_indexOptions : m_stockOptions;
    const bool shown = (m_mode == 0) == index;
    // Must be put together exactly as in ShowUnderlyings, since findText looks the entry up by
    // this text.
    const QString entry = stock.GetCode() + " " + stock.GetName();
    const auto known = std::ranges::find(list, stock.stockCode, &StockRecord::stockCode);
    if (known != list.end() && shown) {
        m_underlyings->setCurrentIndex(m_underlyings->findText(entry));
        return;
    }
    if (known == list.end())
        list.push_back(stock);
    m_underlyings->addItem(entry);
    m_underlyings->setCurrentIndex(m_underlyings->count() - 1);
    // Past the limit the stock list gives up its first entry, so the one just added at the end
    // stays.
    if (m_stockOptions.size() > std::size_t(kMaxStockOptions))
        m_stockOptions.erase(m_stockOptions.begin());
}

void CRukQZReportDlg::SetQuotes(std::vector<OptionQuoteRecord> quotes, std::vector<OptionMonthRange> months)
{
    m_quotes = std::move(quotes);
    m_months = std::move(months);
    // The months go into the combo box in the order of m_months, because BuildBoard uses the index
    // chosen there directly as an index into that vector.
    m_monthsCombo->clear();
    for (const OptionMonthRange& month : m_months)
        m_monthsCombo->addItem(QString::number(month.value));
    // A combo box without entries reports -1; the first table is then used.
    BuildBoard(std::max(m_tables->currentIndex(), 0));
}

void CRukQZReportDlg::BuildBoard(int table)
{
    // Any index is accepted: -1 becomes the first table, and one past the end becomes the last.
    table = std::clamp(table, 0, int(std::size(kTableSpecs)) - 1);
    const TableSpec& spec = kTableSpecs[table];
    m_board->DeleteAllItems();
    QStringList titles;
    for (int column = 0; column < kColumns; ++column) {
        // The right side mirrors the left: columns 12, 13 and 14 take the titles of 2, 1 and 0.
        if (column < 3)
            titles << spec.outer[column];
        else if (column >= 12)
            titles << spec.outer[14 - column];
        else
            titles << kMiddle[column - 3];
    }
    m_board->SetColumns(titles);
    for (int column = 0; column < kColumns; ++column) {
        // A widened column 2 widens column 12 as well, as in "分析 1", where both get 60 pixels and
        // the others 50.
        const bool widened =
            spec.widenedColumn >= 0 && (column == spec.widenedColumn || column == 14 - spec.widenedColumn);
        m_board->setColumnWidth(column, widened ? spec.width : kColumnWidth);
        m_board->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    const int month = m_monthsCombo->currentIndex();
    // Without a chosen month the board stays empty, but its titles and widths are already set for
    // the table.
    if (month < 0 || month >= int(m_months.size()))
        return;
    const OptionMonthRange& range = m_months[std::size_t(month)];
    int line = -1;
    QByteArray previousKey;
    const auto put = [this, &line](int column, float value, bool decimals) {
        m_board->SetItemFloat(line, column, value, decimals ? 2 : 0);
    };
    // `last` is included. The range is cut to the quotes at hand: 2 to 5 with four quotes shows 2
    // and 3, and a negative start begins at 0.
    for (int i = std::max(range.first, 0); i <= range.last && i < int(m_quotes.size()); ++i) {
        const QByteArray& bytes = m_quotes[std::size_t(i)].bytes;
        // The fixed offsets read below need a whole record, so a shorter one is left out.
        if (bytes.size() < OptionQuoteRecord::kSize)
            continue;
        const QByteArray key = bytes.left(14);
        // Neighbouring records with the same first 14 bytes share a line, which is how a call and
        // its put end up side by side. Only the record before is compared, so the two must follow
        // each other directly in the quotes.
        if (line < 0 || key != previousKey)
            line = m_board->InsertItem(m_board->topLevelItemCount(), {});
        previousKey = key;
        const bool isPut = bytes[14] == 'P';
        // Writes a value to its outer column for a call and to the mirrored one for a put: column
        // 1 becomes 13.
        const auto outer = [&](int column, int offset) {
            put(isPut ? 14 - column : column, FloatAt(bytes, offset), true);
        };
        switch (table) {
        case 0:
            outer(0, 43);
            outer(1, 39);
            break;
        case 1:
            outer(0, 23);
            outer(1, 27);
            break;
        default:
            outer(0, 59);
            outer(1, 31);
            break;
        }
        put(isPut ? 11 : 3, FloatAt(bytes, 43), true);
        put(isPut ? 9 : 5, FloatAt(bytes, 47), true);
        put(isPut ? 10 : 4, FloatAt(bytes, 51), false);
        put(isPut ? 8 : 6, FloatAt(bytes, 55), false);
        if (!isPut)
            put(7, FloatAt(bytes, 15), true);
    }
}

// Redraws the board for the table now chosen and keeps the dialog open, as the base class is not
// called.
void CRukQZReportDlg::OnOK()
{
    BuildBoard(m_tables->currentIndex());
}

void CRukQZReportDlg::ChooseStock()
{
    // Declared before the picker so that it outlives it: the picker is given its address and puts
    // the choice there.
    PageParam page;
    CStockPickerDlg picker(this);
    picker.SetMode(CStockPickerDlg::Mode::ReturnStock);
    // The options' underlyings are Hong Kong stocks: the picker offers the Hong Kong markets.
    picker.SetMarketFilter(kGroupHongKong);
    picker.SetOutputPage(&page);
    // The choice counts only while a page frame is open to take it.
    if (picker.DoModal() != DialogResult::Ok || !GetMainHost())
        return;
    if (const StockRecord* stock = LookupStockEntry(&page.stock, true))
        AddUnderlying(*stock);
}

// Takes a stock from the keyboard wizard. Only Hong Kong markets are accepted; another market
// brings a message and leaves both lists alone.
int CRukQZReportDlg::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock || data.stock.IsEmpty())
        return 0;
    if (!IsHongKong(data.stock.marketType)) {
        ShowMessageBox(this, "请选择港股市场");
        return 0;
    }
    if (const StockRecord* stock = GetStockRecord(data.stock, Fallback::DefaultStock))
        AddUnderlying(*stock);
    m_underlyings->setFocus();
    return 0;
}

bool CRukQZReportDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_underlyings && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        WizardChannel* wizard = GetWizardChannel();
        // Only keys with visible text open the wizard, so the arrows still step through the combo
        // box.
        if (wizard && !key->text().trimmed().isEmpty() && wizard->OpenKeyboardWizard(this, *key))
            return true;
    }
    // The captions are placed by hand, so each new size of the strip needs them set again. The
    // event is still passed on to the base class.
    if (watched == m_sides && event->type() == QEvent::Resize)
        PlaceSideCaptions();
    return CWekBaseDialog::eventFilter(watched, event);
}

CRukQZReportDlg* ShowOptionBoard(QWidget* origin)
{
    // A second command only brings the open board forward.
    if (CRukQZReportDlg* board = BoardSlot().Get()) {
        board->ShowWindow();
        return board;
    }
    // Made without a parent, so it is a window of its own; `origin` serves only to place it.
    CRukQZReportDlg* board = BoardSlot().Reset(new CRukQZReportDlg(nullptr));
    board->ShowWindow();
    if (origin)
        board->move(origin->window()->geometry().center() - board->rect().center());
    return board;
}

} // namespace kav
