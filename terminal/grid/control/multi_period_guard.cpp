/*
 * Holds one program-wide flag: a guard's constructor turns it off, its destructor turns it on, the
 * query reads it.
 */
#include "grid/control/multi_period_guard.h"

namespace kav {
namespace {

bool g_promptAllowed = true;

} // namespace

bool IsMultiPeriodPromptAllowed()
{
    return g_promptAllowed;
}

MultiPeriodPromptGuard::MultiPeriodPromptGuard()
{
    g_promptAllowed = false;
}

MultiPeriodPromptGuard::~MultiPeriodPromptGuard()
{
    g_promptAllowed = true;
}

} // namespace kav
