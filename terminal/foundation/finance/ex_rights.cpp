/*
 * Keeps the ex-rights events of stocks in one table and carries the prices of bars over them.
 * Parse and Encode are the two directions of the table's file format, and `g_table` is built with
 * them. ApplyExRightsToKLine copies one stock's list out of the table and runs each bar through
 * ApplyExRights, which picks the events by the bar's day; AdjustBar then rewrites the bar with
 * AdjustPrice. Lists must be oldest first, since the result of one event is the input of the next.
 */
#include "foundation/finance/ex_rights.h"

#include "foundation/codes/market_info.h"
#include "foundation/finance/side_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/numbers.h"

#include <unordered_map>

namespace kav {

namespace {

using Table = SideTable<ExRightsList>;

constexpr int kHeadSize = 12;
constexpr int kStockHeadSize = 16;
constexpr int kCodeOffset = 2;
// A 4-byte time and four 4-byte floats: 4 + 4 * 4 = 20.
constexpr int kEntrySize = 20;
constexpr std::int32_t kEndMark = -1;

// Takes the reader by value, so looking at the next word leaves the caller's position alone. An
// end mark and a tail shorter than `size` both end the loop.
bool HasNext(ByteReader in, int size)
{
    return in.Remaining() >= size && in.I32() != kEndMark;
}

Table::Entries Parse(QByteArrayView content)
{
    Table::Entries entries;
    // Many stocks share the days of their events: each time is turned into its day once.
    std::unordered_map<std::int32_t, int> days;
    const auto dayOf = [&days](std::int32_t time) {
        const auto [known, isNew] = days.try_emplace(time);
        if (isNew)
            known->second = TimeToYyyymmdd(time);
        return known->second;
    };
    for (ByteReader in = ByteReader(content).Skip(kHeadSize); HasNext(in, kStockHeadSize); in.Skip(sizeof kEndMark)) {
        const std::optional<CodeKey> code =
            CodeKey::FromField(in.Skip(kCodeOffset).Bytes(kStockHeadSize - kCodeOffset));
        ExRightsList events;
        // Braces fix the order of the reads from left to right, which call arguments would not.
        // `kind` is not read and keeps its default, kAdjusting.
        while (HasNext(in, kEntrySize))
            events.push_back({dayOf(in.I32()), in.F32(), in.F32(), in.F32(), in.F32()});
        // An unusable code is dropped only here, as its events had to be read to reach the next
        // stock.
        if (code && !code->IsEmpty())
            entries.emplace_back(*code, std::move(events));
    }
    // In the order of their codes, as written; a code listed twice keeps its first events.
    return Table::Ordered(std::move(entries));
}

QByteArray Encode(const Table::Entries& map)
{
    ByteWriter out;
    out.Zeros(kHeadSize);
    // Many stocks share the days of their events: each day is turned into its time once (a local time for each
    // event was most of a save).
    std::unordered_map<int, std::int32_t> times;
    const auto timeOf = [&times](int date) {
        const auto [known, isNew] = times.try_emplace(date);
        if (isNew)
            known->second = Saturate<std::int32_t>(YyyymmddToTime(date));
        return known->second;
    };
    for (const auto& [code, events] : map) {
        // The leading zeros also keep the first word of a stock from equalling the end mark.
        out.Zeros(kCodeOffset).Text(code.Text(), kStockHeadSize - kCodeOffset);
        for (const ExRightsRecord& event : events) {
            out.I32(timeOf(event.date));
            out.F32(event.bonusShares).F32(event.rightsShares).F32(event.rightsPrice).F32(event.dividend);
        }
        out.I32(kEndMark);
    }
    return out.Take();
}

Table g_table(GetExRightsFilePath, Parse, Encode);

void AdjustBar(KLineRecord& bar, const ExRightsRecord& event, ExRightsMode mode, int priceUnit)
{
    if (event.kind != ExRightsRecord::kAdjusting)
        return;
    for (std::int32_t* price : {&bar.open, &bar.high, &bar.low, &bar.close})
        *price = AdjustPrice(*price, event, mode, priceUnit);
    if (mode == ExRightsMode::Forward && bar.extra != KLineRecord::kNoExtra)
        bar.extra = AdjustPrice(bar.extra, event, mode, priceUnit);
    const double factor = event.Factor();
    bar.volume = Saturate<std::uint32_t>(bar.volume * factor);
    bar.amount = Saturate<std::int32_t>(bar.amount * factor);
}

void MarkBar(KLineRecord& bar, std::span<const ExRightsRecord> events, BarMarkStore& marks)
{
    for (const ExRightsRecord& event : events) {
        if (std::cmp_equal(event.date, bar.date)) {
            marks.AttachExRights(bar, event);
            return;
        }
    }
    // Without an event on this bar, one attached by an earlier run is taken off. The bar's other
    // marks stay, and so does kBarHasMarks.
    bar.flags &= ~kBarExRights;
    if (bar.marks)
        bar.marks->exRights.reset();
}

} // namespace

float ExRightsRecord::Factor() const
{
    const float factor = 1 + bonusShares + rightsShares;
    // AdjustPrice divides by this, so a sum of 0, as from bonusShares of -1, counts as 1.
    return factor == 0 ? 1 : factor;
}

float ExRightsRecord::Addend() const
{
    return rightsPrice * rightsShares - dividend;
}

BarMarks& BarMarkStore::MarksOf(KLineRecord& bar)
{
    // The deque leaves its elements in place when it grows at the end, so pointers held by other
    // bars stay valid; a vector could move them.
    if (!bar.marks)
        bar.marks = &m_marks.emplace_back();
    return *bar.marks;
}

void BarMarkStore::AttachExRights(KLineRecord& bar, const ExRightsRecord& event)
{
    MarksOf(bar).exRights = event;
    bar.flags |= kBarExRights | kBarHasMarks;
}

QString GetExRightsFilePath()
{
    return GetSettingFile("default.PWR");
}

int LoadExRightsData(const QString& path)
{
    return g_table.Load(path);
}

bool SaveExRightsData()
{
    return g_table.Save();
}

void ClearExRightsMap()
{
    g_table.Clear();
}

ExRightsList GetExRightsList(const StockCode& code)
{
    return g_table.Get(CodeKey::FromCode(code)).value_or(ExRightsList());
}

void SetExRightsList(const StockCode& code, ExRightsList events)
{
    g_table.Set(CodeKey::FromCode(code), std::move(events));
}

void SetExRightsLists(std::vector<std::pair<StockCode, ExRightsList>> lists)
{
    Table::Entries entries;
    entries.reserve(lists.size());
    for (auto& [code, events] : lists)
        entries.emplace_back(CodeKey::FromCode(code), std::move(events));
    g_table.SetAll(std::move(entries));
}

int CopyExRights(const StockCode& code, ExRightsList& out)
{
    out = GetExRightsList(code);
    return int(out.size());
}

std::int32_t AdjustPrice(std::int32_t price, const ExRightsRecord& event, ExRightsMode mode, int priceUnit)
{
    const double factor = event.Factor();
    // Prices are integers scaled by the price unit, so the cash per share is scaled too. With unit
    // 100, bonusShares 0.25 and dividend 0.5, the factor is 1.25 and the addend -50: forward turns
    // 1000 into (1000 - 50) / 1.25 = 760, and backward turns 760 into 760 * 1.25 + 50 = 1000.
    const double addend = double{event.Addend()} * std::max(priceUnit, 1);
    if (mode == ExRightsMode::Forward)
        return TruncateToInt((price + addend) / factor);
    return mode == ExRightsMode::Backward ? TruncateToInt(price * factor - addend) : price;
}

void ApplyExRights(KLineRecord& bar, std::span<const ExRightsRecord> events, ExRightsMode mode, int priceUnit,
                   BarMarkStore* marks)
{
    const int day = DayOfBarKey(bar.date);
    if (mode == ExRightsMode::Forward) {
        for (const ExRightsRecord& event : events) {
            // The event's own day counts as after it. With events on 20230601 and 20240603, a bar
            // of 20230703 is adjusted by the second here, and by the first in backward mode.
            if (day < event.date)
                AdjustBar(bar, event, mode, priceUnit);
        }
    } else if (mode == ExRightsMode::Backward) {
        // Undone newest first: a dividend is paid on the shares that earlier bonuses have added.
        for (auto event = events.rbegin(); event != events.rend(); ++event) {
            if (day >= event->date)
                AdjustBar(bar, *event, mode, priceUnit);
        }
    }
    // Marks are updated in every mode, None included.
    if (marks)
        MarkBar(bar, events, *marks);
}

bool ApplyExRightsToKLine(std::span<KLineRecord> bars, const StockCode& code, ExRightsMode mode)
{
    const ExRightsList events = GetExRightsList(code);
    if (mode == ExRightsMode::None || events.empty())
        return false;
    const int priceUnit = GetPriceUnit(code);
    // Bars are overwritten in place, so a second call on the same bars adjusts them again.
    for (KLineRecord& bar : bars)
        ApplyExRights(bar, events, mode, priceUnit);
    return true;
}

} // namespace kav
