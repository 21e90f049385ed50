/*
 * Lets the user change the dates, the stocks and the ex-rights option of an analysis, and tells
 * the caller whether the answer differs from what the dialog was opened with. The constructor
 * keeps the caller's Choice untouched for comparison and gives the user the fields and a second
 * copy of the stocks to edit. GetChoice reads the edited state back, and OnOK sets it against the
 * kept Choice to decide how the dialog ends.
 */
#include "reports/analysis/date_dialog.h"

#include "foundation/time/dates.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace kav {
namespace {

constexpr int kDialogId = 10088;

QDateEdit* MakeDateField(int yyyymmdd, QWidget* parent)
{
    auto* field = new QDateEdit(parent);
    // The range is set before the date, so that a date outside it is bounded at once. A number
    // that makes no valid date opens the field on today.
    field->setDateRange(QDate(1978, 1, 1), QDate(2038, 1, 1));
    field->setDisplayFormat("yyyy-MM-dd");
    field->setCalendarPopup(true);
    const QDate date = ToQDate(yyyymmdd);
    field->setDate(date.isValid() ? date : QDate::currentDate());
    return field;
}

} // namespace

CDlgSelDatetime::CDlgSelDatetime(const Choice& choice, QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_withStart(choice.startDate > 0), m_before(choice), m_stocks(choice.stocks)
{
    setWindowTitle("设置更改");
    auto* layout = new QFormLayout(this);
    // Without a start date a single date is shown, without the words "从" and "到".
    if (m_withStart) {
        m_start = SetControlId(MakeDateField(choice.startDate, this), 1021);
        layout->addRow("从", m_start);
    }
    m_end = SetControlId(MakeDateField(choice.endDate, this), 1020);
    if (m_withStart)
        layout->addRow("到", m_end);
    else
        layout->addRow(m_end);
    // The stocks of the analysis; "选择" changes the dialog's copy, OK hands it back.
    auto* stocks = new QHBoxLayout;
    m_stocksText = SetControlId(new QLabel(this), 1364);
    m_stocksText->setWordWrap(true);
    m_stocksText->setMinimumWidth(200);
    m_choose = SetControlId(new QPushButton("选择", this), 1654);
    stocks->addWidget(m_stocksText, 1);
    stocks->addWidget(m_choose);
    layout->addRow(stocks);
    // The dialog hands itself to the chooser; its StockRange and SetStockRange read and replace
    // m_stocks. Without a block channel the click does nothing.
    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (BlockChannel* blocks = GetBlockChannel())
            blocks->RunBlockRange(this);
    });
    ShowStocks();
    m_precise = SetControlId(new QCheckBox("精确除权", this), 7106);
    m_precise->setChecked(true);
    layout->addRow(m_precise);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

CDlgSelDatetime::Choice CDlgSelDatetime::GetChoice() const
{
    // The designated initialisers must follow the order in which Choice declares its fields. A
    // dialog without a start field answers 0, the value Choice uses for no start date.
    return {.endDate = ToYyyymmdd(m_end->date()),
            .startDate = m_start ? ToYyyymmdd(m_start->date()) : 0,
            .preciseExRights = m_precise->isChecked(),
            .stocks = m_stocks};
}

void CDlgSelDatetime::SetStockRange(const std::vector<NamedValue>& range)
{
    m_stocks = range;
    ShowStocks();
}

QString CDlgSelDatetime::StocksText() const
{
    return m_stocksText->text();
}

void CDlgSelDatetime::ShowStocks()
{
    QStringList names;
    for (const NamedValue& entry : m_stocks)
        names << entry.name;
    m_stocksText->setText(names.join(','));
}

void CDlgSelDatetime::OnOK()
{
    // Equal dates are refused as well, so an analysis with a start date covers at least two days.
    if (m_start && m_start->date() >= m_end->date()) {
        ShowMessageBox(this, "起始时间设置错误。", "提示", {.icon = MessageIcon::Warning});
        return;
    }
    // Only a change is an answer: an OK that changes nothing ends as a cancel.
    const Choice now = GetChoice();
    // The stocks count as changed by their number, or by a stock of the caller's that the dialog no longer has.
    const bool stocksChanged =
        now.stocks.size() != m_before.stocks.size() ||
        std::ranges::any_of(m_before.stocks, [&now](const NamedValue& old) {
            // Stocks are compared by name and not by position: going from A, B to B, A changes
            // nothing, while A, C has the same number but lacks B and counts as a change.
            return std::ranges::none_of(now.stocks, [&old](const NamedValue& entry) { return entry.name == old.name; });
        });
    const bool changed = now.endDate != m_before.endDate || now.startDate != m_before.startDate ||
                         now.preciseExRights != m_before.preciseExRights || stocksChanged;
    EndDialog(changed ? DialogResult::Ok : DialogResult::Cancel);
}

} // namespace kav
