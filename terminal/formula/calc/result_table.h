#pragma once

#include "formula/export.h"

#include "formula/language/host_tables.h"

#include <functional>
#include <map>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct StockRecord;
struct ColumnRegistration;

/// What a formula is evaluated in. The base gives no value and names no data source; an evaluation context that
/// knows where its data are says so in `GetCurrentDataSource`.
class CExpressionBase {
public:
    CExpressionBase() = default;
    virtual ~CExpressionBase() = default;
    Q_DISABLE_COPY_MOVE(CExpressionBase)

    virtual double Evaluate() const { return kFormulaNoData; }
    virtual const CQXDataSource* GetCurrentDataSource() const { return nullptr; }
};

/// The context that a report column's function is computed in: the data source of slot A's running calculation.
class CalcHost final : public CExpressionBase {
public:
    const CQXDataSource* GetCurrentDataSource() const override;
};

struct FormulaCalcItem;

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

    /// Gives every item the next id of `counter`, adds its column and tells the window through `send`, with a last
    /// id one past the last item's. False, and nothing sent, for no items.
    bool RegisterColumns(std::vector<FormulaCalcItem>& items, int& counter,
                         const std::function<void(const ColumnRegistration&)>& send);
    /// The same with the items' own ids; the last id is the last item's.
    bool RegisterColumnsKeepIds(const std::vector<FormulaCalcItem>& items,
                                const std::function<void(const ColumnRegistration&)>& send);
    /// What both send once the ids are set: `lastId` is what the registration carries.
    bool RegisterColumnsKeepIds(const std::vector<FormulaCalcItem>& items, int lastId,
                                const std::function<void(const ColumnRegistration&)>& send);
};

/// A report column: a function of the formula language over fixed arguments.
struct FormulaCalcItem {
    int id = -1;
    QString name{};
    std::shared_ptr<const FormulaFunction> function{};
    std::vector<EvalSeries> arguments{};

    /// Takes the other item's id, name and function, and its arguments, whose series it shares.
    void Assign(const FormulaCalcItem& source);

    /// The function at the bar `endBar` of the stock in `source`; stores a number, or a text for a code. The result
    /// code, or -1 without a function.
    int Compute(CalcResultTable& table, const CQXDataSource& source, int endBar) const;
    /// The same over the data of the running calculation (`CalcHost`); -1 as well outside one.
    int Compute(CalcResultTable& table, int endBar) const;
    /// The function over a block's members. An answer that is an index into them stores that member's name.
    int ComputeForBlock(CalcResultTable& table, const CQXDataSource& source, std::span<const StockCode> members) const;
    int ComputeForBlock(CalcResultTable& table, std::span<const StockCode> members) const;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
