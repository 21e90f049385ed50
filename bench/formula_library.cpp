#include "bench/support/comparison.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "formula/data/local_provider.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "uikit/library/compile_library.h"

#include <QApplication>
#include <QLineEdit>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace kav;

namespace {

constexpr int kPriceUnit = 1000;

/// Wavy day bars around 10.000 that differ from stock to stock.
std::vector<KLineRecord> WavyBars(int count, int seed = 0)
{
    std::vector<KLineRecord> bars;
    for (int i = 0; i < count; ++i) {
        const auto priceAt = [&](int at) {
            return 10'000 + int(1500 * std::sin((at + seed) / 11.0) + 250 * std::sin((at + seed) * 1.3));
        };
        const int open = priceAt(i);
        const int close = priceAt(i + 1);
        bars.push_back({quint32(20000101 + i), open, std::max(open, close) + 80, std::min(open, close) - 80, close,
                        50'000, quint32(20'000 + i * 7919 % 30'000)});
    }
    return bars;
}

std::shared_ptr<const CompiledFormula> CompileStock(FormulaKind kind, const QString& name)
{
    const CExpression* formula = GetHostTables().FindFormula(kind, name);
    return formula ? formula->Compile().formula : nullptr;
}

/// The three lines of the stock MACD in one pass, with the engine's arithmetic: each average starts at the first
/// close and then moves by its weight, `weight * value + (1 - weight) * average`, so that the results are the same to
/// the last bit.
void FusedMacd(std::span<const double> closes, std::array<std::span<double>, 3> lines)
{
    const auto [dif, dea, macd] = lines;
    constexpr double kFast = 2 / 13.0;
    constexpr double kSlow = 2 / 27.0;
    constexpr double kSignal = 2 / 10.0;
    double fast = closes[0];
    double slow = closes[0];
    double signal = 0;
    for (size_t i = 0; i < closes.size(); ++i) {
        if (i > 0) {
            fast = kFast * closes[i] + (1 - kFast) * fast;
            slow = kSlow * closes[i] + (1 - kSlow) * slow;
        }
        dif[i] = fast - slow;
        signal = i == 0 ? dif[i] : kSignal * dif[i] + (1 - kSignal) * signal;
        dea[i] = signal;
        macd[i] = 2 * (dif[i] - dea[i]);
    }
}

/// The three lines of the stock RSI (6, 12 and 24 bars) in one pass, with the engine's arithmetic: the step of the
/// first bar is missing, each average starts at the first step and then moves by `1 / N`, and a zero average of
/// the whole steps leaves the bar without a value.
void FusedRsi(std::span<const double> closes, std::array<std::span<double>, 3> lines)
{
    constexpr std::array<double, 3> kWeights{1 / 6.0, 1 / 12.0, 1 / 24.0};
    std::array<double, 3> rises{};
    std::array<double, 3> moves{};
    for (auto& line : lines)
        line[0] = kFormulaNoData;
    for (size_t i = 1; i < closes.size(); ++i) {
        const double step = closes[i] - closes[i - 1];
        const double rise = std::max(step, 0.0);
        const double move = std::abs(step);
        for (size_t n = 0; n < 3; ++n) {
            const double weight = kWeights[n];
            rises[n] = i == 1 ? rise : weight * rise + (1 - weight) * rises[n];
            moves[n] = i == 1 ? move : weight * move + (1 - weight) * moves[n];
            lines[n][i] = moves[n] != 0 ? rises[n] / moves[n] * 100 : kFormulaNoData;
        }
    }
}

/// RSI(14) as one line, in the same arithmetic as FusedRsi.
void RsiLine(std::span<const double> closes, std::span<double> line)
{
    constexpr double kWeight = 1 / 14.0;
    double rises = 0;
    double moves = 0;
    line[0] = kFormulaNoData;
    for (size_t i = 1; i < closes.size(); ++i) {
        const double step = closes[i] - closes[i - 1];
        const double rise = std::max(step, 0.0);
        const double move = std::abs(step);
        rises = i == 1 ? rise : kWeight * rise + (1 - kWeight) * rises;
        moves = i == 1 ? move : kWeight * move + (1 - kWeight) * moves;
        line[i] = moves != 0 ? rises / moves * 100 : kFormulaNoData;
    }
}

/// Evaluates every output of the stock formula, and tells on the error output where its lines differ from the loop's.
template <size_t kLines>
std::function<void()> StockLines(const CQXDataSource& source, const QString& name,
                                 const std::array<std::vector<double>, kLines>& loop)
{
    const std::shared_ptr<const CompiledFormula> formula = CompileStock(FormulaKind::Tech, name);
    const auto evaluate = [formula, &source] {
        FormulaEvaluator evaluator(formula, source);
        for (int output = 0; output < std::ssize(formula->outputs); ++output)
            evaluator.Value(output);
        return evaluator;
    };
    FormulaEvaluator evaluator = evaluate();
    size_t line = 0;
    for (int output = 0; output < std::ssize(formula->outputs); ++output) {
        if (!formula->outputs[output].drawn || line == kLines)
            continue;
        const EvalSeries value = evaluator.Value(output);
        const auto values = value.IsSeries() ? value.Series().Values() : std::span<const double>();
        if (const auto [differs, _] = std::ranges::mismatch(values, loop[line]); differs != values.end())
            std::fprintf(stderr, "%s: line %zu of the formula differs from the loop's from bar %d on\n",
                         qPrintable(name), line + 1, int(differs - values.begin()));
        ++line;
    }
    return [evaluate] { evaluate(); };
}

/// The stock formula over 6,000 day bars against a loop that fills three lines from their closes.
Comparison StockLinesAgainstLoop(const QString& name,
                                 void (*loop)(std::span<const double>, std::array<std::span<double>, 3>))
{
    if (!LoadFormulaLibrary())
        return {};
    const std::vector<KLineRecord> bars = WavyBars(6000);
    CQXDataSource source;
    source.LoadDayRecords(bars, {.price = kPriceUnit});
    const std::span<const double> closes = source.GetSeries(DayField::Close)->Values();
    std::array<std::vector<double>, 3> lines;
    for (auto& line : lines)
        line.resize(bars.size());
    const auto reference = [&] { loop(closes, {lines[0], lines[1], lines[2]}); };
    reference();
    const std::function<void()> formula = StockLines(source, name, lines);
    return MeasureInTurns(formula, reference);
}

/// A formula of one line, written as a user would, over 6,000 day bars against its loop.
Comparison OneLineAgainstLoop(const QString& name, const QString& text,
                              void (*loop)(std::span<const double>, std::span<double>))
{
    if (!LoadFormulaLibrary())
        return {};
    GetHostTables().AddFormula({.name = name, .kind = FormulaKind::Tech, .text = text});
    const std::vector<KLineRecord> bars = WavyBars(6000);
    CQXDataSource source;
    source.LoadDayRecords(bars, {.price = kPriceUnit});
    const std::span<const double> closes = source.GetSeries(DayField::Close)->Values();
    std::array<std::vector<double>, 1> lines{std::vector<double>(bars.size())};
    const auto reference = [&] { loop(closes, lines[0]); };
    reference();
    if (!CompileStock(FormulaKind::Tech, name)) {
        std::fprintf(stderr, "%s: the formula does not compile\n", qPrintable(name));
        return {};
    }
    const std::function<void()> formula = StockLines(source, name, lines);
    return MeasureInTurns(formula, reference);
}

} // namespace

// The stock formula may cost at most one and a half times the loop that computes the same three lines in one pass.
KAV_BENCHMARK("formula.macd", FormulaMacd)
{
    return StockLinesAgainstLoop("MACD", FusedMacd);
}

// The stock RSI may cost at most 1.2 times the loop that computes the same three lines in one pass.
KAV_BENCHMARK("formula.rsi", FormulaRsi)
{
    return StockLinesAgainstLoop("RSI", FusedRsi);
}

// RSI(14) written as one formula line may cost at most one and a half times its loop.
KAV_BENCHMARK("formula.rsi.line", FormulaRsiLine)
{
    return OneLineAgainstLoop(
        "RSILINE", "RSI:SMA(MAX(CLOSE-REF(CLOSE,1),0),14,1)/SMA(ABS(CLOSE-REF(CLOSE,1)),14,1)*100;", RsiLine);
}

// Screening may cost at most three times reading the same files into memory. How long the stock bars take to come
// through the formula data, which screening reads them by, goes to the error output.
KAV_BENCHMARK("formula.screen", FormulaScreen)
{
    constexpr int kStocks = 5000;
    if (!LoadFormulaLibrary())
        return {};
    std::vector<StockCode> stocks;
    std::vector<QString> paths;
    for (int i = 0; i < kStocks; ++i) {
        stocks.push_back({0x1101, QString::number(600000 + i)});
        SaveKLineFile({.code = stocks.back()}, WavyBars(1000, i));
        paths.push_back(GetKLineFilePath({.code = stocks.back()}));
    }
    const std::shared_ptr<const CompiledFormula> condition = CompileStock(FormulaKind::Explorer, "MACD金叉");
    FormulaDataProvider& files = GetLocalFormulaData();
    int found = 0;
    const auto screen = [&] {
        const StoreRootsSnapshot roots;
        found = 0;
        for (const StockCode& stock : stocks) {
            CQXDataSource source(&files);
            source.SetStockInfo(stock);
            source.LoadDayRecords(files.ReadBars(stock, Period::Day, 0), {.price = kPriceUnit});
            const int output = int(condition->outputs.size()) - 1;
            found += int(FormulaEvaluator(condition, source).Value(output).Last() == 1);
        }
    };
    qint64 bytes = 0;
    const auto read = [&] {
        for (const QString& path : paths)
            bytes += ReadFile(path).ValueOr({}).size();
    };
    const auto readBars = [&] {
        const StoreRootsSnapshot roots;
        for (const StockCode& stock : stocks)
            files.ReadBars(stock, Period::Day, 0);
    };
    // By turns, so that a load on the machine weighs on both sides alike.
    const Comparison result = MeasureInTurns(screen, read);
    const Comparison bars = MeasureInTurns(readBars, read);
    std::fprintf(stderr, "formula.screen: the bars through the formula data take %.3fms, %.2f times the plain read\n",
                 bars.ours * 1e3, bars.ours / bars.reference);
    return result;
}

// A key must be answered within a frame of 16 ms.
KAV_BENCHMARK("wizard.key", WizardKey)
{
    const SampleMarkets markets;
    std::vector<StockRecord> many;
    for (int i = 0; i < 30'000; ++i)
        many.push_back(
            SampleMarkets::Stock({0x1201, QString("%1").arg(i, 6, 10, QChar('0'))}, "平安" + QString::number(i)));
    ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block("深证", many)));
    if (!LoadFormulaLibrary())
        return {};
    QWidget owner;
    owner.resize(1366, 768);
    owner.show();
    QWidget* wizard = OpenKeyboardWizard(&owner, "0", {});
    auto* edit = wizard ? wizard->findChild<QLineEdit*>() : nullptr;
    if (!edit)
        return {};
    // Codes, initials and a name, each typed one key at a time.
    const QStringList keys{"0", "00", "001", "0012", "P", "PA", "PA1", "平", "平安", "平安2"};
    int next = 0;
    const auto key = [&] {
        edit->setText(keys[next++ % keys.size()]);
        QApplication::processEvents();
    };
    return {.ours = MeasureSeconds(key), .reference = 0.016};
}
