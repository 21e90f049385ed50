/*
 * Keeps the live column definitions: factory values overlaid with the user's stored ones. Lookups
 * by id or name go through GetColumnGroups, which builds the registry when it is empty, so no
 * explicit start is needed. Callers can change definitions in place through the returned pointers;
 * the changes reach the file through WriteColumnProperty or when the group is destroyed. After
 * FreeColumnGroups has emptied the registry, another lookup would build it again from the file.
 * The shared state sits in the one object behind TheRegistry.
 */
#include "grid/columns/column_registry.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/damaged_files.h"
#include "platform/ini.h"

#include <algorithm>

namespace kav {
namespace {

// The title and the six integers that ToProperty writes.
constexpr int kPropertyFields = 7;
constexpr int kInternalWidth = 12;

struct ColumnRegistryState {
    std::vector<GridColumnGroup> groups;
};

ColumnRegistryState& TheRegistry()
{
    static ColumnRegistryState registry;
    return registry;
}

QString PropertyPath()
{
    return GetSettingFile("ColProperty.cfg");
}

// The field order must match ApplyProperty. A default definition titled X becomes
// "X;117;38;-1;-1;-1;8". A semicolon inside the title is swapped for the full-width one, since it
// would split into an extra field and shift the numbers.
QString ToProperty(const GridColumnDef& def)
{
    QString text = QString(def.title).replace(';', QChar(u'；'));
    for (int value : {def.cellMask, def.format, def.displayFlags, def.headerFormat, def.colorId, def.width})
        text += ';' + QString::number(value);
    return text;
}

void ApplyProperty(const QString& value, const GridColumnGroup& group, GridColumnDef& def)
{
    const QStringList parts = value.split(';');
    // A missing value arrives as an empty string, which splits into a single part, so the
    // definition stays as it was.
    if (parts.size() < kPropertyFields)
        return;
    if (group.kind != ColumnGroupKind::Internal)
        def.title = parts[0];
    int index = 1;
    for (int* field : {&def.cellMask, &def.format, &def.displayFlags, &def.headerFormat, &def.colorId, &def.width})
        *field = parts[index++].toInt();
    // A stored width of 200 becomes 127. factoryWidth is left alone, so the column stops following
    // its texts when the stored width differs from it.
    def.savedWidth = def.width = std::clamp(def.width, 0, GridColumnDef::kMaxWidth);
}

} // namespace

void BuildColumnRegistry()
{
    ColumnRegistryState& registry = TheRegistry();
    // Any group at all counts as a finished build, so the factory groups have to go in before
    // others.
    if (!registry.groups.empty())
        return;
    const QString path = PropertyPath();
    for (GridColumnGroup& factory : MakeFactoryColumnGroups()) {
        GridColumnGroup group = NewColumnGroup();
        group.firstId = factory.firstId;
        group.lastId = factory.lastId;
        group.kind = factory.kind;
        // The stored values of the group's columns; the two field columns of the detail group take none.
        for (const QString& key : ReadIniSectionKeys(factory.name, path)) {
            // Only columns that the factory defines take values here. A key that is no number
            // converts to 0, which matches no column. Internal columns read their values later, in
            // RegisterColumn.
            const auto found = factory.columns.find(key.toInt());
            if (found != factory.columns.end() && found->first != Column::FieldName &&
                found->first != Column::FieldValue)
                ApplyProperty(ReadIniString(factory.name, key, path), factory, found->second);
        }
        group.columns = std::move(factory.columns);
        AddColumnGroup(factory.name, std::move(group));
    }
}

GridColumnGroup NewColumnGroup()
{
    return {};
}

bool AddColumnGroup(const QString& name, GridColumnGroup group)
{
    // Uses the vector directly: during the build it is still empty for the first group, and
    // GetColumnGroups would start the build again without end.
    std::vector<GridColumnGroup>& groups = TheRegistry().groups;
    if (name.isEmpty() || std::ranges::find(groups, name, &GridColumnGroup::name) != groups.end())
        return false;
    group.name = name;
    groups.push_back(std::move(group));
    return true;
}

void DestroyColumnGroup(const QString& name)
{
    std::vector<GridColumnGroup>& groups = TheRegistry().groups;
    const auto found = std::ranges::find(groups, name, &GridColumnGroup::name);
    if (found == groups.end())
        return;
    // Every group is backed by the file: all of its definitions go back to it, in one replacement of the file.
    const QString path = PropertyPath();
    const Status saved = IniFile(path).Edit([&found](IniDocument& file) {
        for (auto& [id, def] : found->columns) {
            def.savedWidth = def.width = std::clamp(def.width, 0, GridColumnDef::kMaxWidth);
            file.Set(found->name, QString::number(id), ToProperty(def));
        }
    });
    if (!saved)
        ReportUnsavedFile(path, saved.Reason());
    // The group goes even when the save has failed, because FreeColumnGroups loops until none is
    // left. `name` may refer to this group's own string, as it does in that loop, so it must not
    // be read after the erase.
    groups.erase(found);
}

void FreeColumnGroups()
{
    ColumnRegistryState& registry = TheRegistry();
    while (!registry.groups.empty())
        DestroyColumnGroup(registry.groups.front().name);
    registry = {};
}

// The span views the vector itself, so adding or destroying a group invalidates it, along with
// pointers to groups.
std::span<GridColumnGroup> GetColumnGroups()
{
    BuildColumnRegistry();
    return TheRegistry().groups;
}

GridColumnGroup* FindColumnGroup(const QString& name)
{
    const auto groups = GetColumnGroups();
    const auto found = std::ranges::find(groups, name, &GridColumnGroup::name);
    return found == groups.end() ? nullptr : &*found;
}

GridColumnGroup* GetColumnGroup(ColumnId id)
{
    for (GridColumnGroup& group : GetColumnGroups()) {
        if (id >= group.firstId && id <= group.lastId)
            return &group;
    }
    return nullptr;
}

QString GetColumnGroupName(ColumnId id)
{
    const GridColumnGroup* group = GetColumnGroup(id);
    return group ? group->name : QString();
}

// Unlike GetColumnDef, this creates nothing when an internal id is still missing.
bool IsColumnRegistered(ColumnId id)
{
    const GridColumnGroup* group = GetColumnGroup(id);
    return group && group->columns.contains(id);
}

GridColumnDef* GetColumnDef(ColumnId id)
{
    GridColumnGroup* group = GetColumnGroup(id);
    if (!group)
        return nullptr;
    if (const auto found = group->columns.find(id); found != group->columns.end())
        return &found->second;
    if (group->kind != ColumnGroupKind::Internal)
        return nullptr;
    // The first request for an internal id creates its column: 11600 gets the title "11600" and
    // width 12, then the stored numbers if the file has them.
    return RegisterColumn(id, MakeColumnDef(id, -1, -1, ColumnFlag::Unset, CellFormat::Unset, -1, kInternalWidth));
}

GridColumnDef MakeColumnDef(ColumnId id, int mask, int format, int displayFlags, int headerFormat, int colorId,
                            int width)
{
    GridColumnDef def = MakeColumnDefFrom({QString::number(id), mask, format, displayFlags, headerFormat, width});
    // ColumnDefValues carries no colour, so it is set afterwards.
    def.colorId = colorId;
    return def;
}

GridColumnDef MakeColumnDefFrom(const ColumnDefValues& values)
{
    return {.title = values.title,
            .cellMask = values.cellMask == -1 ? kDefaultItemMask : values.cellMask,
            .format = values.format == -1 ? int(CellFormat::Default) : values.format,
            .displayFlags = values.displayFlags,
            .headerFormat = values.headerFormat,
            .width = values.width,
            .savedWidth = values.width,
            .factoryWidth = values.width};
}

// The lookup can create an internal column, so even a plain read through this pointer may add one
// to the registry.
int* GetColumnFlagsWord(ColumnId id)
{
    GridColumnDef* def = GetColumnDef(id);
    return def ? &def->displayFlags : nullptr;
}

int* GetColumnExtraWord(ColumnId id)
{
    GridColumnDef* def = GetColumnDef(id);
    return def ? &def->headerFormat : nullptr;
}

QString GetColumnName(ColumnId id)
{
    const GridColumnDef* def = GetColumnDef(id);
    return def ? def->title : QString("无");
}

GridColumnDef* RegisterColumn(ColumnId id, GridColumnDef def)
{
    GridColumnGroup* group = GetColumnGroup(id);
    if (!group)
        return nullptr;
    // Stored values win over those passed in, except for the title of an internal column.
    ApplyProperty(ReadColumnProperty(id), *group, def);
    // An existing definition of that id is overwritten in place, so pointers to it stay valid and
    // see the new values.
    return &(group->columns[id] = std::move(def));
}

void DeleteColumnDef(ColumnId id)
{
    GridColumnGroup* group = GetColumnGroup(id);
    if (!group)
        return;
    if (!group->columns.empty()) {
        DeleteProfileKey(group->name, QString::number(id));
        // The stored values go too, or they would come back with the next column of that id.
        DeleteIniKey(group->name, QString::number(id), PropertyPath());
    }
    group->columns.erase(id);
}

QString ReadColumnProperty(ColumnId id)
{
    return ReadIniString(GetColumnGroupName(id), QString::number(id), PropertyPath());
}

bool WriteColumnProperty(ColumnId id, GridColumnDef& def, const QString& section, const QString& path)
{
    // This changes the caller's definition too, so that it matches the text about to be written.
    def.savedWidth = def.width = std::clamp(def.width, 0, GridColumnDef::kMaxWidth);
    // Without a section the group's name is used; an id outside every group then has no name, and
    // nothing is written.
    const QString name = section.isEmpty() ? GetColumnGroupName(id) : section;
    const QString value = ToProperty(def);
    if (name.isEmpty() || !WriteIniString(name, QString::number(id), value, path.isEmpty() ? PropertyPath() : path))
        return false;
    return true;
}

int GetColumnValueKind(ColumnId id)
{
    // Must stay in ascending order for the binary search below.
    static constexpr ColumnId kPrices[] = {10048, 10049, 10053, 10054, 10055, 10056, 11001, 11003, 11004, 11021, 11022,
                                           11023, 11024, 11025, 11026, 11027, 11028, 11042, 11043, 11061, 11066};
    if (std::ranges::binary_search(kPrices, id))
        return ColumnFlag::Price;
    if (id == Column::Change)
        return ColumnFlag::Price | ColumnFlag::Arrow;
    if (id == Column::ChangePercent || id == Column::TickChange || id == Column::TickOpenInterest)
        return ColumnFlag::Price | ColumnFlag::ShowSign;
    return ColumnFlag::HideMark;
}

} // namespace kav
