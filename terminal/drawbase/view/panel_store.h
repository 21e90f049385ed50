#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/qx_base.h"
#include "drawbase/view/panel_factory.h"
#include "foundation/records/stock_record.h"

#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// One panel as it was opened.
struct PanelEntry {
    QPointer<CQXBase> panel;
    PageParam page;

    /// The page for the stock that the panel shows now. The page of a domestic index keeps its own key.
    PageParam CurrentPage() const;
};

/// What PanelRegistry::Take answers with besides taking the entry out.
enum class EntryNeighbour : int { Next = 0, Previous = 1, Itself = 2 };

/// The panels opened on a view, oldest first: the way back. It owns none of them.
class PanelRegistry {
public:
    /// Makes the panel the newest entry; a panel has one entry at most.
    void Record(CQXBase& panel, const PageParam& page);
    /// Changes the flags of the page with which the panel is entered.
    void SetFlags(const CQXBase& panel, std::uint32_t flags);
    void Remove(const CQXBase* panel);
    void Clear() { m_entries.clear(); }

    int Count() const;
    const PanelEntry* FindByPanel(const CQXBase* panel) const;
    /// The first entry of the panel (when not null) or of the page.
    const PanelEntry* Find(const CQXBase* panel, const PageParam& page) const;
    /// The living entry before that of the panel.
    const PanelEntry* FindPrevious(const CQXBase* panel) const;
    /// Answers the entry of the panel (Itself), or the one after it (Next) or before it (Previous), and takes the
    /// panel's entry out. A last entry asked for the next one, or a first one asked for the previous one, answers
    /// nothing and stays; so does a panel without an entry.
    std::optional<PanelEntry> Take(const CQXBase* panel, EntryNeighbour neighbour);

private:
    std::vector<PanelEntry> m_entries;
};

/// The one owner of a view's panels: at most one for each slot, and any number of spare ones.
class PanelStore {
public:
    CQXBase* Own(PanelSlot slot) const { return At(slot).own.get(); }
    CQXBase* Shared(PanelSlot slot) const { return At(slot).shared; }
    /// The own panel, else the shared one.
    CQXBase* Find(PanelSlot slot) const { return Own(slot) ? Own(slot) : Shared(slot); }

    /// Fills the slot; a panel that was in it is deleted once its handlers have returned.
    CQXBase* Put(PanelSlot slot, std::unique_ptr<CQXBase> panel);
    CQXBase* PutSpare(std::unique_ptr<CQXBase> panel);
    /// Deletes the panel if it is a spare one.
    void DropSpare(const CQXBase* panel);
    /// Deletes the panel, once its handlers have returned, if it is one of the own or spare ones; false otherwise.
    bool Drop(const CQXBase* panel);

    /// Borrows the other store's chart panels, for as long as they live.
    void ShareFrom(const PanelStore& other);
    void Clear();

private:
    struct Slot {
        std::unique_ptr<CQXBase> own;
        QPointer<CQXBase> shared;
    };

    const Slot& At(PanelSlot slot) const { return m_slots[static_cast<std::size_t>(slot)]; }

    std::array<Slot, kPanelSlotCount> m_slots;
    std::vector<std::unique_ptr<CQXBase>> m_spares;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
