/*
 * Keeps the calculator's trade records, derives their averages, profits and remaining fund, and
 * turns the whole book into bytes and back. AddTrade puts a leg into one of a record's four lists,
 * Net works out that side's quantity and amount from the lists, Settle derives the realised
 * profit, and UpdateRemainingFund sums over the stored records. Averages and profits are stored
 * results, so a new taxRate shows only after Recompute. Save and Load must handle the same fields
 * in the same order, since the format carries no field tags.
 */
#include "dialogs/tools/profit_calc.h"

#include "platform/bytes.h"
#include "platform/gbk.h"

#include <QDate>

#include <algorithm>

namespace kav {
namespace {

// A 32-bit quantity and a 32-bit price, as WriteLegs puts them out; ReadLegs uses it for its size
// check and for cutting the records.
constexpr int kLegSize = 8;

/// A text as an archive keeps it: its length in one, three or seven bytes, then its GBK bytes.
void WriteArchiveText(ByteWriter& out, const QString& text)
{
    const QByteArray bytes = ToGbk(text);
    // Counts GBK bytes, not characters: "税率" gives 4.
    const auto size = quint32(bytes.size());
    // 0xFF and 0xFFFF are markers for a wider field, so 254 bytes need one length byte and 255
    // need three. 0xFFFE already takes the longest form.
    if (size < 0xFF)
        out.U8(quint8(size));
    else if (size < 0xFFFE)
        out.U8(0xFF).U16(quint16(size));
    else
        out.U8(0xFF).U16(0xFFFF).U32(size);
    out.Bytes(bytes);
}

QString ReadArchiveText(ByteReader& in)
{
    qint64 size = in.U8();
    if (size == 0xFF) {
        size = in.U16();
        if (size == 0xFFFF)
            size = in.U32();
    }
    return FromGbk(in.Bytes(size));
}

void WriteLegs(ByteWriter& out, const std::vector<TradeLeg>& legs)
{
    out.I32(qint32(legs.size()));
    for (const TradeLeg& leg : legs)
        out.I32(leg.quantity).F32(leg.price);
}

/// Nothing when the count promises more legs than the file holds.
std::optional<std::vector<TradeLeg>> ReadLegs(ByteReader& in)
{
    const qint32 count = in.I32();
    // Checked before any leg is read. The product is taken in 64 bits, since 300,000,000 legs of 8
    // bytes would overflow 32.
    if (!in.Ok() || count < 0 || in.Remaining() < qint64(count) * kLegSize)
        return std::nullopt;
    std::vector<TradeLeg> legs;
    for (ByteReader leg : in.Records(count, kLegSize)) {
        // The file holds quantity before price and TradeLeg the reverse. Braces evaluate left to
        // right, so reading both inside them would swap the two.
        const qint32 quantity = leg.I32();
        legs.push_back({leg.F32(), quantity});
    }
    return legs;
}

// Entered legs minus those taken back, each at its own price: 100 at 10 and 100 at 12, less 100 at
// 12, give 100 and 1000.
std::pair<qint64, double> Net(const std::vector<TradeLeg>& legs, const std::vector<TradeLeg>& back)
{
    qint64 quantity = 0;
    double amount = 0;
    for (const TradeLeg& leg : legs) {
        quantity += leg.quantity;
        amount += double(leg.quantity) * leg.price;
    }
    for (const TradeLeg& leg : back) {
        quantity -= leg.quantity;
        amount -= double(leg.quantity) * leg.price;
    }
    return {quantity, amount};
}

} // namespace

QString TradeOutcomeText(TradeOutcome outcome)
{
    switch (outcome) {
    case TradeOutcome::NoRecord: return "不存在交易数据！";
    case TradeOutcome::OverSold: return "请正确填写交易数据，买入数量不足卖出！";
    default: return {};
    }
}

int ProfitBook::FindRecord(const QString& codeText) const
{
    const auto found = std::ranges::find(records, codeText, &TradeRecord::codeText);
    return found == records.end() ? -1 : int(found - records.begin());
}

// Covers the sold shares only, taxed on both their buy and their sell amount. With 100 sold at 12,
// an average buy of 10 and a rate of 10 per mille: 200 - 12 - 10 = 178.
void ProfitBook::Settle(TradeRecord& record) const
{
    const float s = float(record.sellQuantity);
    const float ps = record.averageSell;
    const float pb = record.averageBuy;
    const float t = taxRate;
    record.profit = s * (ps - pb) - ps * s * t * 0.001f - pb * s * t * 0.001f;
}

// Starts again from totalFund instead of adjusting the old value. Unlike Settle it counts all
// shares bought: a lone buy of 1000 at 10 per mille spends 1010.
void ProfitBook::UpdateRemainingFund()
{
    float spent = 0;
    for (const TradeRecord& record : records) {
        const double buy = record.BuyAmount();
        const double sell = record.SellAmount();
        spent += float((buy + sell) * taxRate * 0.001 + (buy - sell));
    }
    remainingFund = totalFund - spent;
}

TradeOutcome ProfitBook::AddTrade(const StockCode& stock, const QString& name, TradeSide side, float price,
                                  int quantity, bool add)
{
    const QString codeText = stock.GetCode();
    const int index = FindRecord(codeText);
    // A copy, written back only at the end, so that the early returns leave the book as it was.
    TradeRecord record = index >= 0 ? records[std::size_t(index)] : TradeRecord();
    if (side == TradeSide::Sell) {
        if (index < 0)
            return TradeOutcome::NoRecord;
        // Bought 100 and sold 80: selling 30 more is refused, as 100 < 110. The sum is widened so
        // that it can't overflow.
        if (add && record.buyQuantity < qint64(record.sellQuantity) + quantity)
            return TradeOutcome::OverSold;
        (add ? record.sells : record.sellsBack).push_back({price, quantity});
        const auto [net, amount] = Net(record.sells, record.sellsBack);
        record.sellQuantity = qint32(net);
        record.averageSell = net > 0 ? float(amount / double(net)) : 0;
    } else {
        // Only an added buy may open a record; name and date are then set once and kept by later
        // trades.
        if (index < 0 && !add)
            return TradeOutcome::Ignored;
        if (index < 0) {
            const QDate today = QDate::currentDate();
            record.codeText = codeText;
            record.name = name;
            record.stock = stock;
            record.date = QString::asprintf("%d/%d/%d", today.year(), today.month(), today.day());
        }
        (add ? record.buys : record.buysBack).push_back({price, quantity});
        const auto [net, amount] = Net(record.buys, record.buysBack);
        record.buyQuantity = qint32(net);
        record.averageBuy = net > 0 ? float(amount / double(net)) : 0;
    }
    Settle(record);

    TradeOutcome outcome = TradeOutcome::Stored;
    if (index < 0) {
        if (record.buyQuantity <= 0)
            return TradeOutcome::Ignored;
        records.push_back(std::move(record));
        outcome = TradeOutcome::Appended;
    } else if (!add && (record.buyQuantity < 0 || record.sellQuantity < 0 ||
                        (record.buyQuantity == 0 && record.sellQuantity == 0))) {
        // Buys of 100 with 100 taken back and no sells leave 0 and 0, which drops the record; so
        // does a side that falls below zero.
        records.erase(records.begin() + index);
        outcome = TradeOutcome::Removed;
    } else {
        records[std::size_t(index)] = std::move(record);
    }
    // Must follow the change to the records, because it sums what is stored.
    UpdateRemainingFund();
    return outcome;
}

void ProfitBook::Recompute(int index)
{
    if (index < 0 || index >= int(records.size()))
        return;
    Settle(records[std::size_t(index)]);
    UpdateRemainingFund();
}

void ProfitBook::Recompute()
{
    for (TradeRecord& record : records)
        Settle(record);
    UpdateRemainingFund();
}

// 100 bought at 10, 40 sold and a latest price of 11 give 60. Realised profit and funds don't
// depend on this price and stay.
bool ProfitBook::ApplyLatestPrice(const StockCode& stock, double price)
{
    bool found = false;
    for (TradeRecord& record : records) {
        if (record.stock == stock) {
            record.floating = float((price - record.averageBuy) * (record.buyQuantity - record.sellQuantity));
            found = true;
        }
    }
    return found;
}

// Both funds rise alike, so the amount spent is unchanged and no record needs visiting.
void ProfitBook::TopUp(qint64 amount)
{
    totalFund += double(amount);
    remainingFund += double(amount);
}

std::pair<double, double> ProfitBook::Sums() const
{
    double profit = 0;
    double floating = 0;
    for (const TradeRecord& record : records) {
        profit += record.profit;
        floating += record.floating;
    }
    return {profit, floating};
}

QByteArray ProfitBook::Save() const
{
    ByteWriter out;
    out.F64(totalFund).F64(remainingFund).F32(taxRate).I32(qint32(records.size()));
    for (const TradeRecord& record : records) {
        out.Bytes(QByteArrayView(record.stock.code.data(), StockCode::kCodeLength)).U16(record.stock.marketType);
        WriteArchiveText(out, record.codeText);
        WriteArchiveText(out, record.name);
        out.F32(record.averageBuy).I32(record.buyQuantity).F32(record.averageSell).I32(record.sellQuantity);
        WriteArchiveText(out, record.date);
        out.F32(record.profit).F32(record.floating);
        for (const std::vector<TradeLeg>* legs : {&record.buys, &record.buysBack, &record.sells, &record.sellsBack})
            WriteLegs(out, *legs);
    }
    return out.Take();
}

std::optional<ProfitBook> ProfitBook::Load(QByteArrayView file)
{
    // The whole file is read before anything of the open book is given up.
    ByteReader in(file);
    ProfitBook book;
    book.totalFund = in.F64();
    book.remainingFund = in.F64();
    book.taxRate = in.F32();
    const qint32 count = in.I32();
    // A record takes more than one byte, so a count above the bytes left is surely false.
    if (!in.Ok() || count < 0 || count > in.Remaining())
        return std::nullopt;
    for (qint32 i = 0; i < count; ++i) {
        TradeRecord record;
        const QByteArrayView code = in.Bytes(StockCode::kCodeLength);
        const quint16 market = in.U16();
        // Comes before the copy, so that a failed read puts nothing into the stock code.
        if (!in.Ok())
            return std::nullopt;
        std::copy(code.begin(), code.end(), record.stock.code.begin());
        record.stock.marketType = market;
        record.codeText = ReadArchiveText(in);
        record.name = ReadArchiveText(in);
        record.averageBuy = in.F32();
        record.buyQuantity = in.I32();
        record.averageSell = in.F32();
        record.sellQuantity = in.I32();
        record.date = ReadArchiveText(in);
        record.profit = in.F32();
        record.floating = in.F32();
        for (std::vector<TradeLeg>* legs : {&record.buys, &record.buysBack, &record.sells, &record.sellsBack}) {
            std::optional<std::vector<TradeLeg>> read = ReadLegs(in);
            if (!read)
                return std::nullopt;
            *legs = std::move(*read);
        }
        // Stands for all the field reads above, which aren't checked one by one.
        if (!in.Ok())
            return std::nullopt;
        book.records.push_back(std::move(record));
    }
    return book;
}

} // namespace kav
