/*
 * Names fixed CommandId values; FirstRanking to LastRanking, both included, spans 27280 - 27221 +
 * 1 = 60 numbers.
 */
#pragma once

#include "reports/export.h"

#include "platform/gui/menu_model.h"

KAV_REPORTS_BEGIN_EXPORTS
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
KAV_REPORTS_END_EXPORTS
