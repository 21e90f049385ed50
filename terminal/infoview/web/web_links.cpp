#include "infoview/web/web_links.h"

#include "chart/kline/cut_tech_analysis.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/md5.h"
#include "infoview/info_commands.h"
#include "infoview/info_views.h"
#include "infoview/links/link_spec.h"
#include "platform/gui/commands.h"
#include "platform/ini.h"
#include "views/page/cut_page.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "views/pages/chart_page.h"
#include "views/view_id.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>

namespace kav {
namespace {

constexpr char kHostSection[] = "网站地址";
constexpr char kResearchSection[] = "研究报告";
constexpr char kSettingsFile[] = "SollenStar.ini";
constexpr char kToolBarLinkSection[] = "工具条链接";

using enum WebHost;

constexpr WebLink kWebLinks[] = {
    // The money-flow pages of the quote menu.
    {42016, Main, "/capitalflow.php?pid=1&gegu=1"},
    {42017, Main, "/capitalflow.php?pid=1&gegu=5"},
    {42018, Main, "/capitalflow.php?pid=1&gegu=10"},
    {42019, Main, "/capitalflow.php?pid=1&gegu=20"},
    {42020, Main, "/capitalflow.php?pid=1&gegu=30"},
    {42021, Main, "/capitalflow.php?pid=2&gegu=1"},
    {42022, Main, "/capitalflow.php?pid=2&gegu=5"},
    {42023, Main, "/capitalflow.php?pid=2&gegu=10"},
    {42024, Main, "/capitalflow.php?pid=2&gegu=20"},
    {42025, Main, "/capitalflow.php?pid=2&gegu=30"},
    {42026, Main, "/capitalflow.php?pid=3&gegu=1&type=2"},
    {42027, Main, "/capitalflow.php?pid=3&gegu=5"},
    {42028, Main, "/capitalflow.php?pid=3&gegu=10"},
    {42029, Main, "/capitalflow.php?pid=3&gegu=20"},
    {42030, Main, "/capitalflow.php?pid=3&gegu=30"},
    {42031, Main, "/capitalflow.php?pid=4&gegu=1"},
    {42032, Main, "/capitalflow.php?pid=4&gegu=2"},
    {42046, Main, "/capitalflow.php?pid=1&gegu=1&type=2"},
    {42206, Main, "/?action-category-catid-250"},
    {42257, Main, "/?action-category-catid-9"},
    // The financial news menu.
    {Command::FirstNewsPage, Forum, "/viewthread.php?stid=1"},
    {42302, Forum, "/viewthread.php?stid=2"},
    {42303, Main, "/newslist.php?catid=36"},
    {42304, Main, "/newslist.php?catid=41"},
    {42305, Main, "/newslist.php?catid=14"},
    {42306, Main, "/newslist.php?catid=17"},
    {42307, Main, "/newslist.php?catid=15"},
    {42308, Main, "/newslist.php?catid=25"},
    {42309, Main, "/newslist.php?catid=2"},
    {42310, Main, "/newslist.php?catid=28"},
    {42311, Main, "/newslist.php?catid=18"},
    {42312, Main, "/newslist.php?catid=16"},
    {42313, Main, "/newslist.php?catid=249"},
    {42314, Main, "/newslist.php?catid=8"},
    {42315, Main, "/newslist.php?catid=60"},
    {42316, Main, "/newslist.php?catid=62"},
    {42317, Main, "/newslist.php?catid=236"},
    {42318, Main, "/newslist.php?catid=235"},
    {42319, Main, "/newslist.php?catid=71"},
    {42320, Forum, "/forumdisplay.php?fid=1"},
    {42321, Forum, "/forumdisplay.php?fid=15"},
    {Command::ResearchReports, Research2, "/rsch/CacheHTML/Profile/Reports/Search.html"},
    {42325, Main, "/help/indicators.html"},
    // The market and stock menus.
    {42337, Main, "/outlook.php?info=outlook"},
    {42338, Main, "/level.php?sid=1"},
    {42339, Main, "/outlook.php?info=flowreview"},
    {42340, Main, "/level.php?sid=5"},
    {42341, Main, "/level.php?sid=6"},
    {42342, Main, "/outlook.php?info=themes&ver=0"},
    {42343, Main, "/newslite.php?catid=25"},
    {42344, Main, "/newslite.php?catid=28"},
    {42345, Main, "/movers.php"},
    {42347, Main, "/outlook.php?info=bigorders&ver=0"},
    {42348, Main, "/sentiment.php"},
    {42349, Main, "/sentiments.php"},
    {42350, Main, "/screen.php?info=signal"},
    {42351, Main, "/screen.php?info=bottom"},
    {42352, Main, "/screen.php?info=swing"},
    {42353, Main, "/screen.php?info=combined"},
    {42354, Main, "/level.php?sid=1"},
    {42355, Main, "/level.php?sid=2"},
    {42356, Main, "/level.php?sid=3"},
    {42357, Main, "/level.php?sid=4"},
    {42358, Main, "/capitalflows.php?pid=4&gegu=1&pages=1"},
    {42359, Main, "/capitalflows.php?pid=4&gegu=2&pages=1"},
    {42360, Picking, "/?page=plans"},
    {42362, Main, "/outlook.php?info=outlook&ver=1"},
    {42363, Main, "/level.php?sid=1"},
    {42364, Main, "/outlook.php?info=flowreview&ver=1"},
    {42365, Main, "/level.php?sid=5"},
    {42366, Main, "/level.php?sid=6"},
    {42367, Main, "/outlook.php?info=themes&ver=1"},
    {42368, Main, "/newslite.php?catid=25"},
    {42369, Main, "/newslite.php?catid=28"},
    {42370, Main, "/movers.php?ver=1"},
    {42371, Main, "/outlook.php?info=bigorders&ver=1"},
    {42372, Main, "/sentiment.php?ver=1"},
    {42373, Main, "/sentiments.php?ver=1"},
    {42374, Main, "/kav_screen.php?menu=1"},
    {42375, Main, "/kav_screen.php?menu=2"},
    {42376, Main, "/kav_screen.php?menu=3"},
    {42377, Main, "/level.php?sid=1"},
    {42378, Main, "/level.php?sid=2"},
    {42379, Main, "/level.php?sid=3"},
    {42380, Main, "/level.php?sid=4"},
    {42381, Main, "/capitalflows.php?pid=4&gegu=1&pages=1"},
    {42382, Main, "/capitalflows.php?pid=4&gegu=2&pages=1"},
    {42385, Main, "/outlook.php?info=outlook&ver=1"},
    {42386, Main, "/level.php?sid=1"},
    {42387, Main, "/outlook.php?info=flowreview&ver=1"},
    {42392, Main, "/newslista.php?catid=25"},
    {42394, Main, "/newslista.php?catid=28"},
    {42397, Main, "/newslista.php?catid=15"},
    {42398, Main, "/newslista.php?catid=236"},
    {42399, Main, "/newslista.php?catid=16"},
    {42400, Main, "/newslista.php?catid=17"},
    {42401, Main, "/newslista.php?catid=14"},
    {42402, Main, "/newslista.php?catid=8"},
    {42403, Main, "/newslista.php?catid=257"},
    {42404, Main, "/newslista.php?catid=36"},
    {42406, Chat, "/chatroom.htm"},
    {42409, Main, "/newslista.php?catid=235"},
    // Services and help.
    {42415, Forum, "/forumdisplay.php?fid=1"},
    {42416, Community, "/space.php?do=home"},
    {42417, Forum, "/forumdisplay.php?fid=15"},
    {42419, Community, "/space.php?do=rich"},
    {42421, Forum, "/viewthread.php?tid=786"},
    {Command::Manual, Main, "/help/manual.pdf"},
    {42426, Main, "/about/contact.html"},
    {42427, Main, "/"},
    {42438, Blog, "/"},
    {42439, Main, "/help/guide.html"},
};

/// The tool-bar links and the page each opens when its button has none.
constexpr WebLink kToolBarDefaults[] = {
    {42418, Forum, "/"},
    {42437, Picking, "/"},
    {42503, Main, "/moni/"},
};

/// The decision lines are five-colour K-line rules; the market line of the stock menu is an indicator.
constexpr auto kDecisionLineKind = FormulaKind::KColor;
constexpr char kMarketDecisionLine[] = "大盘趋势参考线";
constexpr char kStockDecisionLine[] = "个股趋势参考线";
constexpr char kMarketTrackingIndicator[] = "KXZZ";
constexpr char kMarketIndexCode[] = "1A0001";
constexpr char kStandInStockCode[] = "600000";

/// The programs that come with the terminal in its folder "Tools"; their file names are settings.
constexpr char kToolProgramSection[] = "工具程序";
struct ToolProgram {
    CommandId command;
    const char* key;
    const char* file;
};
constexpr ToolProgram kToolPrograms[] = {
    {42405, "大讲堂", "KavLecture"},
    {42407, "在线客服", "KavService"},
    {42408, "远程协助", "KavAssist"},
};

ToolBarPositionQuery& ToolBarPositions()
{
    static ToolBarPositionQuery query;
    return query;
}

constexpr std::array<const char*, 9> kHostKeys = {"主站",      "论坛",      "社区", "选股",  "博客",
                                                  "研究报告1", "研究报告2", "聊天", "报告页"};

} // namespace

bool OpenWebAddress(PageFrame& frame, const QString& address)
{
    if (address.isEmpty()) {
        if (CViewCutPage* page = frame.GetCurrentCutPage())
            page->ShowMessage("没有设置这个网页所在的网站地址。");
        return false;
    }
    return OpenUrlInBrowserPage(frame, address);
}

namespace {

const StockRecord* MarketIndex()
{
    return FindStockRecord(kMarketIndexCode, kMarketShanghai);
}

/// The stock on a K-line chart: that of the page when it is a technical-analysis page showing one, else that of the
/// technical-analysis page.
CViewCutPage* ShowOnChart(PageFrame& frame, const StockRecord& stock)
{
    CViewCutPage* page = frame.GetCurrentCutPage();
    if (!dynamic_cast<CDiroDodir*>(page) || !page->GetTechAnalysis()) {
        PageFrame* tech = frame.GetViewById(ViewId::TechAnalysis, true);
        page = tech ? tech->GetCurrentCutPage() : nullptr;
        if (!page)
            return nullptr;
        tech->ActivateFrame();
    }
    return page->Switcher().ShowTechPage(&stock);
}

void RunToolProgram(PageFrame& frame, const ToolProgram& program)
{
    const QString name = GetProfileString(kToolProgramSection, program.key, program.file).trimmed();
    const std::optional<QString> path = name.isEmpty() ? std::nullopt : ResolveProgramPath("Tools/" + name);
    if (path && RunExternalProgram(*path, {}, QFileInfo(*path).absolutePath()) > 32)
        return;
    if (CViewCutPage* page = frame.GetCurrentCutPage())
        page->ShowMessage(QString("没有找到%1程序。").arg(program.key));
}

} // namespace

bool PutTechIndicator(CViewCutPage& page, const QString& name, FormulaKind kind)
{
    if (!GetHostTables().FindFormula(kind, name) || !page.Switcher().EnsureTechAnalysis())
        return false;
    return page.SetTechIndicator(DragKind::Formula, name, kind);
}

bool ShowIndicatorOnTechPage(PageFrame& frame, const StockRecord& stock, const QString& name, FormulaKind kind)
{
    CViewCutPage* page = ShowOnChart(frame, stock);
    if (!page)
        return false;
    PutTechIndicator(*page, "MA", FormulaKind::Tech);
    return PutTechIndicator(*page, name, kind);
}

/// The command again through the main window, which hands it to the page in front now.
void SendToMainWindow(PageFrame& frame, CommandId command)
{
    QWidget* window = frame.GetFrameWindow() ? frame.GetFrameWindow()->window() : nullptr;
    CViewCutPage* front = GetActiveCutPage();
    SendCommand(front ? front->GetCommandPage() : window, command);
}

bool ShowsKLineOrTrend(const CViewCutPage& page)
{
    return page.GetTechAnalysis() || page.GetStockTrend();
}

void AddDecisionLineCommands(CommandMap& commands, PageFrame& frame)
{
    const auto hasFormula = [](const char* name, FormulaKind kind) {
        return [name, kind] { return GetHostTables().FindFormula(kind, name) != nullptr; };
    };
    commands.Add(42336, {.run =
                             [&frame] {
                                 CViewCutPage* page = frame.GetCurrentCutPage();
                                 if (!page)
                                     return;
                                 if (!ShowsKLineOrTrend(*page)) {
                                     // Again only once the page has a chart: else the command would come back for
                                     // ever.
                                     if (page->Switcher().ShowTechPage())
                                         SendToMainWindow(frame, 42336);
                                     return;
                                 }
                                 if (const StockRecord* index = MarketIndex())
                                     ShowIndicatorOnTechPage(frame, *index, kMarketDecisionLine, kDecisionLineKind);
                             },
                         .available = hasFormula(kMarketDecisionLine, kDecisionLineKind)});
    commands.Add(42384, {.run =
                             [&frame] {
                                 if (const StockRecord* index = MarketIndex(); index && frame.GetCurrentCutPage())
                                     ShowIndicatorOnTechPage(frame, *index, kMarketTrackingIndicator,
                                                             FormulaKind::Tech);
                             },
                         .available = hasFormula(kMarketTrackingIndicator, FormulaKind::Tech)});
    commands.Add(42346,
                 {.run =
                      [&frame] {
                          CViewCutPage* page = frame.GetCurrentCutPage();
                          const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
                          if (!stock)
                              return;
                          if (!ShowsKLineOrTrend(*page)) {
                              const StockRecord shown = *stock;
                              PageFrame* tech = frame.GetViewById(ViewId::TechAnalysis, true);
                              CViewCutPage* chart = tech ? tech->GetCurrentCutPage() : nullptr;
                              if (!chart)
                                  return;
                              tech->ActivateFrame();
                              if (chart->Switcher().ShowTechPage(&shown))
                                  SendToMainWindow(frame, 42346);
                              return;
                          }
                          // The index has no line of its own: the first stock of Shanghai stands in.
                          if (stock->stockCode.GetTrimmedCode() == kMarketIndexCode) {
                              if (const StockRecord* standIn = FindStockRecord(kStandInStockCode, kMarketShanghai | 1))
                                  ShowIndicatorOnTechPage(frame, *standIn, kStockDecisionLine, kDecisionLineKind);
                              return;
                          }
                          PutTechIndicator(*page, kStockDecisionLine, kDecisionLineKind);
                      },
                  .available = hasFormula(kStockDecisionLine, kDecisionLineKind)});
}

QString GetWebHostKey(WebHost host)
{
    return kHostKeys[size_t(host)];
}

QString GetWebHost(WebHost host)
{
    QString value = GetProfileString(kHostSection, GetWebHostKey(host)).trimmed();
    while (value.endsWith('/'))
        value.chop(1);
    if (!value.isEmpty() && !value.contains("://"))
        value = "http://" + value;
    return value;
}

std::optional<WebLink> FindWebLink(int command)
{
    const auto found = std::ranges::find(kWebLinks, command, &WebLink::command);
    return found != std::end(kWebLinks) ? std::optional(*found) : std::nullopt;
}

QString BuildWebLinkAddress(const WebLink& link)
{
    const QString host = GetWebHost(link.host);
    return host.isEmpty() ? QString() : host + link.path;
}

QString SubstituteReportCode(const QString& code)
{
    // One for one, so that the service can read the code back.
    constexpr char kFrom[] = "0123456789ABCD";
    constexpr char kTo[] = "QWERTYUIOPKLMN";
    QString out = code;
    for (QChar& letter : out) {
        if (const char* at = std::strchr(kFrom, letter.toLatin1()); at && letter.unicode() < 128 && *at)
            letter = QChar(kTo[at - kFrom]);
    }
    return out;
}

QString ReportStamp(const ResearchContext& context)
{
    constexpr qint64 kFreshSeconds = 600;
    QDateTime stamp = context.now;
    if (context.serverTime && context.serverTime->secsTo(context.now) < kFreshSeconds)
        stamp = *context.serverTime;
    return stamp.toString("yyyyMMddhhmmss").left(10);
}

QString ReportCheckValue(const QString& clientId, const QString& stamp)
{
    const QString prefix = GetProfileString(kResearchSection, "前缀", "KVP");
    const QString suffix = GetProfileString(kResearchSection, "后缀", "RPT");
    const QByteArray text = (prefix + clientId + suffix + stamp).toLocal8Bit();
    return CMD5(text).HexDigest().toUpper();
}

QString BuildResearchReportAddress(const QString& type, const QString& code, const ResearchContext& context)
{
    const QString host = GetWebHost(ReportPage);
    if (host.isEmpty() || code.isEmpty())
        return {};
    const QString stamp = ReportStamp(context);
    const auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return host + "/report/frame.aspx?type=" + encode(type) + "&code=" + encode(SubstituteReportCode(code)) +
           "&client_id=" + encode(context.clientId) + "&aCode=" + ReportCheckValue(context.clientId, stamp);
}

QString BuildResearchStartAddress()
{
    const QString host = GetWebHost(Research1);
    const QString key = GetProfileString(kResearchSection, "访问密钥", "b19e07a4d36f28c5e0a7b4d9f1c3e6a2");
    return host.isEmpty() ? QString() : host + "/rsch/pyra.aspx?key=" + QUrl::toPercentEncoding(key);
}

ToolBarPositionQuery SetToolBarPositionQuery(ToolBarPositionQuery query)
{
    return std::exchange(ToolBarPositions(), std::move(query));
}

QString GetToolBarLink(int command)
{
    const std::optional<int> position = ToolBarPositions() ? ToolBarPositions()(command) : std::nullopt;
    if (!position || *position < 0)
        return {};
    return IniFile(GetSettingFile(kSettingsFile))
        .Value(kToolBarLinkSection, QString::number(*position + 1))
        .value_or(QString())
        .trimmed();
}

bool OpenToolBarLink(PageFrame& frame, int command, const QString& defaultAddress)
{
    const QString own = GetToolBarLink(command);
    return OpenWebAddress(frame, own.isEmpty() ? defaultAddress : own);
}

void AddWebLinkCommands(CommandMap& commands, PageFrame& frame)
{
    for (const WebLink& link : kWebLinks)
        commands.Add(link.command, {.run = [&frame, link] { OpenWebAddress(frame, BuildWebLinkAddress(link)); }});
    for (const WebLink& link : kToolBarDefaults) {
        commands.Add(link.command,
                     {.run = [&frame, link] { OpenToolBarLink(frame, link.command, BuildWebLinkAddress(link)); }});
    }
    commands.Add(42322, {.run = [&frame] { OpenToolBarLink(frame, 42322, BuildResearchStartAddress()); }});
    commands.Add(42393, {.run = [&frame] { ShowStockInfoPage(frame); }});
    for (const ToolProgram& program : kToolPrograms)
        commands.Add(program.command, {.run = [&frame, program] { RunToolProgram(frame, program); }});
    AddDecisionLineCommands(commands, frame);
}

} // namespace kav
