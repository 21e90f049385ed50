#pragma once

#include "formula/export.h"

#include "formula/language/host_tables.h"

#include <map>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct StockRecord;

struct ResultColumn {
    int id = 0;
    QString name{};

    friend bool operator==(const ResultColumn&, const ResultColumn&) = default;
};

/// The computed columns of one report row, by column id.
struct CalcResultTable {
    int tag = 0;
    std::vector<ResultColumn> columns{};
    std::map<int, FormulaNumber> numbers{};
    std::map<int, QString> texts{};

    int AddColumn(int id, const QString& name);
    /// Every number becomes no-data and every text empty; the columns and entries stay.
    void ResetValues();
    void Clear() { *this = {}; }
    void SetNumber(int id, double value) { numbers[id] = {value}; }
    void SetText(int id, const QString& text) { texts[id] = text; }
    /// No-data when the row has no number there.
    double Number(int id) const;
};

/// A report column: a function of the formula language over fixed arguments.
struct FormulaCalcItem {
    int id = -1;
    QString name{};
    std::shared_ptr<const FormulaFunction> function{};
    std::vector<EvalSeries> arguments{};

    /// The function at the bar `endBar` of the stock in `source`; stores a number, or a text for a code. The result
    /// code, or -1 without a function.
    int Compute(CalcResultTable& table, const CQXDataSource& source, int endBar) const;
    /// The function over a block's members. An answer that is an index into them stores that member's name.
    int ComputeForBlock(CalcResultTable& table, const CQXDataSource& source, std::span<const StockCode> members) const;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
