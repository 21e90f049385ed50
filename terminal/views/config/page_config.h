#pragma once

#include "views/export.h"

#include "foundation/markets/stock_code.h"
#include "platform/ini.h"
#include "views/view_id.h"

#include <QStringList>

#include <optional>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

inline constexpr char kPageFileExtension[] = ".qte";

/// How a page is opened, reached and sized: one section of "页面设置.cfg".
struct CPageEntry {
    int viewId = ViewId::SplitPage;
    QString name = {};
    QString hotKey = {}; ///< the text that opens the page in the keyboard wizard
    QString description = {};
    int menuId = 0;
    int mainMenuId = 0;
    int toolBarId = 0;
    bool showInMainMenu = true;
    std::vector<int> openTypes = {}; ///< market-type patterns of the stocks that open in the page
    QString openCode = {};
    int noResize = 0; ///< "不允许改变窗口大小": 1 locks the page's layout
    bool autoScale = true;
    int group = 0;
    bool notOverwritable = false;
    std::uint32_t styleMask = 0xFFFF;
    int minWidth = 600;
    int minHeight = 400;
    QString fixedTabName = {};

    /// Pages of these groups are never deleted.
    bool IsBuiltIn() const { return group >= 1 && group <= 20; }
    /// Empty when the name cannot be a file name.
    QString GetFilePath(const QString& extension = kPageFileExtension) const;
    /// Returns the number of patterns in the comma list.
    int ParseOpenTypes(const QString& text);
    /// Group, exchange and low byte are compared; a zero part of a pattern, and an empty list, match anything.
    bool MatchesMarketType(MarketType type) const;
};

enum class PageSource { System = -1, None = 0, User = 1 };

/// The store of the page descriptions. It keeps nothing in memory.
class CPageConfig {
public:
    /// Without a path: the user's "页面设置.cfg".
    explicit CPageConfig(const QString& path = {}) : m_path(path) {}

    QString GetPath() const;
    QStringList GetPageNames() const;

    /// A page without a view id, or a split page without its page file, gives None and is deleted (DeletePage).
    PageSource ReadPageEntry(const QString& name, CPageEntry& entry) const;
    /// A page that is not overwritable is written only with `force`.
    bool WritePageEntry(const CPageEntry& entry, bool force = false) const;
    bool DeletePage(const CPageEntry& entry) const;
    bool DeletePageByName(const QString& name) const;
    PageSource PageExists(const QString& name) const;
    /// The first page of the current page's group that is meant for the stock.
    std::optional<CPageEntry> FindPageForStock(const StockCode& stock, const CPageEntry* current = nullptr) const;
    /// Gives the keyboard wizard the keys of all user pages.
    void RegisterPageHotKeys() const;

    /// Further keys in the section of a frame's page.
    bool WriteFrameKey(const CPageEntry& page, const QString& key, const QString& value) const;
    QStringList ReadFrameKeyList(const CPageEntry& page, const QString& key) const;

private:
    IniFile File() const { return IniFile(GetPath()); }

    QString m_path;
};

const CPageConfig& GetPageConfig();

/// What the keyboard wizard is told of one page's key.
struct PageHotKeyItem {
    QString hotKey;
    QString pageName;
};

/// Adds the key to the keyboard wizard, or with `remove` takes it away; false without an item, without the formula
/// library or for a page without a key.
bool RegisterPageHotKey(const PageHotKeyItem* item, bool remove = false);
bool RegisterPageHotKey(const CPageEntry& entry, bool remove = false);
/// Whether the name can be both a file name and a section name.
bool IsValidPageName(const QString& name);

// The built-in page types, whose names no user page may take.

/// Ignores case and a file extension; 0 for any other name.
int PageTypeNameToViewId(const QString& name);
QString ViewIdToPageTypeName(int viewId);
bool IsSystemPageName(const QString& name);
/// The numbered list that tells the user which names are reserved.
QString GetSystemPageNameList();
/// IsSystemPageName, and with `listText` that list as well.
bool CheckSystemPageName(const QString& name, QString* listText = nullptr);

} // namespace kav
KAV_VIEWS_END_EXPORTS
