/*
 * Holds one shared query that tells whether Hong Kong quotes are delayed; without one they count
 * as not delayed.
 */
#include "column/hongkong/quote_delay.h"
#include <utility>

namespace kav {
namespace {

std::function<bool()> delayQuery;

} // namespace

bool IsHongKongDelayed()
{
    return delayQuery && delayQuery();
}

std::function<bool()> SetHongKongDelayQuery(std::function<bool()> isDelayed)
{
    return std::exchange(delayQuery, std::move(isDelayed));
}

} // namespace kav
