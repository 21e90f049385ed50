/*
 * Fills three side panels for one stock: its finance figures, its live day values and its
 * ex-rights lines. The finance and ex-rights panels write their rows at once in SetStock, from
 * local data. The values panel only hands the stock to its grid; the grid then builds two
 * requests, and the answers, together with real-time quotes, write the rows. Those answers share
 * one kept record, which quotes update and from which the rows are worked out again each time. The
 * stock has to be set before requests are built or answers arrive, because without it both are
 * dropped.
 */
#include "reports/right/finance_panel.h"

#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "drawbase/text/number_text.h"
#include "formula/records/text_helpers.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/records/no_data.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "grid/table/grid_table.h"

#include <QKeyEvent>

#include <bit>
#include <cmath>

namespace kav {
namespace {

// The finance field that ShowChartValues divides the latest price by.
constexpr int kEarningsPerShare = 11195;

// The finance panel's rows, in order.
constexpr int kFinanceRows[] = {11151, 11157, 11199, 11182, 11183, 11190, 11194, 11152, 11153, 11154,
                                11155, 11156, 11158, 11159, 11172, 11173, 11174, 11175, 11176, 11177,
                                11178, 11179, 11180, 11181, 11184, 11185, 11186, 11187, 11188, 11189,
                                11191, 11192, 11193, 11195, 11196, 11197, 11198};

// The index is the grid row. WriteValueRow fills missing rows from this list, so its order must
// agree with ValueRow and with the rows 7 to 10 that ShowChartValues writes by number.
constexpr const char* kValueHeadings[] = {
    "涨停价",   "跌停价",   "市盈率",   "换手率",   "流通盘",   "总金额",     "成交笔数",   "每笔均量", "每笔均额",
    "分钟均量", "分钟均额", "10天均值", "20天均值", "50天均值", "一个月最高", "一个月最低", "一年最高", "一年最低",
};
enum ValueRow { kLimitUp, kLimitDown, kPriceEarnings, kTurnover, kFloat, kAmount, kTrades = 6, kAverages = 11 };

/// Trailing zeros and a trailing point go.
QString NumberPiece(double value)
{
    // Three decimals are enough for a ratio: 0.5 becomes "0.500" and then "0.5".
    return TrimNumberText(QString::asprintf("%.3f", value));
}

} // namespace

// The value picks the unit within a field's range, so that large figures stay short. Field 11151
// with 8000 stays 8000万, while 12345 is divided by 10000 and reads in 亿. The sign plays no part,
// since the size is compared without it.
FinanceUnit FinanceUnitFor(int id, double value)
{
    if (id >= 11151 && id <= 11159)
        return std::abs(value) < 10000 ? FinanceUnit{"万", 1} : FinanceUnit{"亿", 10000};
    // These fields are counted in tenths of 万: 50000 gives 5000万, and from 100000 on the figure is
    // shown in 亿. Field 11180 is left out of the range on purpose of the test and falls through to
    // 元.
    if ((id >= 11172 && id <= 11179) || (id >= 11181 && id <= 11193))
        return std::abs(value) < 100000 ? FinanceUnit{"万", 10} : FinanceUnit{"亿", 100000};
    if (id == 11198 || id == 11199)
        return {"％", 1};
    return {"元", 1};
}

// Gives an empty text for a missing or zero figure, else the figure cut to at most two decimals
// with its unit. A figure of a hundredth or less in size keeps up to five decimals, as two would
// leave little of it.
QString FinanceValueText(int id, double v)
{
    if (IsNoData(std::trunc(v)) || v == 0)
        return {};
    const FinanceUnit unit = FinanceUnitFor(id, v);
    const double x = v / unit.divisor;
    QString text = QString::asprintf("%16.5f", x).trimmed();
    // The text has a point at this stage, so the loop stops there and cannot eat the zeros of a
    // whole number: "5000.00000" ends as "5000.".
    while (text.endsWith('0'))
        text.chop(1);
    // A positive figure too small for five decimals has shrunk to this and is shown as nothing.
    if (text == "0.")
        return {};
    if (text.endsWith('.')) {
        text.chop(1);
    } else if (x * 100 > 1 || x * 100 < -1) {
        // Cut, not rounded, two places after the point.
        text = text.left(text.indexOf('.') + 3);
        // Cutting can leave bare zeros: "3.004" becomes "3.00" and then "3".
        if (text.endsWith(".00"))
            text.chop(3);
    }
    if (v < 0)
        text.prepend(' ');
    return text + unit.unit;
}

// The flag decides between the two uses of the grid: without it BuildPageRequest returns nothing
// and OnAnswer ignores what it gets. The registration made here is undone in the destructor.
CGridFinance::CGridFinance(bool liveValues, QWidget* parent) : CGridRightBase(0, parent), m_live(liveValues)
{
    SetName(liveValues ? "[个股-右小图值]" : "[个股-右小图财]");
    RegisterAnswerWindow(this);
}

CGridFinance::~CGridFinance()
{
    UnregisterAnswerWindow(this);
}

// The heading comes first and the figure second, because WriteValueRow addresses them as columns 0
// and 1.
void CGridFinance::SetupColumns(const QString& columnSet)
{
    DeleteHeaderCells(-1, -1);
    AddColumnById(Column::FieldName);
    AddColumnById(Column::FieldValue);
    CGridRightBase::SetupColumns(columnSet);
}

// Both requests carry the same request id and owner, and OnAnswer tells their answers apart by
// type.
RequestList CGridFinance::BuildPageRequest(quint8 requestId)
{
    if (!m_live || !m_focus)
        return {};
    std::vector<QByteArray> packets;
    for (const RequestType type : {RequestType::LimitPrices, RequestType(0x0606)}) {
        ByteWriter body;
        m_focus->stockCode.Write(body);
        packets.push_back(BuildRequest(
            {.type = type, .requestId = requestId, .owner = OwnerValue(), .stock = m_focus->stockCode}, body));
    }
    return packets;
}

void CGridFinance::OnAnswer(const Answer& answer)
{
    if (!m_live || !m_focus || !IsCurrentAnswer(answer))
        return;
    // Real-time quotes are taken before the owner and stock checks below; UpdateRowsRealTime
    // compares the stock code itself.
    if (IsCodeListAnswer(answer)) {
        UpdateRowsRealTime(answer);
        return;
    }
    if (!IsMyAnswer(answer, OwnerValue()) || !IsAnswerForMyStock(answer, m_focus->stockCode))
        return;
    if (answer.head.type == RequestType::LimitPrices) {
        // The two prices are read as a pair from byte 28. If the answer is too short for both, the
        // rows keep what they show.
        ByteReader in = ByteReader(answer.bytes).At(28);
        const float up = in.F32();
        const float down = in.F32();
        if (in.Ok())
            ShowLimitPrices(up, down);
    } else if (answer.head.type == RequestType(0x0606)) {
        // A record whose amount is not finite is dropped whole, which keeps the former values
        // instead of spoiling the amount rows.
        if (const std::optional<ChartValueRecord> record = ParseChartValues(answer.bytes);
            record && std::isfinite(record->amount)) {
            m_values = *record;
            ShowChartValues();
        }
    }
}

void CGridFinance::UpdateRowsRealTime(const Answer& answer)
{
    // Only the answer's first entry is looked at.
    const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(answer.bytes);
    if (entries.empty() || !IsSameStockCode(entries.front().code, m_focus->stockCode))
        return;
    const RealTimeEntry& entry = entries.front();
    // A quote may arrive before the first day values; it then starts from an empty record.
    if (!m_values)
        m_values = ChartValueRecord{};
    // A quote with less volume than the record holds is older than what is shown, so it must not
    // overwrite it.
    if (entry.quote.Volume() < m_values->volume)
        return;
    // Each quote taken counts as one trade until the next 0x0606 answer replaces the whole record.
    ++m_values->tradeCount;
    m_values->volume = entry.quote.Volume();
    // The field carries the bits of a float in an integer slot; a plain conversion would give a
    // wrong number.
    m_values->amount = std::bit_cast<float>(entry.quote.fields[5]);
    m_values->latest = entry.quote.Latest();
    m_values->elapsedMinutes = GetSubtypeWord31(m_focus->stockCode.marketType);
    ShowChartValues();
}

CGridFinance::PriceScale CGridFinance::GetPriceScale() const
{
    // Outside the main window the prices are read as whole units with two decimals.
    if (!m_focus || !GetOwningMainFrame(this))
        return {1, 2};
    return {std::max(1, GetPriceUnit(m_focus->stockCode)), GetPriceDecimals(m_focus->stockCode)};
}

void CGridFinance::keyPressEvent(QKeyEvent* event)
{
    // Unlike the other side grids, + and - are not sent on to the panel here: the report grid's key handling offers
    // them to the panel as it offers every key.
    CQXGridTable::keyPressEvent(event);
}

// Rows may be asked for in any order. With no rows yet, a first call for row 2 inserts rows 0 to 2
// with their headings, and the limit prices fill the first two later. The row must stay within
// kValueHeadings.
void CGridFinance::WriteValueRow(int row, const QString& heading, const QString& value)
{
    while (GetRowCount() <= row)
        InsertRow(kValueHeadings[GetRowCount()]);
    SetItemText(row, 0, heading);
    SetItemText(row, 1, value);
    InvalidateGrid();
}

void CGridFinance::ShowLimitPrices(float up, float down)
{
    if (!m_focus)
        return; // no reference price without a stock
    const auto [unit, decimals] = GetPriceScale();
    const double reference = double(m_focus->prevClose);
    WriteValueRow(kLimitUp, kValueHeadings[kLimitUp], FormatSignedValue(up, reference, unit, decimals));
    WriteValueRow(kLimitDown, kValueHeadings[kLimitDown], FormatSignedValue(down, reference, unit, decimals));
}

// Works out all rows but the two limit prices from the kept record and the local finance record.
// The latter may be missing, and then the rows that need it fall back to zero figures.
void CGridFinance::ShowChartValues()
{
    if (!m_values || !m_focus)
        return;
    // A reference, not a copy: the elapsed minutes found further down are stored back into the
    // record.
    ChartValueRecord& r = *m_values;
    const auto [unit, decimals] = GetPriceScale();
    const std::optional<FinanceRecord> finance = GetFinanceRecord(m_focus->stockCode);
    const double volume = r.volume;
    const double amount = r.amount;
    const std::uint32_t trades = r.tradeCount;
    const double price = r.latest;

    const double eps = finance ? finance->GetFieldById(kEarningsPerShare) : 0;
    // Missing earnings count as zero, and zero or negative earnings give a ratio of 0 instead of a
    // division.
    const double e = IsNoData(eps) ? 0 : eps;
    WriteValueRow(kPriceEarnings, kValueHeadings[kPriceEarnings],
                  e > 0 && price != 0 ? FormatSignedValue(price / e, 0, unit, 2, NumberFlag::NoPlus)
                                      : FormatIntNumberText(0, 0, 1, 2, NumberFlag::NoPlus));
    // The tradable capital comes in lots of 100 shares. The turnover is reckoned as the reports' column reckons it.
    const double capital = finance ? finance->GetCapital(m_focus->stockCode) : kNoData;
    // A missing or practically zero capital is treated as unknown, which keeps it from becoming a
    // divisor.
    const bool known = !IsNoData(capital) && capital > 0.0001;
    // For example, 2000000 lots are 200000000 shares or 20000 ten thousands, shown as "2.00亿".
    const double shares = known ? capital * 100 : 0;
    const double turnover = !known ? 0 : volume / (capital > 10000 ? capital * 0.0001 : capital);
    WriteValueRow(kTurnover, kValueHeadings[kTurnover],
                  FormatSignedValue(turnover, 0, 10000, 2, NumberFlag::NoPlus | NumberFlag::Percent));
    // In ten thousands of shares, as the finance panel counts them.
    const double tenThousands = shares / 10000;
    WriteValueRow(kFloat, kValueHeadings[kFloat],
                  !known                 ? FormatIntNumberText(0, 0, 0, 0, NumberFlag::NoPlus)
                  : tenThousands < 10000 ? QString::asprintf("%.2f万", tenThousands)
                                         : QString::asprintf("%.2f亿", tenThousands / 10000));
    WriteValueRow(kAmount, kValueHeadings[kAmount], QString::asprintf("%.2f万", amount * 0.0001));
    WriteValueRow(kTrades, kValueHeadings[kTrades], QString::asprintf("%u笔", trades));
    WriteValueRow(7, kValueHeadings[7], (trades ? QString::number(r.volume / trades / 100) : "0") + "手");
    WriteValueRow(8, kValueHeadings[8],
                  (trades ? QString::asprintf("%.2f", amount / trades * 0.0001) : QString("0")) + "万");
    int minutes = r.elapsedMinutes;
    // Quotes and answers may leave no usable minute count; the one fetched here is kept for the
    // next call.
    if (minutes < 1)
        r.elapsedMinutes = minutes = GetSubtypeWord31(m_focus->stockCode.marketType);
    // One is added so that minute 0 divides by 1, and -1, which would then give 0, is caught
    // apart. At minute 59 a volume of 1200000 shares gives 1200000 / 60 / 100 = 200手.
    const double perMinute = minutes == -1 ? 1 : minutes + 1;
    WriteValueRow(9, kValueHeadings[9], QString::asprintf("%d手", int(volume / perMinute / 100)));
    WriteValueRow(10, kValueHeadings[10], QString::asprintf("%.2f万", amount / perMinute * 0.0001));
    // The averages of 10, 20 and 50 days, then the month's and the year's high and low.
    const std::array<std::int32_t, 7> prices{r.average10, r.average20, r.average50, r.monthHigh,
                                             r.monthLow,  r.yearHigh,  r.yearLow};
    // The order of the array must follow the headings from row 11 on. Each price is formatted
    // against the latest one.
    for (int i = 0; i < int(prices.size()); ++i) {
        WriteValueRow(kAverages + i, kValueHeadings[kAverages + i],
                      trades ? FormatIntNumberText(prices[i], r.latest, unit, decimals) : QString("0"));
    }
}

CGridRightBase* CDefFinance::CreateGrid()
{
    // A grid that already exists is handed back, so a repeated call adds no second one.
    if (auto* shown = qobject_cast<CGridRightBase*>(GetGrid()))
        return shown;
    auto* grid = new CGridFinance(false, this);
    grid->InitSideGrid();
    return grid;
}

void CDefFinance::SetStock(const StockRecord& stock)
{
    CDefRightBase::SetStock(stock);
    auto* grid = qobject_cast<CGridFinance*>(GetGrid());
    if (!grid)
        return;
    // Tag 0 marks a stock without a record. AddFinanceRow then writes empty figures, which also
    // wipes those of the stock before.
    m_finance = GetFinanceRecord(stock.stockCode).value_or(FinanceRecord{.tag = 0});
    int row = 0;
    // Each call returns the row for the next. Once it is -1, the remaining fields are refused as
    // well.
    for (const int id : kFinanceRows)
        row = AddFinanceRow(grid, id, row);
    grid->UpdateScrollBars();
    grid->RedrawVisibleCells();
}

int CDefFinance::AddFinanceRow(CGridFinance* grid, int id, int row)
{
    // Three headings without the unit that their column names carry.
    const QString heading = id == 11151   ? QString("总股本")
                            : id == 11172 ? QString("总资产")
                            : id == 11180 ? QString("每股公积金")
                                          : GetColumnName(ColumnId(id));
    if (!grid || row < 0 || heading.isEmpty())
        return -1;
    const double value = m_finance.tag != 0 ? m_finance.GetFieldById(id) : 0;
    return grid->WriteRow(row, {heading, FinanceValueText(id, value)});
}

CGridRightBase* CDefRightChartValue::CreateGrid()
{
    auto* grid = new CGridFinance(true, this);
    grid->InitSideGrid();
    return grid;
}

void CDefRightChartValue::SetStock(const StockRecord& stock)
{
    CDefRightBase::SetStock(stock);
    auto* grid = qobject_cast<CGridFinance*>(GetGrid());
    if (!grid)
        return;
    // The rows are filled by the answers alone.
    grid->SetFocusStock(&stock);
    grid->UpdateScrollBars();
    grid->RedrawVisibleCells();
}

std::vector<QByteArray> CDefRightChartValue::BuildPageRequest(std::uint8_t requestId) const
{
    auto* grid = qobject_cast<CGridFinance*>(GetGrid());
    return grid ? grid->BuildPageRequest(requestId) : std::vector<QByteArray>();
}

// Bonus, rights and dividend are per share and are shown per ten, so a bonus of 0.3 reads "10送3";
// the rights price is not scaled. Parts that are zero are left out.
QString ExRightsLineText(std::int32_t date, float bonus, float rightsShares, float rightsPrice, float dividend)
{
    // 20050617 is split by its decimal digits into 05, 06 and 17.
    QString line = QString::asprintf("%02d/%02d/%02d", date / 10000 % 100, date / 100 % 100, date % 100);
    if (bonus != 0)
        line += " 10送" + NumberPiece(bonus * 10.0);
    if (rightsShares != 0)
        line += " 10配" + NumberPiece(rightsShares * 10.0);
    if (rightsPrice != 0)
        line += " 配价" + NumberPiece(rightsPrice) + "元";
    if (dividend != 0)
        line += " 10派" + NumberPiece(dividend * 10.0) + "元";
    return line;
}

void CGridRightPlacing::SetupColumns(const QString& columnSet)
{
    DeleteHeaderCells(-1, -1);
    AddColumnById(Column::ExRightsDate);
    CGridRightBase::SetupColumns(columnSet);
}

int CGridRightPlacing::WriteLine(int row, const QString& line)
{
    // Rows of the stock before are written again; missing ones are added at the end.
    if (row >= GetRowCount())
        row = InsertRow(QString());
    SetCellText(row, GetColumnIndexById(Column::ExRightsDate), line);
    RedrawRow(row);
    // Counted from the row really written, which after an insertion is the one InsertRow returned.
    return row + 1;
}

CGridRightBase* CDefRightPlacing::CreateGrid()
{
    auto* grid = new CGridRightPlacing(this);
    grid->InitSideGrid();
    return grid;
}

void CDefRightPlacing::SetStock(const StockRecord& stock)
{
    CDefRightBase::SetStock(stock);
    CQXGridTable* grid = GetGrid();
    if (!grid)
        return;
    // Taken before any line is written, since WriteLine may add rows and only older ones can be
    // left over.
    const int before = grid->GetRowCount();
    // The focus is taken off first, so that it does not stay on a row deleted below.
    grid->MoveFocusCell({-1, -1});
    auto* placing = static_cast<CGridRightPlacing*>(grid);
    int row = grid->GetFixedRowCount();
    for (const ExRightsRecord& record : GetExRightsList(stock.stockCode)) {
        row = placing->WriteLine(row, ExRightsLineText(record.date, record.bonusShares, record.rightsShares,
                                                       record.rightsPrice, record.dividend));
    }
    // Goes from the bottom up so that the remaining indices hold. With 6 rows before and writing
    // ended at row 3, rows 5, 4 and 3 go; with more lines than before, none do.
    for (int surplus = before - 1; surplus >= row; --surplus)
        grid->DeleteRow(surplus);
    grid->InvalidateGrid();
    grid->UpdateScrollBars();
}

} // namespace kav
