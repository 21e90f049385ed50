/*
 * Asks the active frame for its page on each call, keeping none.
 */
#include "app/calc/channel_host.h"

#include "views/page_frame.h"

namespace kav {

CViewCutPage* ChannelHost::ActivePage() const
{
    PageFrame* frame = ActiveFrame();
    return frame ? frame->GetCurrentCutPage() : nullptr;
}

} // namespace kav
