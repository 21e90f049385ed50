#include "app/pages/keyboard_order.h"

#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "platform/ini.h"
#include "uikit/library/compile_library.h"

#include <algorithm>
#include <span>

namespace kav {
namespace {

constexpr MarketType kExcludedTypes[] = {0x210C, 0x210B, 0x2302, 0x2303, 0x510B, 0x5903, 0x5207, 0x5403};

QString KeyOf(MarketType type)
{
    return QString::number(type, 16).toUpper();
}

/// A table's first sub-type, its indices, comes after the others.
void AddMarketWizardItems(const MarketTable& table, std::vector<const MarketSubtype*>& items)
{
    if (table.Subtypes().empty())
        return;
    for (const MarketSubtype& subtype : std::span(table.Subtypes()).subspan(1)) {
        if (subtype.count > 0 && std::ranges::count(kExcludedTypes, subtype.type) == 0)
            items.push_back(&subtype);
    }
    items.push_back(&table.Subtypes().front());
}

} // namespace

std::vector<MarketType> BuildKeyboardOrder()
{
    // The markets come in the order of their types, whatever order they were loaded in.
    std::vector<MarketTable*> tables = CollectMarketTables();
    std::ranges::stable_sort(tables, {}, &MarketTable::GetMarketType);
    std::vector<const MarketSubtype*> items;
    for (const MarketTable* table : tables)
        AddMarketWizardItems(*table, items);

    const IniFile file(GetSettingFile("KeyboardOrder.ini"));
    const QString section = GetPublicData()->GetCurrentStyleName();
    const QStringList keys = file.Keys(section);
    const auto position = [&](const MarketSubtype* item) {
        const qsizetype index = keys.indexOf(KeyOf(item->type));
        return index < 0 ? keys.size() : index;
    };
    std::ranges::stable_sort(items, {}, position);

    if (!section.isEmpty()) {
        const Status saved = file.Edit([&](IniDocument& document) {
            for (const MarketSubtype* item : items) {
                if (position(item) == keys.size())
                    document.Set(section, KeyOf(item->type), item->name);
            }
        });
        if (!saved)
            ReportUnsavedFile(file.Path(), saved.Reason());
    }

    std::vector<MarketType> order;
    std::ranges::transform(items, std::back_inserter(order), &MarketSubtype::type);
    return order;
}

void LoadKeyboardOrder()
{
    GetCompileDll().OpenExpress(ExpressKind::WizardMarkets, {.markets = BuildKeyboardOrder()});
}

} // namespace kav
