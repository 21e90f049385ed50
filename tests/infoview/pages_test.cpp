/*
 * Checks the information pages and the commands, bars and dialogs around them on a real desk of
 * pages, with a recorder in place of the server. A test acts on a page, reads from the recorder
 * which file the page asked for, hands back an answer and looks at what the page then shows. An
 * answer can be given only after its question was recorded, because it is built from that
 * question's head. Settings go into a temporary home, so what a page finds depends on the files
 * the test has written by then. Hooks and hand-made objects are put in place before the action
 * that uses them.
 */
#include "chart/kline/cut_tech_analysis.h"
#include "comm/sender.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_index.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/stock_index_file.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "infoview/info/attach_download.h"
#include "infoview/info/info_browse.h"
#include "infoview/info/info_dialogs.h"
#include "infoview/info/info_requester.h"
#include "infoview/info/info_text.h"
#include "infoview/info_commands.h"
#include "infoview/info_views.h"
#include "infoview/links/link_spec.h"
#include "infoview/memo/memo_dialog.h"
#include "infoview/pages/side_web.h"
#include "infoview/pages/view_info.h"
#include "infoview/tree/info_tree_bar.h"
#include "infoview/web/web_links.h"
#include "infoview/web/web_module.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tests/views/support/test_desk.h"
#include "uikit/bars/outlook_bar.h"
#include "uikit/library/compile_library.h"
#include "uikit/lists/simple_lists.h"
#include "uikit/support/control_id.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page/page_params.h"
#include "views/pages/multi_view.h"
#include "views/pages/stock_news.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

/// Keeps what the views ask, and answers as the server would.
class RecordingRoute final : public ServerRoute {
public:
    // The return value says only whether the question went out. Data comes back separately,
    // through the answer windows, either within this call or when a test calls Answer.
    Outcome Send(QByteArrayView packet, ConnectionKind, bool) override
    {
        // Offline the packet is not recorded and atOnce is not looked at, so Last goes on
        // returning the questions sent before the connection went.
        if (connections == 0)
            return Outcome::NoConnection;
        // The packet has to be stored before the answer below, since Answer finds its question by
        // searching this list. The copy is needed because the view does not own its bytes.
        packets.emplace_back(packet.toByteArray());
        // As a local copy does: the answer comes before the call returns.
        if (const auto found = atOnce.find(RequestType(ByteReader(packet).U16())); found != atOnce.end())
            Answer(found->first, found->second);
        return Outcome::Sent;
    }
    // With a connection all 16 bits are set, so this route makes no difference between markets;
    // without one the mask is 0.
    std::uint16_t MarketMask(ConnectionKind) const override { return connections ? 0xFFFF : 0; }
    int ConnectionCount() const override { return connections; }

    /// Answers the last question of that type with the data.
    bool Answer(RequestType type, const QByteArray& data)
    {
        // Searched from the newest back, because the page ignores an answer to an earlier
        // question. Packets of another type, or that do not parse as an information request, are
        // passed over.
        for (auto packet = packets.rbegin(); packet != packets.rend(); ++packet) {
            ByteReader in(*packet);
            const RequestHead head = RequestHead::Read(in);
            const std::optional<InfoRequest> asked = ParseInfoRequest(*packet);
            if (head.type != type || !asked)
                continue;
            // The answer takes over the head of the question, its request id included, and repeats
            // the question next to the data. That is how the asking view can tell its own answer
            // from others.
            const QByteArray answer = BuildInfoAnswer(head, {*asked, data});
            // The namespace has to be named here: inside the class a plain Answer would mean this
            // member function.
            SendToAnswerWindows(kav::Answer(answer));
            // Returns at once because the view may have asked its next question while handling the
            // answer. That appends to packets and can make the iterators of this loop invalid.
            return true;
        }
        // Nothing of that type was asked. Tests assert on the result, so a question that was not
        // sent fails there and not later as a wrong text.
        return false;
    }
    // Gives the newest question of a type. Unlike Answer, it stops at the newest packet of that
    // type even if that one does not parse, and then returns nothing.
    std::optional<InfoRequest> Last(RequestType type) const
    {
        for (auto packet = packets.rbegin(); packet != packets.rend(); ++packet) {
            // A packet begins with its request type as 16 bits, so the type can be compared
            // without reading the whole head.
            if (ByteReader(*packet).U16() == quint16(type))
                return ParseInfoRequest(*packet);
        }
        return std::nullopt;
    }

    // In the order sent, oldest first. No test empties it, so Last can still return the question
    // of an earlier step; compare the path, not just whether there is one.
    std::vector<QByteArray> packets;
    // Answers given inside Send, by request type. A type without an entry waits for a call of
    // Answer, and one entry serves every question of its type, whichever file was asked for.
    std::map<RequestType, QByteArray> atOnce;
    // Tests set this to 0 to go offline; any other value counts as connected.
    int connections = 1;
    // Has to stay the last member: it is then constructed after packets and atOnce and destroyed
    // before them, so the hook object lives only while the data that Send uses exists.
    const ScopedHook<ServerRoute*> route{SetServerRoute, this};
};

// Builds the data of an index answer, one record after the other. Files are numbered from 0 in the
// order of the titles: for three titles they are 600000_0.txt to 600000_2.txt, so the path of a
// text question tells which section was asked for.
QByteArray Items(const QStringList& titles)
{
    ByteWriter out;
    for (int i = 0; i < titles.size(); ++i)
        InfoTitleRecord{.date = 20240105, .title = titles[i], .fileName = QString("600000_%1.txt").arg(i)}.Write(out);
    return out.Take();
}

// The members are built before the constructor's body runs, so the desk exists before the provider
// file is written and the views are registered. Pages should therefore be shown in the tests and
// not while the members are made.
class InfoPages : public testing::Test {
protected:
    InfoPages()
    {
        // Each value holds the index path, the text path and the file suffix, with %s for the code
        // or file name: 600000 gives shase/f10/600000.idx. Only keys that begin with 上证 are
        // written, which leaves Shenzhen stocks without a path; a test relies on that.
        m_home.WriteText("Setting/infopath.ini", "[模拟资讯]\r\n上证F10资讯路径=shase/f10/%s.idx;shase/f10/%s;txt\r\n"
                                                 "上证分时资讯路径=shase/trend/%s.idx;shase/trend/%s;txt\r\n");
        SetCurrentInfoProvider({}, false);
        RegisterInfoViews();
        // No page of these tests opens the web engine.
        SetWebPageMaker([](QWidget*) { return nullptr; });
    }
    // The page maker is set through a free function and not held by the fixture, so it would stay
    // in place for later tests of the same process.
    ~InfoPages() override { SetWebPageMaker({}); }

    CViewInfo& CompanyPage()
    {
        auto* view = dynamic_cast<CViewInfo*>(&m_desk.Show(ViewId::Information));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in functions that return void.
        EXPECT_TRUE(view);
        return *view;
    }

    // The order matters at the end too: members are destroyed in reverse, the route first, then
    // the desk with its pages, and last the home with the files those pages read.
    TempHome m_home;
    TestDesk m_desk;
    RecordingRoute m_route;
};

// Page files and the page templates make every view of the page configuration's list by its class name.
TEST_F(InfoPages, EveryViewClassOfPageFilesIsMadeByNameAndTheSpecialPagesOpenByViewId)
{
    for (const char* name :
         {"CDiroDodir", "CViewReport", "CViewMulti", "CViewMenuPage", "CViewInfo", "CViewSpecial", "CViewDetail",
          "CViewReportAnalysis", "CViewFinanceAnalysis", "CViewSearch", "CQXSplitViewBase", "CViewRight"}) {
        // The lookup gives a factory that may be absent, so it is asserted before it is called.
        // The page it makes belongs to the unique_ptr and is not put on the desk.
        ASSERT_TRUE(GetViewClassByName(name)) << name;
        const std::unique_ptr<CViewCutPage> view((*GetViewClassByName(name))());
        EXPECT_EQ(view->GetClassName(), name);
    }
    EXPECT_EQ(GetViewClassName(ViewId::SpecialInfo), "CViewSpecial");
    EXPECT_EQ(GetViewClassName(ViewId::FinanceAnalysis), "CViewFinanceAnalysis");
    // The desk has to come to the same class by view id as the name lookup gives.
    EXPECT_EQ(m_desk.Show(ViewId::FinanceAnalysis).GetClassName(), "CViewFinanceAnalysis");
}

TEST_F(InfoPages, TheCompanyPageShowsTheSectionsOfTheProviderAndTheirTexts)
{
    CViewInfo& page = CompanyPage();
    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kPufa)));
    const std::optional<InfoRequest> index = m_route.Last(RequestType::InfoIndex);
    ASSERT_TRUE(index);
    // The question carries the key format with its %s still in it, while the path beside it is
    // already filled in for the stock.
    EXPECT_EQ(index->provider.keyFormat, "%sF10资讯路径");
    EXPECT_EQ(index->path, "shase/f10/600000.idx");
    // A notice is the page's own message in the text field, here the one shown while the index is
    // awaited. IsNotice turns false once an item's text is shown.
    EXPECT_TRUE(page.GetTextCtrl()->IsNotice());

    ASSERT_TRUE(m_route.Answer(RequestType::InfoIndex, Items({"公司概况", "股本结构", "财务摘要"})));
    ASSERT_EQ(page.GetSectionStrip()->GetItemCount(), 3);
    EXPECT_EQ(page.GetSectionStrip()->GetItemText(1), "股本结构");
    // The first section is asked for at once.
    const std::optional<InfoRequest> text = m_route.Last(RequestType::InfoText);
    ASSERT_TRUE(text);
    // The file name of the first index record fills the %s of the provider's text path,
    // shase/f10/%s.
    EXPECT_EQ(text->path, "shase/f10/600000_0.txt");
    ASSERT_TRUE(m_route.Answer(RequestType::InfoText, ToGbk(u"浦发银行的概况")));
    EXPECT_FALSE(page.GetTextCtrl()->IsNotice());
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "浦发银行的概况");

    // An answer to an earlier question is left alone.
    const std::vector<QByteArray> asked = m_route.packets;
    ASSERT_TRUE(page.SelectSection(2));
    // The list was copied before section 2 was selected, so its last packet is the question for
    // section 0.
    const QByteArray& stale = asked.back();
    ByteReader in(stale);
    const RequestHead head = RequestHead::Read(in);
    // Built by hand because Answer would reply to the newest question. The notice has to stay, as
    // the page is still waiting for section 2.
    SendToAnswerWindows(Answer(BuildInfoAnswer(head, {*ParseInfoRequest(stale), ToGbk(u"旧的")})));
    EXPECT_TRUE(page.GetTextCtrl()->IsNotice());
    ASSERT_TRUE(m_route.Answer(RequestType::InfoText, ToGbk(u"财务")));
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "财务");
    // The third title, at index 2, has the file 600000_2.txt.
    EXPECT_EQ(m_route.Last(RequestType::InfoText)->path, "shase/f10/600000_2.txt");
}

// The local copies answer before the question returns: the page shows them and does not go back to waiting.
TEST_F(InfoPages, AnAnswerThatComesAtOnceIsShown)
{
    // Both answers are laid out before the page asks. The index answer arrives inside Send and
    // makes the page ask for the first text, so index and text are both handled before
    // ShowCompanyInfo returns.
    m_route.atOnce = {{RequestType::InfoIndex, Items({"公司概况", "股本结构"})},
                      {RequestType::InfoText, ToGbk(u"本地的概况")}};
    CViewInfo& page = CompanyPage();
    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kPufa)));
    EXPECT_EQ(page.GetSectionStrip()->GetItemCount(), 2);
    EXPECT_FALSE(page.GetTextCtrl()->IsNotice());
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "本地的概况");
    ASSERT_TRUE(page.SelectSection(1));
    // Both sections get the same text, as atOnce goes by type only. What counts is that the text
    // is there without any wait and no notice has replaced it.
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "本地的概况");
}

TEST_F(InfoPages, WithoutAPathOrItemsThePageSaysSoCalmly)
{
    CViewInfo& page = CompanyPage();
    // Shenzhen has no F10 path in this provider.
    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kPingan)));
    // Without a path no question goes out at all, so the message comes at once and is not the
    // result of a wait.
    EXPECT_FALSE(m_route.Last(RequestType::InfoIndex));
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "当前资讯商没有设置该品种的个股资料路径。");

    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kPufa)));
    // An answer without data is an index without items. It gives the same message as a server that
    // stays silent, checked below.
    ASSERT_TRUE(m_route.Answer(RequestType::InfoIndex, {}));
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "暂无该股的个股资料。");
    EXPECT_EQ(page.GetSectionStrip()->GetItemCount(), 0);

    // A server that does not answer: the page does not wait for ever.
    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kPufa)));
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "正在读取资料......");
    // Nobody answers this question, so only the page's own time limit can change the message.
    EXPECT_TRUE(WaitFor([&] { return page.GetTextCtrl()->toPlainText() == "暂无该股的个股资料。"; }));

    // Offline only the local copies answer, within the question: without one there is nothing to wait for.
    m_route.connections = 0;
    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kMoutai)));
    // Allowing just a quarter of the usual wait shows that the page gives up early when offline,
    // and does not simply run into the time limit it has online.
    EXPECT_TRUE(WaitFor([&] { return page.GetTextCtrl()->toPlainText() == "暂无该股的个股资料。"; },
                        InfoRequester::kAnswerWait / 4));
    m_route.connections = 1;
    ASSERT_TRUE(page.ShowCompanyInfo(*GetStockRecord(M::kPufa)));
    // Runs what is already queued. Were the early end of the offline case to apply online as well,
    // the notice would have changed by the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.GetTextCtrl()->toPlainText(), "正在读取资料......") << "online, the server is waited for";
}

TEST_F(InfoPages, TheCommandOfTheCompanyPageOpensItForThePagesStock)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kPufa}));
    PageFrame& frame = *chart.GetChildFrame();
    CommandMap commands;
    // The command map is filled for one frame, and its commands take the stock from that frame's
    // page. The chart therefore has to show its stock before the command is run.
    AddInfoPageCommands(commands, frame);
    ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfo));
    auto* info = dynamic_cast<CViewInfo*>(&m_desk.Active());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetPageParam().stock, M::kPufa);
    // The path shows that the page was not only opened but also asked for the company information
    // of the chart's stock.
    EXPECT_EQ(m_route.Last(RequestType::InfoIndex)->path, "shase/f10/600000.idx");
}

TEST_F(InfoPages, AStyleThatTitlesTheCompanyPageShowsTheUsersPageOfThatTitle)
{
    // The style has to stand in the style file before it can be selected by its name.
    IniFile(GetStyleFilePath()).SetInt("紧凑", "风格ID", PageStyleFlag::Compact);
    ASSERT_TRUE(GetPublicData()->Style().SelectStyle("紧凑"));
    // The selected style belongs to the public data, which outlives the test. The guard also runs
    // when a failed ASSERT leaves the test early, and it runs before the fixture removes the home.
    const auto plain = qScopeGuard([] {
        IniFile(GetStyleFilePath()).SetInt("普通", "风格ID", PageStyleFlag::UserPages);
        GetPublicData()->Style().SelectStyle("普通");
    });
    // The user's page must carry exactly the title that the compact style gives the company page,
    // for the command finds it by that title.
    m_desk.AddUserPage("个股资料图");
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kPufa}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfo));
    ASSERT_EQ(&m_desk.Active(), m_desk.UserPage("个股资料图"));
    EXPECT_EQ(m_desk.Active().GetPageParam().stock, M::kPufa);
    // The user's page took the stock, and the built-in information page did not come up in its
    // place.
    EXPECT_FALSE(dynamic_cast<CViewInfo*>(&m_desk.Active()));
}

TEST_F(InfoPages, F5OnTheCompanyPageShowsTheStocksIntradayChartOnTheChartPage)
{
    CViewInfo& page = CompanyPage();
    // The flags 96 are those an information page has while it shows a stock's company information;
    // the test of typed stocks expects the same value.
    ASSERT_TRUE(page.OpenStock({.kind = PageKind::Information, .flags = 96, .stock = M::kPufa}));
    QTest::keyClick(&page, Qt::Key_F5);
    // The key must not turn the information page itself into a chart. It keeps its kind, and the
    // intraday chart comes up on another page.
    EXPECT_EQ(page.GetPageParam().kind, PageKind::Information);
    ASSERT_NE(&m_desk.Active(), &page);
    EXPECT_EQ(m_desk.Active().GetChildFrame()->GetFrameViewId(), ViewId::TechAnalysis);
    EXPECT_EQ(m_desk.Active().GetPageParam().kind, PageKind::StockTrend);
    EXPECT_EQ(m_desk.Active().GetPageParam().stock, M::kPufa);
}

TEST_F(InfoPages, TheProviderCanBeChangedOnlyWhenThereIsAChoice)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    // A new state for each call, so nothing is left over from the one before. The command counts
    // as enabled only if the map knows it and also enables it.
    const auto enabled = [&] {
        CommandState state{.id = 28502};
        return commands.UpdateCommand(state) && state.enabled;
    };
    // The provider file of the fixture has one section, and each section is one provider, so there
    // is nothing to choose from.
    EXPECT_FALSE(enabled());
    // Two sections make a choice. The command map is not built again, so the update has to look at
    // the file as it is now; the same goes for the removed file below.
    m_home.WriteText("Setting/infopath.ini", "[甲资讯]\r\n上证F10资讯路径=a\r\n[乙资讯]\r\n上证F10资讯路径=b\r\n");
    EXPECT_TRUE(enabled());
    QFile::remove(m_home.Path("Setting/infopath.ini"));
    EXPECT_FALSE(enabled());
}

TEST_F(InfoPages, AMarketsIntradayChartIsOfferedForThePagesOwnStockOfThatMarket)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    const auto enabled = [&](CommandId id) {
        CommandState state{.id = id};
        return commands.UpdateCommand(state) && state.enabled;
    };
    // For each stock, whether the futures and the forex intraday charts are offered. A share gets
    // neither, and the other two get only the chart of their own market.
    const struct {
        StockCode stock;
        bool futures;
        bool forex;
    } cases[] = {{M::kPufa, false, false}, {M::kFuture, true, false}, {M::kForex, false, true}};
    for (const auto& [stock, futures, forex] : cases) {
        // The same command map serves all three stocks, so the state has to follow the stock on
        // the page at the time of the update.
        ASSERT_TRUE(chart.ShowPage(MakeTrendPage({}, stock)));
        EXPECT_EQ(enabled(Command::FuturesTrend), futures) << stock.GetCode().toStdString();
        EXPECT_EQ(enabled(Command::ForexTrend), forex) << stock.GetCode().toStdString();
    }
}

TEST_F(InfoPages, TheMainMenuPageIsNotPrintedWhereTheInformationPageIs)
{
    // The main menu is the web page only where an address is set.
    EXPECT_EQ(GetViewClassName(ViewId::MainMenu), "CViewMenuPage");
    WriteProfileString("主菜单", "地址", "about:blank");
    EXPECT_EQ(GetViewClassName(ViewId::MainMenu), "CQXHtmlView");
    for (const auto& [viewId, printable] : {std::pair{ViewId::MainMenu, false}, {ViewId::Information, true}}) {
        CViewCutPage& page = m_desk.Show(viewId);
        for (const CommandId id : {Command::Print, Command::PrintPreview}) {
            CommandState state{.id = id};
            // The update is true for both pages: the page takes the command as its own and says
            // through enabled whether it can print.
            EXPECT_TRUE(page.UpdateCommand(state)) << viewId;
            EXPECT_EQ(state.enabled, printable) << viewId << " " << id;
        }
    }
}

TEST_F(InfoPages, TheSidePageFollowsTheStockOnTheAddressOfTheSettings)
{
    // No address is set yet, and the result is empty instead of an address without a host.
    EXPECT_EQ(CSideWebView::BuildAddress(M::kPufa), "");
    WriteProfileString("互动", "地址", "http://side.example/talk?code=%s");
    EXPECT_EQ(CSideWebView::BuildAddress(M::kPufa), "http://side.example/talk?code=600000");

    // The strip's two pages lie below the service, when one is set.
    EXPECT_EQ(CSideWebView::BuildSiteAddress(0), "");
    WriteProfileString("互动", "站点", "http://picks.example/");
    EXPECT_EQ(CSideWebView::BuildSiteAddress(0), "http://picks.example/?page=home");
    // Index 0 is the home page and 1 the ranking. Index 2 lies past the two pages and gives an
    // empty address, although the service is set.
    EXPECT_EQ(CSideWebView::BuildSiteAddress(1), "http://picks.example/?page=ranking");
    EXPECT_EQ(CSideWebView::BuildSiteAddress(2), "");
}

TEST_F(InfoPages, TheBrowserOpensAChartItemAndKeepsFavourites)
{
    // One record serves as the whole list and as the item to show, so the last argument of the
    // call points into the list passed before it.
    const InfoTitleRecord item{.date = 20240105, .time = 93000, .title = "董事会决议公告", .fileName = "n0.txt"};
    CDlgQXInfoDataBrowse* browser =
        ShowInfoDataBrowse(nullptr, "%s分时资讯路径", *GetStockRecord(M::kPufa), {&item, 1}, &item);
    ASSERT_TRUE(browser);
    EXPECT_EQ(GetInfoDataBrowse(), browser);
    const std::optional<InfoRequest> asked = m_route.Last(RequestType::InfoText);
    ASSERT_TRUE(asked);
    // The key format for intraday information picks the second line of the provider file, hence
    // shase/trend where the company page has shase/f10.
    EXPECT_EQ(asked->path, "shase/trend/n0.txt");
    ASSERT_TRUE(m_route.Answer(RequestType::InfoText, ToGbk(u"公告全文")));
    EXPECT_EQ(browser->TextCtrl()->toPlainText(), "公告全文");

    // Favourites: added once, opened, and deleted with their file.
    ASSERT_TRUE(AddToFavourites(browser->Records().front()));
    // The same item a second time is refused with false, and the list read below has one entry.
    EXPECT_FALSE(AddToFavourites(browser->Records().front()));
    // Made after the item was added, so the entry it lists has come from the favourites file.
    CDlgInfoFavourites favourites(FavouritesFilePath(), kRecentFavourites);
    ASSERT_EQ(favourites.Records().size(), 1u);
    EXPECT_EQ(favourites.Records().front().item.title, "董事会决议公告");
    EXPECT_TRUE(favourites.OpenRow(0));
    EXPECT_TRUE(favourites.DeleteRow(0));
    // Deleting the last entry removes the file as well: no favourites means no file, not an empty
    // one.
    EXPECT_FALSE(QFileInfo::exists(FavouritesFilePath()));
    browser->close();
    // Lets the events that follow from closing run before the browser is opened again.
    ProcessEvents();

    // Opened again, the item comes from its local copy before the question returns: the text stays.
    m_route.atOnce = {{RequestType::InfoText, ToGbk(u"本地的全文")}};
    browser = ShowInfoDataBrowse(nullptr, "%s分时资讯路径", *GetStockRecord(M::kPufa), {&item, 1}, &item);
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->TextCtrl()->IsNotice());
    EXPECT_EQ(browser->TextCtrl()->toPlainText(), "本地的全文");
    browser->close();
    ProcessEvents();
}

// The list of the items is the kit's two-colour list: the item shown is the one row in white on blue, the others
// black on white, and a click on another row asks for that item's text.
TEST_F(InfoPages, TheBrowsersListMarksTheShownItemAndAClickShowsAnother)
{
    // Two items with different dates and files, so that the row text and the path asked for each
    // tell which one is meant.
    const InfoTitleRecord items[] = {{.date = 20240105, .title = "董事会决议公告", .fileName = "n0.txt"},
                                     {.date = 20240106, .title = "股东大会通知", .fileName = "n1.txt"}};
    CDlgQXInfoDataBrowse* browser =
        ShowInfoDataBrowse(nullptr, "%s分时资讯路径", *GetStockRecord(M::kPufa), items, &items[1]);
    ASSERT_TRUE(browser);
    CKavListCtrlBase& list = *browser->List();
    ASSERT_EQ(list.GetItemCount(), 2);
    // A row is the date and the title: 20240105 is written as 2024-01-05.
    EXPECT_EQ(list.GetItemText(0), "2024-01-05 董事会决议公告");
    EXPECT_EQ(browser->CurrentRow(), 1);
    EXPECT_EQ(list.FirstSelectedRow(), 1);
    EXPECT_EQ(m_route.Last(RequestType::InfoText)->path, "shase/trend/n1.txt");
    // The row rectangles and the grabbed image mean something only after the window has been laid
    // out and painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    const QRect first = list.visualItemRect(list.topLevelItem(0));
    const QRect second = list.visualItemRect(list.topLevelItem(1));
    const QImage before = list.viewport()->grab().toImage();
    // Two pixels in from the right edge the row has no text, so the pixel is its background
    // colour.
    EXPECT_EQ(before.pixelColor(first.right() - 2, first.center().y()), QColor(Qt::white));
    const QColor marked = before.pixelColor(second.right() - 2, second.center().y());
    // A range and not one exact colour, so a different shade of blue still passes. White, with red
    // and green at 255, fails on both the red and the green limit.
    EXPECT_TRUE(marked.blue() > 180 && marked.red() < 80 && marked.green() < 130) << qPrintable(marked.name());

    // The rectangle is in the viewport's coordinates, which is why the click goes to the viewport
    // and not to the list.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(browser->CurrentRow(), 0);
    EXPECT_EQ(list.FirstSelectedRow(), 0);
    EXPECT_EQ(m_route.Last(RequestType::InfoText)->path, "shase/trend/n0.txt");
    browser->close();
    ProcessEvents();
}

// The attachment of an item links from its text; a click hands the item whose text shows, with the link's file, to
// the opener, in the browser as in the information page.
TEST_F(InfoPages, AnAttachmentLinkOfTheShownTextOpensTheAttachmentOfItsItem)
{
    // Declared before the hook, whose function holds a reference to it, so it is still there for
    // as long as the hook object lives.
    std::vector<std::pair<QString, InfoIndexRecord>> opened;
    const ScopedHook hook(SetInfoAttachmentOpener,
                          InfoAttachmentOpener([&](const QString& fileName, const InfoIndexRecord& item) {
                              opened.emplace_back(fileName, item);
                          }));
    // Only the first of the three marks becomes a link: &QXINFOATTATCH&年报&2 is shown as 年报.PDF.
    // The mark with ../x and the one with the number 7 stay in the text as they were sent.
    const QByteArray text = ToGbk(u"年报全文\r\n附件：&QXINFOATTATCH&年报&2 另见 QXINFOATTATCH&../x&1 与 "
                                  u"QXINFOATTATCH&表&7\r\n完");
    // Used for the browser and for the page, so both have to show the same text and link. A failed
    // ASSERT in here leaves only this function, so the callers check the size of opened again
    // before they read its first element.
    const auto click = [&](CInfoTextCtrl& ctrl) {
        ProcessEvents();
        ASSERT_EQ(ctrl.Links(), QStringList{"&QXINFOATTATCH&年报&2"});
        EXPECT_EQ(ctrl.toPlainText(), "年报全文\n附件：年报.PDF 另见 QXINFOATTATCH&../x&1 与 QXINFOATTATCH&表&7\n完");
        const QRect link = ctrl.LinkRect(0);
        // An empty rectangle would make the click below miss the link and fail for a reason that
        // is hard to see.
        ASSERT_FALSE(link.isEmpty());
        // Beside the link nothing opens.
        QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, QPoint(link.right() + 40, link.center().y()));
        EXPECT_TRUE(opened.empty());
        QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, link.center());
    };

    const InfoTitleRecord item{.date = 20240105, .title = "年度报告", .fileName = "n0.txt", .textLength = 64};
    CDlgQXInfoDataBrowse* browser =
        ShowInfoDataBrowse(nullptr, "%s分时资讯路径", *GetStockRecord(M::kPufa), {&item, 1}, &item);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(m_route.Answer(RequestType::InfoText, text));
    click(*browser->TextCtrl());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "年报.PDF");
    // The opener gets the whole record, with its stock and provider, and not just the file name.
    // Two attachments of the same name can thus be told apart by their items.
    EXPECT_EQ(opened[0].second.item, item);
    EXPECT_EQ(opened[0].second.stock, M::kPufa);
    EXPECT_EQ(opened[0].second.provider.keyFormat, "%s分时资讯路径");
    browser->close();
    ProcessEvents();

    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    std::vector<InfoIndexRecord> records;
    for (const char* title : {"甲公告", "乙公告"})
        records.push_back({.item = {.title = title, .fileName = QString(title) + ".txt"},
                           .stock = M::kPufa,
                           .provider = {.keyFormat = "%s分时资讯路径"}});
    // The 1 picks the second record, 乙公告, as the one to show; the opener has to get that one
    // below.
    CViewInfo* page = OpenInfoInPage(*chart.GetChildFrame(), records, 1, "当前实时公告");
    ASSERT_TRUE(page);
    ASSERT_TRUE(m_route.Answer(RequestType::InfoText, text));
    // Has to be emptied first, because click expects that nothing was opened before it reaches the
    // link itself.
    opened.clear();
    click(*page->GetTextCtrl());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second.item.title, "乙公告");
    // While the next text is on its way, no item is shown.
    ASSERT_TRUE(page->SelectSection(0));
    // Item and links go together as soon as another section is chosen, so a click during the wait
    // cannot join the old text's link to the new item.
    EXPECT_FALSE(page->GetShownItem());
    EXPECT_TRUE(page->GetTextCtrl()->Links().isEmpty());
}

TEST_F(InfoPages, AMemoOutlivesItsDialogAndMarksTheChartsDay)
{
    {
        // The inner block ends the first dialog, so the second one can have the note only from the
        // file.
        CDlgMemo memo(*GetStockRecord(M::kPufa));
        memo.DateField()->setDate(QDate(2024, 1, 4));
        memo.TextField()->setText("关注年报");
        ASSERT_TRUE(memo.AddNote());
        memo.TextField()->setText("  ");
        // A text of blanks alone is not a note. It is refused, and the file below holds only the
        // first one.
        EXPECT_FALSE(memo.AddNote());
    }
    CDlgMemo again(*GetStockRecord(M::kPufa));
    ASSERT_EQ(again.Notes().size(), 1u);
    // The date of the field, 4 January 2024, is kept as the number 20240104.
    EXPECT_EQ(again.Notes().front(), (MemoNote{20240104, "关注年报"}));
    // The chart reads the same file: the day at its offset, the text before it.
    const std::vector<QByteArray> records = LoadStockIndexFile(M::kPufa);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().size(), kStockIndexRecordSize);
    EXPECT_EQ(ByteReader(records.front()).At(195).U32(), 20240104u);
    EXPECT_TRUE(again.DeleteNote(0));
    // Read again from the file and not from the dialog, so the deletion must have been written by
    // then.
    EXPECT_TRUE(LoadMemoNotes(M::kPufa).empty());
}

TEST_F(InfoPages, TheTreeIsBuiltFromItsFileAndRebuiltWhenItChanges)
{
    const QString path = m_home.WriteText("Setting/InfoTree.ini", "[公告]\r\n上证信息=a\r\n菜单分割条=\r\n");
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(nullptr, true);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->Tree()->topLevelItemCount(), 1);
    // The section has two lines but one child: 菜单分割条 separates entries in menus and makes no item
    // in the tree.
    EXPECT_EQ(bar->Tree()->topLevelItem(0)->childCount(), 1);
    // The tree is the first folder of the bar's outlook bar, found by its window id.
    bar->resize(260, 480);
    // isVisible is true only when the parents are shown too, so the bar has to be on screen before
    // the checks of the tree's place below.
    bar->show();
    // ShowPage counts from 1, while GetSelFolder below counts from 0. There is one folder, so page
    // 2 is refused.
    EXPECT_TRUE(bar->ShowPage(1));
    EXPECT_FALSE(bar->ShowPage(2));
    EXPECT_EQ(bar->Folders()->GetFolderCount(), 1);
    EXPECT_EQ(bar->Folders()->GetSelFolder(), 0);
    EXPECT_EQ(GetControlId(bar->Folders()), 32800) << "the outlook bar's own id, not the bar's";
    EXPECT_EQ(GetControlId(bar->Tree()), 4);
    // The folder is looked up by the window id of its contents, 4 for the tree. An id that no
    // folder has gives a null pointer.
    EXPECT_EQ(GetInfoTreeBarFolder(4), bar->Tree());
    EXPECT_EQ(GetInfoTreeBarFolder(2), nullptr);
    EXPECT_TRUE(bar->Tree()->isVisible());
    EXPECT_TRUE(bar->Folders()->GetInsideRect().contains(bar->Tree()->geometry())) << "the tree lies under its header";
    m_home.WriteText("Setting/InfoTree.ini", "[公告]\r\n上证信息=a\r\n[网页]\r\n首页=http://a.example/;url\r\n");
    // Writing the file does not by itself change the tree in this test; the rebuild reads it
    // again. Items are looked up anew after each rebuild, and none is kept across one.
    RebuildInfoTreeBar();
    ASSERT_EQ(bar->Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(bar->Tree()->topLevelItem(1)->child(0)->text(0), "首页");
    // This is the section 网页 itself and not the entry below it, so there is nothing to open.
    EXPECT_FALSE(bar->OpenItem(bar->Tree()->topLevelItem(1)));
    // The server's entries show their names, in their colours (stored 0x00BBGGRR).
    m_home.WriteText("Setting/InfoTree.ini", "[_系统信息_]\r\nKeyId0=101|个股研究|0000FF|1|0|about:blank|1\r\n");
    RebuildInfoTreeBar();
    ASSERT_EQ(bar->Tree()->topLevelItemCount(), 1);
    // The underscores around the name of the server's section are left off in the tree.
    EXPECT_EQ(bar->Tree()->topLevelItem(0)->text(0), "系统信息");
    const QTreeWidgetItem* served = bar->Tree()->topLevelItem(0)->child(0);
    EXPECT_EQ(served->text(0), "个股研究");
    // The stored 0000FF has its low byte, the red part, at FF and the other two at 0, which makes
    // pure red.
    EXPECT_EQ(served->foreground(0).color(), QColor(255, 0, 0));
    // Without entries the tree says so, and the note opens nothing.
    QFile::remove(path);
    RebuildInfoTreeBar();
    ASSERT_EQ(bar->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(bar->Tree()->topLevelItem(0)->text(0), "暂无资讯条目");
    // Without flags the note can be neither selected nor activated, so it does not behave like an
    // entry.
    EXPECT_EQ(bar->Tree()->topLevelItem(0)->flags(), Qt::NoItemFlags);
    EXPECT_FALSE(bar->OpenItem(bar->Tree()->topLevelItem(0)));
    // Deleted here, while the desk and the home of the fixture still exist.
    delete bar;
}

// The server's entry links to its column's page: the tree and the menus, which hand on the line as the file has it,
// both open that page in the browser page.
TEST_F(InfoPages, AServerEntryOpensItsPageFromTheTreeAndFromTheMenu)
{
    // The link has an equals sign of its own, so the value of the entry has to reach to the end of
    // its line.
    const QString link = "http://info.example/rsch/column.html?no=101";
    m_home.WriteText("Setting/InfoTree.ini", "[_系统信息_]\r\nKeyId0=101|个股研究|0000FF|1|0|" + link + "|1\r\n");
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    PageFrame& frame = *chart.GetChildFrame();
    // Gives an empty text when the page in front is no information page or has no address field.
    // The comparison then fails with a readable message and no null pointer is used.
    const auto browserAddress = [&]() -> QString {
        auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
        QLineEdit* address = browser ? browser->findChild<QLineEdit*>() : nullptr;
        return address ? address->text() : QString();
    };
    const std::vector<LinkEntry> entries = LoadLinkEntries(InfoTreePath());
    ASSERT_EQ(entries.size(), 1u);
    // Key and section go along with the link, since the section tells whether the entry came from
    // the server.
    ASSERT_TRUE(ExecuteLinkSpec(frame, entries[0].link, entries[0].key, entries[0].section));
    EXPECT_EQ(browserAddress(), link);
    // Cleared so that the second comparison cannot pass on the address left by the first.
    m_desk.Active().findChild<QLineEdit*>()->clear();

    m_desk.Show(ViewId::TechAnalysis);
    // The function refers to a local of this test but is stored by the class, so it has to be
    // taken back before the test ends.
    CDlgToolBarInfoTree::SetFrameSource([&] { return &frame; });
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(nullptr, true);
    ASSERT_TRUE(bar);
    RebuildInfoTreeBar();
    EXPECT_TRUE(bar->OpenItem(bar->Tree()->topLevelItem(0)->child(0)));
    EXPECT_EQ(browserAddress(), link);
    CDlgToolBarInfoTree::SetFrameSource({});
    delete bar;

    // A line that links to no web page stays an item of the tree, asked of the server.
    EXPECT_EQ(ServerEntryLink("101|个股研究|0000FF|1|0|about:blank|1"), "101|个股研究|0000FF|1|0|about:blank|1");
    // This is not a line of the server's kind, with its fields between bars, and it comes back
    // unchanged.
    EXPECT_EQ(ServerEntryLink("公告\\公告;公告\\%s"), "公告\\公告;公告\\%s");
}

TEST_F(InfoPages, AnotherWindowsListOpensInTheInformationPage)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    // Only the key format is given. The path itself comes from the provider file when the text is
    // asked for.
    const InfoProviderEntry intraday{.keyFormat = "%s分时资讯路径"};
    std::vector<InfoIndexRecord> records;
    for (const char* title : {"甲公告", "乙公告"})
        records.push_back(
            {.item = {.title = title, .fileName = QString(title) + ".txt"}, .stock = M::kPufa, .provider = intraday});
    CViewInfo* page = OpenInfoInPage(*chart.GetChildFrame(), records, 1, "当前实时公告");
    ASSERT_TRUE(page);
    EXPECT_EQ(&m_desk.Active(), page);
    EXPECT_EQ(page->GetSectionStrip()->GetItemCount(), 2);
    EXPECT_EQ(page->GetViewTitle(), "当前实时公告");
    // The file name of the second record fills the %s of the intraday text path.
    EXPECT_EQ(m_route.Last(RequestType::InfoText)->path, "shase/trend/乙公告.txt");
    ASSERT_TRUE(m_route.Answer(RequestType::InfoText, ToGbk(u"乙的全文")));
    EXPECT_EQ(page->GetTextCtrl()->toPlainText(), "乙的全文");
    // Called with nothing, it only opens the page.
    EXPECT_EQ(OpenInfoInPage(*chart.GetChildFrame()), page);
}

TEST_F(InfoPages, AStockTypedOnAnInformationPageShowsItsCompanyInformationOrItsChart)
{
    // Sends the text to whichever page is in front at the time of the call, so the page left
    // active by one step decides what the next one tests.
    const auto type = [&](const char* text) {
        return m_desk.Active().OnCompileDragData(DragKind::Stock, DragDataInfo::ForText(text));
    };
    CViewInfo& company = CompanyPage();
    // Begins with another stock, so that the change to 600000 can be seen.
    ASSERT_TRUE(company.ShowCompanyInfo(*GetStockRecord(M::kPingan)));
    EXPECT_TRUE(type("600000"));
    EXPECT_EQ(&m_desk.Active(), &company);
    EXPECT_EQ(company.GetPageParam(), (PageParam{PageKind::Information, 96, M::kPufa}));
    EXPECT_EQ(m_route.Last(RequestType::InfoIndex)->path, "shase/f10/600000.idx");

    // Another information page turns to the company information too, and the company page comes up with it.
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    auto* list = OpenInfoInPage(*chart.GetChildFrame());
    ASSERT_TRUE(list);
    // With other flags than 96 this page shows a list and not the company information, so the
    // typed stock has to change the flags as well as the stock.
    list->SetPageParam({.kind = PageKind::Information, .flags = 28514});
    EXPECT_TRUE(type("000001"));
    EXPECT_EQ(list->GetPageParam(), (PageParam{PageKind::Information, 96, M::kPingan}));
    EXPECT_EQ(&m_desk.Active(), &company);
    EXPECT_EQ(company.GetPageParam().stock, M::kPingan);

    // The browser cannot show a stock: its chart comes up.
    company.SetMode(CViewInfo::Mode::Browser);
    // 28490 is also the command that opens the browser page, as the home page test shows.
    company.SetPageParam({.kind = PageKind::Information, .flags = 28490});
    EXPECT_TRUE(type("600000"));
    EXPECT_EQ(&m_desk.Active(), &chart);
    EXPECT_EQ(chart.GetPageParam().stock, M::kPufa);
    // The chart page was brought up without a stock of its own choice here; the typed stock puts
    // the intraday chart on it.
    EXPECT_EQ(chart.GetPageParam().kind, PageKind::StockTrend);
}

TEST_F(InfoPages, AClickOnTheNewsPanelOpensItsItem)
{
    CViewStockNews news;
    news.resize(400, 120);
    news.ChangeStock(M::kPufa);
    // The panel is not on the desk and its question is not recorded, so the test makes up the head
    // and hands the answer straight to OnAnswer.
    RequestHead head{.type = RequestType::InfoIndex, .requestId = NextRequestId(0), .stock = M::kPufa};
    const InfoRequest asked{.provider = {.keyFormat = "%s分时资讯路径"}};
    news.OnAnswer(BuildInfoAnswer(head, {asked, Items({"年度报告摘要", "澄清公告"})}));
    ASSERT_EQ(news.Items().size(), 2u);
    // The chart asks for a stock's items once only: shown again, after the index, the stock has them again.
    news.ChangeStock(M::kShanghaiIndex);
    EXPECT_TRUE(news.Items().empty());
    news.ChangeStock(M::kPufa);
    ASSERT_EQ(news.Items().size(), 2u);
    // Two rows do not fill the height of 120, so a point at the bottom edge is on no item and
    // gives a null pointer.
    EXPECT_FALSE(news.ItemAt(news.height() - 1));
    const InfoTitleRecord* first = news.ItemAt(8);
    ASSERT_TRUE(first);
    // One row further down is the font height plus 2. With a font 14 high, for example, the second
    // row is hit at 8 + 14 + 2 = 24.
    const int secondRow = 8 + QFontMetrics(SchemeFont(FontId::SideTable).ToQFont()).height() + 2;
    const InfoTitleRecord* second = news.ItemAt(secondRow);
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    // The browser lists the panel's items, at the one clicked.
    QTest::mouseClick(&news, Qt::LeftButton, {}, QPoint(20, secondRow));
    ASSERT_TRUE(GetInfoDataBrowse());
    ASSERT_EQ(GetInfoDataBrowse()->Records().size(), 2u);
    EXPECT_EQ(GetInfoDataBrowse()->Records().front().item.title, first->title);
    // The click on the second row opens the whole list with row 1 as the current one.
    EXPECT_EQ(GetInfoDataBrowse()->CurrentRow(), 1);
    EXPECT_EQ(m_route.Last(RequestType::InfoText)->path, "shase/trend/" + second->fileName);
    GetInfoDataBrowse()->close();
    ProcessEvents();
}

TEST_F(InfoPages, AToolBarButtonOpensItsOwnLinkInTheBrowserPage)
{
    // Gives this one command the place 3 and no other command a place, as if the tool bar had only
    // that button.
    const ScopedHook positions(SetToolBarPositionQuery, [](int command) -> std::optional<int> {
        return command == Command::StockInfoPage ? std::optional(3) : std::nullopt;
    });
    // Keys count from 1 and places from 0, so the button at place 3 has the key 4. The entry under
    // 28707 is there to show that a command's number is not taken for a key.
    m_home.WriteText("Setting/SollenStar.ini",
                     "[工具条链接]\r\n4=http://bar.example/f10\r\n28707=http://no.example/\r\n");
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kPufa}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    // Without a button of its own the command has no link: the key is the button's place, not the command.
    ASSERT_TRUE(commands.ExecuteCommand(28707));
    // The command was taken, but no browser came up although the file has an entry with its
    // number.
    EXPECT_EQ(&m_desk.Active(), &chart);
    ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfoPage));
    auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
    ASSERT_TRUE(browser);
    // Browser and company information are the same class, so the cast alone does not tell them
    // apart.
    EXPECT_EQ(browser->GetMode(), CViewInfo::Mode::Browser);
    QLineEdit* address = browser->findChild<QLineEdit*>();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->text(), "http://bar.example/f10");
}

// The research button opens the link of its place on the tool bar; without one, the research service's start page.
TEST_F(InfoPages, TheResearchButtonWithoutALinkOfItsOwnOpensTheResearchStartPage)
{
    const ScopedHook positions(SetToolBarPositionQuery, [](int command) -> std::optional<int> {
        return command == 42322 ? std::optional(1) : std::nullopt;
    });
    WriteProfileString("网站地址", "研究报告1", "rsch.example");
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    // Runs the command again on each call and then reads the address, so every change of the
    // settings below is tested through the button itself.
    const auto shown = [&] {
        EXPECT_TRUE(commands.ExecuteCommand(42322));
        auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
        QLineEdit* address = browser ? browser->findChild<QLineEdit*>() : nullptr;
        return address ? address->text() : QString();
    };
    const QString start = "http://rsch.example/rsch/pyra.aspx?key=b19e07a4d36f28c5e0a7b4d9f1c3e6a2";
    const IniFile links(GetSettingFile("SollenStar.ini"));
    ASSERT_TRUE(links.Set("工具条链接", "2", ""));
    EXPECT_EQ(shown(), start);
    // The button has place 1, hence the key 2.
    ASSERT_TRUE(links.Set("工具条链接", "2", "http://own.example/"));
    EXPECT_EQ(shown(), "http://own.example/");
    // Now the button has no place at all. Its link is still in the file but has no key to be found
    // by, so the start page opens. The two hook objects are destroyed in reverse order, this one
    // first.
    const ScopedHook none(SetToolBarPositionQuery, [](int) -> std::optional<int> { return std::nullopt; });
    EXPECT_EQ(shown(), start);
}

// The button's own link does not depend on the stock in front; without one, an index hears that it has no F10 page.
TEST_F(InfoPages, TheF10ButtonRunsOnAnIndexToo)
{
    m_home.WriteText("Setting/SollenStar.ini", "[工具条链接]\r\n4=http://bar.example/f10\r\n");
    // A general address for F10 pages is set, so the message below comes from the index and not
    // from a setting that was left out.
    WriteProfileString("F10URL", "Url", "http://f10.example/%s.html");
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kShanghaiIndex}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    {
        // Has to be in place before the command runs: the message box is modal, and the command
        // does not return until it is answered.
        test::ModalAnswerer user(DialogResult::Ok);
        ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfoPage));
        EXPECT_EQ(user.Texts(), QStringList{"提示"});
    }
    // The message is all that happens; the chart stays in front.
    EXPECT_EQ(&m_desk.Active(), &chart);

    // Once the button has a place, its link under the key 4 is used before the stock is looked at,
    // so the same index now opens the browser.
    const ScopedHook positions(SetToolBarPositionQuery, [](int command) -> std::optional<int> {
        return command == Command::StockInfoPage ? std::optional(3) : std::nullopt;
    });
    ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfoPage));
    auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
    ASSERT_TRUE(browser);
    QLineEdit* address = browser->findChild<QLineEdit*>();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->text(), "http://bar.example/f10");
}

// Without a link of the button's own, the F10 page of the stock is the information host's path with its code. With the
// host left empty the company information stands in for it.
TEST_F(InfoPages, TheF10ButtonWithoutALinkOpensTheStocksPageBelowTheInformationHost)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kPufa}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    WriteProfileString("F10URL", "Server", "http://info.example");
    ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfoPage));
    auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->GetMode(), CViewInfo::Mode::Browser);
    QLineEdit* address = browser->findChild<QLineEdit*>();
    ASSERT_TRUE(address);
    // The code of the stock becomes the name of the page below the host.
    EXPECT_EQ(address->text(), "http://info.example/rsch/cachehtml/StockInf/Main/600000.html?logo=KAV");

    WriteProfileString("F10URL", "Server", "");
    // The browser is in front by now. The chart is brought back so that the command starts again
    // from the page that has the stock.
    chart.GetChildFrame()->ActivateFrame();
    ASSERT_TRUE(commands.ExecuteCommand(Command::StockInfoPage));
    auto* information = dynamic_cast<CViewInfo*>(&m_desk.Active());
    ASSERT_TRUE(information);
    // The company information is a CViewInfo as well, so only the mode shows that this is not the
    // browser again.
    EXPECT_NE(information->GetMode(), CViewInfo::Mode::Browser);
}

// The browser opens on the user's home page, else on the main site's; without either it says why it is empty.
TEST_F(InfoPages, TheBrowserOpensOnTheHomePageOfTheSettings)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    // Looked up again each time, because the command may have brought another page to the front.
    const auto addressBar = [&] {
        auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
        return browser ? browser->findChild<QLineEdit*>() : nullptr;
    };
    EXPECT_TRUE(commands.ExecuteCommand(28490));
    ASSERT_TRUE(addressBar());
    // The reason stands as placeholder text in the empty address field, so it goes away when there
    // is an address.
    EXPECT_EQ(addressBar()->placeholderText(), "没有设置这个网页所在的网站地址。");
    WriteProfileString("网站地址", "主站", "home.example");
    const auto shown = [&] {
        EXPECT_TRUE(commands.ExecuteCommand(28490));
        auto* browser = dynamic_cast<CViewInfo*>(&m_desk.Active());
        QLineEdit* address = browser ? browser->findChild<QLineEdit*>() : nullptr;
        return address ? address->text() : QString();
    };
    // The host of the main site gets the scheme in front and a slash behind it.
    EXPECT_EQ(shown(), "http://home.example/");
    EXPECT_EQ(addressBar()->placeholderText(), "");
    WriteProfileString("默认浏览器地址", "地址", "http://mine.example/start");
    // The main site is still set, so this shows that the user's own page goes before it.
    EXPECT_EQ(shown(), "http://mine.example/start");
}

TEST_F(InfoPages, TheDecisionLinesAreSetOnTheChartAndTheIndexLendsItsLineToAStock)
{
    // The lines are formulas found by name, so the library has to be loaded before a command can
    // set one.
    ASSERT_TRUE(LoadFormulaLibrary());
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kMoutai}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    ASSERT_TRUE(commands.ExecuteCommand(42346));
    ASSERT_TRUE(chart.GetTechAnalysis());
    EXPECT_TRUE(chart.GetTechAnalysis()->HasMainRegionFormula("个股趋势参考线", FormulaKind::KColor));
    // A second time the line stays.
    ASSERT_TRUE(commands.ExecuteCommand(42346));
    // The command sets the line and does not switch it off again on the second call.
    EXPECT_TRUE(chart.GetTechAnalysis()->HasMainRegionFormula("个股趋势参考线", FormulaKind::KColor));

    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kShanghaiIndex}));
    // The stock's line does not belong on an index. The command leaves the index for a stock, here
    // 600000 and not the one the chart had before.
    ASSERT_TRUE(commands.ExecuteCommand(42346));
    CViewCutPage& shown = m_desk.Active();
    ASSERT_TRUE(shown.GetCurrentStock());
    EXPECT_EQ(shown.GetCurrentStock()->stockCode, M::kPufa);
    EXPECT_TRUE(shown.GetTechAnalysis()->HasMainRegionFormula("MA"));

    // The other way round: started from a stock, the command for the index's line first brings the
    // index to the page and then sets the line there.
    ASSERT_TRUE(commands.ExecuteCommand(42336));
    EXPECT_EQ(m_desk.Active().GetCurrentStock()->stockCode, M::kShanghaiIndex);
    EXPECT_TRUE(m_desk.Active().GetTechAnalysis()->HasMainRegionFormula("大盘趋势参考线", FormulaKind::KColor));
}

TEST_F(InfoPages, TheFourStockChartsAndTheirLikeLayOutASquareOfTheirSide)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kPufa}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    // The side of the grid for each command: 42002 gives 2 by 2 with 4 panes, 42003 gives 9 and
    // 42007 gives 16.
    for (const auto& [command, side] : {std::pair{42002, 2}, {42003, 3}, {42007, 4}}) {
        ASSERT_TRUE(commands.ExecuteCommand(command));
        auto* multi = dynamic_cast<CViewMulti*>(&m_desk.Active());
        ASSERT_TRUE(multi);
        EXPECT_EQ(multi->GetGridSize(), QSize(side, side)) << command;
        ASSERT_EQ(multi->GetPanes().size(), std::size_t(side * side));
        // 42002 and 42003 lie within the K-line commands, and 42007 above them shows intraday
        // charts.
        EXPECT_EQ(multi->GetPanes().front()->GetPageParam().kind,
                  command <= 42004 ? PageKind::StockKLine : PageKind::StockTrend)
            << command;
        // Back to the chart, so that the next round's cast cannot succeed on the page this round
        // has left in front.
        m_desk.Show(ViewId::TechAnalysis);
    }
}

// The named block report is the frame's command whether or not the block is kept.
TEST_F(InfoPages, ANamedBlockReportIsTheFramesCommandWithOrWithoutItsBlock)
{
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kPufa}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    CommandState state{.id = 42033};
    // The block does not exist yet at this point, and the command is enabled all the same.
    ASSERT_TRUE(commands.UpdateCommand(state));
    EXPECT_TRUE(state.enabled);
    // The result is the number of stocks added, so 2 means that both were new to the block.
    ASSERT_EQ(BlockFileOp("沪深300", BlockOp::AddStockArray, {.stocks = {M::kPufa, M::kMoutai}}), 2);
    ASSERT_TRUE(commands.ExecuteCommand(42033));
    EXPECT_EQ(m_desk.Active().GetPageParam().kind, PageKind::QuoteReport);
    EXPECT_EQ(m_desk.Active().GetPageParam().GetKeyText(), "沪深300");
}

TEST_F(InfoPages, AnEntryThatTheServerWroteStartsNoProgram)
{
    // The script does nothing but create this file, so whether the file exists tells whether the
    // program was started.
    const QString marker = m_home.Path("started");
    const QString tool = m_home.WriteText("run.sh", "#!/bin/sh\ntouch '" + marker + "'\n");
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    PageFrame& frame = *chart.GetChildFrame();
    // The last argument is the section of the entry, here the one of the server. The result is
    // true although nothing starts, so only the marker can tell.
    ASSERT_TRUE(ExecuteLinkSpec(frame, "run.sh;EXE", "工具", "_系统信息_"));
    // A program starts in its own time, so its absence can be judged only after a pause.
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(marker));
    // The same program from another section does start, which shows that the section and not the
    // script stopped it above.
    ASSERT_TRUE(ExecuteLinkSpec(frame, "run.sh;exe", "工具", "工具"));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(marker); }));
    // Outside the program folder nothing starts, whoever wrote the entry.
    QFile::remove(marker);
    ExecuteLinkSpec(frame, "../run.sh;EXE", "工具", "工具");
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// "name;xiadan;program;parameters;kind;folder;flags": the parameters are the program's arguments, the folder its
// working folder; a library of the program gets the parameters with the kind as its command.
TEST_F(InfoPages, ATradingLinkStartsItsProgramWithItsParametersInItsFolder)
{
    const QString marker = m_home.Path("started");
    // Writes the working folder on the first line and then each argument on a line of its own, so
    // the splitting of the parameters can be read from the file.
    const QString tool =
        m_home.WriteText("run.sh", "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + marker + "'\n");
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder must exist before a program can be started in it.
    QDir(m_home.Path()).mkpath("Tools");
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    PageFrame& frame = *chart.GetChildFrame();
    // The quotes keep a b together as one argument and are not passed on: the program gets --fast
    // and a b, and runs in Tools.
    ASSERT_TRUE(
        ExecuteLinkSpec(frame, "下单;xiadan;run.sh;--fast \"a b\";无;" + m_home.Path("Tools") + ";48", "下单", "交易"));
    // The shell creates the file before the script writes to it, so its size is checked and not
    // only that it exists.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(marker).size() > 0; }));
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The canonical path, because the temporary folder may be reached through a link that pwd does
    // not show.
    EXPECT_EQ(QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts),
              QStringList({QFileInfo(m_home.Path("Tools")).canonicalFilePath(), "--fast", "a b"}));
    // The broker's program named by its full path starts where it is; a path without one is the program folder's.
    written.close();
    const QTemporaryDir broker;
    const QString outside = broker.filePath("trade.sh");
    ASSERT_TRUE(QFile::copy(tool, outside));
    QFile(outside).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(marker);
    // 无 stands for a field left open, here the kind and the folder. The program gets the one
    // argument outside, which is the second line of its output after the folder.
    ASSERT_TRUE(ExecuteLinkSpec(frame, "下单;xiadan;" + outside + ";outside;无;无;48", "下单", "交易"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(marker).size() > 0; }));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts).value(1), "outside");
    written.close();
    // The same entry in the server's section is refused with false, where a plain program entry of
    // that section returns true and starts nothing.
    EXPECT_FALSE(ExecuteLinkSpec(frame, "下单;xiadan;" + outside + ";x;无;无;48", "下单", "_系统信息_"));
    QFile::remove(marker);
    // No folder elsewhere was made. Only the name run.sh counts, and it is taken from the
    // program's own folder.
    ASSERT_TRUE(ExecuteLinkSpec(frame, "下单;xiadan;elsewhere\\run.sh;inside;无;无;48", "下单", "交易"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(marker).size() > 0; }));
    // Without a name the entry is not complete, and nothing starts.
    EXPECT_FALSE(ExecuteLinkSpec(frame, "无;xiadan;run.sh;x;无;无;48", "下单", "交易"));
    // For a library the kind is the command passed with the parameters, so it has to be a number:
    // 7 is accepted and 无 below is not. The section of the server is refused here too.
    EXPECT_TRUE(ExecuteLinkSpec(frame, "接口;xiadan;KavTestOutData.dll;abc;7;无;0", "接口", "交易"));
    EXPECT_FALSE(ExecuteLinkSpec(frame, "接口;xiadan;KavTestOutData.dll;abc;无;无;0", "接口", "交易"));
    EXPECT_FALSE(ExecuteLinkSpec(frame, "接口;xiadan;KavTestOutData.dll;abc;7;无;0", "接口", "_系统信息_"));
}

// The signal lines of the chart menu are the program's own indicators, set on the K-line chart's main region.
TEST_F(InfoPages, TheSignalLinesAreOfferedAndSetOnTheKLineChart)
{
    ASSERT_TRUE(LoadFormulaLibrary());
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    ASSERT_TRUE(chart.ShowPage({.kind = PageKind::StockKLine, .stock = M::kMoutai}));
    CommandMap commands;
    AddInfoPageCommands(commands, *chart.GetChildFrame());
    // Each command sets one indicator. They are set one after the other on the same chart, and
    // each has to be there after its own command.
    for (const auto& [id, name] : {std::pair{42067, "双色—多空提示"}, {42068, "波段信号"}, {42069, "波段通道"}}) {
        // Names the indicator in the message of any check that fails in this round.
        SCOPED_TRACE(name);
        CommandState state{.id = CommandId(id)};
        ASSERT_TRUE(commands.UpdateCommand(state));
        ASSERT_TRUE(commands.ExecuteCommand(id));
        ASSERT_TRUE(chart.GetTechAnalysis());
        // The signal lines are of the kind Tech, unlike the reference lines of the decision
        // commands, which are looked up as KColor.
        EXPECT_TRUE(chart.GetTechAnalysis()->HasMainRegionFormula(name, FormulaKind::Tech));
    }
}

} // namespace
} // namespace kav
