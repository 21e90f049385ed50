#pragma once

#include "infoview/export.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The web pages of the menus: the maker's sites and the outside services, each host a setting.

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CommandMap;
class CViewCutPage;
class PageFrame;
struct StockRecord;
enum class FormulaKind : quint8;

enum class WebHost { Main, Forum, Community, Picking, Blog, Research1, Research2, Chat, ReportPage };

/// The host's address with its scheme, from the profile section "网站地址"; empty while it is not set.
QString GetWebHost(WebHost host);
/// The profile key of the host.
QString GetWebHostKey(WebHost host);

struct WebLink {
    int command;
    WebHost host;
    const char* path;
};
/// The link of a command of the web menus; none for another command.
std::optional<WebLink> FindWebLink(int command);
/// The address of the link; empty while its host is not set.
QString BuildWebLinkAddress(const WebLink& link);

/// What the research-report address needs of the program.
struct ResearchContext {
    QString clientId;
    /// The quote server's last time, if any.
    std::optional<QDateTime> serverTime;
    QDateTime now = QDateTime::currentDateTime();
};
/// The digits and A-D replaced one for one, as the report service expects.
QString SubstituteReportCode(const QString& code);
/// The stamp of the request: the server's time when it is less than ten minutes old, else now; "yyyyMMddhh".
QString ReportStamp(const ResearchContext& context);
/// The upper-case MD5 of the fixed prefix, the client id, the fixed suffix and the stamp.
QString ReportCheckValue(const QString& clientId, const QString& stamp);
/// The research-report page of the type for the code; empty while the report host is not set.
QString BuildResearchReportAddress(const QString& type, const QString& code, const ResearchContext& context);
/// The address in the browser page; without one (its host is not set) the page says so. False when nothing opened.
bool OpenWebAddress(PageFrame& frame, const QString& address);
/// The research service's start page with its access key.
QString BuildResearchStartAddress();

/// The position of a command's button on the main tool bar, counted from 0; none without a button.
using ToolBarPositionQuery = std::function<std::optional<int>(int command)>;
/// Returns the query before.
ToolBarPositionQuery SetToolBarPositionQuery(ToolBarPositionQuery query);
/// The address of the button's key (its position plus one) in "工具条链接" of "SollenStar.ini"; empty when the
/// command has no button or its key no value.
QString GetToolBarLink(int command);
/// The button's own address when it has one, else `defaultAddress`, in the browser page; false when neither is set.
bool OpenToolBarLink(PageFrame& frame, int command, const QString& defaultAddress);

/// Puts the formula on the page's K-line chart, switching the page to it; one shown already stays. False when the
/// formula or the chart is missing.
bool PutTechIndicator(CViewCutPage& page, const QString& name, FormulaKind kind);
/// The stock on the K-line chart of the page, or of the technical-analysis page when the page shows no chart, with
/// "MA" and then the formula.
bool ShowIndicatorOnTechPage(PageFrame& frame, const StockRecord& stock, const QString& name, FormulaKind kind);

/// The commands of the web menus on a page's frame: the news and market pages, the research reports and the
/// tool-bar links.
void AddWebLinkCommands(CommandMap& commands, PageFrame& frame);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
