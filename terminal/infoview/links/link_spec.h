#pragma once

#include "infoview/export.h"

#include "foundation/system/process_manager.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The link texts of the information menus and the information tree: "target;kind;...".

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class PageFrame;

inline constexpr char kInfoTreeFile[] = "InfoTree.ini";
/// A key of "InfoTree.ini" that stands for a separator of the menus.
inline constexpr char kMenuSeparatorKey[] = "菜单分割条";

enum class LinkKind { TreeItem = 0, Url = 1, UrlIe = 2, Text = 3, Trading = 4, Program = 5 };

struct LinkSpec {
    LinkKind kind = LinkKind::TreeItem;
    QStringList fields;
};
LinkSpec ParseLinkSpec(const QString& text);

/// One entry of an ini file of links, in the file's order.
struct LinkEntry {
    QString section;
    QString key;
    QString link;
};
/// The entries with a value, of all sections, or of one section when it is given.
std::vector<LinkEntry> LoadLinkEntries(const QString& iniPath, const QString& section = {});
/// What a menu shows for an entry: its key, or the name of a line "number|name|..." that the server wrote under a
/// numbered key of the information tree.
QString LinkEntryTitle(const LinkEntry& entry);
/// The link that runs a line "number|name|colour|view|reservation|link|title" that the server wrote under a numbered
/// key of the information tree: a web page opens in the browser page; any other line is an item of the tree as it
/// stands, as is a text that is no such line.
QString ServerEntryLink(const QString& line);
/// The link of entry `index` of the section (all sections when it is empty), or of the first key of that name
/// (without case); empty when nothing matches.
QString ReadIniLink(const QString& iniPath, const QString& section, int index, const QString& keyName = {});
QString InfoTreePath();

/// Fills "%%USER" and "%%PASSWORD" (the first of each) with the quote account, percent-encoded, but only for an
/// address on one of the configured web hosts: elsewhere they become empty. "%s" becomes the stock's code; without a
/// code it stays.
QString FillLinkPlaceholders(QString address, const QString& user, const QString& password, const QString& code);

/// The program of an "EXE" or trading link, which must lie inside the program folder; none for any other.
std::optional<QString> ResolveProgramPath(const QString& relative);

/// The value of the entry `index` over all sections of an ini file of the settings folder, or of the first key of that
/// name; `section`, when given, receives the section in which it was found.
QString LoadWebLinks(const QString& fileName, int index, const QString& keyName = {}, QString* section = nullptr);

/// Asks the information server for the item of the information tree's section; false when no request could be built.
bool RequestTreeItem(const QString& itemName, const QString& section);

/// Runs one link text from the frame. `section` is the entry's: an entry that the server wrote (section
/// "_系统信息_") never starts a program.
bool ExecuteLinkSpec(PageFrame& frame, const QString& link, const QString& itemName, const QString& section);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
