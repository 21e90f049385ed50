/*
 * Edits the parameters of two Gann charts in modal dialogs that work directly on the caller's
 * record. OnInitDialog fills the controls from the record and OnOK parses them back one by one. A
 * refused text shows a warning and returns before the base class's OnOK, which is what keeps the
 * dialog open. Typed numbers in both dialogs go through ParseGannNumber, which checks characters
 * rather than the form of the number.
 */
#include "dialogs/gann/gann_dialogs.h"

#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/text/edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QVBoxLayout>

#include <cstdlib>

namespace kav {
namespace {

const QStringList kSteps{"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
// The star is part of the item text: OnInitDialog rebuilds it to find 7 and 25, and OnOK strips
// it. Another starred count would need the test in OnInitDialog extended.
const QStringList kCellCounts{"7 *", "9", "11", "13", "15", "17", "19", "21", "23", "25 *"};

QComboBox* StepCombo(QWidget* parent, int id)
{
    auto* combo = SetControlId(new QComboBox(parent), id);
    // Editable, so the list is just a set of suggestions and a stored value outside it, such as
    // 0.250, can still be shown.
    combo->setEditable(true);
    combo->addItems(kSteps);
    return combo;
}

QString ThreeDecimals(double value)
{
    // OnOK parses this text again, so confirming an untouched field stores the rounded value:
    // 1.23456 comes back as 1.235.
    return QString::asprintf("%.3f", value);
}

// Returns void so that OnOK can warn and leave in a single return statement.
void Refuse(QWidget* dialog, const QString& text)
{
    ShowMessageBox(dialog, text, "提示", {.icon = MessageIcon::Warning});
}

} // namespace

std::optional<double> ParseGannNumber(const QString& text, bool decimal)
{
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        // Letters are refused, exponents included, so "1e5" gives none. "1.5" passes only when
        // decimal is set.
        if (!c.isDigit() && c != '-' && c != '+' && (!decimal || c != '.'))
            return std::nullopt;
    }
    const QByteArray latin = trimmed.toLatin1();
    // Reading stops at the first character that does not fit: "12-3" gives 12, while "-" and an
    // empty text give 0.
    return decimal ? std::strtod(latin.constData(), nullptr) : double(std::strtol(latin.constData(), nullptr, 10));
}

// Keeps a reference to params, so the record must outlive the dialog. The controls get their
// values later, in OnInitDialog.
CDlgGannSquareParam::CDlgGannSquareParam(QWidget* parent, GannSquareParams& params)
    : CWekBaseDialog(kDialogId, parent), m_params(params), m_startPrice(SetControlId(new CWekEdit(this), 10295)),
      m_step(StepCombo(this, 10296)), m_cells(SetControlId(new QComboBox(this), 10297)),
      m_arrangement(SetControlId(new QComboBox(this), 10043)), m_algorithm(SetControlId(new QComboBox(this), 10042)),
      m_showNumbers(SetControlId(new QCheckBox("显示编号", this), 10131))
{
    setWindowTitle("江恩正方参数设置");
    m_cells->addItems(kCellCounts);
    m_arrangement->addItems({"逆时针排列 *", "普通排列"});
    m_algorithm->addItems({"阻力位", "支撑位"});
    auto* form = new QFormLayout;
    form->addRow("起始价:", m_startPrice);
    form->addRow("步长:", m_step);
    form->addRow("格数:", m_cells);
    form->addRow("排列方式:", m_arrangement);
    form->addRow("算法:", m_algorithm);
    form->addRow(m_showNumbers);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(CreateOkCancelRow());
}

void CDlgGannSquareParam::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_startPrice->setText(ThreeDecimals(m_params.startPrice));
    m_step->setEditText(ThreeDecimals(m_params.factor));
    const int count = m_params.gridCount;
    const QString prefix = count == 7 || count == 25 ? QString("%1 *").arg(count) : QString::number(count);
    // Cleared first, so that a count without a matching item shows no selection instead of the
    // first item.
    m_cells->setCurrentIndex(-1);
    for (int i = 0; i < m_cells->count(); ++i) {
        if (m_cells->itemText(i).startsWith(prefix)) {
            m_cells->setCurrentIndex(i);
            break;
        }
    }
    // A nonzero value selects the second item, and OnOK stores the index, so a 5 would come back
    // as 1.
    m_arrangement->setCurrentIndex(m_params.arrangement != 0 ? 1 : 0);
    m_algorithm->setCurrentIndex(m_params.algorithm != 0 ? 1 : 0);
    m_showNumbers->setChecked(m_params.showNumbers != 0);
}

void CDlgGannSquareParam::OnOK()
{
    // Fields are stored in this order as they pass; a refused one keeps the dialog open with those before it
    // already in the record.
    const std::optional<double> step = ParseGannNumber(m_step->currentText(), true);
    if (!step)
        return Refuse(this, "步长输入不合法!");
    m_params.factor = *step;
    // "25 *" becomes "25 " here, and ParseGannNumber trims the blank that is left.
    QString cellText = m_cells->currentText().trimmed();
    while (cellText.endsWith('*'))
        cellText.chop(1);
    const std::optional<double> cells = ParseGannNumber(cellText, false);
    if (!cells)
        return Refuse(this, "格数输入不合法!");
    m_params.gridCount = int(*cells);
    // The index is -1 when nothing is selected; that is stored as 0, the first item.
    m_params.algorithm = std::max(0, m_algorithm->currentIndex());
    const std::optional<double> price = ParseGannNumber(m_startPrice->text(), true);
    if (!price)
        return Refuse(this, "起始价格输入不合法!");
    m_params.startPrice = *price;
    m_params.arrangement = std::max(0, m_arrangement->currentIndex());
    m_params.showNumbers = m_showNumbers->isChecked() ? 1 : 0;
    CWekBaseDialog::OnOK();
}

CDlgGannHexagon::CDlgGannHexagon(QWidget* parent, GannHexagonParams& params)
    : CWekBaseDialog(kDialogId, parent), m_params(params), m_startPrice(SetControlId(new CWekEdit(this), 10036)),
      m_coefficient(StepCombo(this, 10042)), m_date(SetControlId(new QDateEdit(this), 10132))
{
    setWindowTitle("江恩六角参数设置");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat("yyyy-MM-dd");
    auto* form = new QFormLayout;
    form->addRow("日期:", m_date);
    form->addRow("起始价位:", m_startPrice);
    form->addRow("变换系数:", m_coefficient);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(CreateOkCancelRow());
}

void CDlgGannHexagon::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    const int date = m_params.startDate;
    // The date is packed as year, month and day digits: 20240315 splits into 2024, 3 and 15. A 0
    // yields an invalid date, and today is shown instead.
    const QDate stored(date / 10000, date / 100 % 100, date % 100);
    m_date->setDate(stored.isValid() ? stored : QDate::currentDate());
    m_startPrice->setText(ThreeDecimals(m_params.startPrice));
    m_coefficient->setEditText(ThreeDecimals(m_params.factor));
}

void CDlgGannHexagon::OnOK()
{
    const std::optional<double> price = ParseGannNumber(m_startPrice->text(), true);
    if (!price)
        return Refuse(this, "起始价格输入不合法!");
    m_params.startPrice = *price;
    const std::optional<double> coefficient = ParseGannNumber(m_coefficient->currentText(), true);
    if (!coefficient)
        return Refuse(this, "变换系数输入不合法!");
    m_params.factor = *coefficient;
    const QDate date = m_date->date();
    // Packs the date the way OnInitDialog unpacks it. It needs no check, since the date editor
    // supplies a date rather than free text.
    m_params.startDate = date.year() * 10000 + date.month() * 100 + date.day();
    CWekBaseDialog::OnOK();
}

bool EditGannSquareParams(QWidget* parent, GannSquareParams& params)
{
    CDlgGannSquareParam dialog(parent, params);
    // False does not promise an untouched record: fields that passed before a refused one stay
    // stored even if the user then cancels.
    return dialog.DoModal() == DialogResult::Ok;
}

bool EditGannHexagonParams(QWidget* parent, GannHexagonParams& params)
{
    CDlgGannHexagon dialog(parent, params);
    return dialog.DoModal() == DialogResult::Ok;
}

} // namespace kav
