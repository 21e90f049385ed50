/*
 * Asks for the period, the measure and the stocks of a ranking, and hands them to the caller's
 * Sender as one Settings object while the dialog is still open. The stocks live in one list for
 * the whole process: the opener may fill it beforehand, OnInitDialog completes it when it is
 * empty, and an accepted OK or a cancel empties it again. The indicator of the user-defined
 * measure comes from a Chooser, and calling that off brings the previous radio button back.
 */
#include "reports/analysis/phase_sort_dialog.h"

#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "foundation/commands/command_id.h"
#include "foundation/time/dates.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kav {
namespace {

constexpr const char* kKindNames[] = {"涨跌幅度", "振荡幅度", "换手率", "量比幅度", "成交额", "用户自定义"};

QDateEdit* MakeDateField(int yyyymmdd, QWidget* parent)
{
    auto* field = new QDateEdit(parent);
    field->setDateRange(QDate(1978, 1, 1), QDate(2038, 1, 1));
    field->setDisplayFormat("yyyy年MM月dd日");
    field->setCalendarPopup(true);
    const QDate date = ToQDate(yyyymmdd);
    field->setDate(date.isValid() ? date : QDate::currentDate());
    return field;
}

/// The indicator of "用户自定义", as the formula library's chooser gives it.
std::optional<CalcColumnItem> ChooseFromLibrary(QWidget* owner)
{
    CExpression chosen;
    // The library writes its answer through the chosen pointer; a name still empty after the call
    // means that no indicator was picked.
    GetCompileDll().OpenExpress(ExpressKind::PickIndicator, {.owner = owner, .chosen = &chosen});
    if (chosen.name.isEmpty())
        return std::nullopt;
    return CalcColumnItem{.name = chosen.name, .type = qint32(chosen.kind)};
}

} // namespace

CPhaseSortDlg::CPhaseSortDlg(int beginDate, int endDate, QWidget* parent, Sender sender, Chooser chooser)
    : CWekBaseDialog(398, parent), m_sender(std::move(sender)),
      m_chooser(chooser ? std::move(chooser) : Chooser(ChooseFromLibrary))
{
    setWindowTitle("阶段排序");
    auto* layout = new QGridLayout(this);
    m_begin = MakeDateField(beginDate, this);
    m_end = MakeDateField(endDate, this);
    layout->addWidget(new QLabel("起始时间:", this), 0, 0);
    layout->addWidget(m_begin, 0, 1);
    layout->addWidget(new QLabel("终止时间:", this), 1, 0);
    layout->addWidget(m_end, 1, 1);
    m_kinds = new QButtonGroup(this);
    for (int kind = 0; kind < KindCount; ++kind) {
        auto* button = new QRadioButton(kKindNames[kind], this);
        // The group id is the RankKind value, so checkedId and idClicked give the kind without a
        // lookup.
        m_kinds->addButton(button, kind);
        // Two buttons to a row, from row 2 on: UserDefined, 5, goes to row 4, column 1, beside the
        // hidden Amount, 4.
        layout->addWidget(button, 2 + kind / 2, kind % 2);
        button->setVisible(kind != Amount);
    }
    m_formulaText = new QLabel(this);
    layout->addWidget(m_formulaText, 5, 0, 1, 2);
    m_precise = new QCheckBox("精确除权", this);
    layout->addWidget(m_precise, 6, 0, 1, 2);
    m_rangeText = new QLabel(this);
    m_rangeText->setWordWrap(true);
    auto* chooseRange = new QPushButton("选择范围", this);
    layout->addWidget(m_rangeText, 7, 0);
    layout->addWidget(chooseRange, 7, 1);
    auto* ok = new QPushButton("确定", this);
    auto* cancel = new QPushButton("取消", this);
    ok->setDefault(true);
    layout->addWidget(ok, 8, 0);
    layout->addWidget(cancel, 8, 1);
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int kind) { OnKindClicked(kind); });
    connect(chooseRange, &QPushButton::clicked, this, [this] {
        if (BlockChannel* blocks = GetBlockChannel())
            blocks->RunBlockRange(this);
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Amount takes the default, as does -1, which checkedId returns when no button is checked.
int CPhaseSortDlg::KindCode(int kind)
{
    switch (kind) {
    case Oscillation: return Command::IntervalOscillation;
    case Turnover: return Command::IntervalTurnover;
    case VolumeRatio: return Command::IntervalVolumeRatio;
    case UserDefined: return Command::IntervalIndicator;
    default: return Command::IntervalRise;
    }
}

std::vector<NamedValue>& CPhaseSortDlg::SharedRange()
{
    // The static outlives the dialogs: what one leaves in it shows up in the next, hence the
    // clearing in OnOK and OnCancel.
    static std::vector<NamedValue> range;
    return range;
}

void CPhaseSortDlg::SetStockRange(const std::vector<NamedValue>& range)
{
    SharedRange() = range;
    ShowRange();
}

int CPhaseSortDlg::CheckedKind() const
{
    return m_kinds->checkedId();
}

// setChecked does not raise idClicked, so selecting a kind in code does not open the indicator
// chooser, and the label's state has to be set here as well.
void CPhaseSortDlg::CheckKind(int kind)
{
    if (QAbstractButton* button = m_kinds->button(kind))
        button->setChecked(true);
    m_formulaText->setEnabled(kind == UserDefined);
}

QString CPhaseSortDlg::RangeText() const
{
    return m_rangeText->text();
}

void CPhaseSortDlg::ShowRange()
{
    QStringList names;
    for (const NamedValue& entry : SharedRange())
        names << entry.name;
    m_rangeText->setText(names.isEmpty() ? "目前空，请选择" : names.join(','));
}

void CPhaseSortDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    std::vector<NamedValue>& range = SharedRange();
    // An empty range takes the market of the page's stock, or Shanghai and Shenzhen A shares; without a page it
    // stays empty.
    CWekMainHost* host = GetMainHost();
    if (range.empty() && host && host->GetCurrentView()) {
        if (const StockRecord* stock = host->GetCurrentView()->GetCurrentStockRecord())
            range.push_back({{}, int(stock->stockCode.marketType)});
        else
            range = {{{}, kMarketShanghai | kSubtypeAShare}, {{}, kMarketShenzhen | kSubtypeAShare}};
    }
    // Markets get their names here, since those added above come without one and would show as
    // blanks. A block, marked by the value kBlock, keeps the name it has.
    for (NamedValue& entry : range) {
        if (entry.value != NamedValue::kBlock)
            entry.name = MarketSubtypeName(MarketType(entry.value));
    }
    CheckKind(Rise);
    m_previousKind = Rise;
    m_precise->setChecked(true);
    ShowRange();
}

void CPhaseSortDlg::OnKindClicked(int kind)
{
    // The old kind is saved before m_previousKind moves on. From Rise to UserDefined without an
    // indicator chosen, Rise is checked again and the label disabled; a repeated click on
    // UserDefined that is called off stays there with the earlier m_formula.
    const int previous = m_previousKind;
    m_previousKind = kind;
    m_formulaText->setEnabled(kind == UserDefined);
    if (kind != UserDefined)
        return;
    std::optional<CalcColumnItem> chosen = m_chooser ? m_chooser(this) : std::nullopt;
    if (chosen) {
        m_formula = std::move(chosen);
        // Its name and what the formula says it is.
        const CExpression* formula = GetHostTables().FindFormula(m_formula->Kind(), m_formula->name);
        m_formulaText->setText(m_formula->name + "-" + (formula ? formula->GetDescribe() : QString()));
    } else {
        m_previousKind = previous;
        CheckKind(previous);
    }
    activateWindow();
}

void CPhaseSortDlg::OnOK()
{
    const int begin = ToYyyymmdd(m_begin->date());
    const int end = ToYyyymmdd(m_end->date());
    // Equal dates pass: a single day is a valid period here.
    if (begin > end) {
        ShowMessageBox(this, "起始时间设置错误", "提示", {.icon = MessageIcon::Warning});
        return;
    }
    const int kind = CheckedKind();
    // The settings take their own copy of the shared range, which is cleared below. m_formula goes
    // along only with UserDefined, so an indicator picked before the user moved to another measure
    // stays out.
    const CGridPhaseReport::Settings settings{
        .endDate = end,
        .startDate = begin,
        .kind = KindCode(kind),
        .preciseExRights = m_precise->isChecked(),
        .range = SharedRange(),
        .indicator = kind == UserDefined ? m_formula : std::nullopt,
    };
    // A refusal leaves the dialog open, with the shared range intact for another try.
    if (!m_sender || !m_sender(settings))
        return;
    SharedRange().clear();
    CWekBaseDialog::OnOK();
}

void CPhaseSortDlg::OnCancel()
{
    SharedRange().clear();
    CWekBaseDialog::OnCancel();
}

} // namespace kav
