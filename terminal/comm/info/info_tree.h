#pragma once

#include "comm/export.h"

#include "comm/info/string_table.h"

#include <vector>

// The information tree: the list of the information service's columns that the user may read becomes the left-hand
// page "leftinfo.htm" and the section "_系统信息_" of "InfoTree.ini".
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The function of the information service that lists the columns.
inline constexpr int kInfoServiceListFunction = 20054;
inline constexpr char kInfoTreeSection[] = "_系统信息_";

/// One column of the information service, as its entry line and the page show it.
struct InfoServiceItem {
    QString number{};
    QString name{};
    QString color{}; ///< "%06X"
    QString viewType{};
    QString reservation{};
    QString link{};
    QString titleFlag{};

    /// The fields of the entry line, "|" between them.
    QString ToLine() const;
};

/// The page of the information folder.
QString InfoTreePagePath();

/// Told to the user while the list is coming, and in place of it without an information grade.
inline constexpr char kInfoTreeWaitingText[] = "正在下载,请稍候......";

/// Marks the page as coming and gives the request for the list, which names the check value of the list that the page
/// shows so that an unchanged one is not sent again. Empty when the user's name cannot be sent.
QByteArray PrepareInfoTreeDownload(quint32 owner);

/// The entries of a table, in its order; a row whose values would add fields to its line is left out.
std::vector<InfoServiceItem> ReadInfoServiceItems(const StringTableAnswer& table);

/// The HTML of the entries from the templates of one entry ("@@@Item@@@") and one link ("@@@SubItem@@@").
QString ExpandInfoItemTemplates(const std::vector<InfoServiceItem>& items, const QString& itemTemplate,
                                const QString& subItemTemplate);

/// Writes the page and the tree's entries from the list, and keeps the list's check value. False when the page could
/// not be written.
bool BuildInfoTreePages(const StringTableAnswer& table);

} // namespace kav
KAV_COMM_END_EXPORTS
