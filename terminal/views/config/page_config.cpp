/*
 * Keeps the descriptions of pages in an ini file, one section for each page name, and gives the
 * keyboard wizard their keys. Names of the built-in types come from a fixed table, which is asked
 * before the file, so a user page cannot stand in for one of them. The store opens the file anew
 * for each call and holds nothing but its path. Reading can write: ReadPageEntry hands a page that
 * cannot be opened to DeletePage, which relies on PageExists to protect built-in names.
 */
#include "views/config/page_config.h"

#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/public_data.h"
#include "formula/records/text_helpers.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "uikit/library/compile_library.h"

#include <algorithm>

namespace kav {
namespace {

// ReadSection and WritePageEntry share these keys. Changing a text here leaves the values already
// stored under the old key unread.
constexpr char kHotKey[] = "快键";
constexpr char kDescription[] = "描述";
constexpr char kViewId[] = "页面ID";
constexpr char kNoResize[] = "不允许改变窗口大小";
constexpr char kNotOverwritable[] = "不可覆盖";
constexpr char kFixedTabName[] = "固定分类页签名称";

// FindPageForStock treats every group up to kKLineGroup, and a missing current page, as
// kTrendGroup.
constexpr int kTrendGroup = 1;
constexpr int kKLineGroup = 2;

struct PageType {
    const char* name;
    int viewId;
};

/// In the order in which the user is shown them.
constexpr PageType kPageTypes[] = {
    {"动态显示牌", ViewId::Report},
    {"Pyr框架", ViewId::Viewpoints},
    {"AH对照框架", ViewId::ReportAH},
    {"DDE框架", ViewId::Dde},
    {"热点板块", ViewId::HotBlocks},
    {"浏览器", ViewId::Browser},
    {"财务图示", ViewId::FinanceFigures},
    {"财务分析", ViewId::FinanceAnalysis},
    {"报表分析", ViewId::ReportAnalysis},
    {"明细表", ViewId::Detail},
    {"拆分页面", ViewId::SplitPage},
    {"数据搜索页面", ViewId::Search},
    {"特色资料浏览", ViewId::SpecialInfo},
    {"资料浏览", ViewId::Information},
    {"主菜单", ViewId::MainMenu},
    {"新拆分框架", ViewId::NewSplit},
    {"信息树浏览", ViewId::InfoTree},
    {"多图组合", ViewId::MultiChart},
    {"板块热点追踪", ViewId::SectorHotSpots},
    {"两股对比", ViewId::Compare},
    {"技术分析", ViewId::TechAnalysis},
};

// Compares the whole name, extension included. 0 stands for "not found", so no row of the table
// may carry the view id 0.
int FindPageType(const QString& name)
{
    const auto* found = std::ranges::find_if(
        kPageTypes, [&](const PageType& type) { return name.compare(QString(type.name), Qt::CaseInsensitive) == 0; });
    return found == std::end(kPageTypes) ? 0 : found->viewId;
}

CPageEntry ReadSection(const IniFile& file, const QString& name)
{
    CPageEntry entry{.name = name};
    entry.viewId = file.Int(name, kViewId);
    entry.hotKey = file.String(name, kHotKey);
    entry.description = file.String(name, kDescription);
    entry.menuId = file.Int(name, "菜单ID");
    entry.mainMenuId = file.Int(name, "主菜单ID");
    entry.toolBarId = file.Int(name, "工具条ID");
    // Where the default is not zero, the member's own value goes in as the fallback: a section
    // without "最小宽度" keeps 600. The view id gets no such fallback, so ReadPageEntry can tell a
    // section that lacks it.
    entry.showInMainMenu = file.Int(name, "在主菜单里显示", entry.showInMainMenu);
    entry.ParseOpenTypes(file.String(name, "打开类型"));
    entry.openCode = file.String(name, "打开代码");
    entry.noResize = file.Int(name, kNoResize);
    entry.group = file.Int(name, "所属组别");
    entry.notOverwritable = file.Int(name, kNotOverwritable);
    entry.fixedTabName = file.String(name, kFixedTabName);
    entry.styleMask = file.Int(name, "适用风格", static_cast<int>(entry.styleMask));
    entry.autoScale = file.Int(name, "自动缩放", entry.autoScale);
    entry.minWidth = file.Int(name, "最小宽度", entry.minWidth);
    entry.minHeight = file.Int(name, "最小高度", entry.minHeight);
    return entry;
}

} // namespace

QString CPageEntry::GetFilePath(const QString& extension) const
{
    // The name becomes part of a path below, so it is checked first. Callers must expect an empty
    // result.
    if (!IsValidPageName(name))
        return {};
    const QString folder = GetDataPath(DataPathKind::SelfDir);
    const QString small = folder + "800_600/" + name + extension;
    // The small-screen file wins only if it exists; otherwise the ordinary path is returned,
    // whether or not there is a file behind it.
    return IsSmallScreen() && FileExists(small) ? small : folder + name + extension;
}

int CPageEntry::ParseOpenTypes(const QString& text)
{
    openTypes.clear();
    for (const QString& part : SplitText(text, ","))
        openTypes.push_back(LeadingInt(part));
    return static_cast<int>(openTypes.size());
}

bool CPageEntry::MatchesMarketType(MarketType type) const
{
    // Each part is compared by itself. Pattern 0x1100 takes type 0x1105, because its low byte is
    // zero and is skipped, but not 0x1205, where 0x0100 differs from 0x0200.
    static constexpr int kParts[] = {0xF000, 0x0F00, 0x00FF};
    return openTypes.empty() || std::ranges::any_of(openTypes, [type](int pattern) {
               return std::ranges::all_of(
                   kParts, [=](int part) { return !(pattern & part) || (pattern & part) == (type & part); });
           });
}

QString CPageConfig::GetPath() const
{
    return m_path.isEmpty() ? GetDataFile(DataPathKind::SelfDir, "页面设置.cfg") : m_path;
}

QStringList CPageConfig::GetPageNames() const
{
    return File().Sections();
}

PageSource CPageConfig::ReadPageEntry(const QString& name, CPageEntry& entry) const
{
    // This lookup drops an extension, so a built-in name followed by ".qte" is a system page too,
    // and the file is not read for it.
    if (const int viewId = PageTypeNameToViewId(name)) {
        entry = {.viewId = viewId, .name = name, .showInMainMenu = false};
        return PageSource::System;
    }
    entry = ReadSection(File(), name);
    // A name that cannot be a file name has no page file (GetFilePath is empty), and never opens as a page.
    if (entry.viewId != 0 && (entry.viewId != ViewId::SplitPage || FileExists(entry.GetFilePath())))
        return IsValidPageName(name) ? PageSource::User : PageSource::None;
    // A page that cannot be opened goes from the file when it is met, so that the file mends itself; the pages of the
    // built-in groups stay.
    DeletePage(entry);
    // The entry has been overwritten with what the section gave even now, so callers must go by
    // the result. A name without a section also ends here; DeletePage finds no user page of that
    // name and removes nothing.
    return PageSource::None;
}

bool CPageConfig::WritePageEntry(const CPageEntry& entry, bool force) const
{
    if (!IsValidPageName(entry.name) || (entry.notOverwritable && !force))
        return false;
    // Only these six keys are set. The group, the open types, the style mask and the other keys
    // that ReadSection knows are not written from the entry.
    return bool(File().Edit([&](IniDocument& file) {
        file.Set(entry.name, kHotKey, entry.hotKey);
        file.Set(entry.name, kDescription, entry.description);
        file.Set(entry.name, kViewId, QString::number(entry.viewId));
        file.Set(entry.name, kNotOverwritable, QString::number(entry.notOverwritable));
        file.Set(entry.name, kFixedTabName, entry.fixedTabName);
        file.Set(entry.name, kNoResize, QString::number(entry.noResize));
    }));
}

bool CPageConfig::DeletePage(const CPageEntry& entry) const
{
    // The group is taken from the entry and not looked up, so pass an entry that was read from the
    // file. Group 20 is refused, group 21 is not.
    if (entry.IsBuiltIn() || PageExists(entry.name) != PageSource::User)
        return false;
    LogError(log_module::kProgram, "删除页面:" + entry.name);
    if (const QString path = entry.GetFilePath(); !path.isEmpty())
        RemoveFile(path);
    return File().RemoveSection(entry.name);
}

bool CPageConfig::DeletePageByName(const QString& name) const
{
    // Reading deletes a page that cannot be opened already.
    CPageEntry entry;
    // False does not mean that the page is still there: the read itself may have removed it.
    if (name.isEmpty() || ReadPageEntry(name, entry) == PageSource::None)
        return false;
    return DeletePage(entry);
}

PageSource CPageConfig::PageExists(const QString& name) const
{
    // Must not call ReadPageEntry: that calls DeletePage, which calls back here. So a user page
    // counts as existing as soon as it has a section, even if it could not be opened.
    if (IsSystemPageName(name))
        return PageSource::System;
    return GetPageNames().contains(name, Qt::CaseInsensitive) ? PageSource::User : PageSource::None;
}

std::optional<CPageEntry> CPageConfig::FindPageForStock(const StockCode& stock, const CPageEntry* current) const
{
    // A current page of group 5 looks for group 5; one of group 0, 1 or 2 looks for group 1.
    const int group = current && current->group > kKLineGroup ? current->group : kTrendGroup;
    // The list of names is taken once, so sections that ReadPageEntry deletes on the way do not
    // disturb the loop.
    for (const QString& name : GetPageNames()) {
        CPageEntry entry;
        // A section named like a built-in type comes back with group 0 and is passed over here,
        // since the group sought is at least 1.
        if (ReadPageEntry(name, entry) == PageSource::None || entry.group != group ||
            !GetPublicData()->TestStyleFlags(entry.styleMask))
            continue;
        // An empty text is contained in any string, hence the test of the stock. A page without
        // open types matches every market, so the order of the sections decides which page wins.
        if ((!stock.IsEmpty() && entry.openCode.contains(stock.GetCode())) || entry.MatchesMarketType(stock.marketType))
            return entry;
    }
    return std::nullopt;
}

void CPageConfig::RegisterPageHotKeys() const
{
    for (const QString& name : GetPageNames()) {
        if (CPageEntry entry; ReadPageEntry(name, entry) == PageSource::User)
            RegisterPageHotKey(entry);
    }
}

bool CPageConfig::WriteFrameKey(const CPageEntry& page, const QString& key, const QString& value) const
{
    return IsValidPageName(page.name) && File().Set(page.name, key, value);
}

QStringList CPageConfig::ReadFrameKeyList(const CPageEntry& page, const QString& key) const
{
    return SplitText(File().String(page.name, key), ",");
}

const CPageConfig& GetPageConfig()
{
    static const CPageConfig config;
    return config;
}

bool RegisterPageHotKey(const PageHotKeyItem* item, bool remove)
{
    // Removal needs the key as well: an entry whose key was already cleared is refused. The
    // library is loaded last, so a page without a key does not cause it to load.
    if (!item || item->hotKey.isEmpty() || !GetCompileDll().LoadDll())
        return false;
    // Taking a key away is the same call with an empty text for the page name.
    GetCompileDll().OpenExpress(ExpressKind::WizardPageKey,
                                {.name = item->pageName, .text = remove ? QString() : item->hotKey});
    return true;
}

bool RegisterPageHotKey(const CPageEntry& entry, bool remove)
{
    const PageHotKeyItem item{.hotKey = entry.hotKey, .pageName = entry.name};
    return RegisterPageHotKey(&item, remove);
}

bool IsValidPageName(const QString& name)
{
    // Brackets enclose a section header in the ini file, so a name that contains them could not be
    // read back as one section.
    return IsSafeName(name) && !name.contains('[') && !name.contains(']');
}

int PageTypeNameToViewId(const QString& name)
{
    // Without a dot the index is -1, and left(-1) returns the whole name; "拆分页面.qte" is cut to
    // "拆分页面".
    return FindPageType(name.left(name.lastIndexOf('.')));
}

QString ViewIdToPageTypeName(int viewId)
{
    const auto* found = std::ranges::find(kPageTypes, viewId, &PageType::viewId);
    return found == std::end(kPageTypes) ? QString() : found->name;
}

bool IsSystemPageName(const QString& name)
{
    return FindPageType(name) != 0;
}

bool CheckSystemPageName(const QString& name, QString* listText)
{
    // The list is filled in whatever the answer is, so it is no sign that the name is reserved.
    if (listText)
        *listText = GetSystemPageNameList();
    return IsSystemPageName(name);
}

QString GetSystemPageNameList()
{
    QString text = "以下为系统页面名称:\r\n";
    int number = 0;
    for (const PageType& type : kPageTypes)
        text += Sprintf("   (%2i)、%s\r\n", ++number, type.name);
    return text;
}

} // namespace kav
