#include "bench/support/comparison.h"
#include "datastore/kline_files.h"
#include "formula/data/local_provider.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "tests/foundation/support/sample_markets.h"
#include "uikit/library/compile_library.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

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

/// The same three lines as the stock MACD, by hand.
void HandWrittenMacd(std::span<const double> closes, std::vector<double>& dif, std::vector<double>& dea,
                     std::vector<double>& macd)
{
    double fast = closes[0];
    double slow = closes[0];
    double signal = 0;
    for (size_t i = 0; i < closes.size(); ++i) {
        fast = (2 * closes[i] + 11 * fast) / 13;
        slow = (2 * closes[i] + 25 * slow) / 27;
        dif[i] = fast - slow;
        signal = i == 0 ? dif[i] : (2 * dif[i] + 8 * signal) / 10;
        dea[i] = signal;
        macd[i] = 2 * (dif[i] - dea[i]);
    }
}

} // namespace

// The stock formula may cost at most five times the loop.
KAV_BENCHMARK("formula.macd", FormulaMacd)
{
    if (!LoadFormulaLibrary())
        return {};
    const std::vector<KLineRecord> bars = WavyBars(6000);
    CQXDataSource source;
    source.LoadDayRecords(bars, {.price = kPriceUnit});
    const std::shared_ptr<const CompiledFormula> macd = CompileStock(FormulaKind::Tech, "MACD");
    const auto formula = [&] {
        FormulaEvaluator evaluator(macd, source);
        for (int line = 0; line < 3; ++line)
            evaluator.Value(line);
    };
    std::vector<double> dif(bars.size());
    std::vector<double> dea(bars.size());
    std::vector<double> histogram(bars.size());
    const auto loop = [&] { HandWrittenMacd(source.GetSeries(DayField::Close)->Values(), dif, dea, histogram); };
    return {.ours = MeasureSeconds(formula), .reference = MeasureSeconds(loop)};
}

// Screening may cost at most eight times reading the files.
KAV_BENCHMARK("formula.screen", FormulaScreen)
{
    constexpr int kStocks = 5000;
    if (!LoadFormulaLibrary())
        return {};
    std::vector<StockCode> stocks;
    for (int i = 0; i < kStocks; ++i) {
        stocks.push_back({0x1101, QString::number(600000 + i)});
        SaveKLineFile({.code = stocks.back()}, WavyBars(1000, i));
    }
    const std::shared_ptr<const CompiledFormula> condition = CompileStock(FormulaKind::Explorer, "MACD金叉");
    FormulaDataProvider& files = GetLocalFormulaData();
    int found = 0;
    const auto screen = [&] {
        found = 0;
        for (const StockCode& stock : stocks) {
            CQXDataSource source(&files);
            source.SetStockInfo(stock);
            source.LoadDayRecords(files.ReadBars(stock, Period::Day), {.price = kPriceUnit});
            const int output = int(condition->outputs.size()) - 1;
            found += int(FormulaEvaluator(condition, source).Value(output).Last() == 1);
        }
    };
    const auto read = [&] {
        for (const StockCode& stock : stocks)
            files.ReadBars(stock, Period::Day);
    };
    return {.ours = MeasureSeconds(screen), .reference = MeasureSeconds(read)};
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
