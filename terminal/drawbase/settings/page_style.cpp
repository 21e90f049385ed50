/*
 * Keeps the current page style in step with the style file. One common section names the current
 * style and the colour and font templates, while a style's own section holds its id, window tab
 * flag and hot key template. LoadCurrentStyle copies a style into the members, and later reads and
 * writes use m_name as the section.
 */
#include "drawbase/settings/page_style.h"

#include "foundation/settings/data_paths.h"
#include "platform/ini.h"

namespace kav {
namespace {

constexpr char kCommonSection[] = "页面风格";
constexpr char kCurrentStyle[] = "当前风格";
constexpr char kColorTemplate[] = "配色模板";
constexpr char kFontTemplate[] = "字体模板";
constexpr char kStyleId[] = "风格ID";
constexpr char kWindowTab[] = "是否显示窗口tab";
constexpr char kHotKeyTemplate[] = "快键模板";

IniFile StyleFile()
{
    return IniFile(GetStyleFilePath());
}

} // namespace

QString GetStyleFilePath()
{
    return IniFile(GetDataPath(DataPathKind::Setting) + "windowstyle.ini").Path();
}

bool PageStyle::LoadCurrentStyle()
{
    const IniFile file = StyleFile();
    const QString name = file.String(kCommonSection, kCurrentStyle);
    // The current style is not read again, so an id or tab flag edited in the file under the same
    // name goes unnoticed.
    if (name.isEmpty() || name.compare(m_name, Qt::CaseInsensitive) == 0)
        return false;
    // A style without an id is not taken on this call, but gets the id 0. Once that is stored, the
    // next call can make it current.
    if (!file.Value(name, kStyleId)) {
        file.SetInt(name, kStyleId, 0);
        return false;
    }
    m_name = name;
    m_id = std::uint32_t(file.Int(name, kStyleId));
    m_windowTabFlag = std::uint8_t(file.Int(name, kWindowTab, 1));
    return true;
}

bool PageStyle::SelectStyle(const QString& name)
{
    // False can also mean that the name was stored but was already the current style.
    return StyleFile().Set(kCommonSection, kCurrentStyle, name) && LoadCurrentStyle();
}

bool PageStyle::SetWindowTabFlag(int value)
{
    // The flip keeps bit 1 and clears the bits above it: 1 becomes 0, and 3 becomes 2.
    m_windowTabFlag = std::uint8_t(value == kToggleWindowTab ? (m_windowTabFlag ^ 0b01) & 0b11 : value);
    return StyleFile().SetInt(m_name, kWindowTab, m_windowTabFlag);
}

StyleTemplates PageStyle::LoadStyleTemplates() const
{
    StyleTemplates names;
    LoadStyleTemplates(names);
    return names;
}

bool PageStyle::LoadStyleTemplates(StyleTemplates& names) const
{
    if (m_name.isEmpty())
        return false;
    const auto file = StyleFile().Snapshot();
    names = {file->String(kCommonSection, kColorTemplate), file->String(kCommonSection, kFontTemplate),
             file->String(m_name, kHotKeyTemplate)};
    return !names.color.isEmpty() && !names.font.isEmpty();
}

bool PageStyle::SaveStyleTemplates(const StyleTemplates& names) const
{
    const auto store = [&](IniDocument& file) {
        if (!names.color.isEmpty())
            file.Set(kCommonSection, kColorTemplate, names.color);
        if (!names.font.isEmpty())
            file.Set(kCommonSection, kFontTemplate, names.font);
        // Hot keys belong to one style, so without a current style they are skipped, which does
        // not make the result false.
        if (!names.hotKeys.isEmpty() && !m_name.isEmpty())
            file.Set(m_name, kHotKeyTemplate, names.hotKeys);
    };
    return StyleFile().Edit(store).Ok();
}

const QStringList& PageStyle::GetPageStyleNames()
{
    // An empty list counts as not read yet, so a file without styles is read on every call.
    if (m_names.isEmpty()) {
        m_names = StyleFile().Sections();
        m_names.removeAll(kCommonSection);
    }
    return m_names;
}

} // namespace kav
