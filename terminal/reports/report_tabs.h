#pragma once

#include "reports/export.h"

#include "foundation/pages/page_param.h"
#include "grid/table/grid_table.h"

#include <vector>

// The tabs under a report. Each set is a section of "ReportTab.ini"; one of "ReportTabUsr.ini" takes its place.
KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

struct ReportTabItem {
    QString name{};
    PageParam page{};
    QString title{};                 ///< the column set, unless the user has chosen one
    std::optional<int> fixedTabId{}; ///< puts the tab into the strip's left group, as that `FixedTab`
    QString group{};                 ///< the set whose pages such a tab offers in a menu
};

QString GetReportTabIniPath();
QString GetReportTabUsrIniPath();

/// A value is "kind;flags;market[;title[;value[;group]]]" in hexadecimal, where the market may be a list. A name that
/// holds "市场名" becomes the name of the market's sub-type; without such a sub-type there is no tab.
std::optional<ReportTabItem> ParseTabEntry(const QString& name, const QString& value);

/// The set's entries as they stand in the file that holds it, each "name=value".
QStringList LoadTabSetLines(const QString& setName);
/// The tabs of such lines; of two tabs with one name (letter case aside) the first is kept.
std::vector<ReportTabItem> ParseTabLines(const QStringList& lines);
std::vector<ReportTabItem> LoadTabSet(const QString& setName);
/// The line that brings the tab back: "name=kind;flags;market;title", or the markets as a list on a market-list page.
QString FormatTabLine(const ReportTabItem& item);

/// What a page file keeps of a report's tabs: the lines of its set, with those of tabs the user added, and the
/// selected tab.
struct SavedTabs {
    QStringList lines{};
    quint16 index = 0;
};

/// The page view that keeps a report's tabs in its page record. A table window made inside it starts with those tabs
/// rather than the set's.
class SavedTabsHost {
public:
    virtual ~SavedTabsHost() = default;
    /// Nothing when the page record holds no tab lines.
    virtual std::optional<SavedTabs> GetSavedTabs() const = 0;
};

/// What a tab for the page is called.
QString GetPageTabName(const PageParam& page);
/// The tab text of a page by its kind and family: the fixed names of the A/H, DDE and theme reports, the market's
/// name for a market page, the block for a block page, a word for the screening and finance lists, and none for
/// other pages. `second` gets the page's second title: the same, or the market's name where the text is a word.
QString GetTabTitle(const PageParam& page, QString* second = nullptr);
/// Whether a page of its kind comes with a tab set: the quote report, rankings, the A/H and DDE reports and the
/// block indices.
bool LoadsTabSet(const PageParam& page);

} // namespace kav
KAV_REPORTS_END_EXPORTS
