/*
 * Runs one formula over stocks and passes its report lines to virtual hooks. SetFormula comes
 * first: it builds one entry of m_lines per compiled output, and CalcStock later fills the entries
 * by the same index. A list run goes from CalcStocks or CalcNames through CalcStock to
 * OnLineResult, where line number -1 marks the begin and the end. The owner's flag is polled along
 * the way, and EndRun closes the run and drops the loaded bars.
 */
#include "grid/table/formula_calc.h"

#include "drawbase/settings/public_data.h"
#include "formula/data/local_provider.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"

namespace kav {
namespace {

/// The drawing parameters of a line, in their written order.
enum Parameter { kColorItem, kColor, kPenStyle, kPenWidth };
constexpr int kMaxPenStyle = 5;
constexpr int kMaxPenWidth = 10;

bool IsGridFormulaKind(FormulaKind kind)
{
    return kind == FormulaKind::Tech || kind == FormulaKind::Explorer || kind == FormulaKind::System ||
           kind == FormulaKind::KColor;
}

// Without an explicit colour the whole style comes from the public colour item at `index`.
// Otherwise -1 as the item keeps the line's id, and a pen value above its maximum becomes 0: {-1,
// 255, 7, 2} keeps the id and sets colour 255, style 0 and width 2.
void ApplyParameters(FormulaLine& line, std::span<const double> parameters, int index)
{
    // A missing parameter reads as -1, the same value that means "not given".
    const auto at = [&](int which) { return which < std::ssize(parameters) ? int(parameters[which]) : -1; };
    if (parameters.size() < 2 || at(kColor) == -1) {
        ColorProperty* item = GetPublicData() ? GetPublicData()->GetLineColorItem(index) : nullptr;
        const std::optional<LineStyle> copied = item ? std::optional(LineStyle{.id = qint16(item->id),
                                                                               .color = item->GetColor().Stored(),
                                                                               .penStyle = item->penStyle,
                                                                               .penWidth = item->penWidth})
                                                     : std::nullopt;
        line.lineStyle.CopyFrom(copied ? &*copied : nullptr);
        return;
    }
    if (at(kColorItem) != -1)
        line.lineStyle.id = qint16(at(kColorItem));
    line.lineStyle.color = quint32(at(kColor));
    if (parameters.size() > kPenStyle)
        line.lineStyle.penStyle = at(kPenStyle) > kMaxPenStyle ? 0 : at(kPenStyle);
    if (parameters.size() > kPenWidth)
        line.lineStyle.penWidth = at(kPenWidth) > kMaxPenWidth ? 0 : at(kPenWidth);
}

} // namespace

// The header declares m_source after m_provider, so the source is built on a provider that is
// already chosen. Swapping the two members would break this.
CGridFormulaCalc::CGridFormulaCalc(GridCalcProgress* owner, FormulaDataProvider* provider)
    : m_owner(owner), m_provider(provider ? provider : &GetLocalFormulaData()), m_source(m_provider)
{}

void CGridFormulaCalc::SetFormulaDataProvider(FormulaDataProvider* provider)
{
    m_provider = provider ? provider : &GetLocalFormulaData();
    // The source holds on to the provider it was built with, so it is replaced too; bars loaded
    // before are gone.
    m_source = CQXDataSource(m_provider);
}

QString CGridFormulaCalc::GetParamText(const CExpression* formula)
{
    if (!formula)
        return {};
    QStringList values;
    for (const CNumericValue& parameter : formula->parameters) {
        const QString text = TrimNumberText(QString::asprintf("%.3f", parameter.value));
        values << (text.isEmpty() ? "0" : text);
    }
    return values.join(',');
}

// Looks up m_setting afresh on each call, with the name in upper case. The result is null both for
// an unknown formula and for one that does not compile.
std::shared_ptr<const CompiledFormula> CGridFormulaCalc::CompileSetting(const CExpression** found) const
{
    const CExpression* formula = GetHostTables().FindFormula(m_setting.tableKind, m_setting.name.toUpper());
    if (found)
        *found = formula;
    return formula ? formula->Compile().formula : nullptr;
}

bool CGridFormulaCalc::SetFormula(const QString& name, FormulaKind kind)
{
    // Listeners drop their lines before any check, so this call reaches them even when the new
    // formula is then refused.
    OnLinesChanged(nullptr);
    if (name.isEmpty() || !IsGridFormulaKind(kind))
        return false;
    m_setting.flags &= ~GridFormulaSetting::Rebuild;
    // The lookup comes before the name and kind are stored, so an unknown formula leaves the
    // former ones in place.
    const CExpression* formula = GetHostTables().FindFormula(kind, name.toUpper());
    if (!formula)
        return false;
    m_setting.flags |= quint16(kind);
    m_setting.tableKind = kind;
    m_setting.name = name;
    const std::shared_ptr<const CompiledFormula> compiled = CompileSetting();
    if (!compiled) {
        // A formula that is found but does not compile still counts as set. The flag makes
        // CalcStock try again when the next run begins.
        m_setting.flags |= GridFormulaSetting::Rebuild;
        OnLinesChanged(&m_lines);
        return true;
    }
    if (compiled->CountOutputLines() == 0) {
        ClearLines();
        return false;
    }
    if (formula->name != name) {
        m_setting.ownName = formula->name;
        m_setting.flags |= GridFormulaSetting::HasOwnName;
    }
    const QString parameters = GetParamText(formula);
    m_setting.paramText = parameters.isEmpty() ? QString() : '(' + parameters + ')';

    // Only the drawing parameters are evaluated here, which is why an empty source is enough.
    const CQXDataSource noData;
    FormulaEvaluator evaluator(compiled, noData);
    // Outputs that are not drawn get an entry as well, so that a line and its output share one
    // index. Without the report style they do not become columns.
    m_lines.resize(compiled->outputs.size());
    for (int index = 0; index < std::ssize(compiled->outputs); ++index) {
        const FormulaOutput& output = compiled->outputs[index];
        FormulaLine& line = m_lines[index];
        line = FormulaLine{.ownerIndex = index};
        if (!output.drawn)
            continue;
        line.SetStyle(kReportLine);
        line.name = output.unnamed ? QString() : output.name;
        const std::vector<double> parameters = evaluator.Attributes(index);
        // A reference line belongs on a chart, not in a report.
        if (!parameters.empty() && line.name.compare("REFLINE", Qt::CaseInsensitive) == 0)
            line.ClearStyle(kReportLine);
        else
            ApplyParameters(line, parameters, index);
    }
    OnLinesChanged(&m_lines);
    return true;
}

const FormulaLine* CGridFormulaCalc::GetLine(int index) const
{
    return index >= 0 && index < GetLineCount() ? &m_lines[index] : nullptr;
}

// Only shortens the list, and calls no hook. CalcStock stops at the shorter count, so trimmed
// outputs are no longer calculated.
void CGridFormulaCalc::TrimLines(int count)
{
    if (count >= 0 && count < GetLineCount())
        m_lines.resize(count);
}

int CGridFormulaCalc::CountReportLines() const
{
    return int(std::ranges::count_if(m_lines, [](const FormulaLine& line) { return line.TestStyle(kReportLine); }));
}

// False means that the stock has no day bars. CalcStock goes on regardless, so such a stock still
// reports its lines.
bool CGridFormulaCalc::LoadStock(const StockCode& stock)
{
    const std::vector<KLineRecord> bars = m_provider->ReadBars(stock, Period::Day, 0);
    m_source.SetStockInfo(stock, Period::Day);
    m_source.LoadDayRecords(bars, {.price = m_provider->PriceUnit(stock)});
    return !bars.empty();
}

// SingleStock begins and ends by itself, while a list splits this over its calls: three stocks get
// ListRun with FirstOfRun, ListRun alone, then ListRun with LastOfRun. A list of one gets all
// three flags at once.
void CGridFormulaCalc::CalcStock(const StockRecord* stock, const GridStockInfo& info, int flags)
{
    if (flags & (SingleStock | FirstOfRun)) {
        m_rowCounter = 0;
        OnLineResult(-1, nullptr, nullptr, m_rowCounter, flags);
        // The rebuild has to precede the loop below, which writes into the entries of m_lines.
        if (m_setting.flags & GridFormulaSetting::Rebuild)
            SetFormula(m_setting.name, m_setting.tableKind);
    }
    const std::shared_ptr<const CompiledFormula> compiled = m_setting.name.isEmpty() ? nullptr : CompileSetting();
    if (compiled && compiled->CountOutputLines() == 0) {
        ClearLines();
    } else if (compiled) {
        LoadStock(stock && (flags & SingleStock) ? stock->stockCode : info.stock);
        FormulaEvaluator evaluator(compiled, m_source);
        int rowCounter = 0;
        int reportLine = 0;
        for (int index = 0; index < std::ssize(compiled->outputs) && index < GetLineCount() && !ShouldStop(); ++index) {
            FormulaLine& line = m_lines[index];
            line.FreeData();
            evaluator.CalcToLine(index, line);
            if (line.TestStyle(kReportLine))
                OnLineResult(reportLine++, &line, &info, rowCounter, flags);
        }
    }
    if (flags & (SingleStock | LastOfRun))
        OnLineResult(-1, nullptr, nullptr, m_rowCounter, flags);
}

// Polled between outputs and between stocks, so an output that is being calculated is finished
// first. A null m_continue does not stop anything.
bool CGridFormulaCalc::ShouldStop() const
{
    return m_stopRequested || (m_continue && !*m_continue);
}

void CGridFormulaCalc::EndRun(bool ended, int done, int flags)
{
    // A list that stopped early still shows its grid again.
    if (!ended)
        OnLineResult(-1, nullptr, nullptr, m_rowCounter, flags | LastOfRun);
    if (m_owner)
        m_owner->EndFormulaRun(done);
    // A flag left cleared by the user would otherwise stop a later CalcStock outside a list.
    m_continue.reset();
    m_source.Clear();
}

void CGridFormulaCalc::CalcStocks(std::span<const StockCode> stocks, GridStockInfo info)
{
    m_formulaWidths.clear();
    if (stocks.empty())
        return;
    m_stopRequested = false;
    m_continue = m_owner ? m_owner->BeginFormulaRun() : nullptr;
    // The owner may hand out a flag that an earlier stop left cleared, which would end this run
    // before its first stock.
    if (m_continue)
        *m_continue = true;
    const int last = int(stocks.size()) - 1;
    int done = 0;
    bool ended = false;
    bool begun = false;
    for (int index = 0; index <= last && !ShouldStop(); ++index) {
        info.stock = stocks[index];
        const int flags = ListRun | (index == 0 ? FirstOfRun : 0) | (index == last ? LastOfRun : 0);
        CalcStock(nullptr, info, flags);
        begun = true;
        ended = index == last;
        done = index;
        if (m_owner)
            m_owner->ReportFormulaRun(int(stocks.size()), done, {});
    }
    if (begun)
        EndRun(ended, done, ListRun);
    else if (m_owner)
        m_owner->EndFormulaRun(0);
}

void CGridFormulaCalc::CalcNames(const QStringList& names, GridStockInfo info)
{
    m_formulaWidths.clear();
    if (names.isEmpty())
        return;
    m_stopRequested = false;
    m_continue = m_owner ? m_owner->BeginFormulaRun() : nullptr;
    if (m_continue)
        *m_continue = true;
    // Progress counts lines instead of names: with 4 names and 3 report lines the total is 12, and
    // the third name reports 6. The minimum of 1 keeps the total above zero.
    const int lines = std::max(CountReportLines(), 1);
    const int last = int(names.size()) - 1;
    bool ended = false;
    bool begun = false;
    for (int index = 0; index <= last && !ShouldStop(); ++index) {
        if (names[index].isEmpty())
            continue;
        info.SetStockName(names[index]);
        // Empty names are skipped, so the first name calculated begins the run, whatever its
        // index. If the last name is empty, as in {"A", ""}, no call carries LastOfRun; `ended`
        // stays false and EndRun sends the end instead.
        const int flags = ListRun | (begun ? 0 : FirstOfRun) | (index == last ? LastOfRun : 0);
        CalcStock(nullptr, info, flags);
        begun = true;
        ended = index == last;
        if (m_owner)
            m_owner->ReportFormulaRun(int(names.size()) * lines, index * lines, names[index]);
    }
    if (begun)
        EndRun(ended, 0, ListRun);
    else if (m_owner)
        m_owner->EndFormulaRun(0);
}

} // namespace kav
