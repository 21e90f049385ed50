#pragma once

#include "platform/gui/export.h"

#include "platform/gui/menu_model.h"

#include <unordered_map>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// How a command shows in a menu or tool bar; filled in by its handler.
struct CommandState {
    CommandId id = 0;
    QString text;
    bool visible = true;
    bool enabled = true;
    std::optional<bool> checked;
    bool radio = false;
    /// Turns a placeholder into these entries, such as one for each block.
    std::optional<MenuItems> replacement;
};

/// Whatever takes commands. A widget that also derives from this is part of the route of `SendCommand`.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    /// Both give false for a command that is not this target's, which then travels on.
    virtual bool ExecuteCommand(CommandId id) = 0;
    virtual bool UpdateCommand(CommandState& state) = 0;
};

/// A table of commands, each with its behaviour and its state side by side. A disabled command is taken but not run.
class CommandMap : public CommandTarget {
public:
    struct Handler {
        std::function<void()> run;
        std::function<bool()> enabled;
        std::function<bool()> checked;
        /// For anything else: the text, a replacement.
        std::function<void(CommandState&)> update;
        /// While this says no, it is as if the handler were not there.
        std::function<bool()> available;
    };

    /// As `Handler`, with the command's number.
    struct RangeHandler {
        std::function<void(CommandId)> run;
        std::function<bool(CommandId)> enabled;
        std::function<bool(CommandId)> checked;
        std::function<void(CommandState&)> update;
        std::function<bool(CommandId)> available;
    };

    void Add(CommandId id, Handler handler);
    /// Both ends count. A single command goes before a range, and an earlier range before a later one.
    void AddRange(CommandId first, CommandId last, RangeHandler handler);

    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;

private:
    struct Range {
        CommandId first;
        CommandId last;
        RangeHandler handler;
    };

    const RangeHandler* Find(CommandId id) const;

    std::unordered_map<CommandId, RangeHandler> m_commands;
    std::vector<Range> m_ranges;
};

/// Offers the command to `origin` and then to each of its parents: view, frame, main window. False if none took it.
bool SendCommand(QWidget* origin, CommandId id);
/// Hears of each command that `SendCommand` offered along its whole way and that nobody took.
using DroppedCommandObserver = std::function<void(QWidget* origin, CommandId id)>;
/// Gives back the observer that it replaces.
DroppedCommandObserver SetDroppedCommandObserver(DroppedCommandObserver observer);
/// Hears of each command that `SendCommand` is about to offer, before any target runs it, so that the state that
/// decided it can still be asked.
using SentCommandObserver = std::function<void(QWidget* origin, CommandId id)>;
/// Gives back the observer that it replaces.
SentCommandObserver SetSentCommandObserver(SentCommandObserver observer);
/// The same from the event loop; dropped if `origin` is gone by then.
void PostCommand(QWidget* origin, CommandId id);
/// Lets the target that would take the command describe it.
bool QueryCommand(QWidget* origin, CommandState& state);

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
