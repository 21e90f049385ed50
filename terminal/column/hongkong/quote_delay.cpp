#include "column/hongkong/quote_delay.h"

namespace kav {
namespace {

std::function<bool()> delayQuery;

} // namespace

bool IsHongKongDelayed()
{
    return delayQuery && delayQuery();
}

void SetHongKongDelayQuery(std::function<bool()> isDelayed)
{
    delayQuery = std::move(isDelayed);
}

} // namespace kav
