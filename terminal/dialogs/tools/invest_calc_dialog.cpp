/*
 * Builds the stock calculator window and moves values between its edits and the arithmetic of
 * CalculateInvest. The edits hold the state: each calculation reads them afresh through ReadInput
 * and writes the formatted results into the read-only ones. The edits are registered by control id
 * while the constructor runs, and the other methods reach them through that table. A key in the
 * code edit can open the keyboard wizard, whose stock comes back through OnCompileDragData. Fee
 * rate and minimum fee are loaded from the profile when the dialog is initialised and written back
 * in OnCancel.
 */
#include "dialogs/tools/invest_calc_dialog.h"

#include "drawbase/channels/wizard_channel.h"
#include "foundation/pages/drag_data.h"
#include "foundation/settings/app_profile.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <array>

namespace kav {
namespace {

enum : int {
    kDialogId = 10090,
    kCode = 10230,
    kQuantity = 10231,
    kRate = 10232,
    kMinimumFee = 10243,
    kBuyPrice = 10233,
    kSellPrice = 10234,
    kBonus = 10237,
    kDividend = 10238,
    kBasePrice = 10241,
    kRightsShares = 10239,
    kRightsPrice = 10240,
    kBreakEven = 10235,
    kMoneyIn = 10236,
    kMoneyOut = 10043,
    kTotalFee = 10044,
    kProfit = 10045,
    kRatio = 10046,
    kExRights = 10242,
    kCalculate = 1,
    kReset = 10301,
    kSystemCalculator = 10322,
    kClose = 2,
};

constexpr char kSection[] = "UserData";

// The position of a spec in its array decides the grid cell of its edit, so reordering an array
// rearranges the dialog.
struct FieldSpec {
    int id;
    const char* label;
};

constexpr std::array kTradeInputs{FieldSpec{kQuantity, "持股数量(股)："}, FieldSpec{kMinimumFee, "最低手续费(元)："},
                                  FieldSpec{kBuyPrice, "买入价格(元)："}, FieldSpec{kSellPrice, "卖出价格(元)："}};
constexpr std::array kTradeResults{FieldSpec{kBreakEven, "保本价位(元)："}, FieldSpec{kMoneyIn, "投入资金(元)："},
                                   FieldSpec{kMoneyOut, "回收资金(元)："},  FieldSpec{kTotalFee, "总手续费(元)："},
                                   FieldSpec{kProfit, "盈亏金额(元)："},    FieldSpec{kRatio, "盈亏比率(%)："}};
constexpr std::array kExRightsInputs{FieldSpec{kBonus, "每股送股(股)："}, FieldSpec{kDividend, "每股分红(元)："},
                                     FieldSpec{kBasePrice, "基准价格(元)："},
                                     FieldSpec{kRightsShares, "每股配股(股)："},
                                     FieldSpec{kRightsPrice, "配股价格(元)："}};
// Shared by OnInitDialog, which fills only the empty ones, and Reset, which overwrites them all.
// The stock code and the fee rate are left out so that a reset keeps them.
constexpr std::array kZeroedOnReset{kQuantity, kMinimumFee, kBuyPrice,     kSellPrice,  kBonus,
                                    kDividend, kBasePrice,  kRightsShares, kRightsPrice};

QString Number(double value)
{
    return QString::asprintf("%.3f", value);
}

/// Starts the desktop's calculator, the first of the usual ones that is installed.
bool StartSystemCalculator()
{
    for (const char* program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        if (QProcess::startDetached(program, {}))
            return true;
    }
    return false;
}

} // namespace

CDlgInvestCalc::CDlgInvestCalc(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_feeRate(SetControlId(new QComboBox, kRate))
{
    setWindowTitle("股市计算器");
    const int fieldWidth = fontMetrics().averageCharWidth() * 14;
    // Makes a label and its edit side by side and enters the edit in m_fields. Field() finds an
    // edit only after this has run for its id. The event filter goes on read-only results too, so
    // Enter moves on from them as well.
    auto addField = [this, fieldWidth](QGridLayout& grid, const FieldSpec& spec, int row, int column, bool readOnly) {
        auto* edit = SetControlId(new QLineEdit, spec.id);
        edit->setReadOnly(readOnly);
        edit->setMinimumWidth(fieldWidth);
        edit->installEventFilter(this);
        m_fields.insert(spec.id, edit);
        grid.addWidget(new QLabel(spec.label), row, column);
        grid.addWidget(edit, row, column + 1);
        return edit;
    };

    auto* trade = new QGroupBox("股票买卖");
    auto* tradeGrid = new QGridLayout(trade);
    addField(*tradeGrid, {kCode, "股票代码："}, 0, 0, false)->setMaxLength(6);
    tradeGrid->addWidget(new QLabel("总手续费率(‰)："), 1, 0);
    m_feeRate->setEditable(true);
    m_feeRate->addItems({"5.5", "6.5", "7.5", "1.5", "4.5", "5.0"});
    m_feeRate->installEventFilter(this);
    tradeGrid->addWidget(m_feeRate, 1, 1);
    // Code and fee rate take rows 0 and 1, so the inputs start at row 2 and fill rows 2 to 5. The
    // six results stand beside them in rows 0 to 5.
    for (std::size_t i = 0; i < kTradeInputs.size(); ++i)
        addField(*tradeGrid, kTradeInputs[i], static_cast<int>(i) + 2, 0, false);
    // Has to follow the loop above, which creates the quantity edit. The upper bound keeps the
    // number within an int, as ReadInput needs.
    Field(kQuantity).setValidator(new QIntValidator(0, 999999999, this));
    for (std::size_t i = 0; i < kTradeResults.size(); ++i)
        addField(*tradeGrid, kTradeResults[i], static_cast<int>(i), 2, true);

    auto* exRights = new QGroupBox("除权价格");
    auto* exGrid = new QGridLayout(exRights);
    // Two pairs of label and edit to a row: index 3 goes to row 1, column 2. The five inputs leave
    // row 2, column 2 free, and the result takes that place.
    for (std::size_t i = 0; i < kExRightsInputs.size(); ++i)
        addField(*exGrid, kExRightsInputs[i], static_cast<int>(i) / 2, static_cast<int>(i % 2) * 2, false);
    addField(*exGrid, {kExRights, "除权除息(元)："}, 2, 2, true);

    auto* calculate = SetControlId(new QPushButton("计算(&C)"), kCalculate);
    calculate->setDefault(true);
    auto* reset = CreateButton("重置(&R)", kReset);
    auto* system = CreateButton("&Windows计算器", kSystemCalculator);
    auto* close = SetControlId(new QPushButton("关闭"), kClose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {calculate, reset, system, close})
        buttons->addWidget(button);
    // Enter presses only "计算" and "关闭"; on any other control it moves on.
    reset->installEventFilter(this);
    system->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(trade);
    layout->addWidget(exRights);
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &CDlgInvestCalc::Calculate);
    connect(reset, &QPushButton::clicked, this, &CDlgInvestCalc::Reset);
    connect(system, &QPushButton::clicked, this, [this] {
        if (!StartSystemCalculator())
            ShowMessageBox(this, "没有找到系统计算器。", "提示", {.icon = MessageIcon::Warning});
    });
    connect(close, &QPushButton::clicked, this, &CDlgInvestCalc::reject);
}

// `controlId` must be an id that addField has entered: an unknown one yields a null pointer, which
// is dereferenced here. The fee rate is a combo box outside this table and is reached through
// m_feeRate.
QLineEdit& CDlgInvestCalc::Field(int controlId) const
{
    return *m_fields.value(controlId);
}

void CDlgInvestCalc::SetStockCode(const QString& code)
{
    Field(kCode).setText(code.left(6));
}

// Returns 1 when the stock is taken and 0 for any other kind or an empty code. The window is
// activated again and the focus goes to the quantity, the next thing to type after the code.
int CDlgInvestCalc::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock || data.stock.IsEmpty())
        return 0;
    SetStockCode(data.stock.GetCode());
    activateWindow();
    Field(kQuantity).setFocus();
    return 1;
}

void CDlgInvestCalc::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // The profile holds the rate as the per mille text the user sees, not as a fraction. The combo
    // box is editable, so a stored rate that is not in its list is shown too.
    m_feeRate->setCurrentText(GetProfileString(kSection, "PoundAge", "5.5"));
    Field(kMinimumFee).setText(Number(GetProfileString(kSection, "MinPound", "10").toDouble()));
    // Only empty edits are filled, so a value set earlier survives. The minimum fee is skipped
    // because it has just been loaded from the profile.
    for (int id : kZeroedOnReset) {
        if (id != kMinimumFee && Field(id).text().isEmpty())
            Field(id).setText(id == kQuantity ? "0" : Number(0));
    }
    Calculate();
}

InvestInput CDlgInvestCalc::ReadInput() const
{
    auto value = [this](int id) { return Field(id).text().trimmed().toDouble(); };
    return {.quantity = Field(kQuantity).text().trimmed().toInt(),
            .feeRate = FeeRateFromText(m_feeRate->currentText()),
            .minimumFee = value(kMinimumFee),
            .buyPrice = value(kBuyPrice),
            .sellPrice = value(kSellPrice),
            .bonusShares = value(kBonus),
            .dividend = value(kDividend),
            .basePrice = value(kBasePrice),
            .rightsShares = value(kRightsShares),
            .rightsPrice = value(kRightsPrice)};
}

void CDlgInvestCalc::Calculate()
{
    const InvestResult result = CalculateInvest(ReadInput());
    Field(kBreakEven).setText(result.breakEven);
    Field(kMoneyIn).setText(result.moneyIn);
    Field(kMoneyOut).setText(result.moneyOut);
    Field(kTotalFee).setText(result.totalFee);
    Field(kProfit).setText(result.profit);
    Field(kRatio).setText(result.profitRatio);
    Field(kExRights).setText(result.exRights);
}

void CDlgInvestCalc::Reset()
{
    for (int id : kZeroedOnReset)
        Field(id).setText(id == kQuantity ? "0" : Number(0));
    Calculate();
}

// Recalculates and does not call the base class, so confirming the dialog leaves it open.
void CDlgInvestCalc::OnOK()
{
    Calculate();
}

void CDlgInvestCalc::SaveSettings() const
{
    WriteProfileString(kSection, "PoundAge", m_feeRate->currentText());
    WriteProfileString(kSection, "MinPound", Number(Field(kMinimumFee).text().trimmed().toDouble()));
}

// The settings are read from the edits, so they are saved before the base class handles the
// closing.
void CDlgInvestCalc::OnCancel()
{
    SaveSettings();
    CWekBaseDialog::OnCancel();
}

bool CDlgInvestCalc::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a field goes on to the next control rather than pressing the default button; a key typed into the
    // code field opens the keyboard wizard, which sends its stock back.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key, so the default button never sees an Enter pressed in a
        // filtered control.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            MoveToNextControl();
            return true;
        }
        WizardChannel* wizard = GetWizardChannel();
        // Keys without visible text, such as Tab or the arrows, do not open the wizard and keep
        // their normal effect. If there is no wizard or it declines, the character is typed into
        // the edit as usual.
        if (watched == m_fields.value(kCode) && wizard && !key->text().trimmed().isEmpty() &&
            wizard->OpenKeyboardWizard(this, *key))
            return true;
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

namespace {

// The one slot behind both ShowInvestCalculator and CloseInvestCalculator, which is what keeps the
// calculator single. It is constructed on first use.
DialogSlot<CDlgInvestCalc>& InvestCalculatorSlot()
{
    static DialogSlot<CDlgInvestCalc> slot;
    return slot;
}

} // namespace

void CloseInvestCalculator()
{
    InvestCalculatorSlot().Reset();
}

CDlgInvestCalc* ShowInvestCalculator(QWidget* parent)
{
    DialogSlot<CDlgInvestCalc>& slot = InvestCalculatorSlot();
    CDlgInvestCalc* dialog = slot.Get();
    const bool made = !dialog;
    if (made)
        dialog = slot.Reset(new CDlgInvestCalc(parent));
    dialog->ShowWindow();
    // Made, it stands in the middle of the page that asked for it; later it stays where the user put it.
    if (made && parent) {
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        // Half the frame is taken off the page's centre: a centre of (800, 500) and a frame of 400
        // x 300 put the corner at (600, 350). This comes after ShowWindow because the frame's size
        // is known only once the window is shown.
        dialog->move(centre - QPoint(dialog->frameGeometry().width() / 2, dialog->frameGeometry().height() / 2));
    }
    dialog->raise();
    return dialog;
}

} // namespace kav
