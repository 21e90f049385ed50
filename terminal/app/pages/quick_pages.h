#pragma once

#include "app/export.h"

#include "foundation/pages/page_param.h"

#include <optional>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The page that a number typed into the keyboard wizard stands for: 1-9 quote reports, 60-69 rankings by change,
/// 71-76 information sections, 80-89 composite rankings, and 8xnn the same with nn in the top byte of the flags.
std::optional<PageParam> FillQuickPageParam(int number);

} // namespace kav
KAV_APP_END_EXPORTS
