#include "drawbase/settings/scheme_templates.h"

#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/numbers.h"

#include <utility>

namespace kav {
namespace {

constexpr int kColorRecord = 1;
constexpr int kFontRecord = 2;
constexpr int kLongestFaceName = 31;

IniFile TemplateFile(unsigned kind)
{
    return IniFile(GetTemplateFilePath(kind));
}

QString EntryKey(const QString& name, int id)
{
    return QString("%1-%2").arg(name, QString::number(id));
}

QString JoinNumbers(std::initializer_list<qint64> numbers)
{
    QStringList fields;
    for (qint64 number : numbers)
        fields << QString::number(number);
    return fields.join(';');
}

QString SettingEntry(const SettingItem& setting, SettingRecord record)
{
    const quint32 bit = GetPublicData()->GetOptionWord() & quint32(setting.Bit());
    return JoinNumbers({int(record), setting.id, int(setting.kind)}) + ';' +
           (setting.kind == SettingKind::Flag ? QString::number(bit) : setting.text);
}

QString FontEntry(const FontProperty& item)
{
    const StoredFont font = item.font.Stored();
    const FontZoom& zoom = GetPublicData()->GetFontZoom();
    return JoinNumbers({kFontRecord, int(item.id), zoom.Unzoomed(font.height), zoom.Unzoomed(font.width),
                        font.escapement, font.orientation, font.weight, font.italic, font.underline, font.strikeOut,
                        font.charSet, font.outPrecision, font.clipPrecision, font.quality, font.pitchAndFamily}) +
           ';' + font.faceName;
}

/// Record type, id, then pen style, width and colour; or the setting's kind and value.
void ApplyColorEntry(const QStringList& fields)
{
    CPublicData& data = *GetPublicData();
    const auto number = [&](int field) { return LeadingInt(fields.value(field)); };
    if (ColorProperty* item = data.GetColorItem(number(1)); item && number(0) == kColorRecord && fields.size() >= 5) {
        item->penStyle = number(2);
        item->penWidth = number(3);
        item->color = Color(quint32(number(4)));
    }
    SettingItem* setting = data.FindSettingItem(number(1));
    if (!setting || number(0) != int(SettingRecord::Option) || fields.size() < 4)
        return;
    if (number(2) == int(SettingKind::Flag))
        data.SetOption(setting->Bit(), number(3) != 0);
    else
        setting->text = fields[3];
}

void ApplyFontEntry(const QStringList& fields)
{
    const auto number = [&](int field) { return LeadingInt(fields.value(field)); };
    const auto byte = [&](int field) { return std::uint8_t(number(field)); };
    FontProperty* item = GetPublicData()->GetFontItem(number(1));
    if (!item || number(0) != kFontRecord || fields.size() < 16)
        return;
    const FontZoom& zoom = GetPublicData()->GetFontZoom();
    item->font = Font(StoredFont{zoom.Zoomed(number(2)), zoom.Zoomed(number(3)), number(4), number(5), number(6),
                                 number(7) != 0, number(8) != 0, number(9) != 0, byte(10), byte(11), byte(12), byte(13),
                                 byte(14), CutToGbkLength(fields[15], kLongestFaceName)});
}

} // namespace

QString GetTemplateFileName(unsigned kind)
{
    if (kind & TemplateKind::Colors)
        return "ColorTempl.cfg";
    if (kind & TemplateKind::Fonts)
        return "FontTempl.cfg";
    return kind & TemplateKind::ExternalPrograms ? "外部程序" : "TableColGroup.cfg";
}

QString GetTemplateFilePath(unsigned kind)
{
    const QString path = GetDataPath(DataPathKind::Setting) + GetTemplateFileName(kind);
    if (!FileExists(path)) {
        if (const Status saved = SaveFile(path, {}); !saved)
            ReportUnsavedFile(path, saved.Reason());
    }
    return path;
}

QStringList GetTemplateNames(unsigned kind)
{
    return TemplateFile(kind).Sections();
}

std::vector<QStringList> ReadTemplateSection(const QString& name, unsigned kind)
{
    std::vector<QStringList> entries;
    for (const IniDocument::Entry& entry : TemplateFile(kind).Entries(name))
        entries.push_back(entry.value.split(';'));
    return entries;
}

bool DeleteTemplate(const QString& name, unsigned kind)
{
    return TemplateFile(kind).RemoveSection(name);
}

QString GetCurrentTemplateName(unsigned kind)
{
    return GetProfileStringById(ProfileTextId::System, GetTemplateFileName(kind));
}

void SetCurrentTemplateName(const QString& name, unsigned kind)
{
    // The profile's colour scheme also holds the value settings, which must stay found when the colours change.
    if (kind & TemplateKind::Colors)
        GetPublicData()->Style().SaveStyleTemplates({.color = name});
    else if (kind & TemplateKind::Fonts)
        GetPublicData()->Style().SaveStyleTemplates({.font = name});
    else
        WriteProfileStringById(ProfileTextId::System, GetTemplateFileName(kind), name);
}

bool WriteTemplateEntry(const QString& key, const QString& value, unsigned kind)
{
    return TemplateFile(kind).Set(GetCurrentTemplateName(kind), key, value);
}

QString ReadTemplateEntry(const QString& key, const QString& fallback, unsigned kind)
{
    const QString scheme = GetCurrentTemplateName(kind);
    return scheme.isEmpty() ? fallback : TemplateFile(kind).String(scheme, key, fallback);
}

bool WriteSettingToTemplate(SettingItem& setting, SettingRecord record, const QString& text)
{
    if (setting.kind == SettingKind::Value)
        setting.text = text;
    return WriteTemplateEntry(EntryKey(setting.name, setting.id), SettingEntry(setting, record), TemplateKind::Colors);
}

QString LoadSettingItemText(SettingItem& setting, const QString& fallback)
{
    const QStringList fields =
        ReadTemplateEntry(EntryKey(setting.name, setting.id), {}, TemplateKind::Colors).split(';');
    if (fields.size() >= 4)
        return setting.text = fields[3];
    return fallback.isEmpty() ? setting.text : fallback;
}

bool SaveTemplate(const QString& name, unsigned kind)
{
    CPublicData& data = *GetPublicData();
    // The fonts replace their scheme's section, which is deleted before the first font. The colour section is written
    // over as it stands: it also holds the values of the settings pages and the choices of the prompts, which other
    // windows store there and which a colour save must not lose.
    const auto storeColors = [&](IniDocument& file) {
        for (const ColorProperty* item : data.GetColorTable()) {
            if (kind & TemplateKind::Colors) {
                file.Set(
                    name, EntryKey(item->name, int(item->id)),
                    JoinNumbers({kColorRecord, int(item->id), item->penStyle, item->penWidth, item->color.Stored()}));
            }
        }
        for (const SettingItem& setting : data.GetSettingTable()) {
            if (kind & TemplateKind::Options && setting.kind == SettingKind::Flag)
                file.Set(name, EntryKey(setting.name, setting.id), SettingEntry(setting, SettingRecord::Option));
        }
    };
    const auto storeFonts = [&](IniDocument& file) {
        bool first = true;
        for (const FontProperty* item : data.GetFontTable()) {
            if (std::exchange(first, false))
                file.RemoveSection(name);
            file.Set(name, EntryKey(item->name, int(item->id)), FontEntry(*item));
        }
    };
    if (name.isEmpty() || !TemplateFile(TemplateKind::Colors).Edit(storeColors) ||
        (kind & TemplateKind::Fonts && !TemplateFile(TemplateKind::Fonts).Edit(storeFonts)))
        return false;
    return data.Style().SaveStyleTemplates({.color = kind & TemplateKind::Colors ? name : QString(),
                                            .font = kind & TemplateKind::Fonts ? name : QString()});
}

bool LoadTemplate(const QString& colorName, const QString& fontName, unsigned kind)
{
    const StyleTemplates current = GetPublicData()->Style().LoadStyleTemplates();
    const QString colors = colorName.isEmpty() ? current.color : colorName;
    const QString fonts = fontName.isEmpty() ? current.font : fontName;
    if ((kind & TemplateKind::Colors && colors.isEmpty()) || (kind & TemplateKind::Fonts && fonts.isEmpty()))
        return false;
    if (kind & TemplateKind::Colors)
        std::ranges::for_each(ReadTemplateSection(colors, TemplateKind::Colors), ApplyColorEntry);
    if (kind & TemplateKind::Fonts)
        std::ranges::for_each(ReadTemplateSection(fonts, TemplateKind::Fonts), ApplyFontEntry);
    return true;
}

bool LoadTemplateByKind(const QString& name, unsigned kind)
{
    return kind == TemplateKind::Fonts ? LoadTemplate({}, name, kind) : LoadTemplate(name, {}, kind);
}

bool SaveColumnGroup(const QString& name, const std::vector<int>& columnIds)
{
    const auto store = [&](IniDocument& file) {
        file.ClearSection(name);
        for (size_t position = 0; position < columnIds.size(); ++position) {
            if (columnIds[position] > 0)
                file.SetInt(name, QString::number(position), columnIds[position]);
        }
    };
    return !name.isEmpty() && TemplateFile(TemplateKind::ColumnGroups).Edit(store);
}

std::vector<int> LoadColumnGroup(const QString& name)
{
    constexpr unsigned kKind = TemplateKind::ColumnGroups;
    std::vector<int> columnIds;
    for (const QStringList& fields : ReadTemplateSection(name.isEmpty() ? GetCurrentTemplateName(kKind) : name, kKind))
        columnIds.push_back(LeadingInt(fields.front()));
    return columnIds;
}

} // namespace kav
