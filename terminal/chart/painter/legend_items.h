#pragma once

#include "chart/export.h"

#include "platform/gui/color.h"

#include <QString>

#include <cstdint>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// One entry of a legend row above a plot: its name, then its value unless that is 0.
struct CaptionItem {
    /// The entry's name on the highlight background.
    static constexpr std::uint8_t kHighlighted = 0x2;
    /// An up or down arrow before the value, by its sign.
    static constexpr std::uint8_t kArrow = 0x1;

    QString text; ///< drawn as it stands; usually ends with ":"
    double value = 0;
    Color color;
    std::int16_t decimals = 0;
    std::uint8_t flags = 0;
    /// The direction of the arrow of an entry whose value is shown without its sign; else the sign gives it.
    std::optional<bool> falling = {};

    /// The value is shown even when it is 0: that of the intraday big-order and small-investor entries.
    bool ShowsZero() const;
    /// The value as the legend row prints it after the name, with the entry's decimals; empty where none is shown.
    QString ValueText() const;
    /// Whether the arrow before the value points down.
    bool ArrowDown() const;
};

} // namespace kav
KAV_CHART_END_EXPORTS
