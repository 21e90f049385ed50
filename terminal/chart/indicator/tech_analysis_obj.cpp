/*
 * Binds an indicator to a formula, calculates one line per formula output, and draws, hit-tests
 * and prints those lines. SetFormulaByName looks up and compiles the formula, and BindLines
 * creates the lines with their styles. Recalc then fits them to the bar count of a data source and
 * fills them through Calculate; the drawing and text methods just read the result. m_length is the
 * shared bar count that index checks rely on, and m_rangeWindow marks a range that is still valid,
 * so code that changes the lines must reset it.
 */
#include "chart/indicator/tech_analysis_obj.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/minute_figure.h"
#include "chart/painter/figure_painter.h"
#include "chart/painter/figure_title.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "uikit/library/compile_library.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kav {
namespace {

/// What may follow an output's value, in this order.
enum Attribute { kStyle, kColor, kPenStyle, kPenWidth, kOptions };

constexpr std::uint32_t kStyleNotDrawn = 0x100000;
constexpr std::uint32_t kMaxPenStyle = 5;
constexpr std::uint32_t kMaxPenWidth = 10;

/// None for one that is left out or given as -1.
std::optional<std::uint32_t> GetAttribute(std::span<const double> attributes, Attribute which)
{
    if (which >= std::ssize(attributes))
        return std::nullopt;
    const double value = attributes[which];
    // The range is checked before the cast, because converting a double that does not fit an
    // unsigned integer is undefined. The -1 of an omitted attribute ends here as well.
    if (!IsValidValue(value) || !(value >= 0 && value <= double(UINT32_MAX)))
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

LineStyle TakeLineColor(int& next)
{
    // The counter moves on even when the palette has no such entry; lines beyond the palette get a
    // random colour, which can differ at the next binding.
    if (const ColorProperty* item = GetPublicData()->GetLineColorItem(next++))
        return {qint16(item->id), item->color.Stored(), std::max(item->penStyle, 0), item->penWidth, item->name};
    return {.color = Color(QRandomGenerator::global()->generate()).Stored()};
}

bool IsChartFormulaKind(FormulaKind kind)
{
    return kind == FormulaKind::Tech || kind == FormulaKind::Explorer || kind == FormulaKind::System ||
           kind == FormulaKind::KColor;
}

/// The formula that a figure's name stands for. A figure whose formula could not be had carries a mark after the
/// name, and the name before the mark counts. None when neither is a formula of that kind.
std::optional<QString> FindFormulaName(FormulaKind kind, const QString& name)
{
    static const QString kUndefinedMark = QStringLiteral("-公式未定义");
    if (GetHostTables().FindFormula(kind, name))
        return name;
    // The whole name is tried first, so a formula whose real name contains the mark is still
    // found.
    const qsizetype mark = name.indexOf(kUndefinedMark);
    if (mark >= 0 && GetHostTables().FindFormula(kind, name.left(mark)))
        return name.left(mark);
    return std::nullopt;
}

} // namespace

bool CTechAnalysisObj::SetFormula(const CExpression* formula)
{
    return formula && SetFormulaByName(formula->name, formula->kind);
}

// Returns 1 to show the candles, 0 to hide them, and -1 when the name is no Tech formula drawn
// over the main chart, in which case the caller leaves the candles alone.
int CTechAnalysisObj::MainChartShownFor(const QString& name)
{
    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
    if (!formula || !formula->TestFlag(CExpression::MainChart))
        return -1;
    return formula->TestFlag(CExpression::HidesCandles) ? 0 : 1;
}

bool CTechAnalysisObj::SetFormulaByName(const QString& name, FormulaKind kind)
{
    // Binding an ordinary formula that is drawn over the main chart shows or hides the candles, whatever comes of
    // the binding itself.
    if (const int shown = MainChartShownFor(name); shown >= 0 && m_figure)
        m_figure->SetMainReferenceFlag(shown == 1);
    m_showAllLines = false;
    m_rangeWindow.reset();
    if (name.isEmpty() || !IsChartFormulaKind(kind) || IsMainChart())
        return false;
    // An object keeps the formula it was first given. The same name, in any case, and the same
    // kind may be bound again, which is how Recalc retries; a different one is refused.
    const bool sameFormula = m_property.name.compare(name, Qt::CaseInsensitive) == 0 && m_property.Kind() == kind;
    if (!m_property.IsNameEmpty() && !sameFormula)
        return false;

    m_property.name = name;
    m_property.SetFlag(quint16(kind));
    m_property.style.color = GetChartBackgroundColor().Reversed().Stored();
    m_kindWord = std::uint32_t(kind);

    const CExpression* formula = GetExpression();
    m_formula = formula ? formula->Compile().formula : nullptr;
    m_showAllLines = formula && formula->TestFlag(CExpression::ShowAllLines);
    m_overMainChart = formula && formula->TestFlag(CExpression::MainChart);
    // Cleared for this attempt and set again below if there is still no compiled formula.
    m_property.ClearFlag(LineProperty::FormulaMissing);
    if (formula && kind == FormulaKind::Tech) {
        m_property.title = formula->name;
        m_property.SetFlag(LineProperty::ShowTitle);
    }
    m_scaleValues.clear();
    // A missing formula still counts as bound: the name and kind are kept and the flag makes each
    // Recalc try again, so the indicator recovers once the formula exists.
    if (!m_formula) {
        m_property.SetFlag(LineProperty::FormulaMissing);
        return true;
    }
    // A formula without output lines is refused, though the name set above stays.
    if (m_formula->CountOutputLines() == 0) {
        DeleteLines();
        return false;
    }
    const QString parameters = GetParamText(formula);
    // Parameters 5 and 10 become "(5,10)"; a formula without parameters gets no empty brackets.
    m_property.paramText = parameters.isEmpty() ? QString() : '(' + parameters + ')';
    m_lines.clear();
    BindLines();
    return true;
}

// Outputs that are not drawn get a line too, so a line's position equals its output's index. The
// evaluator is asked by that index here and in Calculate. No bars are available yet, so attributes
// are evaluated against an empty source.
void CTechAnalysisObj::BindLines()
{
    const CQXDataSource noData;
    FormulaEvaluator evaluator(m_formula, noData);
    int nextColor = 0;
    for (const FormulaOutput& output : m_formula->outputs) {
        const int index = static_cast<int>(m_lines.size());
        FormulaLine& line = m_lines.emplace_back(FormulaLine{.ownerIndex = index});
        line.Resize(m_length);
        if (!output.drawn)
            continue;
        line.AssignStyle(FormulaLine::Drawn);
        line.name = output.unnamed ? QString() : output.name;
        std::vector<double> attributes = evaluator.Attributes(index);
        if (attributes.empty() || line.name.compare("REFLINE", Qt::CaseInsensitive) != 0) {
            ApplyAttributes(line, attributes, nextColor);
            continue;
        }
        // A REFLINE output with attributes is not drawn as a line; it serves to stretch the value
        // range.
        line.ClearStyle(FormulaLine::Drawn);
        // A reference line without a colour of its own still takes its turn among the line colours.
        if (attributes.size() < 2)
            line.lineStyle = TakeLineColor(nextColor);
        // The output's value and its attributes all become scale values: a value of 0 with
        // attributes 20 and 80 stores 0, 20 and 80, and CalcValueRange then covers at least 0 to
        // 80. Over the main chart they are left out, and the prices set the scale.
        if (!m_overMainChart) {
            attributes.insert(attributes.begin(), evaluator.Value(index).Last());
            std::ranges::copy_if(attributes, std::back_inserter(m_scaleValues), IsValidValue);
        }
    }
}

void CTechAnalysisObj::ApplyAttributes(FormulaLine& line, std::span<const double> attributes, int& nextColor)
{
    line.SetStyle(GetAttribute(attributes, kStyle).value_or(0));
    if (line.TestStyle(kStyleNotDrawn))
        line.ClearStyle(FormulaLine::Drawn);
    // A line with its own colour takes no turn in the palette: of three lines where the second has
    // a colour, the first and third get palette entries 0 and 1.
    if (const auto color = GetAttribute(attributes, kColor))
        line.lineStyle.color = *color;
    else
        line.lineStyle = TakeLineColor(nextColor);
    // Applied after the colour, because TakeLineColor replaces the whole line style, pen included.
    // A pen style above the limit, such as 9, falls back to 0, and so does a width of 12 below.
    if (const auto pen = GetAttribute(attributes, kPenStyle))
        line.lineStyle.penStyle = *pen > kMaxPenStyle ? 0 : int(*pen);
    if (const auto width = GetAttribute(attributes, kPenWidth))
        line.lineStyle.penWidth = *width > kMaxPenWidth ? 0 : int(*width);
    line.options = quint16(GetAttribute(attributes, kOptions).value_or(0));
}

// Looked up by name at each call, so the result can be null after a successful binding; callers
// check it.
CExpression* CTechAnalysisObj::GetExpression() const
{
    return IsMainChart() ? nullptr : GetHostTables().FindFormula(m_property.Kind(), m_property.name);
}

QString CTechAnalysisObj::GetParamText(const CExpression* formula)
{
    if (!formula)
        return {};
    QStringList values;
    for (const CNumericValue& parameter : formula->parameters) {
        const QString text = TrimNumberText(QString::number(parameter.value, 'f', 3));
        // A value that trims to nothing is written as 0, so the list keeps one entry per
        // parameter.
        values.append(text.isEmpty() ? "0" : text);
    }
    return values.join(',');
}

// Takes the largest parameter strictly under the limit, from the formula and from m_parameters,
// and cuts off its fraction: with a limit of 250, the values 5, 60.5 and 250 give 60. The result
// is 0 when none is positive and under the limit.
int CTechAnalysisObj::GetMaxParam(double below) const
{
    double largest = 0;
    const auto take = [&](double value) {
        if (value < below)
            largest = std::max(largest, value);
    };
    if (const CExpression* formula = GetExpression()) {
        for (const CNumericValue& parameter : formula->parameters)
            take(parameter.value);
    }
    std::ranges::for_each(m_parameters, take);
    return static_cast<int>(largest);
}

void CTechAnalysisObj::Draw(LineDrawTarget& target, int from, int count) const
{
    if (HasKind(IndicatorKind::Special) || from < 0 || count < 1 || from + count > m_length)
        return;
    // Counts just the lines that are drawn, so a hidden line leaves no gap in the places.
    // HitTestLines must count the same way, or clicks would be tested against another line's
    // place.
    int place = 0;
    for (const FormulaLine& line : m_lines) {
        if (!line.IsEmpty() && line.TestStyle(FormulaLine::Drawn))
            target.DrawStickBars(line, place++);
    }
}

int CTechAnalysisObj::DrawTitle(CQXDC& dc, CFigurePainter& painter, const TitleInput& input, bool cursorTitle)
{
    if (!m_figure)
        return 0;
    if (cursorTitle)
        m_property.SetFlag(LineProperty::TitleShown);
    else
        m_property.ClearFlag(LineProperty::TitleShown);
    painter.BeginDraw(dc);
    // Special indicators hand over no lines, so their title is drawn without line values. The
    // returned position is where the title ends.
    const int end = painter.DrawFigureTitle({
        .figure = m_figure,
        .property = &m_property,
        .lines = HasKind(IndicatorKind::Special) ? std::span<const FormulaLine>() : std::span(m_lines),
        .index = input.index,
        .decimals = input.decimals,
        .flags = 0,
        .options = GetSelectedFlag(),
        .state = m_kindWord,
        .start = input.start,
    });
    painter.EndDraw();
    return end;
}

std::optional<int> CTechAnalysisObj::HitTestLines(const LineHitTarget& target, int from, int count) const
{
    // With equal ends the range has no height to place a value in, so nothing can be hit. The
    // range comes from the last CalcValueRange.
    if (from < 0 || count < 1 || from + count > m_length || m_range.minimum == m_range.maximum)
        return std::nullopt;
    for (int index = 0, place = 0; index < std::ssize(m_lines); ++index) {
        const FormulaLine& line = m_lines[index];
        if (line.IsEmpty() || !line.TestStyle(FormulaLine::Drawn))
            continue;
        if (target.HitsLine(line, index, place++))
            return index;
    }
    return std::nullopt;
}

void CTechAnalysisObj::LoadParams(const QString& key)
{
    std::vector<int> list;
    if (!CPublicData::ReadParamList(m_settingsName, key, list))
        return;
    // A short list replaces the first parameters and keeps the rest; surplus entries are ignored,
    // so the number of parameters does not change. If reading fails, the parameters and the key
    // stay as they were.
    std::copy_n(list.begin(), std::min(list.size(), m_parameters.size()), m_parameters.begin());
    m_paramKey = key;
}

void CTechAnalysisObj::SetPainterScale(CFigurePainter* painter, const ValueScale& scale) const
{
    if (painter)
        painter->SetScale(scale);
}

bool CTechAnalysisObj::HasChartHost() const
{
    const CWekMainHost* host = GetMainHost(m_figure ? m_figure->View() : nullptr);
    return host && const_cast<CWekMainHost*>(host)->GetFrameWindow();
}

bool CTechAnalysisObj::OpenFormulaWindow(CommandId command, QWidget* owner) const
{
    static constexpr std::pair<CommandId, ExpressKind> kWindows[] = {
        {Command::ShowUsage, ExpressKind::UsageNotes},
        {Command::EditParameters, ExpressKind::AdjustParameters},
        {Command::EditFormula, ExpressKind::EditFormula},
        {Command::NewFormula, ExpressKind::NewFormula},
    };
    const auto window = std::ranges::find(kWindows, command, &std::pair<CommandId, ExpressKind>::first);
    // The name is resolved again, so a figure named with the undefined mark opens the formula
    // whose name stands before it. A command outside the table or an unknown formula opens
    // nothing.
    const std::optional<QString> name = FindFormulaName(m_property.Kind(), m_property.name);
    if (window == std::end(kWindows) || !name)
        return false;
    GetCompileDll().OpenExpress(window->second, {.owner = owner, .formulaKind = m_property.Kind(), .name = *name});
    return true;
}

bool CTechAnalysisObj::OnCommand(CommandId command, std::span<const KLineRecord> records, QWidget* owner)
{
    if (!HasChartHost())
        return false;
    if (command == Command::CopyData)
        return CopyAllData(records, owner);
    // Goes through the virtual EditParams, so a subclass without editable parameters can refuse
    // the command.
    if (command == Command::EditParameters)
        return EditParams(owner);
    return OpenFormulaWindow(command, owner);
}

bool CTechAnalysisObj::EditParams(QWidget* owner)
{
    return HasChartHost() && OpenFormulaWindow(Command::EditParameters, owner);
}

const FormulaLine* CTechAnalysisObj::GetLine(int index) const
{
    return index >= 0 && index < std::ssize(m_lines) ? &m_lines[index] : nullptr;
}

void CTechAnalysisObj::TrimLines(int count)
{
    m_rangeWindow.reset();
    // A negative count, or one not below the number of lines, changes nothing. Cutting from the
    // end keeps the remaining lines at their output indices.
    if (count >= 0 && count < std::ssize(m_lines))
        m_lines.resize(count);
}

void CTechAnalysisObj::DeleteLines()
{
    m_rangeWindow.reset();
    m_lines.clear();
}

void CTechAnalysisObj::FreeBuffers()
{
    // Drops the data and the range but keeps the formula and its name; the lines themselves are
    // gone and come back through SetFormulaByName.
    DeleteLines();
    m_scaleValues.clear();
    m_length = 0;
    m_visibleLines = 0;
    m_range = {};
    m_rangeWindow.reset();
}

void CTechAnalysisObj::BuildLines(int length)
{
    m_rangeWindow.reset();
    // A formula that draws nothing has no lines, and so no data.
    if (m_formula && m_formula->CountOutputLines() == 0) {
        DeleteLines();
        m_length = 0;
        return;
    }
    m_length = std::max(length, 0);
    for (FormulaLine& line : m_lines)
        line.Resize(m_length);
}

void CTechAnalysisObj::Recalc(CQXDataSource& source)
{
    if (m_property.TestFlag(LineProperty::FormulaMissing))
        SetFormulaByName(m_property.name, m_property.Kind());
    // Lines of another length are sized again as they are calculated, each written once: a new stock's bars.
    const bool resized = source.BarCount() != m_length;
    // Zero-filling is skipped when Calculate is about to write whole new lines, and then just the
    // length is set. Without a drawable formula or without bars nothing would be calculated, so
    // BuildLines must size or remove the lines here.
    if (resized && !(m_formula && m_formula->CountOutputLines() > 0 && source.BarCount() > 0))
        BuildLines(source.BarCount());
    else if (resized)
        m_length = source.BarCount();
    Calculate(source, false, resized);
}

void CTechAnalysisObj::Calculate(CQXDataSource& source, bool geometryOnly, bool resized)
{
    m_rangeWindow.reset();
    if (!m_formula || m_length == 0)
        return;
    // Set before the evaluator runs, so functions that depend on the visible bars, the cursor or
    // the plot size find current values in the source.
    if (m_figure) {
        const Rect plot = m_figure->GetFigurePlotRect();
        source.SetDrawRange({m_figure->GetFirstVisible(), m_figure->GetVisibleEnd(), m_figure->GetCursorIndex(),
                             QRect(plot.left, plot.top, plot.Width(), plot.Height())});
    }
    FormulaEvaluator evaluator(m_formula, source);
    for (FormulaLine& line : m_lines) {
        // After a change of length each line must be written, since its old buffer does not fit.
        // Otherwise a geometry-only pass recalculates the lines that depend on the plot and leaves
        // the rest.
        if (resized)
            evaluator.CalcToNewLine(line.ownerIndex, line, m_length);
        else if (!geometryOnly || (line.options & FormulaLine::kNeedsPlotGeometry))
            evaluator.CalcToLine(line.ownerIndex, line, 0, m_length);
    }
}

QString CTechAnalysisObj::GetLineNames(const QString& suffix) const
{
    QString text;
    // Property name MACD with lines DIF and DEA and suffix "," gives "MACD.DIF,MACD.DEA,"; an
    // unnamed line adds just the property name and the suffix.
    for (const FormulaLine& line : m_lines)
        text += m_property.name + (line.name.isEmpty() ? QString() : '.' + line.name) + suffix;
    return text;
}

QString CTechAnalysisObj::GetValuesText(int index, const QString& separator) const
{
    if (index < 0 || index >= m_length)
        return {};
    QString text;
    for (const FormulaLine& line : m_lines) {
        // A line without a valid figure adds its separator alone, so values keep their positions:
        // 1.5 followed by no figure gives "1.500;;" with ";" as separator.
        if (const double value = line.data.ValueOrNoData(index); IsValidFigure(value))
            text += QString::number(value, 'f', 3);
        text += separator;
    }
    return text;
}

} // namespace kav
