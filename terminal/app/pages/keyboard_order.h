#pragma once

#include "app/export.h"

#include "foundation/markets/market_type.h"

#include <vector>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The markets that the keyboard wizard offers, in the order of the current style's section of "KeyboardOrder.ini".
/// Those that the section lacks come last and are written to it.
std::vector<MarketType> BuildKeyboardOrder();

/// Hands that order to the wizard.
void LoadKeyboardOrder();

} // namespace kav
KAV_APP_END_EXPORTS
