/*
 * Reads page styles from an ini file in which each style has a section under its own name, while
 * one shared section holds the colour template and the name of the current style. The file is
 * opened anew for each read.
 */
#include "datastore/info/page_style_file.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/ini.h"

namespace kav {

namespace {
constexpr char kStyleSection[] = "页面风格";
}

CPageStyleFile::CPageStyleFile(const QString& path) : m_path(path.isEmpty() ? GetSettingFile("windowstyle.ini") : path)
{}

std::optional<PageStyleSettings> CPageStyleFile::ReadStyle(const QString& name) const
{
    const IniFile file(m_path);
    PageStyleSettings style{.styleName = name,
                            .colorTemplate = file.String(kStyleSection, "配色模板"),
                            .hotKeyTemplate = file.String(name, "快键模板"),
                            .defaultPage = file.Value(name, "默认页面").value_or("动态显示牌"),
                            .indexBarMarket = MarketType(file.Int(name, "指数条", kGroupDomestic))};
    // A missing page key has already been given a default above, so only a key that is present but
    // empty fails here.
    if (name.isEmpty() || style.defaultPage.isEmpty())
        return std::nullopt;
    const QByteArray stock = DecodeProfileString(file.String(name, "默认股票"));
    // Text that does not decode to exactly one stock code leaves `defaultStock` as constructed,
    // and the style is still returned.
    if (ByteReader in(stock); in.Size() == StockCode::kSize)
        style.defaultStock = StockCode::Read(in);
    return style;
}

std::optional<PageStyleSettings> CPageStyleFile::ReadCurrentStyle() const
{
    return ReadStyle(IniFile(m_path).String(kStyleSection, "当前风格"));
}

} // namespace kav
