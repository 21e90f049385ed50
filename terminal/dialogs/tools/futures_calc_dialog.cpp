/*
 * Computes margins, fees, profit and price limits of a futures trade, and edits the contracts
 * those figures rest on. The calculator owns the settings: it loads them when built, lends them by
 * pointer to the settings dialog, and saves them when destroyed. OnCalculate takes the inputs from
 * the edits into members, Calculate derives the result from them and the chosen contract, and
 * ShowFields writes both back. In both dialogs the list of names runs parallel to the settings'
 * contracts, so an index in one is an index in the other.
 */
#include "dialogs/tools/futures_calc_dialog.h"

#include "foundation/system/run_log.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace kav {
namespace {

// An id need only be unique within its dialog: 10324, 10307 and 10325 each serve for one control
// in the calculator and for another in the settings.
enum : int {
    kCalcDialogId = 10186,
    kSettingDialogId = 10188,
    // The calculator.
    kOpenPrice = 10342,
    kClosePrice = 10343,
    kQuantity = 10344,
    kOpenMargin = 10325,
    kCloseMargin = 10326,
    kFee = 10327,
    kOpenAmount = 10328,
    kCloseAmount = 10329,
    kProfit = 10330,
    kProfitRate = 10331,
    kBreakEven = 10332,
    kMinimumProfitPrice = 10333,
    kMaximumLossPrice = 10334,
    kContractCombo = 10340,
    kSameDay = 10341,
    kLong = 10307,
    kShort = 10324,
    kClear = 5,
    kEditSettings = 10323,
    // The settings.
    kNameCombo = 10042,
    kMargin = 10036,
    kContractFee = 10037,
    kUnits = 10038,
    kT0Fee = 10041,
    kMinimumProfit = 10039,
    kMaximumLoss = 10040,
    kFeePerLot = 10324,
    kFeePerMille = 10307,
    kT0PerLot = 10325,
    kT0PerMille = 10308,
    kAdd = 3,
    kDelete = 4,
};

struct FieldSpec {
    int id;
    const char* label;
};

// The order here is the layout order of the results, two to a row. An entry creates the read-only
// edit for its id, which ShowFields must then fill from the matching member of the result.
constexpr std::array kResults{
    FieldSpec{kOpenMargin, "开仓保证金："},
    FieldSpec{kCloseMargin, "平仓保证金："},
    FieldSpec{kFee, "交易手续费："},
    FieldSpec{kOpenAmount, "开仓总金额："},
    FieldSpec{kCloseAmount, "平仓总金额："},
    FieldSpec{kProfit, "纯利润："},
    FieldSpec{kProfitRate, "纯利润率(%)："},
    FieldSpec{kBreakEven, "平仓保本价："},
    FieldSpec{kMinimumProfitPrice, "最小盈利价："},
    FieldSpec{kMaximumLossPrice, "最大止损价："},
};

/// A float as the calculator's fields show it.
QString Shown(float value)
{
    // Six significant digits, not six decimals: 1234.5678 is shown as 1234.57.
    return QString::number(double(value), 'g', 6);
}

// Puts a label at the given column and its edit in the next one, and enters the edit in the map by
// id, through which the dialogs reach it. The widgets are made without a parent; the layout gives
// them one when it is installed on a widget, which then owns them.
QLineEdit* AddField(QGridLayout& grid, QHash<int, QLineEdit*>& fields, int id, const QString& label, int row,
                    int column, bool readOnly = false)
{
    auto* edit = SetControlId(new QLineEdit, id);
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 14);
    fields.insert(id, edit);
    grid.addWidget(new QLabel(label), row, column);
    grid.addWidget(edit, row, column + 1);
    return edit;
}

void Tell(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, text, "提示");
}

} // namespace

// The settings dialog.

CDlgFuturesSetting::CDlgFuturesSetting(QWidget* parent)
    : CWekBaseDialog(kSettingDialogId, parent), m_names(SetControlId(new QComboBox, kNameCombo)),
      m_feePerLot(SetControlId(new QRadioButton("元/手"), kFeePerLot)),
      m_feePerMille(SetControlId(new QRadioButton("‰"), kFeePerMille)),
      m_t0PerLot(SetControlId(new QRadioButton("元/手"), kT0PerLot)),
      m_t0PerMille(SetControlId(new QRadioButton("‰"), kT0PerMille))
{
    setWindowTitle("费率设置");
    m_names->setEditable(true);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("品种："), 0, 0);
    grid->addWidget(m_names, 0, 1);
    AddField(*grid, m_fields, kMargin, "交易保证金：", 1, 0);
    grid->addWidget(new QLabel("%"), 1, 2);
    AddField(*grid, m_fields, kContractFee, "交易手续费：", 2, 0);
    auto* feeKinds = new QHBoxLayout;
    feeKinds->addWidget(m_feePerMille);
    feeKinds->addWidget(m_feePerLot);
    grid->addLayout(feeKinds, 2, 2);
    AddField(*grid, m_fields, kUnits, "每手单位：", 3, 0);
    // The T+0 fee is kept with the contract but not offered.
    m_fields.insert(kT0Fee, SetControlId(new QLineEdit(this), kT0Fee));
    m_fields.value(kT0Fee)->hide();
    // The hidden pair gets a group of its own, so that checking one of these two does not uncheck
    // the visible fee buttons, which would otherwise share the same parent and exclude them.
    auto* t0Kinds = new QButtonGroup(this);
    t0Kinds->addButton(m_t0PerLot);
    t0Kinds->addButton(m_t0PerMille);
    // These buttons are in no layout that would adopt them, so the parent is set by hand; it owns
    // them and keeps them from being windows of their own.
    m_t0PerLot->setParent(this);
    m_t0PerMille->setParent(this);
    m_t0PerLot->hide();
    m_t0PerMille->hide();
    AddField(*grid, m_fields, kMinimumProfit, "最小盈利：", 4, 0);
    grid->addWidget(new QLabel("%"), 4, 2);
    AddField(*grid, m_fields, kMaximumLoss, "最大止损：", 5, 0);
    grid->addWidget(new QLabel("%"), 5, 2);

    auto* add = CreateButton("增加", kAdd);
    auto* remove = CreateButton("删除", kDelete);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addLayout(CreateOkCancelRow());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &CDlgFuturesSetting::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CDlgFuturesSetting::OnDelete);
    // activated is raised by the user's choice and not by setCurrentIndex, so ShowContract can set
    // the index without being called again.
    connect(m_names, &QComboBox::activated, this, [this](int index) { ShowContract(index); });
}

// Must be called before the dialog starts, because OnInitDialog fills the controls from here. The
// settings are borrowed, not copied, and have to outlive the dialog; without them the dialog stays
// empty and OK merely closes it.
void CDlgFuturesSetting::SetSettings(FuturesSettings* settings, int selected)
{
    m_settings = settings;
    m_selected = selected;
}

void CDlgFuturesSetting::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    if (!m_settings)
        return;
    m_names->clear();
    for (const FuturesContract& contract : m_settings->contracts)
        m_names->addItem(contract.name);
    // The caller passes -1 when nothing is chosen in its list; the first contract is then taken.
    if (m_selected == -1)
        m_selected = 0;
    ShowContract(m_selected);
    // These two limits belong to the settings as a whole and not to a contract, so they are filled
    // once here and ShowContract leaves them alone.
    Field(kMinimumProfit).setText(TrimmedNumber(m_settings->minimumProfit));
    Field(kMaximumLoss).setText(TrimmedNumber(m_settings->maximumLoss));
}

void CDlgFuturesSetting::ShowContract(int index)
{
    // The index is noted even when no contract is found there, and the fields then keep their
    // text. Otherwise they are overwritten with the stored numbers; typed numbers reach the
    // contract through OnOK alone.
    m_selected = index;
    const FuturesContract* contract = m_settings ? m_settings->At(index) : nullptr;
    if (!contract)
        return;
    m_names->setCurrentIndex(index);
    Field(kMargin).setText(TrimmedNumber(contract->marginRate));
    Field(kContractFee).setText(TrimmedNumber(contract->fee));
    Field(kT0Fee).setText(TrimmedNumber(contract->t0Fee));
    Field(kUnits).setText(TrimmedNumber(contract->unitsPerLot, 2));
    (contract->feePerLot ? m_feePerLot : m_feePerMille)->setChecked(true);
    (contract->t0FeePerLot ? m_t0PerLot : m_t0PerMille)->setChecked(true);
}

void CDlgFuturesSetting::OnAdd()
{
    const QString name = m_names->currentText().trimmed();
    if (!m_settings || name.isEmpty())
        return;
    // Names must be unique, since Find looks a contract up by its name.
    if (m_settings->Find(name)) {
        Tell(this, "对不起，此名称已使用!");
        return;
    }
    // The contract goes into the caller's settings at once, not on OK. Vector and list both grow
    // at the end, which keeps their indexes equal, and the new entry is then shown with its
    // default figures.
    m_settings->contracts.push_back({.name = name});
    m_names->addItem(name);
    ShowContract(int(m_settings->contracts.size()) - 1);
}

void CDlgFuturesSetting::OnDelete()
{
    if (!m_settings || !m_settings->At(m_selected))
        return;
    // Contract and list entry go together so that the indexes still match. The same index then
    // means the following contract; after deleting index 2 of three it steps back to 1, and after
    // the only one it becomes -1 and the name is cleared.
    m_settings->contracts.erase(m_settings->contracts.begin() + m_selected);
    m_names->removeItem(m_selected);
    if (m_selected >= int(m_settings->contracts.size()))
        m_selected = int(m_settings->contracts.size()) - 1;
    if (m_selected >= 0)
        ShowContract(m_selected);
    else
        m_names->setCurrentText({});
}

void CDlgFuturesSetting::OnOK()
{
    if (!m_settings) {
        CWekBaseDialog::OnOK();
        return;
    }
    // The selected contract takes the fields whatever text the name edit holds; the typed name
    // counts only when m_selected stands for no contract.
    FuturesContract* contract = m_settings->At(m_selected) ? &m_settings->contracts[std::size_t(m_selected)] : nullptr;
    if (!contract) {
        // A name typed in the list is a new contract; a contract without a name cannot be stored.
        const QString name = m_names->currentText().trimmed();
        contract = name.isEmpty() ? nullptr : m_settings->Find(name);
        if (!contract && !name.isEmpty()) {
            // The pointer is taken after push_back, because growing the vector may move its
            // elements. Nothing below adds a contract, so it stays valid while the fields are
            // stored.
            m_settings->contracts.push_back({.name = name});
            contract = &m_settings->contracts.back();
        }
        if (!contract) {
            LogFuturesLine(386, "加入不成功");
            CWekBaseDialog::OnOK();
            return;
        }
        // The distance from the start of the array is the contract's index, for one found by name
        // as well as for one just added.
        m_selected = int(contract - m_settings->contracts.data());
    }
    // The fields are taken in turn; a bad one is told and ends the taking, except that a bad maximum loss only
    // skips itself. Either way the dialog ends with OK, keeping the fields taken before.
    const auto take = [this](int id, const char* message, auto store) {
        const std::optional<float> value = ParseSettingNumber(Field(id).text().trimmed());
        if (!value) {
            Tell(this, message);
            return false;
        }
        store(*value);
        return true;
    };
    // Stores which of the two fee units is checked. It returns true at all times, so that it can
    // stand in the && chain below without ending it.
    const auto radios = [&](bool t0) {
        (t0 ? contract->t0FeePerLot : contract->feePerLot) = (t0 ? m_t0PerLot : m_feePerLot)->isChecked();
        return true;
    };
    // The && chain stops at the first false: with a bad unit number the margin and the fee are
    // already stored, while the fee's unit, the T+0 values and both limits keep their old values.
    const bool taken = take(kMargin, "不合法的保证金比例!", [&](float v) { contract->marginRate = v; }) &&
                       take(kContractFee, "不合法的交易手续费!", [&](float v) { contract->fee = v; }) &&
                       take(kUnits, "不合法的手数单位!", [&](float v) { contract->unitsPerLot = v; }) &&
                       radios(false) && take(kT0Fee, "不合法的T+0手续费!", [&](float v) { contract->t0Fee = v; }) &&
                       radios(true) &&
                       take(kMinimumProfit, "不合法的最小盈利!", [&](float v) { m_settings->minimumProfit = v; });
    if (taken)
        take(kMaximumLoss, "不合法的最大止损!", [&](float v) { m_settings->maximumLoss = v; });
    CWekBaseDialog::OnOK();
}

// The calculator.

CDlgFuturesCalc::CDlgFuturesCalc(QWidget* parent, const QString& path)
    : CWekBaseDialog(kCalcDialogId, parent), m_settings(path), m_contracts(SetControlId(new QComboBox, kContractCombo)),
      m_long(SetControlId(new QRadioButton("做多"), kLong)), m_short(SetControlId(new QRadioButton("做空"), kShort))
{
    setWindowTitle("期货计算器");
    auto* inputs = new QGroupBox("交易");
    auto* inputGrid = new QGridLayout(inputs);
    inputGrid->addWidget(new QLabel("品种:"), 0, 0);
    inputGrid->addWidget(m_contracts, 0, 1);
    auto* directions = new QHBoxLayout;
    directions->addWidget(m_long);
    directions->addWidget(m_short);
    inputGrid->addLayout(directions, 0, 2, 1, 2);
    AddField(*inputGrid, m_fields, kOpenPrice, "开仓价(元/吨)：", 1, 0);
    AddField(*inputGrid, m_fields, kClosePrice, "平仓价(元/吨)：", 1, 2);
    AddField(*inputGrid, m_fields, kQuantity, "数量(手)：", 2, 0)->setValidator(new QIntValidator(0, 999999999, this));

    auto* results = new QGroupBox("结果");
    auto* resultGrid = new QGridLayout(results);
    // Two results share a row, each taking a label and an edit column: result 5 goes to row 2,
    // with its label in column 2 and its edit in column 3.
    for (std::size_t i = 0; i < kResults.size(); ++i)
        AddField(*resultGrid, m_fields, kResults[i].id, kResults[i].label, int(i) / 2, int(i % 2) * 2, true);

    auto* calculate = SetControlId(new QPushButton("计算(&S)"), 1);
    calculate->setDefault(true);
    auto* clear = CreateButton("清除(&L)", kClear);
    auto* edit = CreateButton("修改", kEditSettings);
    auto* close = SetControlId(new QPushButton("关闭(&C)"), 2);
    // The T+0 box is kept for the file's flag but not offered.
    auto* sameDay = SetControlId(new QCheckBox("T+0", this), kSameDay);
    sameDay->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {calculate, clear, edit, close})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputs);
    layout->addWidget(results);
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &CDlgFuturesCalc::OnCalculate);
    connect(clear, &QPushButton::clicked, this, &CDlgFuturesCalc::OnClear);
    connect(edit, &QPushButton::clicked, this, &CDlgFuturesCalc::OnSettings);
    connect(close, &QPushButton::clicked, this, &CDlgFuturesCalc::reject);
    // A direction of 0 stands for long and 1 for short. The click only changes the setting; the
    // results follow at the next calculation.
    connect(m_long, &QRadioButton::clicked, this, [this] { m_settings.direction = 0; });
    connect(m_short, &QRadioButton::clicked, this, [this] { m_settings.direction = 1; });
    connect(sameDay, &QCheckBox::clicked, this, [this] { m_settings.t0 = 0; });
    connect(m_contracts, &QComboBox::activated, this, [this] {
        if (Calculate())
            ShowFields();
    });
}

CDlgFuturesCalc::~CDlgFuturesCalc()
{
    // Saving here covers every way of closing the dialog, including the close button. A failure
    // can only be logged, as the window is already going.
    if (!m_settings.Save())
        LogError(log_module::kProgram, "期货计算器的设置没有保存：" + m_settings.path);
}

void CDlgFuturesCalc::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    (m_settings.direction == 1 ? m_short : m_long)->setChecked(true);
    // The names must be in the list before anything is calculated, since Calculate takes the
    // contract from the list's current index.
    FillContracts();
    ShowFields();
}

void CDlgFuturesCalc::FillContracts()
{
    m_contracts->clear();
    for (const FuturesContract& contract : m_settings.contracts)
        m_contracts->addItem(contract.name);
    // Clearing the list lost its choice, so the stored one is set again; if it stands for no
    // contract the list shows none, and Calculate fails until one is chosen.
    m_contracts->setCurrentIndex(m_settings.At(m_settings.selected) ? m_settings.selected : -1);
}

bool CDlgFuturesCalc::Calculate()
{
    // Uses the members last set by OnCalculate or OnClear, not the text now in the edits. Without
    // a contract it tells the user and returns false, and m_result keeps its earlier figures, so
    // callers refresh the fields only on true.
    const FuturesContract* contract = m_settings.At(m_contracts->currentIndex());
    if (!contract) {
        ShowMessageBox(this, "计算失败", "提示");
        return false;
    }
    m_result = CalculateFutures(*contract, m_settings, m_openPrice, m_closePrice, m_quantity);
    return true;
}

void CDlgFuturesCalc::ShowFields()
{
    Field(kOpenPrice).setText(Shown(m_openPrice));
    Field(kClosePrice).setText(Shown(m_closePrice));
    Field(kQuantity).setText(Shown(m_quantity));
    const std::array<std::pair<int, float>, 10> shown{{{kOpenMargin, m_result.openMargin},
                                                       {kCloseMargin, m_result.closeMargin},
                                                       {kFee, m_result.fee},
                                                       {kOpenAmount, m_result.openAmount},
                                                       {kCloseAmount, m_result.closeAmount},
                                                       {kProfit, m_result.profit},
                                                       {kProfitRate, m_result.profitRate},
                                                       {kBreakEven, m_result.breakEven},
                                                       {kMinimumProfitPrice, m_result.minimumProfitPrice},
                                                       {kMaximumLossPrice, m_result.maximumLossPrice}}};
    for (const auto& [id, value] : shown)
        Field(id).setText(Shown(value));
}

void CDlgFuturesCalc::OnCalculate()
{
    // toFloat gives 0 for empty text or text that is no number, so such an input is calculated as
    // 0 and then shown as 0.
    m_openPrice = Field(kOpenPrice).text().trimmed().toFloat();
    m_closePrice = Field(kClosePrice).text().trimmed().toFloat();
    m_quantity = Field(kQuantity).text().trimmed().toFloat();
    if (Calculate())
        ShowFields();
}

void CDlgFuturesCalc::OnClear()
{
    // Clears the trade's numbers and results only; contract, direction and settings stay as they
    // are.
    m_openPrice = m_closePrice = m_quantity = 0;
    m_result = {};
    ShowFields();
}

void CDlgFuturesCalc::OnSettings()
{
    CDlgFuturesSetting dialog(this);
    // The dialog works directly on this calculator's settings, which outlive it because it is a
    // local object run to its end here.
    dialog.SetSettings(&m_settings, m_contracts->currentIndex());
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    // Contracts may have been added or removed, so the list is rebuilt first to match the indexes
    // again; the results are then worked out afresh with the new rates.
    FillContracts();
    if (Calculate())
        ShowFields();
}

} // namespace kav
