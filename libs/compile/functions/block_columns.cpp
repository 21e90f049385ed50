/*
 * Reduces the member list of a block to one number per function. Plain figures are functions from
 * the call to a double; BlockFigure wraps them, sets the result code and deals with the empty
 * block in one place. Leader builds its own evaluator and sets no result code. Nothing is kept
 * between calls, so each figure walks the members and looks up their data anew.
 */
#include "formula/calc/calc_request.h"
#include "libs/compile/functions/functions.h"

// The columns of the hot-block report. Each is computed once for a block, over its members (`FunctionCall::block`),
// from the quotes that the report fetched for them (`block_quote`) and their finance figures. A figure answers with
// the result code kBlockValue; the leading stocks answer a position in the member list.

namespace kav {
namespace {

/// The finance fields that the figures use: the tradable A shares in ten thousands, and the earnings per share.
constexpr int kTradableShares = 11157;
constexpr int kEarningsPerShare = 11195;
// Turns the capital field into single shares, the unit of Member::volume, so that Turnover divides
// like by like.
constexpr double kSharesPerCapitalUnit = 10000;
constexpr double kSharesPerLot = 100;

// One stock's quotes. MemberOf fills it by position, so a new or moved field has to change there
// as well.
struct Member {
    double latest = kFormulaNoData;
    double prevClose = kFormulaNoData;
    double volume = kFormulaNoData; ///< shares
    double amount = kFormulaNoData; ///< yuan
    // Divides raw prices before they are multiplied by share counts. Change() needs no division,
    // since the factor cancels out in a ratio of two prices.
    int unit = 1;

    // The previous close must be positive because Change() divides by it; a latest price of 0
    // counts as not traded.
    bool Traded() const { return IsValidValue(latest) && latest > 0 && IsValidValue(prevClose) && prevClose > 0; }
    // A latest price of 10.5 after a close of 10 gives 5.
    double Change() const { return Traded() ? (latest - prevClose) / prevClose * 100 : kFormulaNoData; }
};

Member MemberOf(const FunctionCall& call, const StockCode& code)
{
    const CQXDataSource& source = call.source;
    return {source.GetQuoteValueOf(code, block_quote::kLatest), source.GetQuoteValueOf(code, block_quote::kPrevClose),
            source.GetQuoteValueOf(code, block_quote::kVolume), source.GetQuoteValueOf(code, block_quote::kAmount),
            source.GetPriceUnitOf(code)};
}

// Answers 0 for a missing, zero or negative figure, so callers need only test for > 0.
// PriceEarnings reads the earnings per share directly instead, because a loss has to count there.
double Finance(const FunctionCall& call, const StockCode& code, int field)
{
    const double value = call.source.GetFinanceValueOf(code, field);
    return IsValidValue(value) && value > 0 ? value : 0;
}

/// A figure of the whole block: `valueOf(call)` with the result code that says so.
FormulaFunction BlockFigure(const char* name, const char* usage, double (*valueOf)(const FunctionCall&))
{
    // `valueOf` runs only for a block with members, which is what lets DealRatio divide by the
    // block's size. The result code is set for an empty block too.
    return {name, usage, 0, [valueOf](const FunctionCall& call) {
                call.resultCode = call_result::kBlockValue;
                return EvalSeries(call.block.empty() ? kFormulaNoData : valueOf(call));
            }};
}

double AverageChange(const FunctionCall& call)
{
    double sum = 0;
    int count = 0;
    for (const StockCode& code : call.block) {
        // A member without a change is left out of the count as well: changes of 4, 2 and none
        // average to 3, not 2.
        if (const double change = MemberOf(call, code).Change(); IsValidValue(change)) {
            sum += change;
            ++count;
        }
    }
    return count ? sum / count : kFormulaNoData;
}

double WeightedChange(const FunctionCall& call)
{
    double weighted = 0;
    double weights = 0;
    for (const StockCode& code : call.block) {
        const Member member = MemberOf(call, code);
        // The weight is the tradable value at the previous close, so the day's own move does not
        // alter it. With changes of 2 and -2 and weights of 300 and 100 the result is (600 - 200)
        // / 400 = 1.
        const double weight = Finance(call, code, kTradableShares) * member.prevClose / member.unit;
        if (member.Traded() && weight > 0) {
            weighted += member.Change() * weight;
            weights += weight;
        }
    }
    // When no traded member has a capital figure, the plain average stands in.
    return weights > 0 ? weighted / weights : AverageChange(call);
}

/// The sum of a quote value over the members that have it.
double Sum(const FunctionCall& call, int valueType)
{
    double sum = 0;
    // Tells a true sum of 0 from a block where no member has the value.
    bool any = false;
    for (const StockCode& code : call.block) {
        if (const double value = call.source.GetQuoteValueOf(code, valueType); IsValidValue(value)) {
            sum += value;
            any = true;
        }
    }
    return any ? sum : kFormulaNoData;
}

double VolumeInLots(const FunctionCall& call)
{
    const double shares = Sum(call, block_quote::kVolume);
    // No-data is passed on undivided, since a scaled marker might no longer be recognized as one.
    return IsValidValue(shares) ? shares / kSharesPerLot : shares;
}

double Amount(const FunctionCall& call)
{
    return Sum(call, block_quote::kAmount);
}

double DealRatio(const FunctionCall& call)
{
    int traded = 0;
    for (const StockCode& code : call.block) {
        const Member member = MemberOf(call, code);
        traded += IsValidValue(member.volume) && member.volume > 0;
    }
    // The divisor counts all members, with or without quotes: 3 dealt out of 4 gives 75.
    return 100.0 * traded / double(call.block.size());
}

double Turnover(const FunctionCall& call)
{
    double volume = 0;
    double shares = 0;
    for (const StockCode& code : call.block) {
        const Member member = MemberOf(call, code);
        const double capital = Finance(call, code, kTradableShares) * kSharesPerCapitalUnit;
        // A stock enters both sums or neither; otherwise the volume of some stocks would be set
        // against the capital of others.
        if (capital > 0 && IsValidValue(member.volume)) {
            volume += member.volume;
            shares += capital;
        }
    }
    return shares > 0 ? volume / shares * 100 : kFormulaNoData;
}

double PriceEarnings(const FunctionCall& call)
{
    double value = 0;
    double earnings = 0;
    for (const StockCode& code : call.block) {
        const Member member = MemberOf(call, code);
        const double capital = Finance(call, code, kTradableShares);
        const double perShare = call.source.GetFinanceValueOf(code, kEarningsPerShare);
        // A negative `perShare` passes this test and lowers the block's earnings.
        if (member.Traded() && capital > 0 && IsValidValue(perShare)) {
            value += member.latest / member.unit * capital;
            earnings += perShare * capital;
        }
    }
    // This is a ratio of totals, not an average of the stocks' own ratios. Prices of 10 and 20,
    // with a capital of 100 each and earnings per share of 1 and 0.5, give 3000 / 150 = 20. The
    // capital's scale cancels out. If losses equal or outweigh profits there is no ratio.
    return earnings > 0 ? value / earnings : kFormulaNoData;
}

double MemberCount(const FunctionCall& call)
{
    return double(call.block.size());
}

/// The position of the member that rose most, or fell most.
FormulaFunction Leader(const char* name, const char* usage, bool rising)
{
    return {name, usage, 0, [rising](const FunctionCall& call) {
                int best = -1;
                double bestChange = 0;
                for (int i = 0; i < int(call.block.size()); ++i) {
                    const double change = MemberOf(call, call.block[i]).Change();
                    // The `best < 0` test takes the first valid change whatever its sign, so a
                    // block where every stock fell still has a best riser. Strict comparisons keep
                    // the earlier member on a tie.
                    if (IsValidValue(change) && (best < 0 || (rising ? change > bestChange : change < bestChange))) {
                        best = i;
                        bestChange = change;
                    }
                }
                // No-data when no member traded, because 0 is a valid position.
                return EvalSeries(best < 0 ? kFormulaNoData : double(best));
            }};
}

} // namespace

void RegisterBlockColumns(HostTables& tables)
{
    tables.AddFunction(BlockFigure("BK_ZHANGDIEFUDU", "BK_ZHANGDIEFUDU: 板块成员的平均涨幅(%)", AverageChange));
    tables.AddFunction(
        BlockFigure("BK_Q_ZHANGDIEFUDU", "BK_Q_ZHANGDIEFUDU: 按流通市值加权的板块涨幅(%)", WeightedChange));
    tables.AddFunction(BlockFigure("BK_Vol", "BK_Vol: 板块成员的成交量之和(手)", VolumeInLots));
    tables.AddFunction(BlockFigure("BK_Amount", "BK_Amount: 板块成员的成交金额之和(元)", Amount));
    tables.AddFunction(BlockFigure("BK_Deal", "BK_Deal: 有成交的成员占板块的比率(%)", DealRatio));
    tables.AddFunction(BlockFigure("BK_HuanShouLv", "BK_HuanShouLv: 板块的成交量占流通股本之比(%)", Turnover));
    tables.AddFunction(BlockFigure("BK_ShiYing", "BK_ShiYing: 板块流通市值与流通股收益之比", PriceEarnings));
    tables.AddFunction(BlockFigure("BK_Num", "BK_Num: 板块的股票数", MemberCount));
    tables.AddFunction(Leader("BK_LingZhang", "BK_LingZhang: 板块中涨幅最大的股票", true));
    tables.AddFunction(Leader("BK_LingDie", "BK_LingDie: 板块中涨幅最小的股票", false));
}

} // namespace kav
