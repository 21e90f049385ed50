/*
 * Keeps one pointer for each channel interface, through which windows reach the program. A setter
 * swaps the pointer and hands back the old one, so the caller can restore it later; a getter reads
 * what is there, null until something is set. The two notices take another path: they ask the main
 * host for its frame window and call it only when it implements the matching receiver.
 */
#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/calc_channel.h"
#include "drawbase/channels/result_grid_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/view/main_host.h"

#include <QWidget>

#include <utility>

namespace kav {
namespace {

/// The program's channel of that meaning; main thread only.
template <typename Channel>
Channel*& Registered()
{
    // One slot per template argument, shared by that channel's getter and setter; the pointer is
    // not owned.
    static Channel* channel = nullptr;
    return channel;
}

} // namespace

BlockChannel* GetBlockChannel()
{
    return Registered<BlockChannel>();
}
BlockChannel* SetBlockChannel(BlockChannel* channel)
{
    return std::exchange(Registered<BlockChannel>(), channel);
}
AlarmChannel* GetAlarmChannel()
{
    return Registered<AlarmChannel>();
}
AlarmChannel* SetAlarmChannel(AlarmChannel* channel)
{
    return std::exchange(Registered<AlarmChannel>(), channel);
}
CalcChannel* GetCalcChannel()
{
    return Registered<CalcChannel>();
}
CalcChannel* SetCalcChannel(CalcChannel* channel)
{
    return std::exchange(Registered<CalcChannel>(), channel);
}
ResultGridChannel* GetResultGridChannel()
{
    return Registered<ResultGridChannel>();
}
ResultGridChannel* SetResultGridChannel(ResultGridChannel* channel)
{
    return std::exchange(Registered<ResultGridChannel>(), channel);
}
void NotifyBlocksChanging()
{
    CWekMainHost* host = GetMainHost();
    // Without a host or frame the cast gets null and yields null, so nothing is called.
    if (auto* frame = dynamic_cast<BlockChangeReceiver*>(host ? host->GetFrameWindow() : nullptr))
        frame->OnBlocksChanging();
}
void NotifyUserBlocksChanged()
{
    CWekMainHost* host = GetMainHost();
    if (auto* frame = dynamic_cast<DownloadNoticeReceiver*>(host ? host->GetFrameWindow() : nullptr))
        frame->OnDownloadNotify(2, {});
}

WizardChannel* GetWizardChannel()
{
    return Registered<WizardChannel>();
}
WizardChannel* SetWizardChannel(WizardChannel* channel)
{
    return std::exchange(Registered<WizardChannel>(), channel);
}

} // namespace kav
