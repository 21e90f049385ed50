/*
 * Turns the packed record of an alert into a struct and back, and picks the words and the colour
 * tone it is shown with. Read and Write go through the fields in the same order, so a change to
 * one has to be made in the other. The text is looked up by a single bit, while the tone tests the
 * whole mask.
 */
#include "column/alerts/alert_text.h"

#include "platform/bytes.h"

#include <array>
#include <bit>

namespace kav {
namespace {

struct KindText {
    std::uint32_t bit;
    const char* word;
    const char* format; ///< of the value
};

// Volume ratios with three decimals, amounts in ten thousands of yuan, volumes in lots, changes with three
// decimals.
constexpr std::array<KindText, 16> kKinds = {{
    {ShortTermKind::HugeVolume, "大幅放量", "%9.3f"},
    {ShortTermKind::HugeBuy, "巨额买入", "%7.0f万"},
    {ShortTermKind::HugeSell, "巨额卖出", "%7.0f万"},
    {ShortTermKind::HugeDeal, "巨额成交", "%7.0f万"},
    {ShortTermKind::BigBuy, "大单买入", "%7.0f手"},
    {ShortTermKind::BigSell, "大单卖出", "%7.0f手"},
    {ShortTermKind::BigDeal, "大单成交", "%7.0f手"},
    {ShortTermKind::LimitUpSealed, "封涨停板", "%.3f"},
    {ShortTermKind::LimitDownSealed, "封跌停板", "%.3f"},
    {ShortTermKind::LimitUpOpened, "涨停打开", "%.3f"},
    {ShortTermKind::LimitDownOpened, "跌停打开", "%.3f"},
    {ShortTermKind::Dive, "高台跳水", "%.3f"},
    {ShortTermKind::Rocket, "火箭发射", "%.3f"},
    {ShortTermKind::MorningAttack, "早盘攻击", "%.3f"},
    {ShortTermKind::AfternoonAttack, "午盘攻击", "%.3f"},
    {ShortTermKind::LateAttack, "尾盘攻击", "%.3f"},
}};

// An opened limit counts against its name: 0x400, the fall limit opened, is up, and 0x200, the
// rise limit opened, is down.
constexpr std::uint32_t kUpKinds = 0x92 | 0x39400;
constexpr std::uint32_t kDownKinds = 0x24 | 0xB00;

} // namespace

std::optional<ShortTermAlert> ShortTermAlert::Read(QByteArrayView bytes)
{
    ByteReader in(bytes);
    ShortTermAlert alert{.code = StockCode::Read(in)};
    alert.kinds = in.U32();
    alert.time = in.I32();
    alert.kept = in.U32();
    alert.value = in.F32();
    // Asked once after the last field, so a record cut short anywhere gives none.
    return in.Ok() ? std::optional(alert) : std::nullopt;
}

QByteArray ShortTermAlert::Write() const
{
    ByteWriter out;
    code.Write(out);
    out.U32(kinds).I32(time).U32(kept).F32(value);
    return out.Data();
}

QString ShortTermAlertText(const ShortTermAlert& alert)
{
    if (alert.kinds == 0)
        return {};
    // Isolates the lowest set bit: 0x90 gives 0x10, a big buy. If the table lacks that bit the
    // text is empty, even when a higher bit is known.
    const std::uint32_t lowest = alert.kinds & (~alert.kinds + 1);
    for (const KindText& kind : kKinds) {
        if (kind.bit != lowest)
            continue;
        QString text = QString::fromUtf8(kind.word);
        // Trimming drops the padding of the width: 12 lots give ":12手".
        if (alert.value != 0)
            text += ':' + QString::asprintf(kind.format, double(alert.value)).trimmed();
        return text;
    }
    return {};
}

AlertTone ShortTermAlertTone(std::uint32_t kinds)
{
    // Up is tested first, so a mask with bits of both sets is up.
    if (kinds & kUpKinds)
        return AlertTone::Up;
    if (kinds & kDownKinds)
        return AlertTone::Down;
    return AlertTone::Plain;
}

} // namespace kav
