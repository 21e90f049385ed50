#include "app/pages/keyboard_order.h"

#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/server_settings.h"
#include "foundation/system/damaged_files.h"
#include "platform/ini.h"
#include "uikit/library/compile_library.h"

#include <algorithm>
#include <map>
#include <span>

namespace kav {
namespace {

constexpr MarketType kExcludedTypes[] = {0x210C, 0x210B, 0x2302, 0x2303, 0x510B, 0x5903, 0x5207, 0x5403};

QString KeyOf(MarketType type)
{
    return QString::number(type, 16).toUpper();
}

constexpr int kNameLength = 20;

/// What the wizard's list is made of: the items in the order they were made, those that took the place that the
/// file gives their key, and the rest.
struct WizardItems {
    std::vector<const MarketSubtype*> created;
    std::map<qsizetype, std::size_t> placed; ///< position in the file -> index in `created`
    std::vector<bool> appended;
};

void AddMarketWizardItems(const MarketTable& table, WizardItems& items, IniDocument& file, const QString& section,
                          const std::map<QString, qsizetype>& positions)
{
    if (table.Subtypes().empty())
        return;
    const auto add = [&](const MarketSubtype& subtype) {
        const std::size_t index = items.created.size();
        items.created.push_back(&subtype);
        const auto known = positions.find(KeyOf(subtype.type));
        if (known != positions.end() && !items.placed.contains(known->second)) {
            items.placed.emplace(known->second, index);
            items.appended.push_back(false);
            return;
        }
        // A new key, or one whose place an earlier item took: at the end, and in the file for the next run.
        items.appended.push_back(true);
        if (!section.isEmpty())
            file.Set(section, KeyOf(subtype.type), subtype.name.left(kNameLength));
    };
    // A table's first sub-type, its indices, comes after the others and is offered however few stocks it has.
    for (const MarketSubtype& subtype : std::span(table.Subtypes()).subspan(1)) {
        if (!IsMarketRestricted(subtype.type) && subtype.count > 0 &&
            std::ranges::count(kExcludedTypes, subtype.type) == 0)
            add(subtype);
    }
    if (!IsMarketRestricted(table.Subtypes().front().type))
        add(table.Subtypes().front());
}

} // namespace

std::vector<MarketType> BuildKeyboardOrder()
{
    // The markets come in the order of their types, whatever order they were loaded in.
    std::vector<MarketTable*> tables = CollectMarketTables();
    std::ranges::stable_sort(tables, {}, &MarketTable::GetMarketType);

    const IniFile file(GetSettingFile("KeyboardOrder.ini"));
    const QString section = GetPublicData()->GetCurrentStyleName();
    std::map<QString, qsizetype> positions;
    const QStringList keys = file.Keys(section);
    for (qsizetype at = 0; at < keys.size(); ++at)
        positions.emplace(keys[at], at);

    WizardItems items;
    const auto addAll = [&](IniDocument& document) {
        for (const MarketTable* table : tables)
            AddMarketWizardItems(*table, items, document, section, positions);
    };
    if (section.isEmpty()) {
        IniDocument unsaved;
        addAll(unsaved); // without a style there is no section to keep the order in
    } else if (const Status saved = file.Edit(addAll); !saved) {
        ReportUnsavedFile(file.Path(), saved.Reason());
    }

    // Place by place: the item that the file puts there, else the item made at that index when it has no place of
    // its own; then the rest of those without a place, and last those whose place lies past the end.
    const std::size_t count = items.created.size();
    std::vector<bool> taken(count);
    std::vector<MarketType> order;
    const auto take = [&](std::size_t index) {
        taken[index] = true;
        order.push_back(items.created[index]->type);
    };
    for (std::size_t at = 0; at < count; ++at) {
        if (const auto placed = items.placed.find(qsizetype(at)); placed != items.placed.end())
            take(placed->second);
        else if (items.appended[at] && !taken[at])
            take(at);
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (items.appended[index] && !taken[index])
            take(index);
    }
    for (const auto& [position, index] : items.placed) {
        if (!taken[index])
            take(index);
    }
    return order;
}

void LoadKeyboardOrder()
{
    // Without the formula library there is no wizard, and the file stays as it is.
    if (!GetCompileDll().LoadDll())
        return;
    GetCompileDll().OpenExpress(ExpressKind::WizardMarkets, {.markets = BuildKeyboardOrder()});
}

} // namespace kav
