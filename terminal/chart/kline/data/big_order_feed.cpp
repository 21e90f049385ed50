/*
 * Asks for, reads and stores one record of big-order figures for each day of a stock, and hands
 * them to the formulas. BuildHistoryRequest and BuildPushRegistration make the requests;
 * TakeAnswer reads both kinds of reply and passes history to MergeBigOrderDays and a push to
 * UpdateBigOrderDay, which write the map of days keyed by date. LoadInto then lines that map up
 * with the bars of a set. The first word of a record holds the date as integer bits inside a
 * float, so it has to be read with bit_cast, not as a number.
 */
#include "chart/kline/data/big_order_feed.h"

#include "chart/kline/kline_data_set.h"
#include "comm/answer.h"
#include "foundation/codes/market_info.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

namespace kav {
namespace {

constexpr char kNetVolume[] = "大单净量";
constexpr const char* kIndexBalance = kLeadIndexBigOrders;
constexpr const char* kBigOrderIndicators[] = {kNetVolume, "大单金额(亿)", "散户数量", kIndexBalance};

constexpr std::uint16_t kDayHistory = 0x0105;
constexpr std::uint16_t kPush = 0xF200;
constexpr std::int32_t kDayPushMask = 0x10;
/// This amount comes in yuan, and is used in thousands as that of a bar is.
constexpr std::size_t kAmountWord = 12;
constexpr float kAmountScale = 0.001F;

bool IsLeadIndex(const StockCode& code)
{
    const QString text = code.GetTrimmedCode().toUpper();
    return text == "1A0001" || text == "2A01";
}

ExtendedRecord ReadDay(ByteReader in)
{
    ExtendedRecord day;
    for (float& word : day)
        word = in.F32();
    // TakeAnswer is the only path through this scaling: records handed straight to
    // MergeBigOrderDays or UpdateBigOrderDay must have their amount in thousands already.
    // 2,500,000 yuan becomes 2500.
    day[kAmountWord] *= kAmountScale;
    return day;
}

} // namespace

bool IsBigOrderIndicator(const QString& name)
{
    // Asked of every figure at each request and layout of the page: the names are converted once.
    static const std::vector<QString> known(std::begin(kBigOrderIndicators), std::end(kBigOrderIndicators));
    return std::ranges::any_of(known, [&](const QString& each) { return name.contains(each, Qt::CaseInsensitive); });
}

QString GetBigOrderIndicator(const StockCode& code)
{
    if (!IsShanghai(code.marketType) && !IsShenzhen(code.marketType))
        return {};
    // Asked before the subtype, because the test below answers empty for an index.
    if (IsLeadIndex(code))
        return kIndexBalance;
    return GetMarketSubtypeIndex(code.marketType) == kSubtypeIndex ? QString() : kNetVolume;
}

QByteArray BigOrderFeed::BuildHistoryRequest(RequestHead head, const KLineRequestBlock& bars)
{
    head.type = RequestType::PushRegistration;
    ByteWriter body;
    // A negative start, such as the -1 by which KLineFeed notes a complete history, goes out as 0.
    // The count is cut to 16 bits, so it must not exceed 65535.
    body.I32(0).U16(kDayHistory).U16(2).I32(std::max(bars.start, 0)).U16(std::uint16_t(bars.barCount)).U16(0);
    head.stock.Write(body);
    return BuildRequest(head, body);
}

QByteArray BigOrderFeed::BuildPushRegistration(RequestHead head)
{
    head.type = RequestType::PushRegistration;
    ByteWriter body;
    body.I32(kDayPushMask).U16(kPush).U16(1);
    head.stock.Write(body);
    return BuildRequest(head, body);
}

bool BigOrderFeed::IsPush(const Answer& answer)
{
    ByteReader in = answer.Body();
    return answer.head.type == RequestType::PushRegistration && in.I32() == kDayPushMask && in.U16() == kPush;
}

bool BigOrderFeed::TakeAnswer(const Answer& answer, const StockCode& stock)
{
    if (answer.head.type != RequestType::PushRegistration || !IsSameStockCode(answer.head.stock, stock))
        return false;
    const bool push = IsPush(answer);
    ByteReader in = answer.Body();
    in.I32();
    // The type has to be read for a push too: with the operands swapped, a push would skip the
    // read and the count below would come from the wrong two bytes.
    if (in.U16() != kDayHistory && !push)
        return false;
    const int count = in.I16();
    std::vector<ExtendedRecord> days;
    for (ByteReader record : in.Records(push ? std::min(count, 1) : count, sizeof(ExtendedRecord))) {
        ExtendedRecord day = ReadDay(record);
        // ReadDay worked on a copy of the reader, so this one still stands at the first word, the
        // date.
        day[0] = std::bit_cast<float>(record.I32());
        days.push_back(day);
    }
    if (push)
        return UpdateBigOrderDay(days.empty() ? nullptr : &days.front(), stock);
    return MergeBigOrderDays(days);
}

bool BigOrderFeed::MergeBigOrderDays(std::span<const ExtendedRecord> days)
{
    // Settled before the loop. If the map were asked for each record, only the very first one
    // would count as the first answer, and a repeated day later in it would overwrite the earlier
    // record.
    const bool first = m_days.empty();
    bool taken = false;
    for (const ExtendedRecord& day : days) {
        const auto date = std::bit_cast<std::int32_t>(day[0]);
        if (date <= 0)
            continue;
        if (first)
            m_days.try_emplace(date, day);
        else
            m_days[date] = day;
        taken = true;
    }
    return taken;
}

bool BigOrderFeed::UpdateBigOrderDay(const ExtendedRecord* push, const StockCode& stock)
{
    // Without a record the last day stays as it was, and the big-order figures are worked out again all the same.
    if (!push)
        return true;
    // A push is of the market's trading day, whatever date it carries.
    if (GetMarketDate(stock.marketType) <= 0)
        return false;
    ExtendedRecord day{};
    // An empty map leaves the date 0, which MergeBigOrderPush takes as a new day. As the market
    // has a trading day here, its answer false can only mean the same day.
    if (!m_days.empty())
        day = m_days.rbegin()->second;
    // The same day and month as the last record's is that day: the push replaces it, under the market's date.
    if (!MergeBigOrderPush(day, *push, stock) && !m_days.empty())
        m_days.erase(std::prev(m_days.end()));
    m_days[std::bit_cast<std::int32_t>(day[0])] = day;
    return true;
}

bool BigOrderFeed::MergeBigOrderPush(ExtendedRecord& work, const ExtendedRecord& push, const StockCode& stock)
{
    const std::int32_t date = GetMarketDate(stock.marketType);
    if (date <= 0)
        return false;
    const auto key = std::bit_cast<std::int32_t>(work[0]);
    // Only month and day are compared: a last record of 20240105 and a market date of 20240108
    // differ in the day, 5 against 8, so both days are kept.
    const bool newDay = key == 0 || key % 100 != date % 100 || key / 100 % 100 != date / 100 % 100;
    work = push;
    work[0] = std::bit_cast<float>(date);
    return newDay;
}

void BigOrderFeed::LoadInto(KLineDataSet& set) const
{
    if (m_days.empty())
        return;
    ExtendedRecord missing;
    missing.fill(0);
    std::vector<ExtendedRecord> aligned;
    aligned.reserve(set.records.size());
    for (const KLineRecord& bar : set.records) {
        // A bar without a figure gets a record of zeros, so that record i belongs to bar i. The
        // match is made with the bars as they are now; after they are rebuilt it has to be made
        // again.
        const auto found = m_days.find(bar.date);
        aligned.push_back(found == m_days.end() ? missing : found->second);
    }
    set.source.LoadKLineSeries(aligned);
}

} // namespace kav
