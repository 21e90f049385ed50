#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/calc_channel.h"
#include "drawbase/channels/result_grid_channel.h"
#include "drawbase/channels/wizard_channel.h"

#include <utility>

namespace kav {
namespace {

BlockChannel* blockChannel = nullptr;
AlarmChannel* alarmChannel = nullptr;
CalcChannel* calcChannel = nullptr;
ResultGridChannel* resultGridChannel = nullptr;
WizardChannel* wizardChannel = nullptr;

} // namespace

BlockChannel* GetBlockChannel()
{
    return blockChannel;
}

BlockChannel* SetBlockChannel(BlockChannel* channel)
{
    return std::exchange(blockChannel, channel);
}

AlarmChannel* GetAlarmChannel()
{
    return alarmChannel;
}

AlarmChannel* SetAlarmChannel(AlarmChannel* channel)
{
    return std::exchange(alarmChannel, channel);
}

CalcChannel* GetCalcChannel()
{
    return calcChannel;
}

CalcChannel* SetCalcChannel(CalcChannel* channel)
{
    return std::exchange(calcChannel, channel);
}

ResultGridChannel* GetResultGridChannel()
{
    return resultGridChannel;
}

ResultGridChannel* SetResultGridChannel(ResultGridChannel* channel)
{
    return std::exchange(resultGridChannel, channel);
}

WizardChannel* GetWizardChannel()
{
    return wizardChannel;
}

WizardChannel* SetWizardChannel(WizardChannel* channel)
{
    return std::exchange(wizardChannel, channel);
}

} // namespace kav
