#pragma once

#include "dialogs/export.h"

#include <QString>

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// What the stock calculator works from: a trade of Q shares bought at B and sold at S, and the ex-rights inputs.
struct InvestInput {
    int quantity = 0;
    /// The fee rate of one side, a fraction (5.5 per mille is 0.0055).
    double feeRate = 0;
    double minimumFee = 0;
    double buyPrice = 0;
    double sellPrice = 0;
    double bonusShares = 0;
    double dividend = 0;
    double basePrice = 0;
    double rightsShares = 0;
    double rightsPrice = 0;
};

/// The calculator's result fields, as the dialog shows them.
struct InvestResult {
    QString breakEven;
    QString moneyIn;
    QString moneyOut;
    QString totalFee;
    QString profit;
    QString profitRatio;
    QString exRights;
};

/// The fee of one side at `price`: the rate of the amount, but at least the minimum fee.
double TradeFee(int quantity, double price, double rate, double minimumFee);

InvestResult CalculateInvest(const InvestInput& input);

/// The fee rate text of the dialog ("5.5", per mille) as a fraction.
double FeeRateFromText(const QString& text);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
