#pragma once

#include "dialogs/export.h"

#include "foundation/markets/stock_code.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The trades of the floating profit / loss calculator, their figures and their history file, without a window.

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

struct TradeLeg {
    float price = 0; ///< yuan
    qint32 quantity = 0;

    friend bool operator==(const TradeLeg&, const TradeLeg&) = default;
};

/// The trades of one stock.
struct TradeRecord {
    StockCode stock;
    QString codeText;
    QString name;
    std::vector<TradeLeg> buys;
    std::vector<TradeLeg> buysBack; ///< taken back with "减出"
    std::vector<TradeLeg> sells;
    std::vector<TradeLeg> sellsBack;
    float averageBuy = 0;
    qint32 buyQuantity = 0;
    float averageSell = 0;
    qint32 sellQuantity = 0;
    float profit = 0;   ///< realised, after tax
    float floating = 0; ///< of the shares still held, at the latest price
    QString date;       ///< "%d/%d/%d" of the first buy

    double BuyAmount() const { return double(buyQuantity) * averageBuy; }
    double SellAmount() const { return double(sellQuantity) * averageSell; }
    friend bool operator==(const TradeRecord&, const TradeRecord&) = default;
};

enum class TradeSide { Buy, Sell };

/// What became of a trade.
enum class TradeOutcome {
    Stored,
    Appended,
    Removed,
    Ignored,
    NoRecord, ///< "不存在交易数据！"
    OverSold, ///< "请正确填写交易数据，买入数量不足卖出！"
};

/// The records, the funds and the tax rate of the calculator.
class ProfitBook {
public:
    std::vector<TradeRecord> records;
    double totalFund = 0;
    double remainingFund = 0;
    float taxRate = 10; ///< per mille of buys and sells together

    /// A buy or a sell entered (`add`), or one taken back.
    TradeOutcome AddTrade(const StockCode& stock, const QString& name, TradeSide side, float price, int quantity,
                          bool add);
    /// The realised profits of every record and the remaining fund again, at the current tax rate.
    void Recompute();
    /// The realised profit of one record and the remaining fund again, at the current tax rate.
    void Recompute(int index);
    /// The floating profit of the records of the stock at a latest price in yuan. False when none is of the stock.
    bool ApplyLatestPrice(const StockCode& stock, double price);
    void TopUp(qint64 amount);
    void Clear() { records.clear(); }
    /// Realised and floating profit over all records.
    std::pair<double, double> Sums() const;
    int FindRecord(const QString& codeText) const;

    /// The history file.
    QByteArray Save() const;
    /// The whole book of a file, or nothing for a damaged one.
    static std::optional<ProfitBook> Load(QByteArrayView file);

private:
    void Settle(TradeRecord& record) const;
    void UpdateRemainingFund();
};

/// The text of a trade's outcome for a message box; empty for none.
QString TradeOutcomeText(TradeOutcome outcome);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
