/*
 * Judges real-time records against the upper and lower break prices of the watched stocks and
 * collects the hits. ProcessAnswer splits an answer into records, CheckRecord finds the stock and
 * tests it, and AddHit keeps what is new. The settings and stocks go to and from a file whose
 * fields are read in the very order in which Save writes them. The on/off state and the pop-up
 * flag are process-wide atomics outside the engine object, and the pop-up flag is stored in the
 * same file.
 */
#include "watch/alarms/con_hq_alarm_sys.h"

#include "foundation/blocks/user_folder.h"
#include "foundation/codes/market_info.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "watch/alarms/hq_alarm_data.h"

#include <atomic>

namespace kav {
namespace {

std::atomic<int> g_conditionState{-1};
std::atomic<bool> g_conditionPopUp{false};

constexpr char kFileName[] = "HqConAlarm.Dat";
constexpr int kHeadSize = 32;

// A stored item takes at least: the code behind its length byte, the market type, two prices and three marks.
constexpr int kMinimumItemSize = 1 + StockCode::kCodeLength + 2 + 8 + 8 + 4 * 3;

// No value means that the file could not be read at all. For damaged content the flag is set and
// everything read up to that point is still returned, so callers have to look at both.
std::optional<ConditionFile> ReadConditionFile(const QString& path, bool& damaged)
{
    damaged = false;
    const Result<QByteArray> content = ReadFile(path);
    if (!content)
        return std::nullopt;
    ArchiveReader in(*content);
    ConditionFile file;
    // This order is the file format: a field added or moved here needs the same change in Save
    // and, for an item's field, in kMinimumItemSize.
    file.period = ReadAlarmString(in);
    const int count = in.Bounded(in.I32(), kMinimumItemSize);
    file.flags = in.U32();
    for (int i = 0; i < count && in.Ok(); ++i) {
        const QString code = ReadAlarmString(in).left(StockCode::kCodeLength);
        AlarmStockItem item;
        item.stock = StockCode(in.U16(), code);
        item.upBreak = in.F64();
        item.downBreak = in.F64();
        item.highMark = in.I32();
        item.lowMark = in.I32();
        item.lastVolume = in.I32();
        // An item cut off in the middle is dropped whole, so no stock enters with half its
        // settings.
        if (in.Ok())
            file.items.push_back(item);
    }
    file.popUp = in.I32() != 0;
    damaged = !in.Ok();
    return file;
}

} // namespace

int GetConditionAlarmState()
{
    return g_conditionState.load();
}

void SetConditionAlarmState(int value)
{
    // Anything but 1 is stored as -1, so the state has just two values.
    g_conditionState.store(value == 1 ? 1 : -1);
}

bool GetConditionPopUp()
{
    return g_conditionPopUp.load();
}

void SetConditionPopUp(bool popUp)
{
    g_conditionPopUp.store(popUp);
}

// Case does not matter, and a text that is neither of the two minute periods, an empty one
// included, gives 16.
int ConditionPeriodCode(const QString& periodText)
{
    if (periodText.compare(kConditionPeriodMinute1, Qt::CaseInsensitive) == 0)
        return 192;
    if (periodText.compare(kConditionPeriodMinute5, Qt::CaseInsensitive) == 0)
        return 48;
    return 16;
}

// Stricter than CConHQAlarmSys::Load: a damaged file gives nothing here, while Load keeps the part
// it could read.
std::optional<ConditionFile> LoadConditionFile(const QString& path)
{
    bool damaged = false;
    std::optional<ConditionFile> file = ReadConditionFile(path, damaged);
    if (damaged)
        return std::nullopt;
    return file;
}

QString CConHQAlarmSys::DefaultPath()
{
    return GetOwnUserDir() + kFileName;
}

bool CConHQAlarmSys::Load(const QString& path)
{
    bool damaged = false;
    std::optional<ConditionFile> file = ReadConditionFile(path, damaged);
    if (!file)
        return false;
    // A stock the code table does not know (yet) stays listed under its code.
    m_period = file->period;
    m_flags = file->flags;
    // Done before the damage check so that the readable stocks survive. The pop-up flag waits
    // until after it, because it is the last field and cannot be relied on in a damaged file.
    SetItems(std::move(file->items));
    if (damaged) {
        // What was read before the damage stays; the next save writes a whole file where this one was.
        if (const Result<QString> aside = SetDamagedFileAside(path, "损坏之前的预警设置和股票照旧"); !aside)
            WriteRunLog(aside.Reason());
        return false;
    }
    SetConditionPopUp(file->popUp);
    return true;
}

Status CConHQAlarmSys::Save(const QString& path) const
{
    ArchiveWriter out;
    out.String(m_period);
    out.I32(std::int32_t(m_items.size()));
    out.U32(m_flags);
    for (const AlarmStockItem& item : m_items) {
        out.String(item.stock.GetCode());
        out.U16(item.stock.marketType);
        out.F64(item.upBreak);
        out.F64(item.downBreak);
        out.I32(item.highMark);
        out.I32(item.lowMark);
        out.I32(item.lastVolume);
    }
    out.I32(GetConditionPopUp() ? 1 : 0);
    return SaveFile(path, out.Take());
}

int CConHQAlarmSys::ProcessAnswer(QByteArrayView answer)
{
    bool added = false;
    ForEachRealTimeRecord(answer, [&](QByteArrayView record) {
        AlarmHit hit;
        // AddHit has to stand first: with the operands swapped, the first new hit would keep all
        // later ones of the answer from being stored.
        if (CheckRecord(record, hit))
            added = AddHit(hit) || added;
    });
    return added ? 1 : 0;
}

bool CConHQAlarmSys::CheckPriceBreak(const AlarmStockItem& item, std::int64_t last, std::int64_t totalVolume,
                                     double scale, QString& text)
{
    // A zero price or zero volume is not judged; a price of 0 would otherwise lie below any
    // positive lower break.
    if (last == 0 || totalVolume == 0)
        return false;
    const double price = double(last) / scale;
    // Both comparisons are strict. With a scale of 1000, a last price of 10510 is 10.51 and fires
    // above an upper break of 10.50, while 10500 does not. If both conditions hold, the upper one
    // is named.
    const char* name = price > item.upBreak ? "冲破上破价预警" : price < item.downBreak ? "冲破下破价预警" : nullptr;
    if (!name)
        return false;
    if (!text.isEmpty())
        text += '|';
    text += name;
    return true;
}

// False covers a short record, an unwatched stock and a price within the band. The hit is filled
// in only when the result is true.
bool CConHQAlarmSys::CheckRecord(QByteArrayView record, AlarmHit& hit)
{
    if (record.size() < kHeadSize)
        return false;
    ByteReader in(record);
    const StockCode code = StockCode::Read(in);
    const int index = FindItem(code);
    if (index < 0)
        return false;
    // A reference, because the volume stored at the end has to reach the list. The pointer-like
    // use ends before the list can change.
    AlarmStockItem& item = m_items[index];
    const int minutes = in.At(quote_offset::kMinutes).U16();
    const std::int64_t last = in.At(quote_offset::kLast).I32();
    const std::int64_t totalVolume = in.At(quote_offset::kTotalVolume).I32();
    if (!in.Ok())
        return false;

    const double scale = PriceScale(code);
    QString text;
    const bool fired = CheckPriceBreak(item, last, totalVolume, scale, text);
    // The queue receives every readable record of a watched stock, whether or not a break fired.
    // It gets a copy, since the view only borrows the answer's bytes.
    if (IsFormulaOn() && m_queue)
        m_queue(record.toByteArray());
    if (fired) {
        hit = {.stock = code,
               .time = ClockTimeHHMM(code, minutes),
               .price = double(last) / scale,
               .volume = VolumeInHands(record),
               .text = text};
    }
    item.lastVolume = std::int32_t(totalVolume);
    return fired;
}

bool CConHQAlarmSys::AddHit(const AlarmHit& hit)
{
    return m_hits.Add(hit);
}

void CConHQAlarmSys::ClearHits()
{
    m_hits.Clear();
}

void CConHQAlarmSys::ClearItems()
{
    m_items.clear();
    m_itemIndex.clear();
}

int CConHQAlarmSys::FindItem(const StockCode& code) const
{
    const auto found = m_itemIndex.find(code);
    return found == m_itemIndex.end() ? -1 : found->second;
}

// Appends to what the caller already has. When the alarm is off, the list is left untouched and
// the result is 0.
int CConHQAlarmSys::CollectStocks(std::vector<StockCode>& out) const
{
    if (GetConditionAlarmState() != 1)
        return 0;
    for (const AlarmStockItem& item : m_items)
        out.push_back(item.stock);
    return int(m_items.size());
}

// Of several items for one stock the first stays, because AddItem refuses the rest.
void CConHQAlarmSys::SetItems(std::vector<AlarmStockItem> items)
{
    ClearItems();
    for (const AlarmStockItem& item : items)
        AddItem(item);
}

bool CConHQAlarmSys::AddItem(const AlarmStockItem& item)
{
    if (FindItem(item.stock) >= 0)
        return false;
    // The index is the size before the push, which is the new item's position. Map and vector have
    // to change together, or FindItem would point to the wrong stock.
    m_itemIndex[item.stock] = int(m_items.size());
    m_items.push_back(item);
    return true;
}

} // namespace kav
