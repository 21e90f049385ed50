#pragma once

#include "grid/export.h"

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// True unless a guard stands: the multi-period command may then ask for its periods.
bool IsMultiPeriodPromptAllowed();

/// While it lives, the multi-period command opens its page without asking.
class MultiPeriodPromptGuard {
public:
    MultiPeriodPromptGuard();
    ~MultiPeriodPromptGuard();
    MultiPeriodPromptGuard(const MultiPeriodPromptGuard&) = delete;
    MultiPeriodPromptGuard& operator=(const MultiPeriodPromptGuard&) = delete;
};

} // namespace kav
KAV_GRID_END_EXPORTS
