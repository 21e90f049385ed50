#pragma once

#include "bars/export.h"

#include <QStringList>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// The page-tab groups of "WindowTab.ini": each section is a group, whose keys 1, 2, ... name its pages in order.
/// The profile value [system] "TAB页面分组" names the group in use; without one it is "默认分组".
QString GetCurrentTabGroup();
bool SetCurrentTabGroup(const QString& group);
/// Their names in the file's order, the one in use among them even while it is empty.
QStringList GetTabGroups();
QStringList GetTabGroupPages(const QString& group);
/// Makes an empty group of that name unless there is one, so that it stays offered before it holds a page.
bool AddTabGroup(const QString& group);
/// Appends the page to the group in use, once.
bool AddPageToTabGroup(const QString& page);
/// Takes the page out of every group.
bool RemovePageFromTabGroups(const QString& page);
/// Takes the page out of that group alone.
bool RemovePageFromTabGroup(const QString& page, const QString& group);

} // namespace kav
KAV_BARS_END_EXPORTS
