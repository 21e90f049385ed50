#pragma once

#include "app/export.h"

#include "foundation/finance/ex_rights.h"

// How all charts adjust prices. The mode lives in the option word and is kept in the profile between runs.
KAV_APP_BEGIN_EXPORTS
namespace kav {

ExRightsMode GetExRightsSetting();
void SetExRightsSetting(ExRightsMode mode);
void LoadExRightsSetting();
void SaveExRightsSetting();

} // namespace kav
KAV_APP_END_EXPORTS
