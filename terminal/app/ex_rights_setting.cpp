/*
 * Translates the three adjustment modes between a pair of option bits, which the running program
 * reads, and one signed number in the profile; loading and saving pass through the same setter and
 * getter as other callers, so the meaning of the bits is settled in one place.
 */
#include "app/ex_rights_setting.h"

#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"

namespace kav {
namespace {

constexpr char kSection[] = "system";
constexpr char kKey[] = "除权设置";
constexpr int kStoredForward = -1;
constexpr int kStoredBackward = 1;
constexpr int kStoredNone = 0;

} // namespace

ExRightsMode GetExRightsSetting()
{
    // The backward bit counts only while the adjust bit is set, so this test has to come first.
    if (!HasOption(Option::ExRightsAdjust))
        return ExRightsMode::None;
    return HasOption(Option::ExRightsBackward) ? ExRightsMode::Backward : ExRightsMode::Forward;
}

void SetExRightsSetting(ExRightsMode mode)
{
    GetPublicData()->SetOption(Option::ExRightsAdjust, mode != ExRightsMode::None);
    GetPublicData()->SetOption(Option::ExRightsBackward, mode == ExRightsMode::Backward);
}

void LoadExRightsSetting()
{
    const int stored = GetProfileInt(kSection, kKey);
    // Any number but -1 and 1, for example 2, loads as no adjustment.
    SetExRightsSetting(stored == kStoredForward    ? ExRightsMode::Forward
                       : stored == kStoredBackward ? ExRightsMode::Backward
                                                   : ExRightsMode::None);
}

void SaveExRightsSetting()
{
    const ExRightsMode mode = GetExRightsSetting();
    WriteProfileInt(kSection, kKey,
                    mode == ExRightsMode::Forward    ? kStoredForward
                    : mode == ExRightsMode::Backward ? kStoredBackward
                                                     : kStoredNone);
}

} // namespace kav
