#pragma once

#include "platform/gui/menu_model.h"

namespace kav::Command {

enum : CommandId {
    ChooseOrderDate = 26217,
    PreviousOrderDay = 26234,
    NextOrderDay = 26235,
    FirstRanking = 27221,
    LastRanking = 27280,
    BigReportFont = 27332,
};

} // namespace kav::Command
