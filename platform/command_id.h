#pragma once

#include "platform/export.h"

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// The number of a command: what a menu item, a tool bar button or a key sends. Their names are in
/// terminal/foundation/commands/command_id.h.
using CommandId = int;

} // namespace kav
KAV_PLATFORM_END_EXPORTS
