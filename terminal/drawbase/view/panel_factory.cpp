/*
 * Holds one factory for each panel slot, through which panels are made without knowing their
 * classes here, and puts a layout's indicators on a finished K-line panel.
 */
#include "drawbase/view/panel_factory.h"

#include "drawbase/objects/qx_base.h"

#include <array>
#include <utility>

namespace kav {
namespace {

PanelFactory& FactoryOf(PanelSlot slot)
{
    // Being local, the table is built on first use, so a registration during static initialisation
    // finds it ready.
    static std::array<PanelFactory, kPanelSlotCount> factories;
    return factories[static_cast<std::size_t>(slot)];
}

} // namespace

PanelFactory RegisterPanelFactory(PanelSlot slot, PanelFactory factory)
{
    return std::exchange(FactoryOf(slot), std::move(factory));
}

bool HasPanelFactory(PanelSlot slot)
{
    return bool(FactoryOf(slot));
}

std::unique_ptr<CQXBase> CreatePanel(const PanelSetup& setup)
{
    const PanelFactory& factory = FactoryOf(setup.slot);
    return factory ? factory(setup) : nullptr;
}

void ApplyIndicatorSet(IndicatorPanel& panel, const IndicatorSet& set)
{
    // Read once before the loop, since applying indicators may change what the panel names first.
    const QString shown = panel.GetFirstIndicatorName();
    for (const IndicatorSetEntry& entry : set) {
        // Volume is there already; the entry's own indicator list is skipped with it.
        if (entry.name == "VOL")
            continue;
        if (entry.applyName && entry.name != "KLINE")
            panel.ApplyIndicator(entry.name);
        for (const QString& name : entry.indicators) {
            // Applying the main chart's own indicator again would switch it off.
            const bool alreadyShown = &entry == &set.front() && name.compare(shown, Qt::CaseInsensitive) == 0;
            if (!name.isEmpty() && !alreadyShown)
                panel.ApplyIndicator(name);
        }
    }
}

} // namespace kav
