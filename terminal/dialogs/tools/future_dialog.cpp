/*
 * Lets the user type a forecast bar and puts it into the chart of the page. Choosing a figure
 * copies that data set's bars, and the last bar becomes the one edited, with the bar before it as
 * the reference for the percentages. An edit of a value rewrites its percentage and the reverse,
 * which only marks the dialog dirty; Apply then reads the value edits into the bar and sends it to
 * the chart. NextDay and PreviousDay shift the pair of current bar and reference along the bars.
 * The data set is kept by id and looked up for each use.
 */
#include "dialogs/tools/future_dialog.h"

#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/kline_data_set.h"
#include "dialogs/tools/future_kline.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/markets/market_type.h"
#include "uikit/support/control_id.h"
#include "views/page/cut_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace kav {
namespace {

enum : int {
    kDialogId = 11425,
    kFigures = 11448,
    kDate = 11450,
    kAmountUnit = 11447,
    kPrevious = 11428,
    kNext = 11429,
    kApply = 11427,
};

struct FieldSpec {
    const char* label;
    int valueId;
    int percentId;
    int spinId;
};
// Indexed by CFutureDlg::Field, so the rows must stay in the order of that enum: open, close,
// high, low, volume, amount.
constexpr FieldSpec kFields[] = {
    {"开盘价：", 11430, 11449, 11441}, {"收盘价：", 11431, 11436, 11442}, {"最高价：", 11432, 11437, 11443},
    {"最低价：", 11433, 11438, 11444}, {"成交量：", 11434, 11439, 11445}, {"成交额：", 11435, 1003, 11446},
};

double Get(const KLineRecord& record, CFutureDlg::Field field)
{
    switch (field) {
    case CFutureDlg::Open: return record.open;
    case CFutureDlg::Close: return record.close;
    case CFutureDlg::High: return record.high;
    case CFutureDlg::Low: return record.low;
    case CFutureDlg::Volume: return record.volume;
    default: return record.amount;
    }
}

void Set(KLineRecord& record, CFutureDlg::Field field, std::int64_t value)
{
    // Limits the value to what a signed 32-bit number holds before it is narrowed: -5 becomes 0
    // and 3000000000 becomes 2147483647.
    const auto clamped = std::int32_t(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
    switch (field) {
    case CFutureDlg::Open: record.open = clamped; break;
    case CFutureDlg::Close: record.close = clamped; break;
    case CFutureDlg::High: record.high = clamped; break;
    case CFutureDlg::Low: record.low = clamped; break;
    case CFutureDlg::Volume: record.volume = std::uint32_t(clamped); break;
    default: record.amount = clamped; break;
    }
}

/// Futures and foreign markets show their amount as it is.
bool IsPlainAmountMarket(MarketType type)
{
    return IsFutures(type) || IsForeign(type);
}

} // namespace

CFutureDlg::CFutureDlg(CViewCutPage& page, QWidget* parent) : CWekBaseDialog(kDialogId, parent), m_page(&page)
{
    setWindowTitle("未来预测：");
    auto* grid = new QGridLayout(this);
    m_figures = SetControlId(new QComboBox(this), kFigures);
    m_figures->setMinimumWidth(220);
    m_date = SetControlId(new QLabel(this), kDate);
    m_amountUnit = SetControlId(new QLabel(this), kAmountUnit);
    grid->addWidget(m_figures, 0, 0, 1, 4);
    grid->addWidget(new QLabel("日期：", this), 1, 0);
    grid->addWidget(m_date, 1, 1, 1, 3);
    for (int i = 0; i < FieldCount; ++i) {
        const auto field = Field(i);
        const FieldSpec& spec = kFields[i];
        m_values[i] = SetControlId(new QLineEdit(this), spec.valueId);
        m_percents[i] = SetControlId(new QLineEdit(this), spec.percentId);
        m_values[i]->setAlignment(Qt::AlignRight);
        m_percents[i]->setAlignment(Qt::AlignRight);
        m_percents[i]->setMaximumWidth(80);
        auto* up = SetControlId(new QToolButton(this), spec.spinId);
        auto* down = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        auto* spin = new QVBoxLayout;
        spin->setSpacing(0);
        spin->addWidget(up);
        spin->addWidget(down);
        // Rows 0 and 1 hold the figure list and the date, so field i lies in row i + 2 and the
        // buttons follow in row FieldCount + 2.
        grid->addWidget(new QLabel(spec.label, this), i + 2, 0);
        grid->addWidget(m_values[i], i + 2, 1);
        grid->addWidget(i == Amount ? static_cast<QWidget*>(m_amountUnit) : new QLabel(this), i + 2, 2);
        grid->addWidget(m_percents[i], i + 2, 3);
        grid->addWidget(new QLabel("%", this), i + 2, 4);
        grid->addLayout(spin, i + 2, 5);
        // textEdited reports the user's typing but not setText, so the edit that is rewritten to
        // match the other does not call its own handler in turn.
        connect(m_values[i], &QLineEdit::textEdited, this, [this, field] { OnValueEdited(field); });
        connect(m_percents[i], &QLineEdit::textEdited, this, [this, field] { OnPercentEdited(field); });
        connect(up, &QToolButton::clicked, this, [this, field] { Spin(field, 1); });
        connect(down, &QToolButton::clicked, this, [this, field] { Spin(field, -1); });
    }
    auto* buttons = new QHBoxLayout;
    m_previous = CreateButton("上一天", kPrevious);
    QPushButton* next = CreateButton("下一天", kNext);
    QPushButton* apply = CreateButton("应用", kApply);
    buttons->addWidget(m_previous);
    buttons->addWidget(next);
    buttons->addWidget(apply);
    buttons->addStretch();
    buttons->addLayout(CreateOkCancelRow());
    grid->addLayout(buttons, FieldCount + 2, 0, 1, 6);
    connect(m_previous, &QPushButton::clicked, this, &CFutureDlg::PreviousDay);
    connect(next, &QPushButton::clicked, this, &CFutureDlg::NextDay);
    connect(apply, &QPushButton::clicked, this, &CFutureDlg::Apply);
    connect(m_figures, &QComboBox::currentIndexChanged, this, &CFutureDlg::SelectFigure);
}

CFutureDlg::~CFutureDlg()
{
    // The list is a child widget and is deleted by the base class, after this class's own members
    // are gone. Cutting its signals here keeps a late index change from running SelectFigure on a
    // partly destroyed dialog.
    disconnect(m_figures, nullptr, this, nullptr);
}

void CFutureDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    CCutTechAnalysis* chart = m_page ? m_page->GetTechAnalysis() : nullptr;
    if (!chart)
        return;
    m_period = int(chart->GetPeriod());
    // One entry for each stock's bars that hold data: the main stock's and those laid over it.
    const QSignalBlocker block(m_figures);
    // The first addItem would make the list change its current index and call SelectFigure while
    // it is still being filled. The signals are therefore held back, and SelectFigure(0) is called
    // by hand at the end.
    for (const KLineDataSet* set : chart->GetDataSets()) {
        if (set->rawRecords.empty())
            continue;
        const StockRecord* stock = GetStockRecord(set->code, Fallback::DefaultStock);
        if (!stock)
            continue;
        const QString text = stock->name + "/" + stock->GetPinyin() + " : " + set->code.GetCode();
        // A stock whose text is already listed is left out, so the first of its data sets stands
        // for it. The set's id travels as item data, since skipped sets make list positions differ
        // from the chart's.
        if (m_figures->findText(text) < 0)
            m_figures->addItem(text, set->id);
    }
    if (m_figures->count() > 0)
        SelectFigure(0);
}

// Finds the set anew by its id, so that no pointer into the chart is held between calls. Null when
// the page or its chart is gone, or when the chart no longer has a set with that id.
const KLineDataSet* CFutureDlg::ChosenData() const
{
    CCutTechAnalysis* chart = m_page ? m_page->GetTechAnalysis() : nullptr;
    if (!chart)
        return nullptr;
    for (const KLineDataSet* set : chart->GetDataSets()) {
        if (set->id == m_setId)
            return set;
    }
    return nullptr;
}

void CFutureDlg::SelectFigure(int index)
{
    CCutTechAnalysis* chart = m_page ? m_page->GetTechAnalysis() : nullptr;
    if (!chart || index < 0)
        return;
    m_setId = m_figures->itemData(index).toInt();
    const KLineDataSet* set = ChosenData();
    if (!set)
        return;
    if (const StockRecord* stock = GetStockRecord(set->code, Fallback::DefaultStock))
        m_stock = *stock;
    // Kept at 1 or more because the price edits are multiplied by this unit when they are read.
    m_priceUnit = std::max(GetPriceUnit(set->code), 1);
    m_decimals = GetPriceDecimals(set->code);
    m_bars = set->records;
    if (!m_bars.empty()) {
        m_current = m_bars.back();
        // With a single bar there is none before it, so the bar serves as its own reference and
        // its closing price stands at 0 per cent.
        m_reference = m_bars.size() > 1 ? m_bars[m_bars.size() - 2] : m_bars.back();
    } else {
        // Without bars the forecast starts as an empty record dated now in the form of the chart's
        // period, and goes into the chart at once.
        m_current = m_reference = KLineRecord();
        m_current.date = EncodePeriodDate(m_period, QDateTime::currentDateTime());
        PutIntoChart();
    }
    ShowRecords();
    m_dirty = false;
}

double CFutureDlg::Reference(Field field) const
{
    // All four prices are measured against the reference bar's close, not against its own open,
    // high or low; volume and amount are measured against their own counterparts.
    return field == Volume || field == Amount ? Get(m_reference, field) : double(m_reference.close);
}

double CFutureDlg::Scale(Field field) const
{
    // Each field is shown, mirrored and read back in one scale: prices in yuan, the volume in lots, the amount in
    // the unit beside it.
    if (field == Volume)
        return 1;
    // The factor follows the unit label, so the label must match the number in the edit. With "亿"
    // beside it, 1.5 is read as 1.5 * 100000 = 150000 thousand yuan.
    if (field == Amount)
        return AmountUnitFactor(m_amountUnit->text(), IsPlainAmountMarket(m_stock.stockCode.marketType));
    return m_priceUnit;
}

void CFutureDlg::ShowRecords()
{
    m_date->setText(FormatPeriodDate(m_period, m_current.date));
    const ForecastAmount amount =
        FormatForecastAmount(m_current.amount, IsPlainAmountMarket(m_stock.stockCode.marketType), m_decimals);
    // Set together with the amount's text, because Scale reads this label when the amount is next
    // edited or applied.
    m_amountUnit->setText(amount.unit);
    for (int i = 0; i < FieldCount; ++i) {
        const auto field = Field(i);
        const QSignalBlocker blockValue(m_values[i]);
        const QSignalBlocker blockPercent(m_percents[i]);
        const auto value = std::int64_t(Get(m_current, field));
        const auto reference = std::int64_t(Reference(field));
        if (field == Amount)
            m_values[i]->setText(amount.text);
        else if (field == Volume)
            m_values[i]->setText(QString::number(m_current.volume));
        else
            m_values[i]->setText(FormatIntNumberText(value, value, m_priceUnit, m_decimals));
        m_percents[i]->setText(field == Amount ? FormatAmountPercent(double(value), double(reference), m_decimals)
                                               : FormatPercent(value, reference, m_decimals));
    }
}

void CFutureDlg::OnValueEdited(Field field)
{
    m_dirty = true;
    // Brings the typed number to the record's scale before comparing: 11 with a price unit of 1000
    // gives 11000, which against a reference close of 10000 is 10 per cent.
    const double value = m_values[field]->text().toDouble() * Scale(field);
    const QSignalBlocker block(m_percents[field]);
    m_percents[field]->setText(FormatAmountPercent(value, Reference(field), m_decimals));
}

void CFutureDlg::OnPercentEdited(Field field)
{
    m_dirty = true;
    // The way back from a percentage: 10 per cent on a reference close of 10000 gives 11000, shown
    // as 11 yuan at a price unit of 1000. Text that is no number counts as 0 per cent and gives
    // the reference itself.
    const std::int64_t value = ValueAtPercent(m_percents[field]->text().toDouble(), Reference(field));
    const QSignalBlocker block(m_values[field]);
    if (field == Volume || field == Amount) {
        const int decimals = field == Volume || Scale(field) == 1 ? 0 : m_decimals;
        m_values[field]->setText(QString::number(double(value) / Scale(field), 'f', decimals));
    } else {
        m_values[field]->setText(FormatIntNumberText(value, value, m_priceUnit, m_decimals));
    }
}

void CFutureDlg::Spin(Field field, int delta)
{
    const QString text = m_percents[field]->text();
    const qsizetype point = text.indexOf('.');
    const qsizetype decimals = point >= 0 ? text.size() - point - 1 : text.size();
    const double number = text.toDouble() + (delta < 1 ? -0.1 : 0.1);
    m_percents[field]->setText(QString::asprintf(QString::asprintf("%%.%df", int(decimals)).toLatin1(), number));
    m_dirty = true;
    // setText does not raise textEdited, so the value edit is brought up to date by calling the
    // handler directly.
    OnPercentEdited(field);
}

void CFutureDlg::ReadEdits()
{
    for (int i = 0; i < FieldCount; ++i) {
        const auto field = Field(i);
        // The percentages are not read, since the value edits already mirror them. Adding 0.5
        // before floor rounds to the nearest whole unit, where a plain cast could lose one to a
        // binary fraction; text that is no number gives 0.
        Set(m_current, field, std::int64_t(std::floor(m_values[i]->text().toDouble() * Scale(field) + 0.5)));
    }
}

void CFutureDlg::PutIntoChart()
{
    CCutTechAnalysis* chart = m_page ? m_page->GetTechAnalysis() : nullptr;
    if (!chart)
        return;
    const KLineDataSet* set = ChosenData();
    if (!set)
        return;
    // The forecast is added to a copy of the raw bars and the chart receives the whole series. The
    // set is looked up again afterwards, so that m_bars takes the records as they stand after the
    // update.
    std::vector<KLineRecord> bars = set->rawRecords;
    AppendChartKLineRecord(bars, m_current);
    chart->UpdateKLineData(m_setId, std::move(bars));
    if (const KLineDataSet* shown = ChosenData())
        m_bars = shown->records;
    m_page->InvalidateArea();
}

void CFutureDlg::Apply()
{
    // Without an edit since the last apply there is nothing to send; OnOK relies on this when it
    // calls Apply before closing.
    if (!m_dirty)
        return;
    ReadEdits();
    PutIntoChart();
    m_dirty = false;
}

void CFutureDlg::OnOK()
{
    Apply();
    CWekBaseDialog::OnOK();
}

// Gives the bar whose date number is closest to the current one, or -1 without bars. The distance
// is between encoded dates, not days: 20240106 is 1 from 20240105 and 2 from 20240108, so the
// former wins. On a tie the earlier index stays.
int CFutureDlg::NearestIndex() const
{
    int best = -1;
    double distance = 0;
    for (int i = 0; i < int(m_bars.size()); ++i) {
        const double d = std::abs(double(m_bars[std::size_t(i)].date) - double(m_current.date));
        if (d == 0)
            return i;
        if (best < 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

void CFutureDlg::NextDay()
{
    // The bar steps on from the values last applied: edits not yet applied give way to the new bar's.
    const int i = NearestIndex();
    if (i >= 0)
        m_previous->setEnabled(true);
    m_reference = m_current;
    if (i + 1 >= int(m_bars.size())) {
        // Past the last bar a new one opens flat at the old close, while volume and amount carry
        // over from the bar before. Flags and marks belong to that older bar and are cleared.
        m_current.open = m_current.high = m_current.low = m_current.close;
        m_current.date = NextPeriodDate(m_period, m_current.date);
        m_current.flags = 0;
        m_current.marks = nullptr;
    }
    ShowRecords();
    PutIntoChart();
    m_dirty = false;
}

void CFutureDlg::PreviousDay()
{
    const int i = NearestIndex();
    int step = 0;
    // From index 5 the current bar becomes the reference, bar 4, and the new reference is
    // m_bars[3]. Below index 2 no older reference can be fetched, so the reference stays as it is
    // and the button is switched off until NextDay enables it.
    if (i >= 2)
        step = i - 1;
    else
        m_previous->setEnabled(false);
    m_current = m_reference;
    if (step != 0)
        m_reference = m_bars[std::size_t(step - 1)];
    ShowRecords();
}

} // namespace kav
