/*
 * Works out a share trade's fees, cash flows, profit and break-even price, plus an ex-rights
 * price, as pure arithmetic on doubles that becomes text only at the end.
 */
#include "dialogs/tools/invest_calc.h"

#include "foundation/finance/break_even.h"

#include <cstdint>

namespace kav {
namespace {

/// Money is compared on its value to five decimals, cut off, so that rounding noise decides nothing.
std::int64_t Fixed(double value)
{
    return static_cast<std::int64_t>(value * 100000);
}

QString Money(double value)
{
    return QString::asprintf("%.3f", value);
}

} // namespace

// 100 shares at 5 yuan with a rate of 0.0055 give 2.75, so a minimum of 10 is charged. The cut-off
// values only decide the comparison; the fee itself is returned uncut.
double TradeFee(int quantity, double price, double rate, double minimumFee)
{
    const double fee = quantity * price * rate;
    return Fixed(fee) < Fixed(minimumFee) ? minimumFee : fee;
}

InvestResult CalculateInvest(const InvestInput& input)
{
    const int q = input.quantity;
    const double buyFee = TradeFee(q, input.buyPrice, input.feeRate, input.minimumFee);
    const double sellFee = TradeFee(q, input.sellPrice, input.feeRate, input.minimumFee);
    const double moneyIn = q * input.buyPrice + buyFee;
    const double moneyOut = q * input.sellPrice - sellFee;
    InvestResult result;
    result.breakEven = Money(BreakEvenPrice(q, input.buyPrice, static_cast<float>(input.feeRate), input.minimumFee));
    result.totalFee = Money(buyFee + sellFee);
    result.moneyIn = Money(moneyIn);
    result.moneyOut = Money(moneyOut);
    result.profit = Money(moneyOut - moneyIn);
    // 1000 shares bought at 10 and sold at 11, rate 0.0055: in 10055, out 10939.5, profit 884.5,
    // ratio 8.80%. The cast treats less than one yuan paid in as zero, which avoids dividing by
    // it.
    result.profitRatio = static_cast<std::int64_t>(moneyIn) == 0
                             ? QString("0.000")
                             : QString::asprintf("%.2f%%", (moneyOut - moneyIn) / moneyIn * 100);
    const double divisor = 1 + input.bonusShares + input.rightsShares;
    // Base 10, dividend 0.5, bonus 0.3 and rights 0.2 at 5 give (10 - 0.5 + 1) / 1.5 = 7.000.
    const double exRights =
        divisor == 0 ? 0 : (input.basePrice - input.dividend + input.rightsPrice * input.rightsShares) / divisor;
    // Anything smaller than 0.001 either way is shown as plain zero, so no "-0.000" appears.
    result.exRights = static_cast<std::int64_t>(exRights * 1000) == 0 ? QString("0.000") : Money(exRights);
    return result;
}

// Text that is no number reads as 0, which leaves only the minimum fee to be charged.
double FeeRateFromText(const QString& text)
{
    return text.trimmed().toDouble() * 0.001;
}

} // namespace kav
