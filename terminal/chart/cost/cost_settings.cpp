/*
 * Keeps the one set of cost distribution settings in memory and moves it to and from the profile
 * as a fixed block of 32-bit integers. ToBytes and FromBytes must list the fields in the same
 * order.
 */
#include "chart/cost/cost_settings.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"

#include <algorithm>

namespace kav {
namespace {

constexpr char kSection[] = "UserData";
constexpr char kKey[] = "MoveCostData";

std::optional<MoveCostSettings> ReadStored()
{
    return MoveCostSettings::FromBytes(DecodeProfileString(GetProfileString(kSection, kKey)));
}

} // namespace

// The block holds 1 spreading value, 14 reserved ones, 2 lists of 10 day counts and 2 counts: 37
// integers of 4 bytes make kStoredSize, 148.
QByteArray MoveCostSettings::ToBytes() const
{
    ByteWriter out;
    out.I32(static_cast<std::int32_t>(spreading));
    for (const std::int32_t value : reserved)
        out.I32(value);
    for (const CostAgeList* list : {&flame, &activity}) {
        for (const std::int32_t days : list->days)
            out.I32(days);
    }
    out.I32(flame.count).I32(activity.count);
    return out.Data();
}

std::optional<MoveCostSettings> MoveCostSettings::FromBytes(QByteArrayView bytes)
{
    if (bytes.size() != kStoredSize)
        return std::nullopt;
    ByteReader in(bytes);
    MoveCostSettings settings;
    settings.spreading = static_cast<CostSpreading>(in.I32());
    for (std::int32_t& value : settings.reserved)
        value = in.I32();
    for (CostAgeList* list : {&settings.flame, &settings.activity}) {
        for (std::int32_t& days : list->days)
            days = in.I32();
    }
    for (CostAgeList* list : {&settings.flame, &settings.activity})
        list->count = std::clamp(in.I32(), 0, CostAgeList::kCapacity);
    return settings;
}

MoveCostSettings& GetCostDistributionSettings()
{
    static MoveCostSettings settings = ReadStored().value_or(MoveCostSettings{});
    return settings;
}

bool LoadMoveCostData()
{
    const std::optional<MoveCostSettings> stored = ReadStored();
    // Assigns into the existing object, so references handed out earlier see the new values.
    if (stored)
        GetCostDistributionSettings() = *stored;
    return stored.has_value();
}

bool SaveMoveCostData()
{
    return WriteProfileString(kSection, kKey, EncodeProfileBinary(GetCostDistributionSettings().ToBytes()));
}

} // namespace kav
