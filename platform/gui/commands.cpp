/*
 * Carries a command from a widget up its chain of parents until a target takes it. SendCommand and
 * QueryCommand share that walk in OfferUpwards, and a CommandMap met on the way answers both from
 * its tables through Find, so running and describing a command follow the same order of
 * preference. Two process-wide observers stand at the ends of SendCommand: one before the walk,
 * one after a walk without a taker.
 */
#include "platform/gui/commands.h"

#include <QWidget>

#include <utility>

namespace kav {
namespace {

template <typename Return>
std::function<Return(CommandId)> IgnoringId(std::function<Return()> function)
{
    // An empty function must stay empty. Wrapped in the lambda it would test as set, and calling
    // it would throw.
    if (!function)
        return nullptr;
    return [function = std::move(function)](CommandId) { return function(); };
}

bool OfferUpwards(QWidget* origin, const auto& offer)
{
    // The next parent is read only after a refusal, so a target that takes the command may destroy
    // its own widget.
    for (QWidget* widget = origin; widget; widget = widget->parentWidget()) {
        if (auto* target = dynamic_cast<CommandTarget*>(widget); target && offer(*target))
            return true;
    }
    return false;
}

DroppedCommandObserver& DroppedObserver()
{
    static DroppedCommandObserver observer;
    return observer;
}

SentCommandObserver& SentObserver()
{
    static SentCommandObserver observer;
    return observer;
}

} // namespace

void CommandMap::Add(CommandId id, Handler handler)
{
    // A second Add for the same id replaces the first.
    m_commands[id] = {IgnoringId(std::move(handler.run)), IgnoringId(std::move(handler.enabled)),
                      IgnoringId(std::move(handler.checked)), std::move(handler.update),
                      IgnoringId(std::move(handler.available))};
}

void CommandMap::AddRange(CommandId first, CommandId last, RangeHandler handler)
{
    m_ranges.push_back({first, last, std::move(handler)});
}

bool CommandMap::ExecuteCommand(CommandId id)
{
    const RangeHandler* handler = Find(id);
    // An entry without a run function lets the command travel on, although UpdateCommand still
    // answers for it.
    if (!handler || !handler->run)
        return false;
    if (!handler->enabled || handler->enabled(id)) {
        const auto run = handler->run; // the command may destroy the owner of this map
        run(id);
    }
    return true;
}

bool CommandMap::UpdateCommand(CommandState& state)
{
    const RangeHandler* handler = Find(state.id);
    if (!handler)
        return false;
    if (handler->enabled)
        state.enabled = handler->enabled(state.id);
    if (handler->checked)
        state.checked = handler->checked(state.id);
    // Runs last, so it can overrule the enabled and checked values set above.
    if (handler->update)
        handler->update(state);
    return true;
}

const CommandMap::RangeHandler* CommandMap::Find(CommandId id) const
{
    const auto isAvailable = [id](const RangeHandler& handler) { return !handler.available || handler.available(id); };
    // An unavailable single command falls through to the ranges: if 5 is unavailable, a range of 1
    // to 9 can still take it.
    if (const auto single = m_commands.find(id); single != m_commands.end() && isAvailable(single->second))
        return &single->second;
    for (const Range& range : m_ranges) {
        if (id >= range.first && id <= range.last && isAvailable(range.handler))
            return &range.handler;
    }
    return nullptr;
}

bool SendCommand(QWidget* origin, CommandId id)
{
    // The copy keeps the function alive if the observer replaces itself during the call.
    if (const SentCommandObserver observer = SentObserver())
        observer(origin, id);
    if (OfferUpwards(origin, [id](CommandTarget& target) { return target.ExecuteCommand(id); }))
        return true;
    if (const DroppedCommandObserver observer = DroppedObserver())
        observer(origin, id);
    return false;
}

DroppedCommandObserver SetDroppedCommandObserver(DroppedCommandObserver observer)
{
    return std::exchange(DroppedObserver(), std::move(observer));
}

SentCommandObserver SetSentCommandObserver(SentCommandObserver observer)
{
    return std::exchange(SentObserver(), std::move(observer));
}

void PostCommand(QWidget* origin, CommandId id)
{
    // With origin as the context object, Qt discards the queued call when the widget is destroyed.
    if (origin)
        QMetaObject::invokeMethod(origin, [origin, id] { SendCommand(origin, id); }, Qt::QueuedConnection);
}

bool QueryCommand(QWidget* origin, CommandState& state)
{
    return OfferUpwards(origin, [&state](CommandTarget& target) { return target.UpdateCommand(state); });
}

} // namespace kav
