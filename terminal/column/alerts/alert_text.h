#pragma once

#include "column/export.h"

#include "foundation/markets/stock_code.h"

#include <QString>

#include <cstdint>
#include <optional>

KAV_COLUMN_BEGIN_EXPORTS
class QByteArrayView;

namespace kav {

/// One alert of the server's short-term signal service, as it arrives and is kept: 24 bytes.
struct ShortTermAlert {
    static constexpr int kSize = 24;

    StockCode code;
    std::uint32_t kinds = 0; ///< one of ShortTermKind, as a rule
    std::int32_t time = 0;   ///< HHMMSS
    std::uint32_t kept = 0;
    float value = 0;

    static std::optional<ShortTermAlert> Read(QByteArrayView bytes);
    QByteArray Write() const;
};

/// The kinds of alert, by their bit in ShortTermAlert::kinds.
namespace ShortTermKind {
enum : std::uint32_t {
    HugeVolume = 0x01,
    HugeBuy = 0x02,
    HugeSell = 0x04,
    HugeDeal = 0x08,
    BigBuy = 0x10,
    BigSell = 0x20,
    BigDeal = 0x40,
    LimitUpSealed = 0x80,
    LimitDownSealed = 0x100,
    LimitUpOpened = 0x200,
    LimitDownOpened = 0x400,
    Dive = 0x800,
    Rocket = 0x1000,
    MorningAttack = 0x8000,
    AfternoonAttack = 0x10000,
    LateAttack = 0x20000,
};
} // namespace ShortTermKind

/// The alert's text: the word of its lowest kind bit and, when its value is not 0, ":" and the value in the
/// kind's format. Empty for an alert without a known kind.
QString ShortTermAlertText(const ShortTermAlert& alert);

/// Which colour the alert is written in.
enum class AlertTone { Up, Down, Plain };
AlertTone ShortTermAlertTone(std::uint32_t kinds);

} // namespace kav
KAV_COLUMN_END_EXPORTS
