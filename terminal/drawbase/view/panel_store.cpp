/*
 * Keeps a view's panels in two separate ways: the registry remembers the order in which they were
 * opened, through weak pointers, and the store owns them. Neither calls the other; when a panel is
 * destroyed, its registry entry merely goes null and is passed over by the searches for a panel or
 * page until the next Record or Remove purges it.
 */
#include "drawbase/view/panel_store.h"

#include <algorithm>
#include <utility>

namespace kav {

PageParam PanelEntry::CurrentPage() const
{
    PageParam current = page;
    const StockRecord* stock = panel ? panel->GetStockInfo() : nullptr;
    // A dead panel, or one without a stock, leaves the page as it was recorded.
    if (stock && !page.stock.IsIndex())
        current.stock = stock->stockCode;
    return current;
}

void PanelRegistry::Record(CQXBase& panel, const PageParam& page)
{
    Remove(&panel);
    m_entries.push_back({&panel, page});
}

void PanelRegistry::SetFlags(const CQXBase& panel, std::uint32_t flags)
{
    for (PanelEntry& entry : m_entries) {
        if (entry.panel.data() == &panel)
            entry.page.flags = flags;
    }
}

void PanelRegistry::Remove(const CQXBase* panel)
{
    std::erase_if(m_entries, [panel](const PanelEntry& entry) { return !entry.panel || entry.panel.data() == panel; });
}

int PanelRegistry::Count() const
{
    return static_cast<int>(
        std::ranges::count_if(m_entries, [](const PanelEntry& entry) { return !entry.panel.isNull(); }));
}

const PanelEntry* PanelRegistry::FindByPanel(const CQXBase* panel) const
{
    const auto found = std::ranges::find_if(
        m_entries, [panel](const PanelEntry& entry) { return panel && entry.panel.data() == panel; });
    return found == m_entries.end() ? nullptr : &*found;
}

const PanelEntry* PanelRegistry::Find(const CQXBase* panel, const PageParam& page) const
{
    // One pass tests both conditions, so an older entry with an equal page wins over the panel's
    // own: with A on page 1 and B on page 2, asking for B and page 1 finds A.
    const auto found = std::ranges::find_if(m_entries, [&](const PanelEntry& entry) {
        return entry.panel && ((panel && entry.panel.data() == panel) || entry.page == page);
    });
    return found == m_entries.end() ? nullptr : &*found;
}

const PanelEntry* PanelRegistry::FindPrevious(const CQXBase* panel) const
{
    const PanelEntry* previous = nullptr;
    for (const PanelEntry& entry : m_entries) {
        if (!entry.panel)
            continue;
        if (entry.panel.data() == panel)
            return previous;
        previous = &entry;
    }
    return nullptr;
}

// With A, B and C entered, taking B with Next answers C and leaves A and C; taking C with Next
// answers nothing and leaves all three.
std::optional<PanelEntry> PanelRegistry::Take(const CQXBase* panel, EntryNeighbour neighbour)
{
    const auto found = std::ranges::find_if(
        m_entries, [panel](const PanelEntry& entry) { return panel && entry.panel.data() == panel; });
    if (found == m_entries.end())
        return std::nullopt;
    const auto position = found - m_entries.begin();
    std::optional<PanelEntry> answer;
    if (neighbour == EntryNeighbour::Itself)
        answer = *found;
    else if (neighbour == EntryNeighbour::Next && position + 1 < std::ssize(m_entries))
        answer = m_entries[std::size_t(position + 1)];
    else if (neighbour == EntryNeighbour::Previous && position > 0)
        answer = m_entries[std::size_t(position - 1)];
    if (answer)
        m_entries.erase(found);
    return answer;
}

CQXBase* PanelStore::Put(PanelSlot slot, std::unique_ptr<CQXBase> panel)
{
    // The new panel is in the slot before the old one is handed to DeleteLater; a null panel just
    // empties the slot.
    CQXBase::DeleteLater(std::exchange(m_slots[static_cast<std::size_t>(slot)].own, std::move(panel)));
    return Own(slot);
}

CQXBase* PanelStore::PutSpare(std::unique_ptr<CQXBase> panel)
{
    return panel ? m_spares.emplace_back(std::move(panel)).get() : nullptr;
}

void PanelStore::DropSpare(const CQXBase* panel)
{
    const auto found = std::ranges::find(m_spares, panel, &std::unique_ptr<CQXBase>::get);
    if (found == m_spares.end())
        return;
    CQXBase::DeleteLater(std::move(*found));
    m_spares.erase(found);
}

bool PanelStore::Drop(const CQXBase* panel)
{
    if (!panel)
        return false;
    for (Slot& slot : m_slots) {
        if (slot.own.get() == panel) {
            CQXBase::DeleteLater(std::move(slot.own));
            return true;
        }
    }
    const auto spares = m_spares.size();
    DropSpare(panel);
    return m_spares.size() != spares;
}

void PanelStore::ShareFrom(const PanelStore& other)
{
    // Takes the slots up to ShSzIndex by their order in the enum. Only the other store's own
    // panels are lent, not those it borrows; a slot empty there clears the loan here.
    for (std::size_t index = 0; index <= static_cast<std::size_t>(PanelSlot::ShSzIndex); ++index)
        m_slots[index].shared = other.m_slots[index].own.get();
}

void PanelStore::Clear()
{
    // Emptied first: a panel that is being destroyed may still ask its view for panels.
    const auto spares = std::exchange(m_spares, {});
    // The locals are destroyed in reverse order when the function ends: the slots' panels first,
    // then the spares, at once and not through DeleteLater.
    const auto panels = std::exchange(m_slots, {});
}

} // namespace kav
