#include "app/application.h"
#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/commands/service_link.h"
#include "app/ex_rights_setting.h"
#include "app/frames/child_frame.h"
#include "app/frames/frame_requests.h"
#include "app/frames/main_frame.h"
#include "app/pages/keyboard_order.h"
#include "app/pages/page_file.h"
#include "app/pages/quick_pages.h"
#include "app/pages/recent_files.h"
#include "app/startup/login_library.h"
#include "app/startup/program_registry.h"
#include "app/startup/update_check.h"
#include "bars/frame_bars.h"
#include "bars/main_menu.h"
#include "bars/page_tab_groups.h"
#include "bars/page_tabs.h"
#include "bars/status/index_tickers.h"
#include "bars/status/status_bar.h"
#include "bars/tool_bar.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/painter/figure_painter.h"
#include "column/quote/trade_detail.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/containers.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "datastore/files/intraday_file.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_index.h"
#include "dialogs/cost/move_cost_dialog.h"
#include "dialogs/indicators/common_tech_page.h"
#include "dialogs/indicators/tech_union_page.h"
#include "dialogs/programs/extern_program.h"
#include "dialogs/programs/extern_program_page.h"
#include "dialogs/settings/color_setting_page.h"
#include "dialogs/settings/system_settings.h"
#include "dialogs/tools/area_statistics_dialog.h"
#include "dialogs/tools/future_dialog.h"
#include "dialogs/tools/futures_calc_dialog.h"
#include "dialogs/tools/invest_calc_dialog.h"
#include "dialogs/tools/tlfx_dialog.h"
#include "dialogs/tools/unite_analysis.h"
#include "download/exrights/ex_rights_mode.h"
#include "download/manager/srv_manager.h"
#include "download/replay/replay_dialog.h"
#include "drawbase/drawing/window_utils.h"
#include "drawbase/objects/object_types.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/markets/market_table.h"
#include "foundation/pages/drag_data.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "grid/columns/column_registry.h"
#include "grid/table/grid_table.h"
#include "infoservice/news/info_prompt.h"
#include "infoservice/service/attachment_dlg.h"
#include "infoservice/theme/pyr_page.h"
#include "infoview/html/color_bar.h"
#include "infoview/html/html_views.h"
#include "infoview/info/info_browse.h"
#include "infoview/info/info_text.h"
#include "infoview/links/link_spec.h"
#include "infoview/pages/search_view.h"
#include "infoview/pages/view_info.h"
#include "infoview/tree/info_tree_bar.h"
#include "infoview/web/web_links.h"
#include "infoview/web/web_module.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/gui/global_hot_key.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/program_channel.h"
#include "platform/scoped_hook.h"
#include "reports/dde/dde_window.h"
#include "reports/report_tabs.h"
#include "reports/table_window.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/fake_quote_server.h"
#include "tests/support/recording_route.h"
#include "tests/support/screenshot.h"
#include "tests/support/stock_list_service.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tools/market/sample_writer.h"
#include "trend/figures/trend_figure.h"
#include "trend/stock/stock_trend.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/progress_dialog.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tips/data_tip.h"
#include "views/config/new_page_dialog.h"
#include "views/page/market_commands.h"
#include "views/page/page_cut.h"
#include "views/page/page_menus.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "views/pages/block_pages.h"
#include "views/pages/history_window.h"
#include "views/pages/menu_page.h"
#include "views/pages/multi_view.h"
#include "views/pages/right_view.h"
#include "views/pages/split_template.h"
#include "views/pages/split_unit.h"
#include "views/view_id.h"
#include "watch/alarms/alarm_list_dlg.h"
#include "watch/alarms/alarm_windows.h"
#include "watch/alarms/con_hq_alarm_sys.h"
#include "watch/alarms/hq_alarm_data.h"
#include "watch/alarms/short_wizard_dlg.h"
#include "watch/blocks/block_cal_dlg.h"
#include "watch/blocks/block_include_dlg.h"
#include "watch/blocks/block_lists.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/custom/custom_set.h"
#include "watch/custom/custom_stock_sync.h"
#include "watch/picker/sel_block_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <span>

namespace kav {
namespace {

/// The whole terminal on a small market, without a server.
class Terminal : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 80}));
        RemoveFile(GetSettingFile("Communication.ini"));
        ASSERT_TRUE(Start());
        // A modifier let go while a modal window of an earlier test had the keys stays down for the program: each
        // test starts with none, as a typed code with Ctrl down does something else.
        for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt})
            QTest::keyRelease(&Window(), key);
        ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    }

    void TearDown() override
    {
        m_app.reset();
        ProcessEvents();
        DestroyAllMarketTables();
    }

    bool Start(const CommandLine& line = {})
    {
        m_app.reset();
        m_app = std::make_unique<CCorvelApp>();
        return m_app->InitInstance(line) && (line.managerMode || QTest::qWaitForWindowActive(&Window()));
    }

    CMainFrame& Window() const { return m_app->MainFrame(); }
    CQXChildFrame& Page() const { return *Window().Pages().GetActiveChildFrame(); }
    CViewCutPage& View() const { return *Page().GetCurrentCutPage(); }
    std::size_t PageCount() const { return Window().Pages().Frames().size(); }
    QString StockShown() const { return StockCode::FromRecord(Page().GetCurrentStock()).GetCode(); }
    /// The codes of the rows of the report on screen, in their order.
    std::vector<StockCode> RowCodes() const
    {
        std::vector<StockCode> codes;
        for (const StockRecord* stock : View().GetTableBaseWnd()->GetActiveGrid()->CollectRowItems())
            codes.push_back(stock->stockCode);
        return codes;
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* focus = popup && popup->focusWidget() ? popup->focusWidget() : QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, key, modifiers);
        QTest::qWait(5);
    }

    static void Enter(const QString& digits)
    {
        for (QChar digit : digits)
            Press(Qt::Key(digit.unicode()));
        Press(Qt::Key_Return);
    }

    CommandState StateOf(CommandId id) const
    {
        CommandState state{.id = id, .text = {}, .checked = {}, .replacement = {}};
        EXPECT_TRUE(QueryCommand(&View(), state));
        return state;
    }

    QString SaveAs(const QString& name)
    {
        test::ModalAnswerer user;
        user.Do<CWekDlgNewPage>([&](CWekDlgNewPage& dialog) {
            dialog.NameBox().setEditText(name);
            dialog.HotKeyEdit().setText("YM");
            dialog.accept();
        });
        Window().RouteCommand(Command::SavePageAs);
        return CPageEntry{.name = name}.GetFilePath();
    }

    TempHome m_home;
    std::unique_ptr<CCorvelApp> m_app;
};

/// A web page that only notes the addresses it is sent to.
class NotedPage : public WebPageFace {
public:
    NotedPage(QWidget* parent, std::vector<QUrl>& shown) : m_widget(new QWidget(parent)), m_shown(shown) {}
    QWidget* Widget() override { return m_widget; }
    void SetHooks(WebPageHooks) override {}
    void Navigate(const QUrl& url) override { m_shown.push_back(url); }
    void SetHtml(const QString&) override {}
    QUrl Url() const override { return m_shown.empty() ? QUrl() : m_shown.back(); }
    QString Title() const override { return {}; }
    void Back() override {}
    void Forward() override {}
    void Reload() override {}
    void Stop() override {}
    void SetScrollBars(bool) override {}

private:
    QWidget* m_widget;
    std::vector<QUrl>& m_shown;
};

TEST_F(Terminal, EachLoginReportShowsTheUsersAvatarPageInTheColourBar)
{
    std::vector<QUrl> shown;
    SetWebPageMaker([&shown](QWidget* parent) { return new NotedPage(parent, shown); });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    ASSERT_TRUE(Window().Login().IsLoaded());
    IniFile(GetSettingFile("Kavfrom.ini")).Set("system", "username", EncodeProfileBinary(ToGbk(u"张 三")));
    // Without an avatar page the bar has nothing to show: no empty strip under the menu.
    EXPECT_FALSE(Window().ColorBar().isVisible());
    Window().ReportPresence();
    EXPECT_TRUE(shown.empty()); // no address for the page: nothing is asked of the network
    EXPECT_FALSE(Window().ColorBar().isVisible());

    ASSERT_TRUE(WriteProfileString("网站地址", kUserAvatarKey, "http://127.0.0.1:9/avatar.php?user=%%USER&size=s"));
    Window().ReportPresence();
    Window().ReportPresence();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].toString(QUrl::FullyEncoded), "http://127.0.0.1:9/avatar.php?user=%E5%BC%A0%20%E4%B8%89&size=s");
    EXPECT_EQ(shown[1], shown[0]);
    // A dialog bar that holds the page as its content.
    EXPECT_EQ(Window().ColorBar().GetContent(), &Window().ColorBar().Page());

    // The main tool bar's default style has the visible bit: with its page the colour bar shows while the tool bar
    // does not, and goes with the other bars in the full screen.
    EXPECT_TRUE(Window().ColorBar().isVisible());
    EXPECT_FALSE(Window().Bars().MainToolBar().isVisible());
    {
        const test::ModalAnswerer user(DialogResult::Ok);
        Window().RouteCommand(Command::FullScreen);
    }
    EXPECT_FALSE(Window().ColorBar().isVisible());
    Window().RouteCommand(Command::FullScreen);
    EXPECT_TRUE(Window().ColorBar().isVisible());
}

// The notice before the full screen offers "下次不再提示!"; once ticked, the full screen comes without it.
TEST_F(Terminal, TheFullScreenNoticeCanBeSwitchedOff)
{
    {
        test::ModalAnswerer user;
        user.Do<CMessageBox>([](CMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "切换到全屏状态");
            auto* again = FindControl<QCheckBox>(&box, 5555);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->text(), "下次不再提示!");
            EXPECT_EQ(FindControl<QPushButton>(&box, 1)->text(), "OK");
            again->setChecked(true);
            (void)Screenshot(box, "full-screen-notice");
            FindControl<QPushButton>(&box, 1)->click();
        });
        Window().RouteCommand(Command::FullScreen);
    }
    EXPECT_EQ(ReadIniInt("切换到全屏状态", "33554432", GetSettingFile("again.ini")), 0);
    Window().RouteCommand(Command::FullScreen);
    const test::ModalAnswerer nobody; // a notice that came would fail here
    Window().RouteCommand(Command::FullScreen);
    Window().RouteCommand(Command::FullScreen);
}

TEST_F(Terminal, EachQuoteServerThatComesUpShowsTheAvatarPageAgain)
{
    std::vector<QUrl> shown;
    SetWebPageMaker([&shown](QWidget* parent) { return new NotedPage(parent, shown); });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    ASSERT_TRUE(WriteProfileString("网站地址", kUserAvatarKey, "http://127.0.0.1:9/avatar.php?user=%%USER"));
    ASSERT_TRUE(Start());
    IniFile(GetSettingFile("Kavfrom.ini")).Set("system", "username", EncodeProfileBinary(ToGbk(u"trader")));
    CCommDataManager& manager = GetCommDataManager();
    emit manager.EventOccurred(ConnectionKind::Quote, CommEvent{.code = CommEventCode::Connected});
    emit manager.EventOccurred(ConnectionKind::HongKong, CommEvent{.code = CommEventCode::Connected});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].toString(), "http://127.0.0.1:9/avatar.php?user=trader");
    // The information service is no quote server.
    emit manager.EventOccurred(ConnectionKind::Information, CommEvent{.code = CommEventCode::Connected});
    emit manager.EventOccurred(ConnectionKind::Quote, CommEvent{.code = CommEventCode::Closed});
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Terminal, TheStatusBarsDataIndicatorFollowsSendsAnswersAndLostConnections)
{
    CCommDataManager& manager = GetCommDataManager();
    const CStatusBarWnd& status = Window().Bars().StatusBar();
    const auto expect = [&](float value, const QString& text) {
        EXPECT_EQ(GetStatusDataIndicator(), value);
        EXPECT_EQ(status.GetDataIndicator(), value);
        EXPECT_EQ(status.GetDataIndicatorText(), text);
    };
    emit manager.PacketSent();
    expect(0.0F, "↑");
    emit manager.EventOccurred(ConnectionKind::Quote,
                               CommEvent{.code = CommEventCode::Data, .received = 50, .total = 200});
    expect(0.25F, "↓");
    emit manager.EventOccurred(ConnectionKind::Quote, CommEvent{.code = CommEventCode::Failed});
    expect(-1.0F, "");
    emit manager.PacketSent();
    emit manager.EventOccurred(ConnectionKind::Futures, CommEvent{.code = CommEventCode::Closed});
    expect(-1.0F, "");
    // Without a status bar the value is still kept.
    SetDataIndicatorBar(nullptr);
    SetStatusDataIndicator(0.5F);
    EXPECT_EQ(GetStatusDataIndicator(), 0.5F);
    EXPECT_EQ(status.GetDataIndicator(), -1.0F);
    SetDataIndicatorBar(&Window().Bars().StatusBar());
}

TEST_F(Terminal, TheColourBarFollowsTheVisibleBitOfTheMainToolBarsStyle)
{
    ASSERT_TRUE(WriteProfileInt("工具条", "主工具条", 0x40002FB4));
    ASSERT_TRUE(WriteProfileString("网站地址", kUserAvatarKey, "http://127.0.0.1:9/avatar.php?user=%%USER"));
    std::vector<QUrl> shown;
    SetWebPageMaker([&shown](QWidget* parent) { return new NotedPage(parent, shown); });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    ASSERT_TRUE(Start());
    Window().ColorBar().ShowUserAvatar("trader");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(Window().ColorBar().isVisible());
    EXPECT_FALSE(Window().ColorBar().isMovable());
}

TEST_F(Terminal, StartsMaximisedOnTheShanghaiReport)
{
    EXPECT_TRUE(Window().isMaximized());
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_EQ(Page().GetPageEntry().name, "动态显示牌");
    EXPECT_EQ(View().GetPageParam().stock.marketType, 0x1101);
    EXPECT_TRUE(Window().windowTitle().startsWith("Kavlo行情终端 - 动态显示牌-"));

    ASSERT_TRUE(Start({.managerMode = true}));
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(Terminal, AFundLinkShowsTheMarketThroughTheCommandItsTableKeeps)
{
    const MarketTable* shanghai = FindMarketTableExact(kMarketShanghai);
    ASSERT_TRUE(shanghai);
    ASSERT_GT(shanghai->FindSubtypeValue(0x1104), 0);
    Window().RouteCommand(42251);
    EXPECT_EQ(View().GetPageParam().stock.marketType, 0x1104);
}

// 系统工具 -> 通讯设置 opens the communication module's window for servers, account and proxy.
TEST_F(Terminal, TheCommunicationSettingsOpenFromTheToolsMenu)
{
    QString title;
    {
        test::ModalAnswerer user;
        user.Do<QDialog>([&](QDialog& dialog) {
            title = dialog.windowTitle();
            dialog.reject();
        });
        EXPECT_TRUE(StateOf(Command::CommSettings).enabled);
        Window().RouteCommand(Command::CommSettings);
    }
    EXPECT_EQ(title, "通讯设置");
}

// Saved communication settings bring the start page anew and the quotes connect with them; a cancelled window leaves
// the pages and the links alone.
TEST_F(Terminal, SavedCommunicationSettingsReopenTheStartPageAndConnectTheQuotes)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(CServerSiteList::WriteServerEntry({"行情一", "127.0.0.1", server.serverPort()}));
    ASSERT_TRUE(CServerSiteList::SaveServer("行情一", ConnectionKind::Quote));
    Enter("600000");
    Enter("61");
    const std::size_t pages = PageCount();
    ASSERT_GE(pages, 2u);
    const auto settings = [&](bool save) {
        test::ModalAnswerer user;
        user.Do<QDialog>([save](QDialog& dialog) { save ? dialog.accept() : dialog.reject(); });
        Window().RouteCommand(Command::CommSettings);
    };

    settings(false);
    EXPECT_EQ(PageCount(), pages);
    EXPECT_FALSE(server.hasPendingConnections());

    settings(true);
    EXPECT_EQ(PageCount(), 1u) << "the start page alone";
    EXPECT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
}

// The start page of a change of style is the one that the current style names: the user's own page, else the
// report of the Shanghai A shares.
TEST_F(Terminal, TheStartPageIsThePageThatTheCurrentStyleNames)
{
    Enter("600000");
    SaveAs("起始页");
    ASSERT_TRUE(Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "第二页"}));
    ASSERT_GE(PageCount(), 2u);
    ASSERT_TRUE(FindStockRecord("600001", 0x1101));
    const StockRecord& other = *FindStockRecord("600001", 0x1101);
    ASSERT_TRUE(View().SetPageStock(other));
    ASSERT_EQ(StockShown().trimmed(), other.stockCode.GetTrimmedCode());
    const QString file = GetStyleFilePath();
    const QString style = ReadIniString("页面风格", "当前风格", file);
    ASSERT_FALSE(style.isEmpty());
    WriteIniString(style, "默认页面", "起始页", file);
    const QPointer<CTabManagerWnd> oldTabs = CTabManagerWnd::Instance();
    ASSERT_TRUE(oldTabs);
    CQXChildFrame* start = Window().ReopenStartPage(Window().Pages().GetActiveChildFrame());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetPageEntry().name, "起始页");
    EXPECT_EQ(PageCount(), 1u);
    // The style word is set anew, and the page tabs with it: the new strip holds the start page's tab.
    EXPECT_EQ(Window().TestMainFrameStyle(0xFFFF), 2);
    EXPECT_FALSE(oldTabs);
    CTabManagerWnd* tabs = CTabManagerWnd::Instance();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs, &Window().Bars().PageTabs());
    ASSERT_GE(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "起始页");
    // The stock of the page that asked stays in front.
    EXPECT_EQ(StockShown().trimmed(), other.stockCode.GetTrimmedCode());
    // The new strip follows the pages as the old one did.
    ASSERT_TRUE(Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "第三页"}));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "第三页");
    Window().Pages().Activate(*start);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "起始页");

    WriteIniString(style, "默认页面", "动态显示牌", file);
    start = Window().ReopenStartPage(start);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetPageEntry().viewId, ViewId::Report);
    EXPECT_FALSE(Window().Pages().FindChildFrameByPageName("起始页"));
}

// 连接主站: the quote connection tries its server at once; without a server the settings window comes instead.
TEST_F(Terminal, TheConnectCommandOpensTheQuoteConnectionOrAsksForAServer)
{
    bool asked = false;
    {
        test::ModalAnswerer user;
        user.Do<QDialog>([&](QDialog& dialog) {
            asked = dialog.windowTitle() == "通讯设置";
            dialog.reject();
        });
        Window().RouteCommand(Command::Connect);
    }
    EXPECT_TRUE(asked);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(CServerSiteList::WriteServerEntry({"行情一", "127.0.0.1", server.serverPort()}));
    ASSERT_TRUE(CServerSiteList::SaveServer("行情一", ConnectionKind::Quote));
    Window().RouteCommand(Command::Connect);
    EXPECT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
}

// A service counts the entries from 0 at the placeholder: the first entry stands behind it and is never run.
TEST_F(Terminal, AUserServiceRunsItsEntryOfTheServiceFile)
{
    IniFile services(GetSettingFile("ServiceTree.ini"));
    services.Set("用户服务", "登录说明", "请先登录;txt");
    services.Set("用户服务", "服务说明", "欢迎使用;txt");
    Window().RouteCommand(41122);
    EXPECT_NE(Page().GetFrameViewId(), ViewId::Browser) << "the placeholder does nothing";
    Window().RouteCommand(41123);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    test::ModalAnswerer user(DialogResult::Ok);
    Window().RouteCommand(41124);
    EXPECT_EQ(user.Texts(), QStringList{"无此信息!"});
}

// The ends that two neighbouring ranges of the frame share belong to neither's commands: they open nothing and ask
// nothing.
TEST_F(Terminal, TheSharedEndsOfTheFramesRangesDoNothing)
{
    Enter("600000");
    const CQXChildFrame* page = &Page();
    const std::size_t pages = PageCount();
    const test::ModalAnswerer user; // any window that opens fails
    for (const CommandId id : {42100, 42150, 42200, 42250, 42300, 42414}) {
        Window().RouteCommand(id);
        EXPECT_EQ(&Page(), page) << id;
        EXPECT_EQ(PageCount(), pages) << id;
    }
}

// The frame runs the information menu's entries and the quick numbers 71-76 itself: a missing quick entry says so, a
// missing menu entry does nothing, and the first entry of the information tree is 28514.
TEST_F(Terminal, TheFrameRunsTheInformationEntriesOfTheMenuAndTheQuickNumbers)
{
    EXPECT_FALSE(Page().OnInfoMenuCommand(-70));
    EXPECT_FALSE(Page().OnInfoMenuCommand(28692));
    EXPECT_FALSE(Page().OnInfoLinkCommand(28691));
    {
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_TRUE(Page().OnInfoMenuCommand(-71));
        EXPECT_TRUE(Page().OnInfoMenuCommand(28514));
        EXPECT_EQ(user.Texts(), QStringList{"无此信息!"});
    }
    EXPECT_NE(Page().GetFrameViewId(), ViewId::Browser);
    IniFile tree(InfoTreePath());
    tree.Set("交易所", "上证信息", "沪市公告;txt");
    EXPECT_TRUE(Page().OnInfoMenuCommand(28514));
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Browser);
}

// A dragged or typed 15 asks for the entry of the stock's exchange and says when there is none; 71 runs the entry
// "上证信息" of the information tree.
TEST_F(Terminal, TheInformationQuickNumbersRunTheirEntries)
{
    Enter("600000");
    {
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_EQ(Page().ExecuteDragData(DragKind::Stock, DragDataInfo::ForText("15")), 1);
        EXPECT_EQ(user.Texts(), QStringList{"无此信息!"});
    }
    IniFile(InfoTreePath()).Set("交易所", "上证信息", "沪市公告;txt");
    EXPECT_EQ(Page().ExecuteDragData(DragKind::Stock, DragDataInfo::ForText("71")), 1);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Browser);
}

// The outside links and the outside trading links each fill their own four ids; a fifth link does not take the id of
// the single links that follow.
TEST_F(Terminal, TheOutsideLinksAndTradingLinksKeepToTheirOwnIds)
{
    IniFile links(GetSettingFile("SollenStar.ini"));
    for (int entry = 1; entry <= 6; ++entry)
        links.Set("外部超连接设置", QString("网站%1").arg(entry), QString("http://127.0.0.1:1/%1;url").arg(entry));
    links.Set("外部委托设置", "券商交易", "券商;xiadan;Tools/none.exe");
    const auto commandsOf = [this](CommandId placeholder) {
        std::vector<CommandId> ids;
        for (const MenuItem& item : StateOf(placeholder).replacement.value_or(MenuItems{}))
            ids.push_back(item.command);
        return ids;
    };
    EXPECT_EQ(commandsOf(28574), (std::vector<CommandId>{28575, 28576, 28577, 28578}));
    EXPECT_EQ(commandsOf(28580), (std::vector<CommandId>{28581}));
}

// The server's entries of the information tree stand under numbered keys; the menu names them as the tree does.
TEST_F(Terminal, TheInformationMenuNamesTheServersEntriesOfTheTree)
{
    IniFile tree(GetSettingFile("InfoTree.ini"));
    tree.Set("_系统信息_", "KeyId0", "101|个股研究|0000FF|1|0|about:blank|1");
    tree.Set("我的资讯", "样例首页", "http://127.0.0.1:1/index.html;url");
    QStringList texts;
    for (const MenuItem& item : StateOf(28573).replacement.value_or(MenuItems{}))
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"个股研究", "样例首页"}));
}

TEST_F(Terminal, TheInformationMenuKeepsItsPlaceholderWhileTheTreeHasNoEntries)
{
    const auto textsOf = [this](CommandId command) {
        QStringList texts;
        const std::function<void(const MenuItems&)> walk = [&](const MenuItems& items) {
            for (const MenuItem& item : items) {
                walk(item.children);
                if (item.command == command)
                    texts << item.text;
            }
        };
        walk(ResolveMenu(BuildMainMenu(kGroupDomestic), &View()));
        return texts;
    };
    IniFile tree(GetSettingFile("InfoTree.ini"));
    tree.Set("我的资讯", "样例首页", "http://127.0.0.1:1/index.html;url");
    EXPECT_TRUE(textsOf(28573).isEmpty());
    ASSERT_TRUE(SaveFile(GetSettingFile("InfoTree.ini"), {}));
    EXPECT_EQ(textsOf(28573), QStringList{"无定义"});
    // It stays a number of the information menu, which takes the tree's entry of that number: here there is none,
    // so it is shown disabled, and sent all the same it opens nothing.
    EXPECT_FALSE(StateOf(28573).enabled);
    const std::size_t pages = PageCount();
    Window().RouteCommand(28573);
    EXPECT_EQ(PageCount(), pages);
}

// Each number of the information menu from 28513 to 28690 that is no item of its own runs the entry of the
// information tree that it counts to from 28514.
TEST_F(Terminal, TheInformationMenuNumbersRunTheTreeEntryTheyCountTo)
{
    std::vector<QUrl> shown;
    SetWebPageMaker([&shown](QWidget* parent) { return new NotedPage(parent, shown); });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    for (const int id : {28514, 28573, 28574, 28580, 28587, 28690}) {
        QString text = "[我的资讯]\r\n";
        for (int entry = 0; entry < id - 28514; ++entry)
            text += QString("项%1=%1;txt\r\n").arg(entry);
        text += "网上个股资料=http://127.0.0.1:9/entry.html;url\r\n";
        ASSERT_TRUE(SaveFile(GetSettingFile("InfoTree.ini"), ToGbk(text)));
        shown.clear();
        Window().RouteCommand(id);
        ASSERT_EQ(shown.size(), 1u) << id;
        EXPECT_EQ(shown[0].toString(), "http://127.0.0.1:9/entry.html") << id;
        EXPECT_EQ(Page().GetFrameViewId(), ViewId::Information) << id;
        // A number past the entries does nothing.
        shown.clear();
        Window().RouteCommand(id + 1);
        EXPECT_TRUE(shown.empty()) << id + 1;
    }
}

TEST_F(Terminal, TheCommentaryCommandBrowsesTheDaysItemsOfTheSourcesOrSaysThatThereAreNone)
{
    test::ModalAnswerer user(DialogResult::Ok);
    Window().RouteCommand(Command::Commentary);
    EXPECT_EQ(user.Texts(), QStringList{"没有发现任何实时解盘数据!"});

    IniFile settings(GetSettingFile("serversetting.ini"));
    settings.Set("实时解盘-263", "7", "早评;x");
    settings.Set("实时解盘-264", "8", "午评");
    for (const QString source : {"早评", "午评"}) {
        InfoIndexRecord record;
        record.item.title = source + "一则";
        record.item.date = 20261229;
        record.item.fileName = source;
        ASSERT_TRUE(AddToInfoIndexFile(record, GetCommentaryIndexPath(source)));
    }
    Window().RouteCommand(Command::Commentary);
    CDlgQXInfoDataBrowse* browser = GetInfoDataBrowse();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->Records().size(), 2u);
    browser->close();
    EXPECT_EQ(user.Texts().size(), 1) << "no second message";
}

TEST_F(Terminal, AServiceEntryOfStoredInformationBrowsesItOrSaysThatThereIsNone)
{
    IniFile services(GetSettingFile("ServiceTree.ini"));
    services.Set("用户服务", "登录说明", "请先登录;txt");
    services.Set("用户服务", "今日解盘", "解盘存档;info");
    services.Set("用户服务", "空的解盘", "没有存档;INFO");
    InfoIndexRecord record;
    record.item.title = "午间点评";
    record.item.date = 20250729;
    record.item.fileName = "午间点评";
    ASSERT_TRUE(AddToInfoIndexFile(record, GetFavoritesDir("解盘存档") + "午间.fav"));

    Window().RouteCommand(41123);
    CDlgQXInfoDataBrowse* browser = GetInfoDataBrowse();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
    browser->close();

    test::ModalAnswerer user(DialogResult::Ok);
    Window().RouteCommand(41124);
    // The title is the text of the command's menu item, and the menu holds none for the services.
    EXPECT_EQ(user.Texts(), QStringList{"没有发现任何<>数据!"});
}

TEST_F(Terminal, AnAttachmentLinkOfTheBrowsedItemOpensTheDownloadWindowOfThatItem)
{
    m_home.WriteText("Setting/infopath.ini",
                     "[模拟资讯]\r\n上证分时资讯路径=shase/trend/%s.idx;shase/trend/%s;txt\r\n");
    SetCurrentInfoProvider({}, false);
    RecordingRoute route(true);
    const ScopedHook<ServerRoute*> routeHook(SetServerRoute, &route);
    FakeQuoteServer server;
    ASSERT_TRUE(WriteLoopbackServers(server.Port()));
    const auto sentOf = [&](RequestType type) -> std::optional<QByteArray> {
        for (auto packet = route.sent.rbegin(); packet != route.sent.rend(); ++packet) {
            if (ByteReader(*packet).U16() == quint16(type))
                return *packet;
        }
        return std::nullopt;
    };
    const StockRecord* stock = GetStockRecord(StockCode{0x1101, "600000"});
    ASSERT_TRUE(stock);
    const InfoTitleRecord item{.date = 20240105, .title = "年度报告", .fileName = "n0.txt", .textLength = 64};
    CDlgQXInfoDataBrowse* browser = ShowInfoDataBrowse(&Window(), "%s分时资讯路径", *stock, {&item, 1}, &item);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(WaitFor([&] { return sentOf(RequestType::InfoText).has_value(); }));
    const QByteArray asked = *sentOf(RequestType::InfoText);
    ByteReader in(asked);
    const RequestHead head = RequestHead::Read(in);
    SendToAnswerWindows(
        Answer(BuildInfoAnswer(head, {*ParseInfoRequest(asked), ToGbk(u"全文\r\n附件：&QXINFOATTATCH&年报&2")})));
    CInfoTextCtrl& text = *browser->TextCtrl();
    ProcessEvents();
    ASSERT_EQ(text.Links().size(), 1);
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, text.LinkRect(0).center());

    const auto window = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<CDlgDownloadAttachFile*>(widget); found && found->isVisible())
                return found;
        }
        return static_cast<CDlgDownloadAttachFile*>(nullptr);
    };
    ASSERT_TRUE(WaitFor([&] { return window() != nullptr; }));
    QPointer<CDlgDownloadAttachFile> first = window();
    EXPECT_EQ(first->windowTitle(), "文件下载");
    // The file is asked for with the item's own request on the window's own connection, at once where the desktop
    // opens its kind.
    const auto received = [&]() -> std::optional<QByteArray> {
        for (const QByteArray& packet : server.received) {
            if (ByteReader(packet).U16() == quint16(RequestType::InfoAttachment))
                return packet;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(WaitFor([&] { return first->StatusText() == "链接成功..."; }));
    if (first->DownloadButton()->isEnabled())
        first->DownloadButton()->click();
    ASSERT_TRUE(WaitFor([&] { return received().has_value(); }));
    EXPECT_FALSE(sentOf(RequestType::InfoAttachment)) << "not on the program's connection";
    const std::optional<InfoRequest> attachment = ParseInfoRequest(*received());
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->title, "年度报告");
    EXPECT_EQ(attachment->path, "shase/trend/n0.txt");

    // A second click puts the first window away: one window for the browser.
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, text.LinkRect(0).center());
    EXPECT_TRUE(WaitFor([&] { return first.isNull() && window() != nullptr; }));
    window()->close();
    browser->close();
}

TEST_F(Terminal, AnIndicatorServiceShowsItsIndicatorOnTheStocksChart)
{
    IniFile services(GetSettingFile("ServiceTree.ini"));
    services.Set("用户服务", "登录说明", "请先登录;txt");
    services.Set("用户服务", "未知指标", "NOSUCH;express;Tech");
    services.Set("用户服务", "相对强弱", "RSI;express;Tech");
    ASSERT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "RSI"));
    Enter("600000");
    Window().RouteCommand(30012);
    ASSERT_TRUE(View().GetTechAnalysis());

    // An indicator that the formula library does not know changes nothing.
    Window().RouteCommand(41123);
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_FALSE(View().GetTechAnalysis()->FindFigureByName("NOSUCH"));
    ASSERT_FALSE(View().GetTechAnalysis()->FindFigureByName("RSI"));
    Window().RouteCommand(41124);
    EXPECT_TRUE(View().GetTechAnalysis()->FindFigureByName("RSI"));
}

// Commands of the frame's own range that no menu holds: the data-search page with the search index above the result,
// the main-menu page, and the information tree shown and hidden again.
TEST_F(Terminal, TheFramesRangeOpensTheSearchAndMainMenuPagesAndTheInformationTree)
{
    Enter("600000");
    const PageParam asked = View().GetPageParam();
    Window().RouteCommand(Command::DataSearch);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Search);
    auto* search = qobject_cast<CViewSearch*>(&View());
    ASSERT_TRUE(search);
    EXPECT_TRUE(IsSameStockCode(search->GetPageParam().stock, asked.stock));
    ASSERT_TRUE(WaitFor([search] { return search->IndexPane().height() > 0; }));
    EXPECT_LT(search->IndexPane().geometry().bottom(), search->ContentPane().geometry().top());

    Window().RouteCommand(Command::MainMenuPage);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::MainMenu);

    Window().RouteCommand(Command::InfoTreeBar);
    const CDlgToolBarInfoTree* tree = GetInfoTreeBar(&Window(), false);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isVisible());
    Window().RouteCommand(Command::InfoTreeBar);
    EXPECT_FALSE(tree->isVisible());
}

// The multi-chart page of the custom stocks pages through the block from its first stock; without any, nothing opens.
TEST_F(Terminal, TheCustomStockChartsPageThroughTheCustomBlock)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace));
    Window().RouteCommand(Command::CustomStockCharts);
    EXPECT_NE(Page().GetFrameViewId(), ViewId::MultiChart);

    const std::vector<const StockRecord*> shares = CollectSubtypeRecords(0x1101);
    ASSERT_GE(shares.size(), 2u);
    const std::vector<StockCode> block = {shares[1]->stockCode, shares[0]->stockCode};
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = block}));
    Window().RouteCommand(Command::CustomStockCharts);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MultiChart);
    auto* multi = qobject_cast<CViewMulti*>(&View());
    ASSERT_TRUE(multi);
    const std::vector<StockCode> shown = multi->GetPageStockList();
    ASSERT_EQ(shown.size(), block.size());
    EXPECT_TRUE(IsSameStockCode(shown.front(), block.front()));
    ASSERT_FALSE(multi->GetPanes().empty());
    ASSERT_TRUE(multi->GetPanes().front()->GetCurrentStock());
    EXPECT_TRUE(IsSameStockCode(multi->GetPanes().front()->GetCurrentStock()->stockCode, block.front()));
}

// A market report's menu offers the custom stocks side by side, once there are custom stocks; a report of a block
// does not, as it offers the block's own removal and export in its place.
TEST_F(Terminal, AMarketReportsMenuOpensTheChartsOfTheCustomStocks)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace));
    Enter("1");
    ASSERT_TRUE(View().HasReportHost());
    MenuItems menu = View().Menus().BuildReportMenu();
    const MenuItem* item = FindMenuItem(menu, Command::CustomStockCharts);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, "自选股多股同列");
    EXPECT_FALSE(StateOf(Command::CustomStockCharts).enabled) << "no custom stocks to show";

    const std::vector<const StockRecord*> shares = CollectSubtypeRecords(0x1101);
    ASSERT_GE(shares.size(), 2u);
    ASSERT_TRUE(
        BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {shares[0]->stockCode, shares[1]->stockCode}}));
    EXPECT_TRUE(StateOf(Command::CustomStockCharts).enabled);
    ASSERT_TRUE(Window().RouteCommand(item->command));
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MultiChart);
    auto* multi = qobject_cast<CViewMulti*>(&View());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetPageStockList().size(), 2u);

    Enter("06");
    ASSERT_TRUE(View().ShowPage(MakeBlockPage(kSelfBlockName)));
    ASSERT_TRUE(View().HasReportHost());
    MenuItems blockMenu = View().Menus().BuildReportMenu();
    ASSERT_FALSE(blockMenu.empty());
    EXPECT_FALSE(FindMenuItem(blockMenu, Command::CustomStockCharts));
}

// The report shown after the empty custom-stock list, sorted as it was and so looking for its own stock in the first
// sorted page, numbers its rows in a column as wide as its numbers, not as the empty list left the shared width.
TEST_F(Terminal, AReportAfterTheEmptyCustomStockListShowsItsRowNumbersWhole)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace));
    Enter("60");
    Enter("06");
    CQXGridTable& grid = *View().GetTableBaseWnd()->GetActiveGrid();
    ASSERT_EQ(grid.GetRowCount(), grid.GetFixedRowCount());
    Enter("60");
    ASSERT_EQ(View().GetTableBaseWnd()->GetActiveGrid(), &grid);
    ASSERT_EQ(View().GetTableBaseWnd()->windowTitle(), "所有A股");
    ASSERT_TRUE(WaitFor([&] { return !grid.IsLocatingStock() && grid.GetRowStock(grid.GetRowCount() - 1); }));
    ASSERT_GT(grid.GetRowCount(), grid.GetFixedRowCount() + 9) << "the numbers reach two digits";
    const int column = grid.GetColumnIndexById(Column::RowNumber);
    ASSERT_GE(column, 0);
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const QString number = grid.GetItemText(row, column);
        ASSERT_EQ(number, QString::number(row)) << row;
        EXPECT_GT(grid.GetColumnWidth(column), grid.GetCellFont(row, column).TextWidth(number)) << row;
    }
}

// The replay is offered on the chart pages, the intraday chart among them, and not on the report.
// The star field is for the stocks of Shanghai and Shenzhen, not their indexes.
TEST_F(Terminal, TheStarFieldIsOfferedForTheSharesOfShanghaiAndShenzhen)
{
    const std::pair<const char*, bool> stocks[] = {{"600000", true}, {"000001", true}, {"1A0001", false}};
    for (const auto& [code, offered] : stocks) {
        Enter(code);
        ASSERT_TRUE(View().IsChartPage()) << code;
        const CommandState state = StateOf(Command::StarField);
        ASSERT_TRUE(state.visible) << code;
        EXPECT_EQ(state.enabled, offered) << code;
        Press(Qt::Key_Escape);
    }
}

TEST_F(Terminal, TheReplayIsOfferedOnTheChartPages)
{
    EXPECT_FALSE(StateOf(Command::HistoryReplay).enabled) << "the report has no chart";
    Enter("600000");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Trend);
    EXPECT_TRUE(StateOf(Command::HistoryReplay).enabled);
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    EXPECT_TRUE(StateOf(Command::HistoryReplay).enabled);

    // The replay of a stock starts from the first tab of the page.
    CWekCoolTab* tabs = View().GetTabStrip();
    ASSERT_TRUE(tabs);
    ASSERT_GE(tabs->GetItemCount(), 2);
    tabs->SetCurSel(1);
    int selected = -1;
    test::ModalAnswerer user;
    user.Do<CReplayDlg>([&](CReplayDlg& dialog) {
        selected = tabs->GetCurSel();
        dialog.reject();
    });
    Window().RouteCommand(Command::HistoryReplay);
    EXPECT_EQ(selected, 0);
}

// The volume indicators of the frame's range take the place of the selected sub-chart of a K-line chart, and they are
// offered on chart pages only.
TEST_F(Terminal, AVolumeIndicatorTakesThePlaceOfTheSelectedSubChart)
{
    EXPECT_FALSE(StateOf(Command::FirstVolumeIndicator + 1).enabled) << "the report has no chart";
    Enter("600000");
    Window().RouteCommand(Command::TechPage);
    CCutTechAnalysis* chart = View().GetTechAnalysis();
    ASSERT_TRUE(chart);
    ASSERT_FALSE(chart->FindFigureByName("AMOUNT"));
    const std::size_t regions = chart->GetFigureLayoutList().size();
    EXPECT_TRUE(StateOf(Command::FirstVolumeIndicator + 1).enabled);
    Window().RouteCommand(Command::FirstVolumeIndicator + 1);
    EXPECT_TRUE(chart->FindFigureByName("AMOUNT"));
    EXPECT_EQ(chart->GetFigureLayoutList().size(), regions);
}

// A chart's command that the host does not answer itself goes on to the frame; the chart is told that the host did
// nothing for it.
TEST_F(Terminal, AChartsCommandGoesOnToTheFrameAndAnswersNothingDone)
{
    Enter("600000");
    Window().RouteCommand(Command::TechPage);
    CCutTechAnalysis* chart = View().GetTechAnalysis();
    ASSERT_TRUE(chart);
    ASSERT_FALSE(chart->FindFigureByName("AMOUNT"));
    EXPECT_FALSE(Page().OnHostCommand(Command::FirstVolumeIndicator + 1));
    EXPECT_TRUE(chart->FindFigureByName("AMOUNT"));
    EXPECT_FALSE(Page().OnHostCommand(Command::ValueClicked));
    // Only the numbers of the frame's range 29794-30294 go on; the chart's own commands are not the host's.
    const ChartKind candles = chart->GetMainChartKind();
    EXPECT_FALSE(Page().OnHostCommand(Command::CloseLineChart));
    EXPECT_EQ(chart->GetMainChartKind(), candles);
    Window().RouteCommand(Command::CloseLineChart);
    EXPECT_NE(chart->GetMainChartKind(), candles);
}

// The first cut page of a frame is its main page view and heads its list; the hot-spot page's panes join the list
// once each, and the partner of the chart page follows it when the frame is asked to.
TEST_F(Terminal, PageViewsRegisterWithTheirFrame)
{
    EXPECT_EQ(Page().GetMainPageView(), &View());
    EXPECT_EQ(Page().GetRegisteredPageViews(), std::vector<CQXBaseView*>{&View()});
    Page().AddPageView(&View());
    Page().SetMainPageView(nullptr, 0); // a main page view is set: nothing changes
    EXPECT_EQ(Page().GetRegisteredPageViews(), std::vector<CQXBaseView*>{&View()});
    EXPECT_EQ(Page().GetPageView(), &View());

    PageFrame* hotSpots = Page().GetViewById(ViewId::SectorHotSpots, true);
    ASSERT_TRUE(hotSpots);
    const std::vector<CQXBaseView*> views = hotSpots->GetRegisteredPageViews();
    ASSERT_EQ(views.size(), 5u); // the page, then its four panes
    EXPECT_EQ(views.front(), hotSpots->GetCurrentCutPage());
    EXPECT_EQ(hotSpots->GetMainPageView(), hotSpots->GetCurrentCutPage());
    for (std::size_t i = 1; i < views.size(); ++i)
        EXPECT_TRUE(qobject_cast<CViewBlockPage*>(views[i])) << i;

    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    EXPECT_EQ(Page().SyncPartnerPage(nullptr, 7), 1);
    EXPECT_EQ(Page().SyncPartnerPage(Page().GetRightView(), 0), 1);
    EXPECT_EQ(StockCode::FromRecord(Page().GetRightView()->GetCurrentStock()).GetCode(), "600000");
}

// A known kind word hands the entry's first field to the page in front, as an address: with the quote account in
// place of "%%USER" on a site of the program, the stock's code in place of "%s", and a trading entry too.
TEST_F(Terminal, AServiceAddressTakesTheQuoteAccountAndTheStockInFront)
{
    std::vector<QUrl> shown;
    SetWebPageMaker([&shown](QWidget* parent) { return new NotedPage(parent, shown); });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    ASSERT_TRUE(WriteProfileString("网站地址", GetWebHostKey(WebHost::Main), "http://127.0.0.1:9"));
    const IniFile comm(CServerSiteList::GetIniPath());
    comm.Set("行情站点信息", "Socket/Http/Https_Cur_Server", "行情一");
    comm.Set("行情一", "Socket/Http/Https_UserID0", "trader");
    IniFile services(GetSettingFile("ServiceTree.ini"));
    services.Set("用户服务", "登录说明", "请先登录;txt");
    services.Set("用户服务", "我的账户", "http://127.0.0.1:9/acct?u=%%USER&c=%s;URL");
    services.Set("用户服务", "交易", "http://127.0.0.1:9/trade;xiadan;Tools/none.exe");
    Enter("600000");

    Window().RouteCommand(41123);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().toString(), "http://127.0.0.1:9/acct?u=trader&c=600000");
    Window().RouteCommand(41124);
    EXPECT_EQ(shown.back().toString(), "http://127.0.0.1:9/trade");
}

// Save as makes the page the page of the new name: its frame goes and the page of that name opens, the old page's file
// as it was. The current name is refused and changes nothing.
TEST_F(Terminal, SaveAsTurnsThePageIntoThePageOfTheNewName)
{
    Enter("600000");
    SaveAs("看盘");
    ASSERT_EQ(Page().GetPageEntry().name, "看盘");
    const QString oldPage = CPageEntry{.name = "看盘"}.GetFilePath();
    const QByteArray saved = ReadFile(oldPage).ValueOr({});
    const std::size_t pages = PageCount();

    const QString path = SaveAs("盯盘");
    EXPECT_EQ(PageCount(), pages);
    EXPECT_EQ(Page().GetPageEntry().name, "盯盘");
    EXPECT_FALSE(Window().Pages().FindChildFrameByPageName("看盘"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(ReadFile(oldPage).ValueOr({}), saved);

    test::ModalAnswerer user;
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
        dialog.NameBox().setEditText("盯盘");
        dialog.HotKeyEdit().setText("DP");
        dialog.accept();
    });
    user.Press(DialogResult::Ok);
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) { dialog.reject(); });
    Window().RouteCommand(Command::SavePageAs);
    // The page manager refuses the name of a page that is open before the frame could.
    EXPECT_EQ(user.Texts(), (QStringList{"页面另保存为...", "该页面已经打开,无法产生", "页面另保存为..."}));
    EXPECT_EQ(Page().GetPageEntry().name, "盯盘");
    EXPECT_EQ(PageCount(), pages);
}

// A built-in page opened by its name before any stock is entered saves as a page that opens again from its file.
TEST_F(Terminal, ABuiltInPageSavedBeforeAnyStockIsEnteredOpensAgainFromItsFile)
{
    for (const char* name :
         {"技术分析",     "多图组合", "两股对比", "动态显示牌",   "报表分析",   "明细表",  "拆分页面",
          "新拆分框架",   "财务图示", "财务分析", "热点板块",     "AH对照框架", "DDE框架", "板块热点追踪",
          "数据搜索页面", "Pyr框架",  "浏览器",   "特色资料浏览", "资料浏览",   "主菜单",  "信息树浏览"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Window().OpenPage(name));
        if (!StateOf(Command::SavePageAs).enabled)
            continue;
        const QString saved = QString(name) + "页";
        const QString path = SaveAs(saved);
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(Page().GetPageEntry().name, saved);
        Window().Pages().OnFileNew();
        Window().ClosePage(*Window().Pages().FindChildFrameByPageName(saved));
        ASSERT_FALSE(Window().Pages().FindChildFrameByPageName(saved));
        EXPECT_TRUE(Window().OpenPage(saved));
        EXPECT_EQ(Page().GetPageEntry().name, saved);
    }
    // The chart page read back takes a stock as the built-in page does.
    const StockRecord& pingan = *FindStockRecord("000001", 0x1201);
    ASSERT_TRUE(Window().OpenPage("技术分析"));
    ASSERT_TRUE(View().SetPageStock(pingan));
    const PanelKind shown = View().GetPanelKind();
    ASSERT_TRUE(Window().OpenPage("技术分析页"));
    ASSERT_TRUE(View().SetPageStock(pingan));
    EXPECT_EQ(Page().GetPageEntry().name, "技术分析页");
    EXPECT_EQ(StockShown(), "000001");
    EXPECT_EQ(View().GetPanelKind(), shown);
}

// 保存 is offered on every page but those of the system's names; a page that may not be overwritten keeps its file.
TEST_F(Terminal, SaveIsOfferedOnAllButTheSystemPagesAndKeepsTheFileOfAFixedPage)
{
    Enter("600000");
    ASSERT_TRUE(IsSystemPageName(Page().GetPageEntry().name));
    EXPECT_FALSE(StateOf(Command::SavePage).enabled);
    SaveAs("看盘");
    EXPECT_TRUE(StateOf(Command::SavePage).enabled);
    Window().Pages().OnFileNew();
    Window().ClosePage(*Window().Pages().FindChildFrameByPageName("看盘"));
    ASSERT_FALSE(Window().Pages().FindChildFrameByPageName("看盘"));
    CPageEntry fixed;
    ASSERT_EQ(GetPageConfig().ReadPageEntry("看盘", fixed), PageSource::User);
    fixed.notOverwritable = true;
    ASSERT_TRUE(GetPageConfig().WritePageEntry(fixed, true));
    ASSERT_TRUE(Window().OpenPage("看盘"));
    ASSERT_TRUE(Page().GetPageEntry().notOverwritable);
    const QByteArray before = ReadFile(fixed.GetFilePath()).ValueOr({});
    View().SetPageStock(*FindStockRecord("000001", 0x1201));
    EXPECT_TRUE(StateOf(Command::SavePage).enabled);
    Window().RouteCommand(Command::SavePage);
    EXPECT_EQ(ReadFile(fixed.GetFilePath()).ValueOr({}), before);

    // Saved under another name it is written all the same, and the copy may not be overwritten either.
    const QString copy = SaveAs("看盘二");
    EXPECT_TRUE(FileExists(copy));
    EXPECT_EQ(Page().GetPageEntry().name, "看盘二");
    EXPECT_TRUE(Page().GetPageEntry().notOverwritable);
}

// The change rankings of the quote menu are the quick pages 60 to 69, both ends included.
TEST_F(Terminal, TheChangeRankingsAreTheQuickPagesSixtyToSixtyNine)
{
    for (const auto& [command, number] : {std::pair{42034, 60}, {42038, 64}, {42043, 69}}) {
        const std::optional<PageParam> expected = FillQuickPageParam(number);
        ASSERT_TRUE(expected) << number;
        Window().RouteCommand(command);
        EXPECT_EQ(View().GetPageParam().kind, expected->kind) << command;
        EXPECT_EQ(View().GetPageParam().flags, expected->flags) << command;
        EXPECT_EQ(View().GetPageParam().stock.marketType, expected->stock.marketType) << command;
    }
}

// The frame answers pages, addresses and page parameters itself, leaves data tips and broker seats to the
// default work, and turns the quick number of the drawing tools into that command.
TEST_F(Terminal, TheFrameDecidesWhichDraggedRequestsItAnswersItself)
{
    const struct {
        DragKind kind;
        QString text;
        int decision;
    } cases[] = {
        {DragKind::UserPage, "看盘", 1},     {DragKind::Address, "x", 1},         {DragKind::Page, "", 1},
        {DragKind::DataTip, "x", 0},         {DragKind::BrokerSeat, "1102", 0},   {DragKind::Formula, "MA", 1},
        {DragKind::FormulaReplace, "MA", 1}, {DragKind::FormulaOverlay, "MA", 1}, {DragKind::Stock, "09", 29797},
    };
    for (const auto& row : cases) {
        DragDataInfo data = DragDataInfo::ForText(row.text);
        EXPECT_EQ(Page().CanFrameHandleDragData(row.kind, &data), row.decision) << int(row.kind);
    }
    EXPECT_EQ(Page().CanFrameHandleDragData(DragKind::Stock, nullptr), 1);
}

// On the company information 03 to 05 are its function keys, and 08 and 10 do nothing.
TEST_F(Terminal, TheCompanyInformationTakesTheShortCodesAsItsKeys)
{
    Enter("600000");
    CQXChildFrame* info = Window().Pages().FindViewById(ViewId::Information, true);
    ASSERT_TRUE(info);
    Window().Pages().SwitchTo(*info);
    for (const QString code : {"08", "10"}) {
        EXPECT_EQ(info->ExecuteDragData(DragKind::Stock, DragDataInfo::ForText(code)), 0) << code.toStdString();
        EXPECT_EQ(&Page(), info);
    }
    EXPECT_EQ(info->ExecuteDragData(DragKind::Stock, DragDataInfo::ForText("03")), 1);
    ProcessEvents();
    EXPECT_NE(&Page(), info); // F3: the Shanghai lead chart
}

// A watched stock's newer record goes to the parts of the page in front that show that stock, and no further.
TEST_F(Terminal, ANewerRecordOfAStockReachesThePartsThatShowIt)
{
    Enter("600000");
    ASSERT_TRUE(View().GetCurrentPanel());
    StockRecord newer = *Page().GetCurrentStock();
    newer.prevClose += 7;
    EXPECT_EQ(NotifyDocumentViewsOfStock(newer), 1);
    EXPECT_EQ(Page().GetCurrentStock()->prevClose, newer.prevClose);
    StockRecord other = *FindStockRecord("600001", 0x1101);
    other.prevClose += 7;
    EXPECT_EQ(NotifyDocumentViewsOfStock(other), 1);
    EXPECT_EQ(StockShown(), "600000");
    EXPECT_EQ(Page().GetCurrentStock()->prevClose, newer.prevClose);
}

// A typed code is the frame's on an ordinary page or the menu page, and the default work's on the pages that show
// one stock their own way.
TEST_F(Terminal, TheKindOfPageDecidesWhoAnswersATypedCode)
{
    const struct {
        int viewId;
        int decision;
    } pages[] = {{ViewId::Report, 1},      {ViewId::TechAnalysis, 1},   {ViewId::MainMenu, 1}, {ViewId::Detail, 0},
                 {ViewId::Information, 0}, {ViewId::FinanceFigures, 0}, {ViewId::Compare, 0}};
    for (const auto& row : pages) {
        CQXChildFrame* frame = Window().Pages().FindViewById(row.viewId, true);
        ASSERT_TRUE(frame) << row.viewId;
        DragDataInfo data = DragDataInfo::ForText("600000");
        EXPECT_EQ(frame->CanFrameHandleDragData(DragKind::Stock, &data), row.decision) << row.viewId;
    }
    // The codes of the detail table, the information and the page's own chart take the stock of the page.
    Enter("600000");
    ASSERT_TRUE(Page().GetCurrentStock());
    for (const QString code : {"01", "10", "05"}) {
        DragDataInfo data = DragDataInfo::ForText(code);
        EXPECT_EQ(Page().CanFrameHandleDragData(DragKind::Stock, &data), 0) << code.toStdString();
        EXPECT_EQ(data.stock, Page().GetCurrentStock()->stockCode) << code.toStdString();
    }
}

// Typed on a chart, the wizard's numbers of the function keys act as the keys do, for the chart's stock, which the
// frame hands on with them.
TEST_F(Terminal, TheWizardsFunctionKeyNumbersActOnTheChartAsTheirKeysDo)
{
    Enter("600000");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Trend);
    CQXChildFrame* chart = &Page();
    Enter("05");
    EXPECT_EQ(&Page(), chart);
    EXPECT_EQ(View().GetPanelKind(), PanelKind::KLine);
    Enter("05");
    EXPECT_EQ(View().GetPanelKind(), PanelKind::Trend);

    Enter("01");
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Detail);
    EXPECT_EQ(StockShown(), "600000");
    Press(Qt::Key_Escape);
    ASSERT_EQ(&Page(), chart);
    Enter("10");
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Information);
    EXPECT_EQ(StockShown(), "600000");
}

// The block dialogs of the menus belong to the main window: closed, they hand the keys back to the page.
TEST_F(Terminal, TheBlockDialogsGiveTheKeysBackToThePageWhenTheyClose)
{
    QWidget* grid = QApplication::focusWidget();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->window(), &Window());
    for (const CommandId command :
         {Command::EditCustomStocks, Command::AddToBlock, Command::BlockCalculation, Command::BatchAddToBlock}) {
        test::ModalAnswerer user;
        user.Do<CWekBaseDialog>([&](CWekBaseDialog& dialog) {
            EXPECT_EQ(dialog.parentWidget(), &Window()) << command;
            dialog.reject();
        });
        Window().RouteCommand(command);
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &Window(); })) << command;
        EXPECT_EQ(QApplication::focusWidget(), grid) << command;
    }
}

// The frame's update operations of its two ranges answer as the frame does.
TEST_F(Terminal, TheFramesCommandRangesAnswerTheirUpdateRequests)
{
    Enter("600000");
    CommandState figures{.id = Command::FinanceFigures};
    CommandState lines{.id = 30081};
    EXPECT_EQ(Page().OnUpdateCommandRange30648(figures), Page().UpdateCommand(figures));
    EXPECT_EQ(Page().OnUpdateCommandRange(lines), Page().UpdateCommand(lines));
}

// The information tree's item beside the pages shows whether the tree is out.
TEST_F(Terminal, TheFirstPageLeavesTheInformationTreeMadeAndHiddenAtItsFirstPage)
{
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(&Window(), false);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    // A later page leaves the tree as the user set it.
    Window().RouteCommand(Command::InfoTreeBar);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "第二页"}));
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(Terminal, TheInformationTreeItemIsCheckedWhileTheTreeIsShown)
{
    EXPECT_FALSE(StateOf(Command::InfoTreeBar).checked.value_or(false));
    Window().RouteCommand(Command::InfoTreeBar);
    EXPECT_TRUE(StateOf(Command::InfoTreeBar).checked.value_or(false));
    Window().RouteCommand(Command::InfoTreeBar);
    EXPECT_FALSE(StateOf(Command::InfoTreeBar).checked.value_or(false));
}

// A key that reaches the page's frame from the right-hand column is the page's: the page takes the focus.
TEST_F(Terminal, AKeyFromTheRightColumnGoesToThePageWhichTakesTheFocus)
{
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    CViewRight* right = Page().GetRightView();
    ASSERT_TRUE(right);
    Page().ShowRightColumn(true);
    right->setFocus();
    ASSERT_TRUE(WaitFor([right] { return QApplication::focusWidget() == right; }));
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(Page().ChildFrameOnKeyDown(key));
    EXPECT_EQ(QApplication::focusWidget(), &View());
    // From the page itself the key stays unused.
    EXPECT_FALSE(Page().ChildFrameOnKeyDown(key));
    EXPECT_EQ(Window().ActivatePageForKey({VirtualKey::F8}), 0);
}

// Tab is a key of the intraday chart, which turns to its trades and back; it does not step the focus away from the
// page. A chart that has no use for it leaves it to the focus, as any window does.
TEST_F(Terminal, TabOnTheIntradayChartShowsTheTradesAndKeepsTheKeys)
{
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    const auto* trend = dynamic_cast<const CCutStockTrend*>(View().GetCurrentPanel());
    ASSERT_TRUE(trend);
    ASSERT_FALSE(trend->TestStyle(PanelStyle::TickChart));
    Press(Qt::Key_Tab);
    EXPECT_TRUE(trend->TestStyle(PanelStyle::TickChart));
    EXPECT_EQ(QApplication::focusWidget(), &View());
    Press(Qt::Key_Tab);
    EXPECT_FALSE(trend->TestStyle(PanelStyle::TickChart));
    EXPECT_EQ(QApplication::focusWidget(), &View());
}

TEST_F(Terminal, TheProgramRunsUntilItsExitBegins)
{
    EXPECT_TRUE(Window().IsAppRunning());
    Window().PrepareExit();
    EXPECT_FALSE(Window().IsAppRunning());
}

// The ticker runs in the status bar: its item is off and unchecked while the bar is hidden.
TEST_F(Terminal, TheTickerItemFollowsTheStatusBar)
{
    ASSERT_TRUE(StateOf(Command::StatusBar).checked.value_or(false));
    const bool ticker = StateOf(Command::NewsTicker).checked.value_or(false);
    Window().RouteCommand(Command::StatusBar);
    const CommandState hidden = StateOf(Command::NewsTicker);
    EXPECT_FALSE(hidden.enabled);
    EXPECT_FALSE(hidden.checked.value_or(false));
    Window().RouteCommand(Command::StatusBar);
    EXPECT_TRUE(StateOf(Command::NewsTicker).enabled);
    EXPECT_EQ(StateOf(Command::NewsTicker).checked.value_or(false), ticker);
}

TEST_F(Terminal, TheLineToolsAreEnabledOnAChartAndDisabledOnAReport)
{
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    for (const CommandId tool : {Command::FirstLineTool, Command::LastLineTool, Command::RevertDrawings})
        EXPECT_TRUE(StateOf(tool).enabled) << tool;
    EXPECT_FALSE(StateOf(Command::TechPage).enabled); // the chart page is shown already
    Enter("1");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Report);
    for (const CommandId tool : {Command::FirstLineTool, Command::LastLineTool, Command::RevertDrawings})
        EXPECT_FALSE(StateOf(tool).enabled) << tool;
}

TEST_F(Terminal, TheCompanyInformationIsNotOfferedForAHotBlock)
{
    Enter("600000");
    EXPECT_TRUE(StateOf(Command::StockInfo).enabled);
    View().SetPageParam({PageKind::HotBlocks, 0, View().GetPageParam().stock});
    EXPECT_FALSE(StateOf(Command::StockInfo).enabled);
}

// A formula for the selected figure goes only to a chart with figures; a report page is left as it is.
TEST_F(Terminal, AFormulaForTheSelectedFigureNeedsAChart)
{
    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, "RSI");
    ASSERT_TRUE(formula);
    Enter("1");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Report);
    for (const DragKind kind : {DragKind::FormulaReplace, DragKind::FormulaOverlay})
        EXPECT_FALSE(Page().OnDragFormula(kind, *formula)) << int(kind);
    EXPECT_EQ(View().GetPanelKind(), PanelKind::Report);
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    EXPECT_TRUE(Page().OnDragFormula(DragKind::FormulaOverlay, *formula));
}

// The quote menu's lists of markets and rankings are filled by the page's frame each time the menu opens.
TEST_F(Terminal, TheQuoteMenuHasItsListsFilledByTheFrame)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    for (const CommandId id : {Command::FuturesMarketList, Command::MarketList, Command::RankingMenuList,
                               Command::DomesticSubtypeList, Command::HongKongRanking}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(FindMenuItem(menus, id));
        EXPECT_TRUE(StateOf(id).replacement);
    }
    const std::optional<MenuItems> futures = StateOf(Command::FuturesMarketList).replacement;
    ASSERT_TRUE(futures);
    EXPECT_TRUE(std::ranges::count(*futures, Command::FirstFuturesMarket, &MenuItem::command));
}

// Where the frame has no right column, the item's text follows the option that the chart pages' column starts from,
// and the item turns that option over.
TEST_F(Terminal, WithoutTheRightColumnItsItemFollowsTheOption)
{
    Enter("1");
    ASSERT_FALSE(Page().GetRightView());
    for (const bool shown : {false, true}) {
        GetPublicData()->SetOption(Option::RightPanelShown, shown);
        const CommandState state = StateOf(Command::ToggleRightColumn);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.text, shown ? "隐藏右边信息栏" : "显示右边信息栏");
    }
    Window().RouteCommand(Command::ToggleRightColumn);
    EXPECT_FALSE(HasOption(Option::RightPanelShown));
    EXPECT_EQ(StateOf(Command::ToggleRightColumn).text, "显示右边信息栏");
}

// A code that the page in front takes turns its chart to the drawing of the stock's market first: the line of
// closes for a fund, the candles for anything else. A stock chosen with Ctrl goes beside the chart's own.
TEST_F(Terminal, ACodeGivenToAChartTurnsItToTheDrawingOfItsMarket)
{
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    const struct {
        StockCode stock;
        CommandId drawing;
    } cases[] = {{{kMarketOpenFund, "F00001"}, Command::CloseLineChart}, {{0x1101, "600001"}, Command::CandleChart}};
    constexpr CommandId kBarChart = Command::CandleChart + 2;
    for (const auto& [stock, drawing] : cases) {
        SCOPED_TRACE(stock.GetCode().toStdString());
        ASSERT_TRUE(GetStockRecord(stock));
        ASSERT_TRUE(View().ExecuteCommand(kBarChart));
        ASSERT_EQ(int(View().GetTechAnalysis()->GetMainChartKind()), kBarChart);
        EXPECT_EQ(Page().ExecuteDragData(DragKind::Stock, DragDataInfo::ForStock(stock)), 1);
        ProcessEvents();
        ASSERT_TRUE(View().GetTechAnalysis());
        EXPECT_EQ(int(View().GetTechAnalysis()->GetMainChartKind()), drawing);
    }

    const StockRecord* beside = GetStockRecord({0x1101, "600002"});
    ASSERT_TRUE(beside);
    EXPECT_FALSE(View().OnKLinePan(CViewCutPage::PanNotice::kStockChosen, 0, nullptr));
    ASSERT_TRUE(WaitFor([this] { return View().GetTechAnalysis()->GetMainData().records.size() > 1; }));
    test::ModalAnswerer user;
    user.Press(DialogResult::Yes);
    EXPECT_TRUE(View().OnKLinePan(CViewCutPage::PanNotice::kStockChosen, 0, beside));
    EXPECT_TRUE(std::ranges::count(View().GetOverlayStocks(), beside));
    EXPECT_EQ(StockShown(), "600001");
}

TEST_F(Terminal, ABlockOfTheLongNameMarketGivenAsACodeIsNotShown)
{
    const MarketTable* blocks = FindMarketTableExact(kMarketLongName);
    ASSERT_TRUE(blocks);
    MarketBlock block{blocks->Head()};
    StockRecord record;
    record.stockCode = StockCode(kMarketLongName | 1, "880001");
    record.name = "板块";
    record.longName = "测试板块";
    block.records.push_back(record);
    ASSERT_TRUE(InstallMarketBlock(std::move(block)));
    ASSERT_TRUE(GetStockRecord(record.stockCode));
    Enter("600000");
    EXPECT_EQ(Page().OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(record.stockCode)), 0);
    ProcessEvents();
    EXPECT_EQ(StockShown(), "600000");
}

namespace {

QStringList MenuTexts(const MenuItems& items)
{
    QStringList texts;
    for (const MenuItem& item : items)
        texts << (item.IsSeparator() ? QString("-") : item.columnBreak ? "|" + item.text : item.text);
    return texts;
}

} // namespace

// The futures list: the sub-types after the first that have a name, the whole market under the first one's name, then
// the user's futures categories numbered on from the sub-types' commands, each part after a separator.
TEST(MarketLists, TheFuturesListShowsTheSubtypesTheMarketAndTheUsersCategories)
{
    TempHome home;
    DestroyAllMarketTables();
    EXPECT_FALSE(BuildFuturesMarketList()) << "without the futures table the menu stays as it is";

    MarketBlock futures = SampleMarkets::Block(
        "期货", {SampleMarkets::Stock({0x4000, "a2511"}, "豆一"), SampleMarkets::Stock({0x4002, "m2511"}, "豆粕")});
    ASSERT_EQ(futures.head.subtypes.size(), 3u);
    futures.head.subtypes[0].name = "全部期货";
    futures.head.subtypes[1].name = "大商所";
    futures.head.subtypes[2].name.clear();
    ASSERT_TRUE(ImportMarketBlock(EncodeMarketBlock(futures)));
    home.WriteText(QDir(home.Path()).relativeFilePath(GetBlockDefinitionPath(false)),
                   "[@期货特别分类@]\n农产品=\n金属=\n");
    const std::optional<MenuItems> items = BuildFuturesMarketList();
    ASSERT_TRUE(items);
    EXPECT_EQ(MenuTexts(*items), (QStringList{"大商所", "-", "全部期货", "-", "农产品", "金属", "-"}));
    std::vector<CommandId> commands;
    for (const MenuItem& item : *items)
        commands.push_back(item.command);
    const CommandId first = Command::FirstFuturesMarket;
    EXPECT_EQ(commands, (std::vector<CommandId>{CommandId(CPublicData::FindMarketCode(0x4000, 1)), 0, first, 0,
                                                first + 3, first + 4, 0}));

    DestroyAllMarketTables();
    ASSERT_TRUE(RegisterMarketTable(kGroupFutures));
    const std::optional<MenuItems> none = BuildFuturesMarketList();
    ASSERT_TRUE(none);
    EXPECT_EQ(MenuTexts(*none), QStringList{"服务端不支持期货数据源"});
    DestroyAllMarketTables();
}

// The lists of sub-types: Shanghai and Shenzhen without their index lists, Hong Kong's two boards, and every group in
// columns, where the foreign markets share the futures column when there are futures.
TEST(MarketLists, TheSubtypeListsLeaveOutTheIndexListsAndTheMarketListKeepsItsColumns)
{
    using S = SampleMarkets;
    const auto install = [](const std::vector<MarketBlock>& blocks) {
        DestroyAllMarketTables();
        for (const MarketBlock& block : blocks)
            ASSERT_TRUE(ImportMarketBlock(EncodeMarketBlock(block)));
    };
    const auto replacement = [](void (*build)(CommandState&)) {
        CommandState state;
        build(state);
        return state.replacement ? MenuTexts(*state.replacement) : QStringList{"(none)"};
    };
    const MarketBlock shanghai =
        S::Block("上证", {S::Stock({0x1100, "1A0001"}, "指数"), S::Stock({0x1101, "600000"}, "A"),
                          S::Stock({0x1102, "900901"}, "B")});
    const MarketBlock shenzhen =
        S::Block("深证", {S::Stock({0x1200, "399001"}, "指数"), S::Stock({0x1201, "000001"}, "A"),
                          S::Stock({0x120E, "399100"}, "其他")});
    const MarketBlock main = S::Block("主板", {S::Stock({0x2100, "00001"}, "港")});
    const MarketBlock growth = S::Block("创业板", {S::Stock({0x2200, "08001"}, "创")});
    const MarketBlock futures = S::Block("期货", {S::Stock({0x4100, "a2511"}, "豆一")});
    const MarketBlock foreign = S::Block("外盘", {S::Stock({0x5100, "DJI"}, "道指")});
    const MarketBlock forex = S::Block("外汇", {S::Stock({0x8100, "EURUSD"}, "欧元")});

    install({shanghai, shenzhen, main, growth, futures, foreign, forex});
    EXPECT_EQ(replacement(BuildHsMarketMenu), (QStringList{"上证A股", "上证B股", "-", "深证A股"}));
    EXPECT_EQ(replacement(BuildHkMarketMenu), (QStringList{"主板", "-", "创业板"}));
    EXPECT_EQ(MenuTexts(BuildMarketList()),
              (QStringList{"-", "上证指数", "上证A股", "上证B股", "-", "深证指数", "深证A股", "深证其他", "|主板", "-",
                           "创业板", "|期货", "-", "外盘", "-", "外汇"}));

    install({shanghai, shenzhen, main, foreign, forex});
    EXPECT_EQ(replacement(BuildHkMarketMenu), QStringList{}) << "both boards or nothing";
    // A group without tables says so in its place; the foreign markets then begin the column of the futures.
    EXPECT_EQ(MenuTexts(BuildMarketList()).mid(8), (QStringList{"|主板", "无", "|外盘", "-", "外汇"}));

    install({});
    EXPECT_EQ(replacement(BuildHsMarketMenu), QStringList{"无"});
    DestroyAllMarketTables();
}

TEST(ChartCommands, TheKindOfChartDecidesWhatIsOffered)
{
    constexpr quint32 kTicks = PanelStyle::TickChart;
    constexpr quint32 kDays = PanelStyle::MultiDay;
    const struct {
        CommandId id;
        std::vector<int> offeredKinds; ///< of 0 to 17, with a plain style
        quint32 style = 0;
        std::vector<int> offeredWithStyle = {};
    } cases[] = {
        {Command::CursorFollowsMouse, {4, 5}},
        {Command::ChooseIndicator, {4, 5}},
        {Command::DeleteIndications, {4, 5}},
        {Command::SystemIndication, {4, 5}},
        {Command::FirstVolumeIndicator, {4, 5}},
        {29913, {4, 5}},
        {29934, {4, 5}},
        {Command::PanChart, {4, 5}},
        {Command::FutureForecast, {4, 5}},
        {Command::FirstLineTool, {4, 5}},
        {30110, {4, 5}},
        {Command::FirstMultiDayTrend, {3, 4, 15}},
        {Command::LastMultiDayTrend, {3, 4, 15}},
        {Command::PhaseStatistics, {3, 4, 5, 6, 7}},
        {Command::TechPage, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {Command::TrendPage,
         {0, 1, 2, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17},
         kTicks,
         {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17}},
        {Command::TrendPage,
         {0, 1, 2, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17},
         kDays,
         {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17}},
        {Command::TickChart, {3, 4}, kTicks, {4}},
        {Command::HistoryReplay, {3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& row : cases) {
        for (int kind = 0; kind <= 17; ++kind) {
            const auto offered = [kind](const std::vector<int>& kinds) {
                return std::ranges::find(kinds, kind) != kinds.end();
            };
            EXPECT_EQ(ChartKindCommandEnabled(row.id, kind, 0), offered(row.offeredKinds)) << row.id << " " << kind;
            if (row.style)
                EXPECT_EQ(ChartKindCommandEnabled(row.id, kind, row.style), offered(row.offeredWithStyle))
                    << row.id << " " << kind << " style";
        }
    }
    EXPECT_FALSE(ChartKindCommandEnabled(Command::AutoPageDown, 4, 0).has_value());
}

TEST(QuickPages, NumbersOutsideTheTableFillNothingAndTheLongFormsCarryTheirTail)
{
    for (const int number : {8, 88, 70, 77, 79, 8700, 8750, 8899})
        EXPECT_FALSE(FillQuickPageParam(number)) << number;
    const struct {
        int number;
        int kind;
        quint32 flags;
        quint16 market;
    } cases[] = {{8150, 272, (50u << 24) + 330, 0x1101},
                 {8000, 272, 330, 0x1141},
                 {8999, 272, (99u << 24) + 330, 0x1206},
                 {1, 130, 0x8100, 0x1101},
                 {603, 272, 320, 0x120B},
                 {803, 272, 330, 0x120B}};
    for (const auto& row : cases) {
        const std::optional<PageParam> page = FillQuickPageParam(row.number);
        ASSERT_TRUE(page) << row.number;
        EXPECT_EQ(int(page->kind), row.kind) << row.number;
        EXPECT_EQ(page->flags, row.flags) << row.number;
        EXPECT_EQ(page->stock.marketType, row.market) << row.number;
    }
}

// A page description opens the report, or for a composite ranking the multi-chart page; any other kind no page.
TEST(QuickPages, ThePageOfADescriptionFollowsItsKindAndTheLetterOfItsRanking)
{
    const struct {
        PageKind kind;
        quint32 flags;
        int viewId;
    } cases[] = {{PageKind::QuoteReport, 0x8100, ViewId::Report},
                 {PageKind::Ranking, 320, ViewId::Report},
                 {PageKind::Ranking, 330, ViewId::MultiChart},
                 {PageKind::Ranking, (50u << 24) + 330, ViewId::MultiChart},
                 {PageKind::StockKLine, 0, -1},
                 {PageKind::Information, 28514, -1}};
    for (const auto& row : cases)
        EXPECT_EQ(ResolvePageIdFromSubtype({.kind = row.kind, .flags = row.flags}), row.viewId) << row.flags;
}

// A dragged page description opens only a report or a ranking.
TEST_F(Terminal, ADraggedPageDescriptionOpensOnlyAReportOrARanking)
{
    DragDataInfo chart;
    chart.page = {.kind = PageKind::StockKLine, .stock = FindStockRecord("600000", 0x1101)->stockCode};
    EXPECT_EQ(Page().OnCompileDragData(DragKind::Page, chart), 0);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);
    DragDataInfo ranking;
    ranking.page = *FillQuickPageParam(81);
    EXPECT_EQ(Page().OnCompileDragData(DragKind::Page, ranking), 1);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::MultiChart);
}

// A stock for the page that fits it: refused without a stock or with a text; a share is shown as a typed code is,
// an index on the page that its empty code names.
TEST_F(Terminal, AStockForTheFittingPageIsRefusedWithoutAStockOrWithAText)
{
    const StockRecord* pufa = FindStockRecord("600000", 0x1101);
    const StockRecord* index = FindStockRecord("1A0001", 0x1100);
    ASSERT_TRUE(pufa && index);
    DragDataInfo texted = DragDataInfo::ForStock(pufa->stockCode);
    texted.text = "600000";
    EXPECT_EQ(Page().ExecuteDragData(DragKind::StockOnFittingPage, {}), -1);
    EXPECT_EQ(Page().ExecuteDragData(DragKind::StockOnFittingPage, texted), -1);
    EXPECT_NE(Page().ExecuteDragData(DragKind::StockOnFittingPage, DragDataInfo::ForStock(pufa->stockCode)), -1);
    EXPECT_EQ(StockShown().trimmed(), "600000");
    EXPECT_NE(Page().ExecuteDragData(DragKind::StockOnFittingPage, DragDataInfo::ForStock(index->stockCode)), -1);
    EXPECT_EQ(StockShown().trimmed(), "1A0001");
}

// A period text: M0 is the tick chart; M2 a multi-period chart of two minutes, which the profile keeps.
TEST_F(Terminal, APeriodTextChoosesTheTickChartOrAMultiPeriodChart)
{
    Enter("600000");
    ASSERT_TRUE(View().IsChartPage());
    EXPECT_NE(Page().OnCompileDragData(DragKind::Period, DragDataInfo::ForText("M0")), 0);
    const CQXBase* panel = View().GetCurrentPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->TestStyle(PanelStyle::TickChart));
    WriteProfileInt("多日线天数", "多周期类型", 0);
    EXPECT_NE(Page().OnCompileDragData(DragKind::Period, DragDataInfo::ForText("M2")), 0);
    EXPECT_EQ(GetProfileInt("多日线天数", "多周期类型"), 1);
    EXPECT_EQ(GetProfileInt("多日线天数", "多分钟"), 2);
}

// A Hong Kong stock dropped on a chart switches that page in place.
TEST_F(Terminal, AHongKongStockDroppedOnAChartSwitchesItInPlace)
{
    Enter("600000");
    ASSERT_TRUE(View().IsChartPage());
    CQXChildFrame* chart = &Page();
    const StockRecord* hongKong = FindStockRecord("00001", kAnyMarket);
    ASSERT_TRUE(hongKong && IsHongKong(hongKong->stockCode.marketType));
    Page().OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(hongKong->stockCode));
    ProcessEvents();
    EXPECT_EQ(&Page(), chart);
    EXPECT_EQ(StockShown().trimmed(), hongKong->stockCode.GetTrimmedCode());
}

TEST_F(Terminal, ATradingPlanIsPublishedOnlyForAStockOfShanghaiOrShenzhen)
{
    const StockRecord* hongKong = nullptr;
    for (const MarketTable* table : CollectGroupTables(kGroupHongKong)) {
        if (!hongKong && !table->Records().empty())
            hongKong = table->Records().front();
    }
    ASSERT_TRUE(hongKong);
    Enter("600000");
    View().SetPageStock(*hongKong);
    ASSERT_EQ(StockShown(), hongKong->stockCode.GetCode());
    QString said;
    {
        test::ModalAnswerer user;
        user.Do<QMessageBox>([&said](QMessageBox& box) {
            said = box.windowTitle() + ':' + box.text();
            box.accept();
        });
        Window().RouteCommand(Command::PublishTradingPlan);
    }
    EXPECT_EQ(said, "错误:非沪深市场交易品种！");
}

// The update command of the service menu reads "是否更新" of update.ini: no value, no version; below 1, up to date.
TEST_F(Terminal, TheUpdateCommandSaysWhenThereIsNoVersionOrTheProgramIsUpToDate)
{
    for (const auto& [value, text] : {std::pair<const char*, const char*>{nullptr, "暂未取得版本信息"},
                                      {"0", "您的程序已是最新版,无需升级"},
                                      {"-3", "您的程序已是最新版,无需升级"}}) {
        SCOPED_TRACE(text);
        IniFile file(GetSettingFile("update.ini"));
        if (value)
            ASSERT_TRUE(file.Set("更新设置", "是否更新", value));
        else
            ASSERT_TRUE(RemoveFile(GetSettingFile("update.ini")) || !QFile::exists(GetSettingFile("update.ini")));
        QString caption;
        test::ModalAnswerer user;
        user.Do<CMessageBox>([&caption](CMessageBox& box) {
            caption = box.windowTitle();
            box.accept();
        });
        Window().RouteCommand(42433);
        EXPECT_EQ(user.Texts(), QStringList{text});
        EXPECT_EQ(caption, "Kavlo在线升级");
    }
}

// Pan and zoom are offered with a stock on an intraday chart as on a K-line chart; only the K-lines move.
TEST_F(Terminal, PanAndZoomAreOfferedOnTheIntradayChartToo)
{
    Enter("600000");
    Window().RouteCommand(Command::TechPage);
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_TRUE(StateOf(Command::PanLeft).enabled);
    Window().RouteCommand(Command::TrendPage);
    ASSERT_TRUE(View().GetStockTrend());
    ASSERT_FALSE(View().GetTechAnalysis());
    EXPECT_TRUE(StateOf(Command::PanLeft).enabled);
    EXPECT_TRUE(StateOf(Command::LastPan).enabled);
    Window().RouteCommand(Command::PanLeft); // nothing to move, and nothing breaks
    EXPECT_TRUE(View().GetStockTrend());
}

// The print commands are off on the main-menu page, as on the multi-chart page, and on elsewhere.
TEST_F(Terminal, ThePrintCommandsAreOffOnTheMainMenuPage)
{
    EXPECT_TRUE(StateOf(Command::Print).enabled);
    Enter("0");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MainMenu);
    for (const CommandId id : {Command::PrintSetup, Command::Print, Command::PrintDirect, Command::PrintPreview})
        EXPECT_FALSE(StateOf(id).enabled) << id;
}

// The help key in the history window asks for the context help.
TEST_F(Terminal, TheHelpKeyOfTheHistoryWindowAsksForTheContextHelp)
{
    Enter("600000");
    Window().RouteCommand(Command::TechPage);
    ASSERT_TRUE(View().GetTechAnalysis());
    ASSERT_TRUE(OpenHistoryDay(View(), *View().GetCurrentStock(), 20250102));
    CHisMainWnd* history = GetHisMainWnd(false);
    ASSERT_TRUE(history);
    ASSERT_FALSE(HasOption(Option::HelpMode));
    QTest::keyClick(history->Frame().GetQuotePane(), Qt::Key_F1);
    EXPECT_TRUE(HasOption(Option::HelpMode));
    GetPublicData()->ClearOption(Option::HelpMode);
    history->close();
}

// 201 brings the DDE page back to today's money flow, whatever it shows.
TEST_F(Terminal, TheDdeCommandBringsThePageBackToTodaysMoneyFlow)
{
    const auto table = [this]() -> CDdeTableWnd* {
        auto* dde = dynamic_cast<CChildFrameSplitDDE*>(&View());
        return dde && dde->Table() ? qobject_cast<CDdeTableWnd*>(dde->Table()->GetTableBaseWnd()) : nullptr;
    };
    Window().RouteCommand(Command::DdeMoneyFlow);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Dde);
    ASSERT_TRUE(table());
    EXPECT_EQ(table()->GetPageParam().kind, PageKind::DdeToday);
    EXPECT_EQ(table()->GetPageParam().flags, 0x8100u);
    table()->ToggleDays();
    ASSERT_EQ(table()->GetPageParam().kind, PageKind::DdeMultiDay);
    Window().RouteCommand(Command::DdeMoneyFlow);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Dde);
    ASSERT_TRUE(table());
    EXPECT_EQ(table()->GetPageParam().kind, PageKind::DdeToday);
}

TEST_F(Terminal, ServiceKindWordsAreKnownWithoutCase)
{
    const std::pair<const char*, int> cases[] = {{"url", 1}, {"URLIE", 2},   {"Txt", 3}, {"xiadan", 4},
                                                 {"exe", 0}, {"express", 0}, {"", 0}};
    for (const auto& [word, kind] : cases)
        EXPECT_EQ(ParseLinkKind(word), kind) << word;
}

// The web menus run from 42301 to 42414: the frame takes every number of them, whether or not it does something. A
// research report is for the code given when it has six characters, else for the stock of the page.
TEST_F(Terminal, TheWebMenusRangeIsTheFramesAndAResearchReportTakesOnlyASixCharacterCode)
{
    SetWebPageMaker([](QWidget*) { return nullptr; });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    ASSERT_TRUE(WriteProfileString("网站地址", "报告页", "http://127.0.0.1:8080"));
    CQXChildFrame& report = Page();
    ASSERT_TRUE(report.GetCurrentStock());
    const QString ownCode = report.GetCurrentStock()->stockCode.GetCode();
    EXPECT_FALSE(report.OnWebLinkCommand(42300));
    for (const CommandId nothing : {42324, 42326, 42335, 42361, 42383, 42396, 42410, 42412, 42414}) {
        EXPECT_TRUE(report.OnWebLinkCommand(nothing)) << nothing;
        EXPECT_EQ(&Page(), &report) << nothing;
    }
    EXPECT_FALSE(report.OnWebLinkCommand(42415));

    const auto shownCode = [this] {
        auto* browser = dynamic_cast<CViewInfo*>(&View());
        QLineEdit* address = browser ? browser->findChild<QLineEdit*>() : nullptr;
        const QString text = address ? address->text() : QString();
        EXPECT_TRUE(text.startsWith("http://127.0.0.1:8080/report/frame.aspx?type=")) << text.toStdString();
        EXPECT_TRUE(text.contains("&client_id=" + GetClientIdBstr() + "&aCode=")) << text.toStdString();
        return text.section("&code=", 1).section('&', 0, 0);
    };
    const struct {
        QString given;
        QString shown;
    } codes[] = {{"1A0001", "1A0001"}, {"12345", ownCode}, {"1234567", ownCode}, {"", ownCode}};
    for (const auto& [given, shown] : codes) {
        report.OpenResearchReport("yjyc", given);
        EXPECT_EQ(shownCode(), SubstituteReportCode(shown)) << given.toStdString();
    }
    // The index's valuation is for the index, the other reports for the page's stock; the frame keeps the type.
    Window().Pages().Activate(report);
    Window().RouteCommand(42395);
    EXPECT_EQ(shownCode(), SubstituteReportCode("1A0001"));
    EXPECT_EQ(report.GetReportType(), "zlmx");
    Window().Pages().Activate(report);
    Window().RouteCommand(42390);
    EXPECT_EQ(shownCode(), SubstituteReportCode(ownCode));
    EXPECT_EQ(report.GetReportType(), "xjpd");
}

// A decision line asked for on a page without a chart first turns the page to one and then comes again through the
// main window, to the chart that is in front by then.
TEST_F(Terminal, ADecisionLineOnAReportComesAgainToTheChartThatTheReportTurnsTo)
{
    ASSERT_FALSE(View().GetTechAnalysis());
    ASSERT_TRUE(Page().GetCurrentStock());
    CQXChildFrame& report = Page();
    const StockCode stock = Page().GetCurrentStock()->stockCode;
    ASSERT_NE(stock.GetTrimmedCode(), "1A0001");
    Window().RouteCommand(42346);
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_EQ(Page().GetCurrentStock()->stockCode, stock);
    EXPECT_TRUE(View().GetTechAnalysis()->HasMainRegionFormula("个股趋势参考线", FormulaKind::KColor));

    Window().Pages().Activate(report);
    ASSERT_FALSE(View().GetTechAnalysis());
    Window().RouteCommand(42336);
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_EQ(StockShown(), "1A0001");
    EXPECT_TRUE(View().GetTechAnalysis()->HasMainRegionFormula("大盘趋势参考线", FormulaKind::KColor));
}

// The save of the research menu writes the page in front and closes it, while it is not the last page.
TEST_F(Terminal, TheResearchMenusSaveWritesThePageInFrontAndClosesItWhileAnotherIsOpen)
{
    ASSERT_EQ(PageCount(), 1u);
    const QString path = SaveAs("研究页面");
    ASSERT_TRUE(RemoveFile(path));
    Window().RouteCommand(Command::SaveActivePage);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(PageCount(), 1u);

    CQXChildFrame& saved = Page();
    ASSERT_TRUE(Window().Pages().FindViewById(ViewId::TechAnalysis, true));
    ASSERT_EQ(PageCount(), 2u);
    Window().Pages().Activate(saved);
    Window().RouteCommand(Command::SaveActivePage);
    EXPECT_TRUE(QFile::exists(path));
    ProcessEvents();
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_NE(Page().GetPageEntry().name, "研究页面");
}

TEST_F(Terminal, DataCorrectionAsksForThePageAgainWhereThePageHasData)
{
    EXPECT_TRUE(StateOf(Command::CorrectData).enabled);
    Window().RouteCommand(Command::Browser);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    EXPECT_FALSE(StateOf(Command::CorrectData).enabled);
}

namespace {
// A page that keeps what it was asked: whether it was correcting its data when it asked for it, and its commands.
class RecordingCutPage : public CViewCutPage {
public:
    void RequestData() override
    {
        correctingWhenAsked.push_back(IsCorrectingData());
        CViewCutPage::RequestData();
    }
    bool ExecuteCommand(CommandId id) override
    {
        commands.push_back(id);
        return CViewCutPage::ExecuteCommand(id);
    }
    std::vector<bool> correctingWhenAsked;
    std::vector<CommandId> commands;
};
} // namespace

// 数据修正 asks with the page marked as correcting its data, and the mark goes with the call; 拖拉机单监控 hands the
// page 42552.
TEST_F(Terminal, DataCorrectionMarksThePageWhileItAsksAndTheTractorMonitorHandsThePageItsCommand)
{
    auto* page = new RecordingCutPage;
    CQXChildFrame frame(Window(), CPageEntry{.viewId = ViewId::TechAnalysis, .name = "修正"}, page);
    page->correctingWhenAsked.clear();
    frame.CorrectPageData();
    EXPECT_EQ(page->correctingWhenAsked, std::vector<bool>{true});
    EXPECT_FALSE(page->IsCorrectingData());
    frame.RefreshPageData();
    EXPECT_EQ(page->correctingWhenAsked, (std::vector<bool>{true, false}));

    page->commands.clear();
    EXPECT_TRUE(frame.ExecuteCommand(Command::TractorOrderMonitor));
    // The page is offered the monitor's own command first, as every command of its frame.
    EXPECT_EQ(std::ranges::count(page->commands, Command::TractorOrderWatch), 1);
}

// The custom stocks' quotes are shown in place of a browser page in front, which goes.
TEST_F(Terminal, TheCustomStockQuotesComeInPlaceOfTheBrowserPage)
{
    Window().RouteCommand(Command::Browser);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    const std::size_t pages = PageCount();
    Window().RouteCommand(Command::CustomStockQuotes);
    ASSERT_TRUE(WaitFor([&] { return PageCount() == pages - 1; }));
    EXPECT_NE(Page().GetFrameViewId(), ViewId::Browser);
    EXPECT_EQ(View().GetPageParam().GetKeyText(), "自选板块");
}

// Esc on the browser page, which shows no stock and came from no report, brings the report back as it was: no tab
// of no market is added to its strip.
TEST_F(Terminal, EscOnTheBrowserPageBringsTheReportBackWithTheTabsItHad)
{
    const auto tabNames = [](const CViewCutPage& page) {
        QStringList names;
        ReportTabItem item;
        for (int index = 0; page.GetTableBaseWnd() && page.GetTableBaseWnd()->GetTabItem(&item, index); ++index)
            names << item.name;
        return names;
    };
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Report);
    const QStringList tabs = tabNames(View());
    const PageParam shown = View().GetPageParam();
    ASSERT_FALSE(tabs.isEmpty());

    Press(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    Press(Qt::Key_Escape);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Report);
    EXPECT_EQ(tabNames(View()), tabs);
    EXPECT_EQ(View().GetPageParam(), shown);

    // With the report page closed, Esc makes a new one, which starts with the Shanghai A report as a new one does.
    Window().ClosePage(Page());
    ProcessEvents();
    Press(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    Press(Qt::Key_Escape);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Report);
    EXPECT_TRUE(View().HasReportHost());
    EXPECT_EQ(View().GetPageParam().stock.marketType, 0x1101);
    EXPECT_EQ(tabNames(View()), tabs);
}

TEST_F(Terminal, TheChartShortcutsOpenTheInformationTreeAndThePeriodMenu)
{
    ASSERT_TRUE(Window().RouteCommand(Command::InfoTreeFirstPage));
    ProcessEvents();
    ASSERT_TRUE(GetInfoTreeBar(&Window(), false));
    EXPECT_TRUE(GetInfoTreeBar(&Window(), false)->isVisible());
    Window().RouteCommand(Command::InfoTreeFirstPage);
    ProcessEvents();
    EXPECT_FALSE(GetInfoTreeBar(&Window(), false)->isVisible());

    ASSERT_TRUE(Window().RouteCommand(Command::ChartPeriodMenu));
    ProcessEvents();
    QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    QStringList texts;
    for (const QAction* item : shown->actions())
        texts << item->text();
    shown->close();
    const QStringList periods{"1分钟图(&1)",  "5分钟图(&5)",
                              "15分钟图(&Q)", "30分钟图(&3)",
                              "60分钟图(&6)", "",
                              "日线图(&D)",   "周线图(&W)",
                              "月线图(&M)",   "",
                              "多周期图(&K)", "TICK图(&0)"};
    EXPECT_EQ(texts, periods);

    // The 180-minute bars are for forex only.
    for (const auto& [group, listed] : {std::pair(kGroupDomestic, false), std::pair(kGroupHongKong, false),
                                        std::pair(kGroupFutures, false), std::pair(kGroupForex, true)}) {
        const MenuItems menu = BuildPeriodPopupMenu(group);
        EXPECT_EQ(std::ranges::any_of(menu, [](const MenuItem& item) { return item.text == "180分钟线"; }), listed)
            << group;
        EXPECT_EQ(std::ranges::any_of(menu, [](const MenuItem& item) { return item.command == Command::LastPeriod; }),
                  listed)
            << group;
    }
}

// The information tree stands at the left of the pages, which give it their width, and goes again.
TEST_F(Terminal, TheInformationTreeTakesItsWidthFromThePages)
{
    Window().RouteCommand(Command::InfoTree);
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(&Window(), false);
    ASSERT_TRUE(bar);
    ProcessEvents();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(StateOf(Command::InfoTree).checked.value_or(false));
    const int barRight = bar->mapToGlobal(QPoint(bar->width(), 0)).x();
    EXPECT_LE(barRight, View().mapToGlobal(QPoint(0, 0)).x());
    Window().RouteCommand(Command::InfoTree);
    ProcessEvents();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(Terminal, TheStockThatLookUpsFallBackToClosesThePageInFrontAndHandsTheCommandToTheNextOne)
{
    const StockRecord placeholder{.stockCode = {kMarketShanghai | kSubtypeAShare, "000001"}};
    // The last page stays, and nothing comes of the command.
    View().Switcher().ShowTechPage(&placeholder);
    ProcessEvents();
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_FALSE(View().GetTechAnalysis());

    PageFrame* chart = Page().GetViewById(ViewId::TechAnalysis, true);
    ASSERT_TRUE(chart);
    chart->ActivateFrame();
    ASSERT_EQ(PageCount(), 2u);
    const QPointer<CQXChildFrame> front = &Page();
    ASSERT_EQ(front.data(), chart);
    View().Switcher().SwitchChartPage(&placeholder, Command::TickChart);
    ProcessEvents();
    ProcessEvents();
    EXPECT_FALSE(front);
    // The report that came to the front took the command for its own stock.
    ASSERT_TRUE(View().GetStockTrend()) << int(View().GetPageParam().kind);
    EXPECT_NE(StockShown(), "000001");
}

TEST_F(Terminal, MyPageComesForTheStockAndGoesWhenItIsInFront)
{
    Window().RouteCommand(42008);
    EXPECT_EQ(PageCount(), 1u) << "no page of that name";

    Enter("600000");
    ASSERT_FALSE(SaveAs("我的页面").isEmpty());
    Window().Pages().OnFileNew();
    CQXChildFrame* report = &Page();
    ASSERT_NE(report->GetPageEntry().name, "我的页面");
    const std::size_t pages = PageCount();
    Window().RouteCommand(42008);
    ASSERT_EQ(Page().GetPageEntry().name, "我的页面");
    EXPECT_EQ(StockShown(), "600000");
    Window().Pages().Activate(*report);
    Window().RouteCommand(42008);
    EXPECT_EQ(Page().GetPageEntry().name, "我的页面");
    Window().RouteCommand(42008);
    ProcessEvents();
    EXPECT_EQ(PageCount(), pages - (pages > 1 ? 1 : 0));
    EXPECT_NE(Page().GetPageEntry().name, "我的页面");
}

TEST_F(Terminal, MyPageOpensAsASplitPageOfItsOwnNameWithoutASection)
{
    test::ModalAnswerer user;
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
        dialog.NameBox().setEditText("我的页面");
        dialog.accept();
    });
    Window().RouteCommand(Command::NewPage);
    ASSERT_EQ(Page().GetPageEntry().name, "我的页面");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::SplitPage);
    EXPECT_TRUE(GetTabGroupPages(GetCurrentTabGroup()).contains("我的页面")) << "a new page joins the tab group";
    Window().ClosePage(Page()); // its page file is written
    ASSERT_NE(Page().GetPageEntry().name, "我的页面");
    const QString file = CPageEntry{.name = "我的页面"}.GetFilePath();
    ASSERT_TRUE(FileExists(file));
    IniFile(GetPageConfig().GetPath()).RemoveSection("我的页面");

    const CQXChildFrame* mine = Window().Pages().OpenUserPage("我的页面");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->GetFrameViewId(), ViewId::SplitPage);
    EXPECT_EQ(mine->GetPageEntry().name, "我的页面");
    EXPECT_EQ(&Page(), mine);
}

TEST_F(Terminal, TheSignalIndicatorsWaitForAChartAndTheBigFontQuoteIsTickedWhileItShows)
{
    for (const char* name : {"双色—多空提示", "波段信号"})
        GetHostTables().AddFormula({.name = name, .kind = FormulaKind::Tech, .text = "A:CLOSE;"});
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Report);
    EXPECT_FALSE(StateOf(42067).enabled);
    EXPECT_FALSE(StateOf(42068).enabled);
    EXPECT_FALSE(StateOf(42110).checked.value_or(false));
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    EXPECT_TRUE(StateOf(42067).enabled);
    EXPECT_TRUE(StateOf(42068).enabled);
    CViewCutPage& chart = *Page().GetCurrentCutPage();
    PageParam bigFont = chart.GetPageParam();
    bigFont.flags |= 0x100000;
    chart.SetPageParam(bigFont);
    EXPECT_TRUE(StateOf(42110).checked.value_or(false));
}

TEST_F(Terminal, TheNamedMainChartIndicationShownIsTicked)
{
    GetHostTables().AddFormula(
        {.name = "薛斯通道", .kind = FormulaKind::Tech, .text = "A:CLOSE;", .flags = CExpression::MainChart});
    constexpr CommandId kXueShi = Command::FirstNamedFormula + 3;
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    EXPECT_FALSE(StateOf(kXueShi).checked.value_or(false));
    Window().RouteCommand(kXueShi);
    ASSERT_TRUE(View().GetTechAnalysis()->HasMainRegionFormula("薛斯通道"));
    EXPECT_TRUE(StateOf(kXueShi).checked.value_or(false));
    // Either chart menu of the main chart's formulas lists those there are, the one shown ticked.
    for (CommandId menu : {Command::ChartFormulaMenu, Command::LastChartFormulaMenu}) {
        ASSERT_TRUE(Window().RouteCommand(menu));
        ProcessEvents();
        QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(shown) << menu;
        if (menu == Command::ChartFormulaMenu)
            (void)Screenshot(*shown, "chart-formula-menu");
        QStringList ticked;
        for (const QAction* item : shown->actions())
            ticked << item->text() + (item->isChecked() ? "+" : "");
        shown->close();
        EXPECT_TRUE(ticked.contains("薛斯通道+")) << menu << ticked.join(',').toStdString();
    }
    Window().RouteCommand(kXueShi);
    EXPECT_FALSE(StateOf(kXueShi).checked.value_or(false)) << "chosen again, it goes";
}

TEST_F(Terminal, ARightDragOnTheIntradayChartGivesTheStatisticsOfThoseMinutes)
{
    Enter("600000");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Trend);
    const auto& trend = dynamic_cast<const CCutStockTrend&>(*View().GetCurrentPanel());
    ASSERT_TRUE(WaitFor([&] { return trend.GetTrendData().Filled() > 61; }));
    const TrendPlot plot = dynamic_cast<const TrendFigure&>(*trend.GetTopFigure()).GetPlot();
    const int y = plot.Box().Center().y();

    QStringList shown;
    test::ModalAnswerer user;
    user.Choose("阶段统计").Do<CAreaStatisticsDlg>([&](CAreaStatisticsDlg& dialog) {
        const auto texts = [&] {
            QStringList all;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                all << label->text();
            return all;
        };
        (void)WaitFor([&] { return texts().contains("31个"); });
        shown = texts();
        dialog.reject();
    });
    QTest::mousePress(&View(), Qt::RightButton, {}, {plot.SlotX(30), y});
    QTest::mouseMove(&View(), {plot.SlotX(45), y});
    QTest::mouseRelease(&View(), Qt::RightButton, {}, {plot.SlotX(60), y});
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains("31个")) << shown.join('|').toStdString();
    EXPECT_TRUE(std::ranges::any_of(shown, [](const QString& text) { return text.endsWith(" 10:00"); }));
    EXPECT_TRUE(std::ranges::any_of(shown, [](const QString& text) { return text.endsWith(" 10:30"); }));
}

TEST_F(Terminal, ARightDragOnTheKLineChartGivesTheStatisticsOfTheMarkedBars)
{
    Enter("600000");
    Window().RouteCommand(Command::TechPage);
    CCutTechAnalysis* chart = View().GetTechAnalysis();
    ASSERT_TRUE(chart);
    ASSERT_TRUE(WaitFor([&] { return chart->GetMainData().records.size() > 40; }));
    const CDrawTechKLine& figure = *chart->FindFigureByName("KLINE");
    const int last = figure.GetVisibleEnd() - 2;
    const int first = last - 19;
    const int y = figure.GetFigurePlotRect().top + 3;
    const auto x = [&](int index) { return int(figure.GetBarXOfRecord(index)); };

    QString count;
    test::ModalAnswerer user;
    user.Choose("阶段统计").Do<CAreaStatisticsDlg>([&](CAreaStatisticsDlg& dialog) {
        count = dialog.CountText();
        dialog.reject();
    });
    QTest::mousePress(&View(), Qt::RightButton, {}, {x(first), y});
    QTest::mouseMove(&View(), {x(first + 10), y});
    QTest::mouseRelease(&View(), Qt::RightButton, {}, {x(last), y});
    ASSERT_TRUE(WaitFor([&] { return !count.isEmpty(); }));
    IntervalStats marked;
    ASSERT_TRUE(figure.GetIntervalStatistics(marked));
    EXPECT_EQ(marked.count, 20);
    EXPECT_TRUE(count.startsWith("20")) << count.toStdString();
}

TEST_F(Terminal, ATypedCodeLeadsToTheChartsAndEscapeBack)
{
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    EXPECT_EQ(StockShown(), "600000");
    EXPECT_EQ(View().GetPanelKind(), PanelKind::Trend);
    EXPECT_TRUE(Page().GetRightView()->isVisible());

    Press(Qt::Key_F5);
    EXPECT_EQ(View().GetPanelKind(), PanelKind::KLine);

    for (int i = 0; i < 3 && View().IsChartPage(); ++i)
        Press(Qt::Key_Escape);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);

    Enter("61");
    EXPECT_EQ(View().GetPageParam().kind, PageKind::Ranking);
    EXPECT_EQ(PageCount(), 2u);
    // A composite ranking is the multi-chart page's.
    Enter("81");
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::MultiChart);
    // "09" is the drawing tool bar's switch.
    const bool drawing = StateOf(Command::DrawingToolBar).checked.value_or(false);
    Enter("09");
    EXPECT_EQ(StateOf(Command::DrawingToolBar).checked.value_or(false), !drawing);
}

// A page description is carried out by its kind read as a command number.
TEST_F(Terminal, APageCommandRunsByItsNumber)
{
    EXPECT_EQ(Page().ExecutePageCommand(nullptr), 0);

    // 0 brings the main menu page.
    PageParam command = CQXChildFrame::PageCommand(0);
    EXPECT_EQ(Page().ExecutePageCommand(&command), 1);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::MainMenu);

    // 26201-28401 are the frame's own commands: 26203 the Shanghai A shares, on the report page too.
    CQXChildFrame* report = Window().Pages().FindViewById(ViewId::Report, true);
    ASSERT_TRUE(report);
    Window().Pages().Activate(*report);
    command = CQXChildFrame::PageCommand(Command::ShanghaiAReport);
    EXPECT_EQ(Page().ExecutePageCommand(&command), 1);
    EXPECT_EQ(View().GetPageParam().kind, PageKind::QuoteReport);
    EXPECT_EQ(View().GetPageParam().stock.marketType, 0x1101);

    // Another kind is the page that the page opens: the ranking of quick number 61.
    std::optional<PageParam> ranking = FillQuickPageParam(61);
    ASSERT_TRUE(ranking);
    EXPECT_EQ(Page().ExecutePageCommand(&*ranking), 1);
    EXPECT_EQ(View().GetPageParam().kind, PageKind::Ranking);

    // 30013 on a chart: the record's stock goes to the page first, the record gives it up, and the command is done.
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    const StockRecord* other = FindStockRecord("600001", 0x1101);
    ASSERT_TRUE(other);
    DragDataInfo record = DragDataInfo::ForStock(other->stockCode);
    command = CQXChildFrame::PageCommand(Command::TrendPage);
    EXPECT_EQ(Page().ExecutePageCommand(&command, 0, 0, &record), 1);
    EXPECT_EQ(command.kind, PageKind::None);
    EXPECT_EQ(record.stock, StockCode());
    EXPECT_EQ(StockShown().trimmed(), other->stockCode.GetTrimmedCode());
    EXPECT_EQ(View().GetPanelKind(), PanelKind::Trend);
}

TEST_F(Terminal, QuickCodesNameTheirPagesAndMenusFollowTheMarketOfThePageInFront)
{
    constexpr int kFromInfoTree = 0x1005;
    const std::pair<const char*, int> codes[] = {
        {"0", ViewId::MainMenu},
        {"1", ViewId::Report},
        {"8", -1},
        {"01", ViewId::Detail},
        {"02", ViewId::Detail},
        {"05", -5},
        {"06", ViewId::CustomStocks},
        {" 6", ViewId::CustomStocks}, // read as C reads a number
        {"09", Command::DrawingToolBar},
        {"10", ViewId::Information},
        {"61", ViewId::Report},
        {"603", ViewId::Report},
        {"71", ViewId::Browser},
        {"76", ViewId::Browser},
        {"81", ViewId::MultiChart},
        {"803", ViewId::MultiChart},
        {"8001", ViewId::MultiChart},
        {"8801", -1},
        {"77", -1},
        {"12345", -1},
        {"", -1},
    };
    for (const auto& [text, viewId] : codes)
        EXPECT_EQ(QuickCodeToViewId(text, int(DragKind::Stock)), viewId) << text;
    EXPECT_EQ(QuickCodeToViewId("12345", kFromInfoTree), ViewId::Report);

    EXPECT_EQ(ResolveMarketCommand(Command::MarketTrendMenu, kGroupForex), Command::MarketTrendMenu + 5);
    EXPECT_EQ(ResolveMarketCommand(Command::MarketTrendMenu, 0x3000), -1);
    EXPECT_EQ(ResolveMarketCommand(Command::MarketTrendMenu + 1, kGroupHongKong), Command::MarketTrendMenu + 1);
    EXPECT_EQ(ResolveMarketCommand(Command::MarketUnitReportMenu, kGroupFutures), Command::MarketUnitReportMenu + 3);
    EXPECT_EQ(ResolveMarketCommand(Command::MarketKLineMenu, kGroupForeign), Command::MarketKLineMenu + 3);
    Enter("600000");
    EXPECT_EQ(ResolveMarketCommand(Command::MarketMainMenu, -1), Command::MarketMainMenu + 1);
    EXPECT_EQ(GetCurrentMarketType(-1), 0x1000);
    EXPECT_EQ(GetCurrentMarketType(0x2101), 0x2101);

    // Only a stock request is checked against the group of the page's stock.
    const StockRecord shenzhen{.stockCode = {0x1201, "000002"}};
    const StockRecord hongKong{.stockCode = {0x2101, "00005"}};
    EXPECT_TRUE(IsPageStockSameGroup(GetMainHost(), DragKind::Stock, &shenzhen));
    EXPECT_FALSE(IsPageStockSameGroup(GetMainHost(), DragKind::Stock, &hongKong));
    EXPECT_TRUE(IsPageStockSameGroup(GetMainHost(), DragKind::Formula, &hongKong));
    EXPECT_TRUE(IsPageStockSameGroup(nullptr, DragKind::Stock, &hongKong));
    EXPECT_TRUE(IsPageStockSameGroup(GetMainHost(), DragKind::Stock, nullptr));
}

TEST_F(Terminal, PageNameMapDecidesWhetherAPageMayClose)
{
    CQXDocManager& pages = Window().Pages();
    CQXChildFrame* chart = pages.FindViewById(ViewId::TechAnalysis, true);
    ASSERT_TRUE(chart);
    const QString chartName = chart->GetPageEntry().name;
    CQXChildFrame* other = nullptr;
    for (CQXChildFrame* frame : pages.Frames()) {
        if (frame != chart && !other)
            other = frame;
    }
    ASSERT_TRUE(other);
    const QString otherName = other->GetPageEntry().name;
    ASSERT_EQ(pages.FindChildFrameByPageName(otherName), other);
    EXPECT_FALSE(pages.RegisterPageFrame("x", nullptr));

    // A new name that another frame holds: the old name goes, the new one stays with the other frame.
    EXPECT_EQ(pages.RegisterPageFrame(otherName, chart), chart);
    EXPECT_EQ(pages.FindChildFrameByPageName(otherName), other);
    EXPECT_FALSE(pages.FindChildFrameByPageName(chartName));
    EXPECT_EQ(pages.UnregisterPageName(chartName), 0);

    // The count of names decides: with one name left, closing is ignored, unless all pages go together.
    while (pages.Frames().size() > 2) {
        for (CQXChildFrame* frame : pages.Frames()) {
            if (frame != chart && frame != other) {
                ASSERT_TRUE(pages.Close(*frame));
                break;
            }
        }
    }
    EXPECT_FALSE(pages.CanClose());
    EXPECT_FALSE(pages.Close(*chart));
    pages.SetClosingAll(true);
    EXPECT_TRUE(pages.Close(*chart));
    pages.SetClosingAll(false);
    EXPECT_EQ(pages.Frames().size(), 1u);
    EXPECT_EQ(pages.FindChildFrameByPageName(otherName), other);
}

/// The objects of the view and their children.
std::vector<CQXBase*> AllObjects(const CQXView& view)
{
    std::vector<CQXBase*> all;
    std::vector<CQXBase*> objects = view.GetDrawList().Objects();
    while (!objects.empty()) {
        all.push_back(objects.back());
        objects.pop_back();
        std::ranges::copy(all.back()->GetChildren(), std::back_inserter(objects));
    }
    return all;
}

/// The previous closes that the objects of the view keep of the stock.
std::set<std::int32_t> KeptPrevCloses(const CQXView& view, const StockCode& code)
{
    std::set<std::int32_t> closes;
    for (const CQXBase* object : AllObjects(view)) {
        if (const StockRecord* stock = object->GetStockInfo(); stock && stock->stockCode == code)
            closes.insert(stock->prevClose);
    }
    return closes;
}

TEST_F(Terminal, AServerThatComesAgainIsToldTheStocksOfTheRadar)
{
    constexpr StockCode kStock{0x1101, "600000"};
    CDlgHQAlarmList* radar = GetAlarmWindows().ListWindow(AlarmListKind::MarketRadar);
    radar->Radar().AddStock(*GetStockRecord(kStock));
    ASSERT_EQ(radar->Start(), 1);
    RecordingRoute route(true);
    const ScopedHook<ServerRoute*> routed{SetServerRoute, &route};
    // The lists of the stocks that stay watched, on the quote connection, naming the stock.
    const auto watched = [&] {
        return std::ranges::any_of(route.sent, [&](const QByteArray& packet) {
            ByteReader in(packet);
            if (in.U16() != quint16(RequestType::WatchCodeList) || in.At(16).U16() != 1)
                return false;
            in.Seek(20);
            return StockCode::Read(in) == kStock;
        });
    };
    ProcessEvents();
    route.sent.clear();
    // Data renewed, as when a server has come again after a break.
    Window().OnDataRenewed();
    EXPECT_TRUE(WaitFor(watched));
    radar->Stop();
}

TEST_F(Terminal, TheMarketsNextDayReachesTheChartsAndTheirColumn)
{
    constexpr StockCode kStock{0x1101, "600000"};
    // The market's table of the next day, as a server pushes it and the dispatcher installs it, with the day's
    // close as the previous close.
    const auto nextDay = [&](int date, std::int32_t prevClose) {
        const MarketTable& table = *FindMarketTable(kStock.marketType);
        MarketBlock next{table.Head()};
        next.head.date = date;
        for (const StockRecord* record : table.Records()) {
            next.records.push_back(*record);
            if (record->stockCode == kStock)
                next.records.back().prevClose = prevClose;
        }
        ASSERT_TRUE(InstallMarketBlock(std::move(next)));
        UpdateMarketCodeTable(table, false);
        Window().OnDataRenewed();
        ProcessEvents();
    };
    Enter("600000");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Trend);
    const CCutStockTrend& trend = dynamic_cast<const CCutStockTrend&>(*View().GetCurrentPanel());
    const std::vector<CQXBase*> column = AllObjects(*Page().GetRightView());
    const auto trades = std::ranges::find_if(
        column, [](CQXBase* object) { return dynamic_cast<CDrawRTradeDetail*>(object) != nullptr; });
    ASSERT_NE(trades, column.end());
    ASSERT_TRUE(WaitFor([&] { return static_cast<CDrawRTradeDetail*>(*trades)->GetRowsInUse() > 0; }));
    const std::int32_t close = GetStockRecord(kStock)->prevClose;
    ASSERT_EQ(trend.GetTrendData().Reference(), close);

    // The intraday chart and the trade list start the day afresh, on the new previous close.
    nextDay(20250806, close + 120);
    EXPECT_EQ(trend.GetTrendData().Reference(), close + 120);
    EXPECT_EQ(trend.GetTrendData().Filled(), 0);
    EXPECT_EQ(static_cast<CDrawRTradeDetail*>(*trades)->GetRowsInUse(), 0);
    EXPECT_EQ(KeptPrevCloses(*Page().GetRightView(), kStock), std::set{close + 120});

    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    nextDay(20250807, close + 240);
    EXPECT_EQ(View().GetCurrentStock()->prevClose, close + 240);
    EXPECT_EQ(KeptPrevCloses(View(), kStock), std::set{close + 240});
    EXPECT_EQ(KeptPrevCloses(*Page().GetRightView(), kStock), std::set{close + 240});
}

void CollectCommands(const MenuItems& items, std::set<CommandId>& commands)
{
    for (const MenuItem& item : items) {
        CollectCommands(item.children, commands);
        if (item.command != 0 && item.enabled)
            commands.insert(item.command);
    }
}

TEST_F(Terminal, EveryMenuItemAndToolButtonRunsOnEveryKindOfPage)
{
    QTimer dismiss;
    dismiss.callOnTimeout([] {
        for (QWidget* window : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
            if (window)
                test::DismissWindow(*window);
        }
    });
    dismiss.start(5);

    const PageParam report = View().GetPageParam();
    const StockCode stock{0x1101, "600000"};
    for (const PageParam& page : {report, PageParam{.kind = PageKind::StockTrend, .stock = stock},
                                  PageParam{.kind = PageKind::StockKLine, .stock = stock}}) {
        ASSERT_TRUE(View().OpenPage(page));
        std::set<CommandId> commands;
        CollectCommands(ResolveMenu(BuildMainMenu(kGroupDomestic), &View()), commands);
        for (const QToolBar* bar : Window().findChildren<QToolBar*>()) {
            for (const QAction* button : bar->actions()) {
                if (CommandState state{.id = button->data().toInt()}; QueryCommand(&View(), state) && state.enabled)
                    commands.insert(state.id);
            }
        }
        commands.erase(Command::Exit);
        commands.erase(Command::HomePage);   // it would start a browser
        commands.erase(Command::HelpTopics); // its yes-or-no question cannot be closed; a test of its own has it
        commands.erase(Command::ConnectInfoService); // the grade wizard asks before it is left, as that one does
        EXPECT_GT(commands.size(), 40u);
        for (CommandId command : commands) {
            View().OpenPage(page);
            Window().RouteCommand(command);
            ProcessEvents();
        }
    }
}

TEST_F(Terminal, AStockOfAnotherMarketGoesToTheChartPage)
{
    EXPECT_FALSE(InitOnFirstFrame(Page())); // the first frame ran it, and it runs once
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Report);
    ASSERT_EQ(Page().GetCurrentStock()->stockCode.marketType, 0x1101);
    const StockRecord* shanghai = FindStockRecord("600001", 0x1101);
    const StockRecord* index = FindStockRecord("1A0001");
    const StockRecord* hongKong = FindStockRecord("00001", kGroupHongKong | 0x100);
    ASSERT_TRUE(shanghai && index && hongKong);
    DragDataInfo block = DragDataInfo::ForStock(hongKong->stockCode);
    block.page.keyText = "自选板块";
    for (const DragDataInfo& left :
         {DragDataInfo::ForStock(shanghai->stockCode), DragDataInfo::ForStock(index->stockCode), block,
          DragDataInfo::ForText("600001")}) {
        EXPECT_FALSE(OpenStockInMatchingPage(Page(), DragKind::Stock, left)) << left.GetText().toStdString();
        EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);
    }
    EXPECT_FALSE(
        OpenStockInMatchingPage(Page(), DragKind::StockOnFittingPage, DragDataInfo::ForStock(hongKong->stockCode)));

    // A page style with framed tables keeps every stock on the page that was asked.
    PageStyle& style = GetPublicData()->Style();
    const auto [id, tabs] = std::pair(style.GetStyleId(), style.GetWindowTabFlag());
    m_home.WriteText("Setting/WindowStyle.ini", QString("[页面风格]\r\n[framed]\r\n风格ID=1\r\n"
                                                        "[before]\r\n风格ID=%1\r\n是否显示窗口tab=%2\r\n")
                                                    .arg(id)
                                                    .arg(tabs));
    ASSERT_TRUE(style.SelectStyle("framed"));
    EXPECT_FALSE(OpenStockInMatchingPage(Page(), DragKind::Stock, DragDataInfo::ForStock(hongKong->stockCode)));
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);
    ASSERT_TRUE(style.SelectStyle("before"));

    // Through the channel, as the keyboard wizard and the index bar send it.
    SendDragData(&Window(), DragKind::Stock, DragDataInfo::ForStock(hongKong->stockCode));
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    EXPECT_EQ(StockShown(), "00001");
    EXPECT_EQ(PageCount(), 2u);
}

TEST_F(Terminal, AnErrorGoesToThePromptWindowWhileAPageIsOpenElseToAMessageBox)
{
    const QSignalSpy prompts(&Window().Jobs(), &BackgroundJobs::PromptPosted);
    EXPECT_TRUE(ShowErrorPrompt("1:预警消息响应发生异常!"));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0][0].toString(), "错误提示...\r\n\r\n1:预警消息响应发生异常!");

    const ScopedHook<ErrorPromptSink> noPromptWindow(SetErrorPromptSink, {});
    const test::ModalAnswerer user(DialogResult::Ok);
    EXPECT_FALSE(ShowErrorPrompt("0:预警消息响应发生异常!"));
    EXPECT_EQ(user.Texts(), QStringList{"0:预警消息响应发生异常!"});
    EXPECT_EQ(prompts.size(), 1);
}

TEST_F(Terminal, TheHiddenModeShowsNoProgressNorNoticeOfAFailedConnection)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ASSERT_TRUE(WriteLoopbackServers(port));
    const auto shownWindows = [] {
        QStringList shown;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            // The back office is the window of the hidden mode.
            if (window->isVisible() && !qobject_cast<const QMainWindow*>(window) &&
                !qobject_cast<const CSrvManager*>(window))
                shown << window->metaObject()->className();
        }
        return shown;
    };
    for (const bool hidden : {false, true}) {
        ASSERT_TRUE(Start({.managerMode = hidden}));
        // Hidden, nothing may show up within three seconds; shown, the window comes however long it takes.
        const bool appeared = WaitFor([&] { return !shownWindows().isEmpty(); },
                                      hidden ? std::chrono::seconds(3) : std::chrono::seconds(20));
        EXPECT_EQ(appeared, !hidden) << shownWindows().join(' ').toStdString();
        EXPECT_EQ(Window().isVisible(), !hidden);
        EXPECT_EQ(CSrvManager::Current() != nullptr, hidden);
        // The command of the back-office panel opens it in that mode only, again once it was closed.
        if (CSrvManager* panel = CSrvManager::Current())
            panel->reject();
        ProcessEvents();
        Window().RouteCommand(Command::OpenServerManager);
        EXPECT_EQ(CSrvManager::Current() != nullptr, hidden);
    }
}

/// Counts the presses of F12 and Backspace that reach a widget.
class KeyCounter final : public QObject {
public:
    explicit KeyCounter(QObject& watched) { watched.installEventFilter(this); }
    std::map<int, int> presses;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12 || key->key() == Qt::Key_Backspace)
            ++presses[key->key()];
        return false;
    }
};

TEST_F(Terminal, FrameKeysGoBeforeThePage)
{
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    const KeyCounter page(*focus);
    const std::size_t pages = PageCount();
    Press(Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    {
        // An order: without a trading program set, the frame asks for one.
        test::ModalAnswerer user;
        user.Do<CTransactions>([](CTransactions& ask) { ask.reject(); });
        Press(Qt::Key_F12);
    }
    Press(Qt::Key_F12, Qt::ShiftModifier);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(page.presses, (std::map<int, int>{{Qt::Key_F12, 1}, {Qt::Key_Backspace, 1}}));
    EXPECT_EQ(PageCount(), pages);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Terminal, HelpAndFeedbackFollowTheirFiles)
{
    {
        test::ModalAnswerer user(DialogResult::No);
        Window().RouteCommand(Command::HelpTopics);
        EXPECT_EQ(user.Texts(), QStringList{"帮助文件不存在，是否下载？"});
    }
    {
        test::ModalAnswerer user;
        user.Press(DialogResult::Yes).Press(DialogResult::Ok);
        Window().RouteCommand(Command::HelpTopics);
        EXPECT_EQ(user.Texts().value(1), "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！");
    }

    for (const QString& refused : {"", "http://example.com/", "a@b?x=1", "mailto:a@b:c"}) {
        WriteProfileString("system", "28793", refused);
        CommandState state{.id = Command::SendFeedback};
        EXPECT_FALSE(QueryCommand(&View(), state)) << refused.toStdString();
    }
    WriteProfileString("system", "28793", "kefu@example.com");
    CommandState state{.id = Command::SendFeedback};
    EXPECT_TRUE(QueryCommand(&View(), state));
}

TEST_F(Terminal, TheInformationConnectionIsOfferedForItself)
{
    CommandState state{.id = Command::DisconnectInformation};
    ASSERT_TRUE(QueryCommand(&View(), state));
    EXPECT_FALSE(state.enabled); // nothing is connected
}

TEST_F(Terminal, APageStyleListWithoutStylesKeepsItsPlaceholderAndSaysSoEachTime)
{
    m_app.reset();
    ASSERT_TRUE(SaveFile(GetSettingFile("WindowStyle.ini"), {}));
    ASSERT_TRUE(Start());
    const auto logged = [] {
        return ReadFile(GetSettingFile("runlog.dat")).ValueOr({}).count(ToGbk(u"无界面风格设置"));
    };
    const qsizetype before = logged();
    for (int opening = 0; opening < 2; ++opening)
        EXPECT_FALSE(StateOf(Command::PageStyleList).replacement); // "无" stays
    EXPECT_EQ(logged(), before + 2);
}

TEST_F(Terminal, TheHongKongIndexMenuListsTheIndicesOfItsTable)
{
    // A greyed entry that takes nothing shows its text alone.
    const auto texts = [this] {
        QStringList shown;
        for (const MenuItem& item : StateOf(Command::HongKongIndexList).replacement.value_or(MenuItems{}))
            shown << (item.enabled ? item.text + "=" + QString::number(item.command) : item.text);
        return shown;
    };
    ASSERT_FALSE(FindMarketTableExact(kMarketHongKongIndex));
    EXPECT_EQ(texts(), QStringList{"港股指数"}); // without the table the entry stays
    ASSERT_TRUE(RegisterMarketTable(kMarketHongKongIndex));
    EXPECT_EQ(texts(), QStringList{"无"});
    ImportMarketBlock(EncodeMarketBlock(
        SampleMarkets::Block("港股指数", {SampleMarkets::Stock({kMarketHongKongIndex, "HSI"}, "恒生指数"),
                                          SampleMarkets::Stock({kMarketHongKongIndex, "HSCEI"}, "国企指数")})));
    EXPECT_EQ(texts(), QStringList({"国企指数=40831", "恒生指数=40832"})); // in the order of the code list
}

TEST_F(Terminal, TheOutsideLinkListsKeepTheirPlaceholderWithoutKeys)
{
    // "无" stays, and runs the tree's entry of the same number: it is enabled only while the tree has that entry.
    for (const CommandId list : {Command::ExternalLinkList, Command::ExternalTradingList}) {
        QString text = "[我的资讯]\r\n";
        for (int entry = 0; entry < list - Command::FirstInfoLink; ++entry)
            text += QString("项%1=%1;txt\r\n").arg(entry);
        ASSERT_TRUE(SaveFile(GetSettingFile("InfoTree.ini"), ToGbk(text)));
        EXPECT_FALSE(StateOf(list).replacement) << list;
        EXPECT_FALSE(StateOf(list).enabled) << list;
        text += "网上个股资料=http://127.0.0.1:9/entry.html;url\r\n";
        ASSERT_TRUE(SaveFile(GetSettingFile("InfoTree.ini"), ToGbk(text)));
        EXPECT_FALSE(StateOf(list).replacement) << list;
        EXPECT_TRUE(StateOf(list).enabled) << list;
    }
}

TEST_F(Terminal, TheTemplatePageOpensWithTheStockOfThePage)
{
    const StockRecord* stock = Page().GetCurrentCutPage()->GetCurrentStock();
    Window().RouteCommand(Command::OpenTemplatePage);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::NewSplit);
    auto* frame = qobject_cast<CChildFrameSplit*>(Page().GetCurrentCutPage());
    ASSERT_TRUE(frame);
    if (stock) {
        ASSERT_TRUE(frame->GetCurrentStock());
        EXPECT_EQ(frame->GetCurrentStock()->stockCode, stock->stockCode);
    }
    EXPECT_TRUE(frame->PageWindows().empty());
}

TEST_F(Terminal, AStyleSwitchLeavesTheStartPageAloneInTheWindow)
{
    m_app.reset();
    ASSERT_TRUE(WriteIniString("经典风格", "风格ID", "2", GetSettingFile("WindowStyle.ini")));
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetPublicData()->Style().GetPageStyleNames(), (QStringList{"标准风格", "经典风格"}));
    CQXChildFrame* chart = Window().Pages().FindViewById(ViewId::TechAnalysis, true);
    ASSERT_NE(chart, nullptr);
    Window().Pages().Activate(*chart);
    ASSERT_EQ(Window().Pages().Frames().size(), 2u);

    EXPECT_TRUE(Window().RouteCommand(CommandId(Command::FirstPageStyle + 1)));
    ProcessEvents();
    EXPECT_EQ(GetPublicData()->Style().GetCurrentStyleName(), "经典风格");
    ASSERT_EQ(Window().Pages().Frames().size(), 1u) << "the chart's page closed";
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);
}

TEST_F(Terminal, APageIsOpenedByTheNameOfItsKindAndTheReportTakesTheMarketOfTheStockGiven)
{
    // The name of a kind of page brings its built-in page to the front, made when there is none.
    ASSERT_TRUE(Window().OpenPage("多图组合"));
    CQXChildFrame* multi = &Page();
    EXPECT_EQ(multi->GetFrameViewId(), 29856);
    EXPECT_EQ(multi->GetPageEntry().name, "多图组合");
    const PageParam shown = View().GetPageParam();
    // Asked for from that page itself, it is left as it is.
    ASSERT_TRUE(Window().OpenPage("多图组合"));
    EXPECT_EQ(&Page(), multi);
    EXPECT_EQ(View().GetPageParam().kind, shown.kind);

    // The report shows the market of the Shenzhen stock, as the Shenzhen table's item for its sub-type would.
    const StockRecord* pingan = FindStockRecord("000001", 0x1201);
    ASSERT_TRUE(pingan);
    ASSERT_TRUE(Window().OpenPage("动态显示牌", &pingan->stockCode));
    EXPECT_EQ(Page().GetFrameViewId(), 26201);
    EXPECT_EQ(View().GetPageParam().kind, PageKind::QuoteReport);
    EXPECT_EQ(View().GetPageParam().stock.marketType, 0x1201);

    // A stock of a market without a table sends no market command: the report keeps its market.
    ASSERT_TRUE(Window().OpenPage("多图组合"));
    const StockCode nowhere(0x3101, "123456");
    ASSERT_TRUE(Window().OpenPage("动态显示牌", &nowhere));
    EXPECT_EQ(Page().GetFrameViewId(), 26201);
    EXPECT_EQ(View().GetPageParam().stock.marketType, 0x1201);
}

TEST_F(Terminal, TheShortTermChancesTakeTheStockOfThePageThatWasInFront)
{
    const auto show = [this](const char* code, MarketType market) {
        const StockRecord* stock = FindStockRecord(code, market);
        ASSERT_TRUE(stock);
        View().SetPageStock(*stock);
        ASSERT_EQ(StockShown(), code);
    };
    for (const char* name : {"短线机会", "长线机会"}) {
        ASSERT_TRUE(Window().OpenPage("技术分析"));
        show("600000", 0x1101);
        SaveAs(name);
        Window().ClosePage(*Window().Pages().FindChildFrameByPageName(name));

        ASSERT_TRUE(Window().OpenPage("技术分析"));
        show("000001", 0x1201);
        ASSERT_TRUE(Window().OpenPage(name));
        ASSERT_EQ(Page().GetPageEntry().name, name);
        // Only the short-term chances follow; any other page shows the stock it was saved with.
        EXPECT_EQ(StockShown(), name == QString("短线机会") ? "000001" : "600000") << name;
    }
}

// The status bar's "预警" opens the list whose hits made it flash.
TEST_F(Terminal, TheAlarmIndicatorOpensTheListWithTheNewHits)
{
    const bool popUp = GetConditionPopUp();
    SetConditionPopUp(false);
    const QPointer<CDlgHQAlarmList> radar = GetAlarmWindows().ListWindow(AlarmListKind::MarketRadar);
    const QPointer<CDlgHQAlarmList> condition = GetAlarmWindows().ListWindow(AlarmListKind::ConditionAlarm);
    ASSERT_TRUE(radar && condition);
    QToolButton* indicator = nullptr;
    for (QToolButton* button : Window().Bars().StatusBar().findChildren<QToolButton*>())
        if (button->text() == "预警")
            indicator = button;
    ASSERT_TRUE(indicator);
    const auto click = [&] {
        indicator->click();
        ProcessEvents();
    };
    radar->hide();
    condition->hide();
    condition->OnFormulaHit({.stock = {0x1101, "600000"}, .time = 1418, .price = 14.69, .text = "冲破上破价预警"});
    EXPECT_FALSE(condition->isVisible()) << "no pop-up";
    EXPECT_TRUE(Window().Bars().StatusBar().IsAlarmFlashing());
    click();
    EXPECT_TRUE(condition->isVisible());
    EXPECT_FALSE(radar->isVisible());
    EXPECT_EQ(condition->List()->topLevelItemCount(), 1);
    EXPECT_FALSE(Window().Bars().StatusBar().IsAlarmFlashing());
    // With nothing new the radar's list comes, as before.
    condition->hide();
    click();
    EXPECT_TRUE(radar->isVisible());
    EXPECT_FALSE(condition->isVisible());
    radar->hide();
    SetConditionPopUp(popUp);
}

TEST_F(Terminal, ClosingAnyPageClosesTheProgramWideToolWindows)
{
    SaveAs("工具窗口"); // so that a new page can be made beside it
    CQXChildFrame& maker = Page();
    const QPointer<CDlgHQAlarmList> radar = GetAlarmWindows().ListWindow(AlarmListKind::MarketRadar);
    const QPointer<CDlgHQAlarmList> condition = GetAlarmWindows().ListWindow(AlarmListKind::ConditionAlarm);
    const QPointer<CDlgInvestCalc> calculator = ShowInvestCalculator(&maker);
    ShowShortWizard(&maker);
    QPointer<CDlgShortWizard> monitor;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CDlgShortWizard*>(widget))
            monitor = found;
    }
    ASSERT_TRUE(radar && condition && calculator && monitor);

    // Another page than the one they were opened from.
    Window().Pages().OnFileNew();
    CQXChildFrame* other = Window().Pages().GetActiveChildFrame();
    ASSERT_TRUE(other && other != &maker);
    Window().ClosePage(*other);
    ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the calculator goes as dialogs go
    EXPECT_FALSE(radar);
    EXPECT_FALSE(condition);
    EXPECT_FALSE(calculator);
    EXPECT_FALSE(monitor);
    EXPECT_TRUE(Window().Pages().GetActiveChildFrame());
}

TEST_F(Terminal, ThePageTabBarBringsAPageBackByItsNameAndLogsIt)
{
    ASSERT_TRUE(Window().Bars().PageTabs().isVisible());
    EXPECT_FALSE(StateOf(Command::PageTabBar).checked.value_or(false)); // its item is never marked
    SaveAs("报价");
    Window().Pages().OnFileNew();
    Window().ClosePage(*Window().Pages().FindChildFrameByPageName("报价"));
    ASSERT_FALSE(Window().Pages().FindChildFrameByPageName("报价"));
    emit Window().Bars().PageTabs().OpenRequested("报价");
    ASSERT_TRUE(Window().Pages().FindChildFrameByPageName("报价"));
    EXPECT_EQ(Window().Pages().GetActiveChildFrame()->GetPageEntry().name, "报价");
    EXPECT_EQ(ReadFile(GetSettingFile("runlog.dat")).ValueOr({}).count(ToGbk(u"打开页面:报价")), 1);
    // A page that is gone opens nothing and says so.
    const test::ModalAnswerer user(DialogResult::Ok);
    const std::size_t pages = PageCount();
    emit Window().Bars().PageTabs().OpenRequested("不在了");
    EXPECT_EQ(PageCount(), pages);
    EXPECT_EQ(user.Texts(), QStringList{" 抱歉！ \"不在了\" 页面不存在或已经损坏,请重新建立。"});
}

TEST_F(Terminal, TheMarketButtonsOpenTheirGroupsReportAndLogWhereTheGroupHasNone)
{
    const auto logged = [](const QString& text) {
        return ReadFile(GetSettingFile("runlog.dat")).ValueOr({}).count(ToGbk(text));
    };
    QSignalSpy groups(&Window().Bars().StatusBar(), &CStatusBarWnd::MarketGroupChanged);
    // The sample's forex table has one sub-type: the press is logged and nothing else happens.
    MarketTable& forex = *FindMarketTableExact(0x8100);
    ASSERT_EQ(forex.Subtypes().size(), 1u);
    const PageParam before = View().GetPageParam();
    qsizetype failures = logged("出错了");
    Window().RouteCommand(Command::ForexQuotes);
    EXPECT_EQ(logged("出错了"), failures + 1);
    EXPECT_TRUE(groups.isEmpty());
    EXPECT_EQ(View().GetPageParam().kind, before.kind);
    EXPECT_EQ(View().GetPageParam().stock.marketType, before.stock.marketType);

    // With a second sub-type, the table's report opens.
    MarketHead twoKinds = forex.Head();
    twoKinds.subtypes.insert(twoKinds.subtypes.begin(), twoKinds.subtypes.front());
    twoKinds.subtypes.front().count = 0;
    forex.SetHead(twoKinds);
    Window().RouteCommand(Command::ForexQuotes);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.front().front().value<MarketType>(), kGroupForex);
    EXPECT_EQ(View().GetPageParam().kind, PageKind::QuoteReport);
    EXPECT_EQ(GetMarketGroup(View().GetPageParam().stock.marketType), kGroupForex);
    const int forexCommand = FindMarketTableExact(0x8100)->FindSubtypeValue(View().GetPageParam().stock.marketType);
    EXPECT_EQ(logged(QString("打开外汇ID %1").arg(forexCommand)), 1);

    // A table that lists nothing while another of the group does: the button stays, and its press is logged.
    MarketHead emptied = forex.Head();
    for (MarketSubtype& subtype : emptied.subtypes)
        subtype.count = 0;
    forex.SetHead(emptied);
    StockRecord pound = *FindStockRecord("GBPUSD", 0x8100);
    pound.stockCode.marketType = 0x8200;
    RegisterMarketTable(0x8200)->AddRecord(pound);
    Window().RouteCommand(Command::ShanghaiShenzhenQuotes);
    failures = logged("出错了");
    EXPECT_TRUE(StateOf(Command::ForexQuotes).enabled);
    Window().RouteCommand(Command::ForexQuotes);
    EXPECT_EQ(logged("出错了"), failures + 1);
    EXPECT_EQ(GetMarketGroup(View().GetPageParam().stock.marketType), kGroupDomestic);

    // Without a stock of the group the button is off.
    ASSERT_TRUE(RemoveMarketTable(0x8200));
    ASSERT_TRUE(RemoveMarketTable(0x8100));
    EXPECT_FALSE(StateOf(Command::ForexQuotes).enabled);
}

// A market button leaves the chart in front with its kind and stock, and without the six integers it carried.
TEST_F(Terminal, AMarketButtonClearsTheIntegersOfThePageInFront)
{
    Enter("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    const QPointer<CViewCutPage> chart = Page().GetCurrentCutPage();
    ASSERT_FALSE(chart->HasReportHost());
    PageParam marked = chart->GetPageParam();
    marked.SetParam(0, 7);
    marked.SetParam(5, -3);
    chart->SetPageParam(marked);
    Window().RouteCommand(Command::ShanghaiShenzhenQuotes);
    ASSERT_TRUE(chart);
    const PageParam after = chart->GetPageParam();
    EXPECT_EQ(after.kind, marked.kind);
    EXPECT_EQ(after.stock, marked.stock);
    EXPECT_EQ(after.flags, marked.flags);
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(after.Param(index), 0) << index;
    EXPECT_EQ(View().GetPageParam().kind, PageKind::QuoteReport);
}

TEST_F(Terminal, TheIndicatorListsNumberTheirFilledEntriesAndTheHongKongListNamesTheBoardsSubtypes)
{
    ASSERT_TRUE(SaveFile(GetSettingFile("TechList.ini"),
                         ToGbk(u"[趋势指标]\r\nMACD=平滑异同\r\nEMPTY=\r\nDMI=趋向\r\n[摆动指标]\r\nKDJ=随机\r\n")));
    MenuItems trend;
    BuildIndicatorMenu(Page(), trend, Command::TrendIndicators);
    ASSERT_EQ(trend.size(), 2u);
    // The empty entry takes no number.
    EXPECT_EQ(trend[0].text, "MACD\t平滑异同");
    EXPECT_EQ(trend[0].command, 1);
    EXPECT_EQ(trend[1].text, "DMI\t趋向");
    EXPECT_EQ(trend[1].command, 2);
    MenuItems swing;
    BuildIndicatorMenu(Page(), swing, Command::SwingIndicators);
    ASSERT_EQ(swing.size(), 1u);
    EXPECT_EQ(swing[0].text, "KDJ\t随机");
    MenuItems volume;
    BuildIndicatorMenu(Page(), volume, Command::VolumeIndicators);
    EXPECT_TRUE(volume.empty());

    // Chosen on a page without a K-line chart, an indicator brings up the technical-analysis page, which shows it.
    ASSERT_TRUE(SaveFile(GetSettingFile("TechList.ini"), ToGbk(u"[量仓指标]\r\nRSI=相对强弱\r\n")));
    ASSERT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "RSI"));
    ASSERT_FALSE(View().GetTechAnalysis());
    MenuItems listed;
    BuildIndicatorMenu(Page(), listed, Command::VolumeIndicators);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0].run);
    listed[0].run();
    ProcessEvents();
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_TRUE(View().GetTechAnalysis()->FindFigureByName("RSI"));

    // The Hong Kong list: both boards' named sub-types with stocks, the main board first.
    MarketTable* main = FindMarketTableExact(kMarketHongKongMain);
    ASSERT_TRUE(main);
    RemoveMarketTable(kMarketHongKongGrowth);
    MenuItems none;
    AppendHkSubtypeItems(none);
    EXPECT_TRUE(none.empty()) << "the growth board's table is missing";

    MarketHead mainHead = main->Head();
    mainHead.subtypes = {{.name = "主板", .type = 0x2101, .count = 5, .commandId = 26717},
                         {.name = "  ", .type = 0x2102, .count = 2, .commandId = 26718},
                         {.name = "空板", .type = 0x2103, .count = 0, .commandId = 26719}};
    main->SetHead(mainHead);
    MarketTable* growth = RegisterMarketTable(kMarketHongKongGrowth);
    ASSERT_TRUE(growth);
    MarketHead growthHead = growth->Head();
    growthHead.subtypes = {{.name = " 创业板 ", .type = 0x2201, .count = 1, .commandId = 26720}};
    growth->SetHead(growthHead);
    MenuItems boards;
    BuildIndicatorMenu(Page(), boards, Command::HongKongRanking);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].text, "主板");
    EXPECT_EQ(boards[0].command, 26717 + 471);
    EXPECT_EQ(boards[1].text, "创业板");
    EXPECT_EQ(boards[1].command, 26720 + 471);

    // The command shows the list at the cursor.
    ASSERT_TRUE(Window().RouteCommand(Command::HongKongRanking));
    ProcessEvents();
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    QStringList texts;
    for (const QAction* action : shown->actions())
        texts << action->text();
    shown->close();
    EXPECT_EQ(texts, QStringList({"主板", "创业板"}));
}

TEST_F(Terminal, TheIndicatorButtonOfAChartsBandOffersTheChoiceOfAnotherIndicatorToo)
{
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_TRUE(View().GetTechAnalysis());
    ASSERT_TRUE(View().OnPanelCommand(Command::BandButton, {.value = BandButton::IndicatorMenu}));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().last()->text(), "选择其他指标...");
    menu->close();
}

TEST_F(Terminal, TheFontButtonsStepTheChartFontsAndLeaveTheFocusWhereItWas)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    const float before = GetPublicData()->GetFontZoom().Factor();
    Window().RouteCommand(Command::LargerFont);
    EXPECT_NEAR(GetPublicData()->GetFontZoom().Factor(), before + 0.1F, 0.001F);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    Window().RouteCommand(Command::SmallerFont);
    EXPECT_NEAR(GetPublicData()->GetFontZoom().Factor(), before, 0.001F);
    EXPECT_EQ(QApplication::focusWidget(), focus);
}

TEST_F(Terminal, APageStyleNumberPastTheListChangesNothingAndIsLogged)
{
    const auto logged = [] {
        return ReadFile(GetSettingFile("runlog.dat")).ValueOr({}).count(ToGbk(u"风格切换出错了"));
    };
    const QString before = GetPublicData()->Style().GetCurrentStyleName();
    const qsizetype count = logged();
    Window().RouteCommand(Command::LastPageStyle);
    EXPECT_EQ(logged(), count + 1);
    EXPECT_EQ(GetPublicData()->Style().GetCurrentStyleName(), before);
}

// The template lists of the menu: a separator and nine colour templates from 28880, ten font templates from 28890,
// the current one of each kind checked whatever its letter case.
TEST_F(Terminal, TheTemplateMenusListNineColourAndTenFontTemplates)
{
    for (const auto& [kind, stem] :
         {std::pair(TemplateKind::Colors, "Color"), std::pair(TemplateKind::Fonts, "Font")}) {
        QString text;
        for (int index = 0; index < 12; ++index)
            text += QString("[%1%2]\n").arg(stem).arg(index);
        ASSERT_TRUE(SaveFile(GetTemplateFilePath(kind), ToGbk(text)));
    }
    GetPublicData()->Style().SaveStyleTemplates({.color = "color2", .font = "FONT9"});

    const MenuItems colors = BuildStyleTemplateMenu(Command::SchemeList);
    ASSERT_EQ(colors.size(), 10u);
    EXPECT_TRUE(colors.front().IsSeparator());
    EXPECT_EQ(colors[1].command, Command::FirstColorScheme);
    EXPECT_EQ(colors.back().command, 28888);
    EXPECT_EQ(colors.back().text, "Color8");
    for (std::size_t index = 1; index < colors.size(); ++index)
        EXPECT_EQ(colors[index].checked.value_or(false), index == 3) << index;

    const MenuItems fonts = BuildStyleTemplateMenu(Command::FontSchemeList);
    ASSERT_EQ(fonts.size(), 10u);
    EXPECT_EQ(fonts.front().command, Command::FirstFontScheme);
    EXPECT_EQ(fonts.back().command, 28899);
    for (std::size_t index = 0; index < fonts.size(); ++index)
        EXPECT_EQ(fonts[index].checked.value_or(false), index == 9) << index;
}

// Each range of numbers takes both its ends; the number after it is not this range's. Every list is filled so
// that each number has an entry to act on.
TEST_F(Terminal, EveryCommandRangeTakesBothItsEnds)
{
    const auto fillTemplates = [](unsigned kind, const QString& stem, int count) {
        QString text;
        for (int index = 0; index < count; ++index)
            text += QString("[%1%2]\n").arg(stem).arg(index);
        ASSERT_TRUE(SaveFile(GetTemplateFilePath(kind), ToGbk(text)));
    };
    fillTemplates(TemplateKind::Colors, "色彩", 12);
    fillTemplates(TemplateKind::Fonts, "字体", 12);
    const QString marks = QDir(m_home.Path()).filePath("started");
    ASSERT_TRUE(QDir().mkpath(marks));
    for (int command = Command::FirstExternProgram; command <= Command::LastExternProgram + 1; ++command) {
        ExternProgramItem item;
        item.title = QString("程序%1").arg(command);
        item.commandLine = "/usr/bin/touch";
        item.parameters = QDir(marks).filePath(QString::number(command));
        (void)WriteExternProgram(command, item); // the number past the range has no key and is refused
    }
    QStringList userBlocks;
    for (int index = 0; index < 21; ++index) {
        userBlocks << QString("自选%1").arg(index);
        ASSERT_TRUE(BlockFileOp(userBlocks.back(), BlockOp::Create, {.section = kUserBlockSection}));
    }
    QString systemBlocks = "[行业]\r\n";
    for (int index = 0; index < 301; ++index)
        systemBlocks += QString("行业%1=\r\n").arg(index);
    m_home.WriteText("Block/block.def", systemBlocks);
    // A number past a range may be a command that opens a dialog of its own: while the command runs, a dialog that
    // nobody answers is closed as soon as it shows. Where the test answers a dialog itself, nothing closes it.
    const auto run = [this](CommandId id, bool answered = false) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        if (!answered)
            closer.start(2);
        Window().RouteCommand(id);
        ProcessEvents();
    };
    const auto chose = [](QString StyleTemplates::* member, const QString& stem, int index) {
        return GetPublicData()->Style().LoadStyleTemplates().*member == stem + QString::number(index);
    };
    struct Range {
        const char* name;
        CommandId first;
        CommandId last;
        std::function<bool(CommandId)> reached;
    };
    const Range ranges[] = {
        {"colour templates", Command::FirstColorScheme, 28889,
         [&](CommandId id) {
             run(id);
             return chose(&StyleTemplates::color, "色彩", id - Command::FirstColorScheme);
         }},
        {"font templates", Command::FirstFontScheme, 28900,
         [&](CommandId id) {
             run(id);
             return chose(&StyleTemplates::font, "字体", id - Command::FirstFontScheme);
         }},
        {"outside programs", Command::FirstExternProgram, 28912,
         [&](CommandId id) {
             run(id);
             // The program started for a number of the range touches its mark; the number past the range starts
             // nothing, so its wait can only time out, and a short one does.
             const auto touched = [&] { return QFileInfo::exists(QDir(marks).filePath(QString::number(id))); };
             return id > 28912 ? WaitFor(touched, std::chrono::milliseconds(300)) : WaitFor(touched);
         }},
    };
    // The report that a block command opens, from the Shanghai report. The first number of either range runs the
    // block manager over the page first; closed, it leaves the block that was selected in it.
    const auto openedBlock = [&](CommandId id, CommandId manager, quint32 flags, const QStringList& names) {
        run(Command::ShanghaiAReport);
        QString selected;
        std::optional<test::ModalAnswerer> user;
        if (id == manager)
            user.emplace().Do<CBlockManagerDlg>([&](CBlockManagerDlg& dialog) {
                selected = dialog.SelectedBlock();
                dialog.reject();
            });
        run(id, id == manager);
        user.reset();
        const PageParam& page = View().GetPageParam();
        const QString expected = id == manager ? selected : names.value(id - manager - 1);
        return page.flags == flags && !expected.isEmpty() && page.keyText == expected;
    };
    QStringList industries;
    for (int index = 0; index < 301; ++index)
        industries << QString("行业%1").arg(index);
    const Range blocks[] = {
        {"user blocks", Command::UserBlockManager, 26256,
         [&](CommandId id) {
             return openedBlock(id, Command::UserBlockManager, 0x8300, BlockListOp(BlockListKind::User));
         }},
        {"system blocks", Command::SystemBlockManager, 26564,
         [&](CommandId id) { return openedBlock(id, Command::SystemBlockManager, 0x8200, industries); }},
    };
    for (const auto& table : {std::span<const Range>(ranges), std::span<const Range>(blocks)})
        for (const Range& range : table) {
            EXPECT_TRUE(range.reached(range.first)) << range.name << " " << range.first;
            EXPECT_TRUE(range.reached(range.last)) << range.name << " " << range.last;
            EXPECT_FALSE(range.reached(range.last + 1)) << range.name << " " << range.last + 1;
        }

    // "{" on the main-menu page asks for the last outside program.
    const QString last = QDir(marks).filePath(QString::number(Command::LastExternProgram));
    ASSERT_TRUE(RemoveFile(last));
    Enter("0");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MainMenu);
    Press(Qt::Key_BraceLeft);
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(last); }));
}

TEST_F(Terminal, TheMainMenuPagesRightClickOffersBackTheConnectionsTheFormulasAndTheWayOut)
{
    Enter("0");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MainMenu);
    QTest::mouseClick(&View(), Qt::RightButton, {}, QPoint(200, 200));
    ProcessEvents();
    QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    QStringList texts;
    for (const QAction* item : shown->actions())
        texts << item->text();
    EXPECT_EQ(texts, (QStringList{"返回\tEsc", "连接到行情...", "断开连接", "连接到资讯...", "断开资讯连接",
                                  "公式管理\tCtrl+F", "退出"}));
    shown->close();
}

TEST_F(Terminal, TheExitWritesTheChangedColumnDefinitions)
{
    GetColumnDef(Column::Last)->width = 17;
    m_app->Exit();
    EXPECT_TRUE(ReadIniString(GetColumnGroupName(Column::Last), QString::number(Column::Last),
                              GetSettingFile("ColProperty.cfg"))
                    .endsWith(";17"));
}

TEST_F(Terminal, TheExRightsModeIsRecordedAtTheExitOnlyWhileItsSettingSaysSo)
{
    SetExRightsSetting(ExRightsMode::Backward);
    GetPublicData()->GetSettingItem(SettingKey::PromptOnExit)->text = "0";
    m_app->Exit();
    EXPECT_EQ(GetProfileString("system", "除权设置"), "");

    ASSERT_TRUE(Start());
    SetExRightsSetting(ExRightsMode::Forward);
    GetPublicData()->GetSettingItem(SettingKey::PromptOnExit)->text = "1";
    m_app->Exit();
    EXPECT_EQ(GetProfileString("system", "除权设置"), "-1");

    // No adjustment is written as 0.
    ASSERT_TRUE(Start());
    SetExRightsSetting(ExRightsMode::None);
    m_app->Exit();
    EXPECT_EQ(IniFile(GetAppProfilePath()).Value("system", "除权设置"), "0");
}

TEST_F(Terminal, AnExitThatTheUpdaterAnnouncedLeavesTheUpdaterRunning)
{
    ProgramChannel updater;
    ASSERT_TRUE(updater.Listen(ProgramChannel::kUpdater));
    int closes = 0;
    QObject::connect(&updater, &ProgramChannel::CommandReceived,
                     [&closes](ProgramCommand command) { closes += command == ProgramCommand::Exit; });
    Window().RouteCommand(Command::ExitByUpdater);
    m_app->Exit();
    QTest::qWait(300);
    EXPECT_EQ(closes, 0);

    ASSERT_TRUE(Start());
    m_app->Exit();
    EXPECT_TRUE(WaitFor([&closes] { return closes == 1; }));
}

TEST_F(Terminal, TheWebSiteHearsOfTheExitButIsAwaitedHalfASecondAtMost)
{
    QTcpServer site; // it never answers
    ASSERT_TRUE(site.listen(QHostAddress::LocalHost));
    QByteArray request;
    QObject::connect(&site, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = site.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&request, peer] { request += peer->readAll(); });
    });
    WriteProfileString("system", "WebSite", QString("http://127.0.0.1:%1/").arg(site.serverPort()));

    const QSignalSpy exited(m_app.get(), &CCorvelApp::Exited);
    // A busy machine delays the program's own time-out as much as this timer, and timers that are due fire in the
    // order of their times: the exit must come first.
    std::optional<bool> exitedThen;
    QTimer::singleShot(1500, Qt::PreciseTimer, &site, [&] { exitedThen = exited.size() == 1; });
    m_app->Exit();
    EXPECT_EQ(exited.size(), 0);
    ASSERT_TRUE(WaitFor([&] { return exited.size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return exitedThen.has_value(); }));
    EXPECT_TRUE(*exitedThen) << "the exit waits longer than it should for the site";
    EXPECT_TRUE(request.startsWith("GET /batch.login.php?action=logout")) << request.constData();
}

// The right column of a chart page: shown at first, and the mode 2 puts back what was set last.
TEST_F(Terminal, TheRightColumnComesBackAsItWasSetLast)
{
    EXPECT_EQ(Page().SetRightColumn(1), 0); // the report has no right column
    CQXChildFrame* chart = Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "右栏"});
    ASSERT_TRUE(chart && chart->GetRightView());
    const struct {
        int mode;
        int state;
    } steps[] = {{2, 1}, {0, 0}, {2, 0}, {1, 1}, {1, 1}, {2, 1}, {3, 0}};
    for (const auto& [mode, state] : steps) {
        EXPECT_EQ(chart->SetRightColumn(mode), state) << mode;
        if (mode <= 2)
            EXPECT_EQ(chart->IsRightColumnShown(), state == 1) << mode;
    }
}

// A page of group 2 opens as it is named; another group's page gives way to the first page of its group that is meant
// for the stock.
TEST_F(Terminal, APageOfGroupTwoOpensAsItIsNamed)
{
    const IniFile config(GetPageConfig().GetPath());
    for (const QString& name : {QString("甲"), QString("乙"), QString("丙")}) {
        ASSERT_TRUE(config.Set(name, "页面ID", "-1"));
        ASSERT_TRUE(config.Set(name, "打开代码", name == "丙" ? "600000" : ""));
        ASSERT_TRUE(config.Set(name, "打开类型", "32768")); // the forex market only
    }
    ASSERT_TRUE(config.Set("甲", "所属组别", "2"));
    ASSERT_TRUE(config.Set("乙", "所属组别", "21"));
    ASSERT_TRUE(config.Set("丙", "所属组别", "21"));
    const StockCode stock(kMarketShanghai | 1, "600000");
    EXPECT_EQ(ResolvePageForStock("甲", stock), "甲");
    EXPECT_EQ(ResolvePageForStock("乙", stock), "丙");
    EXPECT_EQ(ResolvePageForStock("乙", StockCode()), "乙");
    EXPECT_EQ(ResolvePageForStock("无此页", stock), "无此页");
}

// Only the value 1 of "不允许改变窗口大小" locks a page's layout: its splitters then take no drag.
TEST_F(Terminal, OnlyTheValueOneLocksThePagesLayout)
{
    for (const int value : {0, 1, 2}) {
        CPageEntry entry{.viewId = ViewId::TechAnalysis, .name = QString("锁定%1").arg(value)};
        entry.noResize = value;
        CQXChildFrame* frame = Window().Pages().OpenNewPage(entry);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->IsLayoutLocked(), value == 1) << value;
        // A splitter that the page's layout makes after the frame opened.
        auto* splitter = new QSplitter(frame);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->setGeometry(0, 0, 400, 100);
        splitter->setSizes({200, 200});
        splitter->show();
        QApplication::processEvents();
        const QList<int> before = splitter->sizes();
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QTest::mouseMove(handle, middle + QPoint(60, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(60, 0));
        EXPECT_EQ(splitter->sizes() == before, value == 1) << value;
        delete splitter;
    }
}

TEST_F(Terminal, ControlAltShiftEnterLocksAndUnlocksAPage)
{
    Window().OpenStockByCode("600000");
    SaveAs("看盘");
    ASSERT_TRUE(Window().OpenPage("看盘"));
    ASSERT_TRUE(StateOf(Command::SavePage).enabled);
    for (const auto& [text, savable] : {std::pair{"关闭页面设置！", false}, {"打开页面设置！", true}}) {
        test::ModalAnswerer user(DialogResult::Ok);
        QTest::keyClick(&Window(), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(user.Texts().value(0), text);
        EXPECT_EQ(Page().IsLayoutLocked(), !savable);
        EXPECT_EQ(Page().GetPageEntry().notOverwritable, !savable);
        // 保存 stays offered: a locked page keeps its file and writes its hot key only.
        EXPECT_TRUE(StateOf(Command::SavePage).enabled);
    }
}

TEST_F(Terminal, TwoStockComparisonOpensTheComparePageOnTheCurrentStock)
{
    Window().OpenStockByCode("600000");
    ASSERT_EQ(StockShown(), "600000");
    ASSERT_TRUE(StateOf(Command::CompareStocks).enabled);
    const std::size_t pages = PageCount();
    // The new page asks for the stock to compare with; this test gives it none.
    int refused = 0;
    QTimer refuse;
    refuse.callOnTimeout([&refused] {
        if (auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            prompt->reject();
            ++refused;
        }
    });
    refuse.start(5);
    Window().RouteCommand(Command::CompareStocks);
    ASSERT_TRUE(WaitFor([&] { return refused == 1; })) << "the prompt for the second stock";
    EXPECT_EQ(PageCount(), pages + 1);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Compare);
    EXPECT_EQ(StockShown(), "600000");
    const PageParam& page = View().GetPageParam();
    EXPECT_EQ(page.kind, PageKind::StockKLine);
    EXPECT_EQ(page.ChartPeriod(), Period::Day);
    EXPECT_EQ(page.ChartKind(), 3);

    // Once open, the same page is used again.
    Window().OpenStockByCode("000001");
    Window().RouteCommand(Command::CompareStocks);
    ASSERT_TRUE(WaitFor([&] { return refused == 2; })) << "the prompt for the second stock";
    EXPECT_EQ(PageCount(), pages + 1);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Compare);
}

TEST_F(Terminal, OtherProgramsFindTheProgramAndItsWindowInTheRegistry)
{
    EXPECT_EQ(Registry().String(kProgramPathKey, "FileFullPath"), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(
        WaitFor([&] { return Registry().String(kTradingKey, "Title") == "Kavlo - [" + Window().windowTitle() + "]"; }));
    EXPECT_EQ(Registry().String(kTradingKey, "Handle"), QString::number(Window().effectiveWinId()));
    // The title goes there once it has settled.
    Enter("600000");
    EXPECT_TRUE(WaitFor([&] { return Registry().String(kTradingKey, "Title").contains("技术分析"); }));
}

/// The custom stocks of two markets in a window small enough for the report to have many pages.
CQXGridCtrl& OpenLongReport(CMainFrame& window)
{
    std::vector<StockCode> many;
    for (MarketType market : {0x1101, 0x1201})
        for (const StockRecord* stock : CollectSubtypeRecords(market))
            many.push_back(stock->stockCode);
    EXPECT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = many}));
    window.RouteCommand(Command::CustomStockQuotes);
    window.setWindowState(Qt::WindowNoState);
    window.setMinimumSize(400, 300);
    window.resize(400, 300);
    ProcessEvents();
    return *window.Pages().GetActiveChildFrame()->GetCurrentCutPage()->GetTableBaseWnd()->GetActiveGrid();
}

/// Sees whether a grid has left the page it showed at first. The look is taken at each event that reaches the grid:
/// a turn is followed by the grid's repaint or by the next turn's key, so a turn is seen even when the turns come
/// faster than a wait looks (on a loaded machine a wait may look only after the pages have gone round to the first).
class PageWatch final : public QObject {
public:
    explicit PageWatch(CQXGridCtrl& grid) : m_grid(grid), m_first(Shown()) { grid.installEventFilter(this); }
    bool HasTurned() const { return m_turned || Shown() != m_first; }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        m_turned = m_turned || Shown() != m_first;
        return false;
    }

private:
    std::pair<int, int> Shown() const { return {m_grid.Pages().CurrentIndex(), m_grid.GetTopDataIndex()}; }

    const CQXGridCtrl& m_grid;
    const std::pair<int, int> m_first;
    bool m_turned = false;
};

TEST_F(Terminal, AReportTurnsItsPagesByItselfWhileItIsInFront)
{
    GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds)->text = "0.05";
    const PageWatch pages(OpenLongReport(Window()));
    Window().RouteCommand(Command::AutoPageDown);
    EXPECT_EQ(StateOf(Command::AutoPageDown).checked, true);
    EXPECT_TRUE(WaitFor([&] { return pages.HasTurned(); }));
    Window().RouteCommand(Command::AutoPageDown);
    EXPECT_EQ(StateOf(Command::AutoPageDown).checked, false);
    // A page with neither a report nor a chart keeps the item in its menu, disabled and unchecked.
    Enter("0");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MainMenu);
    const CommandState state = StateOf(Command::AutoPageDown);
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(state.checked.value_or(false));
    Window().RouteCommand(Command::AutoPageDown);
    EXPECT_FALSE(CViewCutPage::IsAutoPageTurning());
}

TEST_F(Terminal, PageTurningSwitchedOnOnAReportGoesOnOnTheChartThatTheNextAnswerReaches)
{
    const auto off = qScopeGuard([] { CViewCutPage::SetAutoPageTurning(false); });
    GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds)->text = "600";
    OpenLongReport(Window());
    Window().RouteCommand(Command::AutoPageDown);
    ASSERT_TRUE(CViewCutPage::IsAutoPageTurning());
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    // The chart's own answers start its timer.
    EXPECT_TRUE(WaitFor([&] { return Page().GetCurrentCutPage()->GetCommandPage()->IsAutoPageDown(); }));
    EXPECT_EQ(StateOf(Command::AutoPageDown).checked, true);

    // Switched off on the chart, it stays off on the next page.
    Window().RouteCommand(Command::AutoPageDown);
    EXPECT_FALSE(CViewCutPage::IsAutoPageTurning());
}

TEST_F(Terminal, ANewPageTurnIntervalTakesEffectAtOnceOnAReportThatTurnsItsPages)
{
    SettingItem& seconds = *GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    seconds.text = "600";
    const PageWatch pages(OpenLongReport(Window()));
    Window().RouteCommand(Command::AutoPageDown);
    // As the settings dialog does after OK.
    seconds.text = "1";
    GetPublicData()->NotifyAppearanceChanged();
    EXPECT_TRUE(WaitFor([&] { return pages.HasTurned(); }));
    EXPECT_EQ(StateOf(Command::AutoPageDown).checked, true);
}

TEST_F(Terminal, TheAddToBlockMenuTakesTheCustomBlockThroughTheCustomStockListAndOtherBlocksIntoTheirFiles)
{
    BlockFileOp(kSelfBlockName, BlockOp::Replace);
    Enter("600000");
    Press(Qt::Key_F5);
    const MenuItems menu = View().Menus().BuildChartMenu({});
    const auto blocks = std::ranges::find(menu, QString("加入到板块"), &MenuItem::text);
    ASSERT_NE(blocks, menu.end());
    ASSERT_FALSE(blocks->children.empty());
    const auto custom = std::ranges::find(blocks->children, QString(kSelfBlockName), &MenuItem::text);
    ASSERT_NE(custom, blocks->children.end());
    ASSERT_EQ(custom->command, Command::FirstBlockToAdd);
    SendCommand(&View(), custom->command);
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), std::vector{StockCode(0x1101, "600000")});
    EXPECT_EQ(GetCustomStocks()->Stocks().size(), 1u);
    CommandState state{.id = custom->command};
    EXPECT_TRUE(QueryCommand(&View(), state));
    EXPECT_FALSE(state.enabled) << "the stock is in the block";

    // Another block takes the stock into its file.
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Create, {.section = kUserBlockSection}));
    const QString other = BlocksToAddList().value(1);
    ASSERT_FALSE(other.isEmpty());
    SendCommand(&View(), Command::FirstBlockToAdd + 1);
    EXPECT_EQ(ReadBlockCodes(other), std::vector{StockCode(0x1101, "600000")});
    EXPECT_EQ(GetCustomStocks()->Stocks().size(), 1u);
}

TEST_F(Terminal, APageWhoseEntryNamesAMenuShowsItForItsStockAndTakesAHongKongCustomStockOffIt)
{
    const auto shown = [] {
        QStringList texts;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
        return texts;
    };
    Window().OpenStockByCode("600000");
    SaveAs("港股页");
    CPageEntry entry;
    ASSERT_EQ(GetPageConfig().ReadPageEntry("港股页", entry), PageSource::User);
    entry.menuId = Command::MarketTrendMenu + 2;
    WriteIniString("港股页", "菜单ID", QString::number(entry.menuId), GetPageConfig().GetPath());
    Window().ClosePage(*Window().Pages().FindChildFrameByPageName("港股页"));
    ASSERT_TRUE(Window().Pages().OpenUserPage("港股页"));
    ASSERT_EQ(Page().GetPageEntry().menuId, entry.menuId);

    const StockRecord* hongKong = FindStockRecord("00001", kGroupHongKong | 0x100);
    ASSERT_TRUE(hongKong);
    ASSERT_TRUE(View().SetPageStock(*hongKong));
    View().OnChartContextMenu({10, 10});
    ProcessEvents();
    EXPECT_TRUE(shown().contains("加入到自选\tAlt+Z"));

    ASSERT_EQ(GetCustomStocks()->Add({hongKong->stockCode}), CustomStockOutcome::Changed);
    View().OnChartContextMenu({10, 10});
    ProcessEvents();
    QStringList texts = shown();
    EXPECT_TRUE(texts.contains("删除自选股")) << qPrintable(texts.join(','));
    EXPECT_FALSE(texts.contains("加入到自选\tAlt+Z"));
    // A Shanghai stock leaves the item as it is.
    Window().OpenStockByCode("600000");
    ASSERT_EQ(Page().GetPageEntry().menuId, entry.menuId);
    ASSERT_EQ(GetCustomStocks()->Add({StockCode(0x1101, "600000")}), CustomStockOutcome::Changed);
    View().OnChartContextMenu({10, 10});
    ProcessEvents();
    texts = shown();
    EXPECT_TRUE(texts.contains("加入到自选\tAlt+Z")) << qPrintable(texts.join(','));
}

TEST_F(Terminal, TheSyncButtonsMarkTheCustomStocksAnewAndRepaintTheGridInFront)
{
    test::StockListService service("key");
    WriteIniString("system", "username", EncodeProfileString(ToGbk(QString("zhang"))),
                   ProgramPath("Setting/Kavfrom.ini"));
    WriteProfileString("CustomStockSync", "Access", "key");
    WriteProfileString("CustomStockSync", "Host", QString("127.0.0.1:%1").arg(service.port));
    ASSERT_TRUE(Start());
    GetCustomStocks()->WaitForService();
    ASSERT_TRUE(Window().RouteCommand(Command::ShanghaiAReport));
    CQXGridTable& grid = *View().GetTableBaseWnd()->GetActiveGrid();
    for (void (CCustomSet::*button)() : {&CCustomSet::OnSyncToServer, &CCustomSet::OnRestoreFromServer}) {
        ASSERT_TRUE(grid.SetItemText(1, 1, grid.GetItemText(1, 1) + "x", CellWrite::Flash));
        ASSERT_TRUE(grid.GetCell(1, 1)->state & CellState::Changed);
        test::ModalAnswerer user(DialogResult::Ok);
        CCustomSet dialog(&Window());
        (dialog.*button)();
        EXPECT_FALSE(grid.GetCell(1, 1)->state & CellState::Changed) << "the grid was drawn anew";
        // Both lists are empty: the sync says so once it has the service's list.
        EXPECT_TRUE(WaitFor([&] { return !user.Texts().isEmpty(); }));
        EXPECT_EQ(user.Texts(), QStringList{"软件自选股与网站一致,无需同步！"});
    }
}

TEST_F(Terminal, EveryRemovalOfACustomStockReachesTheService)
{
    test::StockListService service("key");
    WriteIniString("system", "username", EncodeProfileString(ToGbk(QString("zhang"))),
                   ProgramPath("Setting/Kavfrom.ini"));
    WriteProfileString("CustomStockSync", "Access", "key");
    WriteProfileString("CustomStockSync", "Host", QString("127.0.0.1:%1").arg(service.port));
    ASSERT_TRUE(Start());
    CustomStockSync& custom = *GetCustomStocks();
    custom.WaitForService();
    ASSERT_EQ(service.Requests(), QStringList{"sel zhang "});

    const StockCode pufa(0x1101, "600000");
    const StockCode other(0x1101, "600004");
    const struct {
        CommandId command;
        bool onTheCustomReport; ///< else on the chart of the stock
    } cases[] = {
        {Command::RemoveCustomStock, false},
        {Command::RemoveCustomStock, true},
        {Command::DeleteCustomStock, false},
        {Command::DeleteCustomStock, true},
    };
    for (const auto& [command, onTheCustomReport] : cases) {
        SCOPED_TRACE(testing::Message() << command << (onTheCustomReport ? " on the custom report" : " on a chart"));
        ASSERT_EQ(custom.Replace({pufa, other}), CustomStockOutcome::Changed);
        custom.WaitForService();
        if (onTheCustomReport) {
            Window().RouteCommand(Command::CustomStockQuotes);
            ASSERT_EQ(StockShown(), "600000") << "the focus row";
        } else {
            Window().OpenStockByCode("600000");
            Press(Qt::Key_F5);
        }
        const qsizetype before = service.Requests().size();
        QSignalSpy told(&custom, &CustomStockSync::Refreshed);
        EXPECT_TRUE(Window().RouteCommand(command));
        custom.WaitForService();
        EXPECT_EQ(service.Requests().mid(before), QStringList{"del zhang 600000,"});
        // The page's 删除自选股 keeps its own report in step; the other windows are not told.
        EXPECT_EQ(told.count() > 0, command == Command::RemoveCustomStock);
        EXPECT_EQ(ReadBlockCodes(kSelfBlockName), std::vector{other});
        EXPECT_EQ(custom.Stocks(), std::vector{other});
        if (onTheCustomReport)
            EXPECT_EQ(View().GetTableBaseWnd()->GetActiveGrid()->CollectRowItems().size(), 1u) << "the row is gone";
    }

    // The next start of another computer finds the service's list as it was left.
    m_home.Write("User/zhang/自选板块.blk", {});
    ASSERT_TRUE(Start());
    GetCustomStocks()->WaitForService();
    EXPECT_EQ(GetCustomStocks()->Stocks(), std::vector{other});
}

TEST_F(Terminal, RemovingACustomStockTakesItFromTheBlockThatTheSettingsName)
{
    const StockCode pufa(0x1101, "600000");
    const StockCode other(0x1101, "600004");
    ASSERT_EQ(GetCustomStocks()->Replace({pufa, other}), CustomStockOutcome::Changed);
    const QString renamed = "长线股";
    BlockFileOp(renamed, BlockOp::Replace, {.stocks = {other, pufa}});
    GetPublicData()->SetSelfBlockName(renamed);
    const auto restore = qScopeGuard([] { GetPublicData()->SetSelfBlockName(kSelfBlockName); });
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    EXPECT_TRUE(StateOf(Command::RemoveCustomStock).enabled);
    EXPECT_TRUE(Window().RouteCommand(Command::RemoveCustomStock));
    EXPECT_EQ(ReadBlockCodes(renamed), std::vector{other});
    EXPECT_EQ(GetCustomStocks()->Stocks(), (std::vector{pufa, other})) << "the custom-stock list is another block";
    // Still offered once the stock has gone: the block keeps what it holds.
    EXPECT_TRUE(StateOf(Command::RemoveCustomStock).enabled);
    EXPECT_TRUE(Window().RouteCommand(Command::RemoveCustomStock));
    EXPECT_EQ(ReadBlockCodes(renamed), std::vector{other});

    // An empty name stands for the custom-stock list.
    GetPublicData()->SetSelfBlockName({});
    EXPECT_TRUE(Window().RouteCommand(Command::RemoveCustomStock));
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), std::vector{other});
    EXPECT_EQ(ReadBlockCodes(renamed), std::vector{other});
}

TEST_F(Terminal, AMarketsChartsAndTablesOpenTheFirstStockOfItsOwnTable)
{
    // The futures group holds the open-end funds too (0x4650, before the futures contracts of 0x4500), and the
    // sample market has no table of Hong Kong indexes (0x2300). Every one of them is on while there is a page.
    const struct {
        CommandId command;
        QString stock; ///< empty: the page stays as it was
        PageKind kind;
    } cases[] = {
        {42105, "IC2509", PageKind::TradeDetail}, {42106, "IC2509", PageKind::PriceVolume},
        {42114, "IC2509", PageKind::StockKLine},  {42152, "EURUSD", PageKind::TradeDetail},
        {42154, "EURUSD", PageKind::StockKLine},  {42171, {}, PageKind::StockTrend},
    };
    for (const auto& [command, stock, kind] : cases) {
        SCOPED_TRACE(command);
        Window().OpenStockByCode("600000");
        Window().RouteCommand(Command::TrendPage);
        ASSERT_EQ(View().GetPageParam().kind, PageKind::StockTrend);
        EXPECT_TRUE(StateOf(command).enabled);
        Window().RouteCommand(command);
        EXPECT_EQ(StockShown().trimmed(), stock.isEmpty() ? "600000" : stock);
        EXPECT_EQ(View().GetPageParam().kind, kind);
    }
}

TEST_F(Terminal, TheReportsThatAMarketTableKeepsAreOfferedAlsoWhereItKeepsNone)
{
    // Without the tables of Hong Kong warrants (0x2100) and bull-bear certificates (0x2200) their commands are still
    // on, and pressing one leaves the page as it was.
    ASSERT_TRUE(RemoveMarketTable(0x2100));
    ASSERT_EQ(FindMarketTableExact(0x2200), nullptr);
    for (const CommandId command :
         {Command::BigFontQuote, Command::HongKongWarrants, Command::HongKongBullBear, Command::HongKongGrowthBoard,
          Command::GrowthBoardQuotes, Command::ShanghaiFunds, Command::ShenzhenFunds, Command::OpenEndFunds}) {
        SCOPED_TRACE(command);
        Window().OpenStockByCode("600000");
        Window().RouteCommand(Command::TrendPage);
        EXPECT_TRUE(StateOf(command).enabled);
    }
    for (const CommandId command : {Command::HongKongWarrants, Command::HongKongBullBear}) {
        SCOPED_TRACE(command);
        Window().RouteCommand(command);
        EXPECT_EQ(StockShown().trimmed(), "600000");
        EXPECT_EQ(View().GetPageParam().kind, PageKind::StockTrend);
    }
}

// The named block reports and the short-term chances are on whether or not their block or page is kept; without the
// page nothing opens.
TEST_F(Terminal, TheNamedReportsAndPagesAreOfferedWithoutWhatTheyName)
{
    for (const CommandId command :
         {Command::Csi300Report, Command::WorldKeyIndexes, Command::VentureConcepts, Command::ShortTermChances}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(StateOf(command).enabled);
    }
    const std::size_t pages = PageCount();
    Window().RouteCommand(Command::ShortTermChances);
    EXPECT_EQ(PageCount(), pages);
}

// The indicator chooser of Ctrl+I and the system indications wait for a chart; the choosers of any indicator, of the
// finance indicators, of the trading systems and of the colour rules are there on every page.
TEST_F(Terminal, TheFormulaChoosersWaitForAChart)
{
    ASSERT_FALSE(View().IsChartPage());
    const CommandId everywhere[] = {Command::ChooseAnyIndicator, Command::ChooseFinanceIndicator,
                                    Command::TradingSystemIndication, Command::ColourRuleIndication};
    EXPECT_FALSE(StateOf(Command::SystemIndication).enabled);
    EXPECT_FALSE(StateOf(Command::ChooseIndicator).enabled);
    for (const CommandId id : everywhere)
        EXPECT_TRUE(StateOf(id).enabled) << id;
    Enter("600000");
    EXPECT_TRUE(StateOf(Command::SystemIndication).enabled);
    EXPECT_TRUE(StateOf(Command::ChooseIndicator).enabled);
    for (const CommandId id : everywhere)
        EXPECT_TRUE(StateOf(id).enabled) << id;

    // The finance indicators have a chooser of their own caption.
    ASSERT_TRUE(Window().RouteCommand(Command::ChooseFinanceIndicator));
    ProcessEvents();
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto chooser = std::ranges::find_if(windows, [](const QWidget* window) {
        return window->isVisible() && window->windowTitle() == "请选择财务指标";
    });
    ASSERT_NE(chooser, windows.end());
    (*chooser)->close();
}

// The technical-analysis menu holds the formula library's choosers of any indicator, the trading systems, the colour
// rules and the finance indicators; each opens under its own caption once a chart is in front.
TEST_F(Terminal, TheTechnicalAnalysisMenuOpensTheFormulaLibrarysChoosers)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    MenuItems* tech = FindSubMenuByText(menus, "技术分析");
    ASSERT_TRUE(tech);
    Enter("600000");
    ASSERT_TRUE(View().IsChartPage());
    const struct {
        CommandId id;
        const char* text;
        const char* caption;
    } choosers[] = {{Command::ChooseAnyIndicator, "选择指标", "请选择技术指标"},
                    {Command::TradingSystemIndication, "交易系统指示", "交易系统指示"},
                    {Command::ColourRuleIndication, "五彩K线指示", "五彩K线指示"},
                    {Command::ChooseFinanceIndicator, "财务指标切换", "请选择财务指标"}};
    for (const auto& [id, text, caption] : choosers) {
        SCOPED_TRACE(text);
        const MenuItem* item = FindMenuItem(*tech, id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text, text);
        ASSERT_TRUE(StateOf(id).enabled);
        ASSERT_TRUE(Window().RouteCommand(id));
        QWidget* chooser = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->windowTitle() == caption)
                    chooser = window;
            }
            return chooser != nullptr;
        }));
        chooser->close();
    }
}

// The technical-analysis menu switches the moving-average group of the chart in front, as the chart's own menu does:
// one group at a time, the one shown checked.
TEST_F(Terminal, TheTechnicalAnalysisMenuSwitchesTheMovingAverageGroup)
{
    Enter("600000");
    ASSERT_TRUE(Window().RouteCommand(Command::TechPage));
    ASSERT_TRUE(View().GetTechAnalysis());
    const auto groups = [this] {
        MenuItems menus = ResolveMenu(BuildMainMenu(kGroupDomestic), &View());
        MenuItems* tech = FindSubMenuByText(menus, "技术分析");
        const MenuItems* found = tech ? FindSubMenuByText(*tech, "均线组切换") : nullptr;
        return found ? *found : MenuItems();
    };
    const MenuItems shipped = groups();
    ASSERT_GE(shipped.size(), 2u);
    for (const MenuItem& pick : {shipped[1], shipped[0]}) {
        SCOPED_TRACE(pick.text.toStdString());
        ASSERT_TRUE(pick.enabled);
        ASSERT_TRUE(Window().RouteCommand(pick.command));
        const QString formula = pick.command == Command::FirstMaGroup
                                    ? QString("MA")
                                    : QString("MA%1").arg(pick.command - Command::FirstMaGroup);
        EXPECT_TRUE(WaitFor([&] { return View().GetTechAnalysis()->HasMainRegionFormula(formula); }));
        QStringList checked;
        for (const MenuItem& item : groups()) {
            if (item.checked == true)
                checked << item.text;
        }
        EXPECT_EQ(checked, QStringList{pick.text});
    }
}

// The quote menu asks for a stock of the custom stocks, of a category or of a block, and shows the report it is in.
TEST_F(Terminal, TheQuoteMenuPicksAStockForTheReportOfItsKind)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    MenuItems* quotes = FindSubMenuByText(menus, "行情报价");
    ASSERT_TRUE(quotes);
    std::vector<std::pair<int, quint32>> asked;
    SetMenuPagePicker([&](CViewCutPage&, int mode, PageParam& page) {
        asked.emplace_back(mode, page.flags);
        return false;
    });
    const struct {
        CommandId id;
        const char* text;
    } items[] = {{Command::PickCustomStockPage, "自选股/商品"},
                 {Command::PickCategoryPage, "分类股"},
                 {Command::PickBlockPage, "板块股/商品"}};
    for (const auto& [id, text] : items) {
        SCOPED_TRACE(text);
        const MenuItem* item = FindMenuItem(*quotes, id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text, text);
        EXPECT_TRUE(StateOf(id).enabled);
        EXPECT_TRUE(Window().RouteCommand(id));
    }
    SetMenuPagePicker({});
    EXPECT_EQ(asked, (std::vector<std::pair<int, quint32>>{{4096, 0x8300}, {4096, 0x8100}, {4096, 0x8200}}));
}

// The tools menu offers the password page only where the profile or the settings name its address.
TEST_F(Terminal, ThePasswordItemShowsOnlyWithAnAddress)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    ASSERT_TRUE(FindMenuItem(menus, Command::ChangePassword));
    ASSERT_TRUE(WriteProfileString("用户页面", "密码修改", ""));
    ASSERT_TRUE(WriteProfileString("网站地址", "密码修改", ""));
    CommandState hidden{.id = Command::ChangePassword, .text = {}, .checked = {}, .replacement = {}};
    EXPECT_FALSE(QueryCommand(&View(), hidden)) << "as if nothing took it, so that the menu leaves it out";
    ASSERT_TRUE(WriteProfileString("网站地址", "密码修改", "https://127.0.0.1:9/password"));
    EXPECT_TRUE(StateOf(Command::ChangePassword).visible);
    EXPECT_TRUE(StateOf(Command::ChangePassword).enabled);
}

// "历史同步回忆" of the intraday menu is Enter to the page: on a day of the K-line chart it opens that day's review.
TEST_F(Terminal, TheHistorySyncReplayItemOpensTheReviewOfTheChartsDay)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    const MenuItem* item = FindMenuItem(menus, Command::HistorySyncReplay);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, "历史同步回忆\tEnter");
    Enter("600000");
    Window().RouteCommand(Command::TechPage);
    ASSERT_TRUE(View().GetTechAnalysis());
    ASSERT_TRUE(WaitFor([this] { return View().GetTechAnalysis()->GetMainData().records.size() > 2; }));
    // The cursor goes back from today's bar to the day before.
    for (int times = 0; times < 2; ++times)
        ASSERT_TRUE(View().RouteKeyToFocusPage({.key = VirtualKey::Left}));
    ASSERT_GE(View().GetTechAnalysis()->GetCursorBarIndex(), 0);
    ASSERT_FALSE(GetHisMainWnd(false) && GetHisMainWnd(false)->isVisible());
    ASSERT_TRUE(Window().RouteCommand(item->command));
    ASSERT_TRUE(WaitFor([] { return GetHisMainWnd(false) && GetHisMainWnd(false)->isVisible(); }));
    GetHisMainWnd(false)->close();
}

// The radar item is checked while its list window is there and says that the radar runs.
TEST_F(Terminal, TheRadarItemAsksTheRadarsListWindow)
{
    AlarmWindowSet& windows = GetAlarmWindows();
    windows.CloseLists();
    EXPECT_FALSE(AskFormulaWindowA()); // no list, no radar
    EXPECT_FALSE(StateOf(Command::AlarmSwitch).checked.value_or(false));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Window().RouteCommand(Command::AlarmSwitch));
        CDlgHQAlarmList* list = windows.ExistingListWindow(AlarmListKind::MarketRadar);
        ASSERT_TRUE(list);
        EXPECT_EQ(StateOf(Command::AlarmSwitch).checked.value_or(false), list->OnCompileData(5) == 1) << round;
    }
}

// Without a judge of the condition alarms on screen, asking for the alarm settings again runs the alarm set-up: the
// alarms count as looked after, and the formula library is asked for its judge.
// The items of the condition alarm go through the page's "Compile Data": 50 switches (0 off, else on), 51 the list.
TEST_F(Terminal, TheConditionAlarmItemsGoThroughThePagesCompileData)
{
    // The alarm's state is the program's: it starts as an earlier page left it, and goes back to that.
    AlarmWindowSet& windows = GetAlarmWindows();
    const bool initial = windows.IsConditionAlarmOn();
    EXPECT_EQ(Page().OnCompileData(50, initial ? 1 : 0), 0);
    ProcessEvents();
    EXPECT_EQ(windows.IsConditionAlarmOn(), initial) << "a switch to the state it is in does nothing";
    ASSERT_TRUE(Window().RouteCommand(Command::ConditionAlarmSwitch));
    ASSERT_TRUE(WaitFor([&] { return windows.IsConditionAlarmOn() != initial; }));
    // Its item asks the condition-alarm list, which the switch has made.
    EXPECT_EQ(StateOf(Command::ConditionAlarmSwitch).checked.value_or(false), !initial);
    Page().OnCompileData(50, initial ? 0 : 1);
    ProcessEvents();
    EXPECT_NE(windows.IsConditionAlarmOn(), initial);
    ASSERT_TRUE(Window().RouteCommand(Command::ConditionAlarmSwitch));
    EXPECT_TRUE(WaitFor([&] { return windows.IsConditionAlarmOn() == initial; }));

    auto* list = dynamic_cast<QWidget*>(windows.AlarmList(AlarmListKind::ConditionAlarm));
    ASSERT_TRUE(list);
    list->hide();
    ASSERT_TRUE(Window().RouteCommand(Command::ConditionAlarmList));
    EXPECT_TRUE(WaitFor([list] { return list->isVisible(); }));
    list->hide();
    EXPECT_EQ(Page().RequestMonitorData(), 1);
    EXPECT_EQ(Page().OnCompileData(39), 1);
}

// The settings commands of the analysis reports bring the report-analysis page to the front, whose report takes them.
TEST_F(Terminal, AReportSettingsCommandBringsTheReportAnalysisPage)
{
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Report);
    ASSERT_TRUE(Window().RouteCommand(Command::ChooseCategory));
    ProcessEvents();
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::ReportAnalysis);
}

TEST_F(Terminal, TheAlarmSettingsAskedForAgainRunTheAlarmSetUp)
{
    AlarmRouter& alarms = Window().CompileData().Alarms();
    QSignalSpy indicator(&alarms, &AlarmRouter::AlarmIndicatorChanged);
    alarms.ReopenAlarmSettings();
    ASSERT_EQ(indicator.size(), 1);
    EXPECT_FALSE(indicator.front().front().toBool());
}

// The report grid's scroll modes: off only while it turns, one mode checked at a time, none without a report.
TEST_F(Terminal, TheReportScrollModesSetTheGridsPageTurning)
{
    ASSERT_TRUE(View().GetTableBaseWnd());
    auto* grid = dynamic_cast<CQXGridTable*>(View().GetTableBaseWnd()->GetActiveGrid());
    ASSERT_TRUE(grid);
    EXPECT_FALSE(StateOf(Command::ReportScrollOff).enabled);
    const struct {
        CommandId command;
        int mode;
    } modes[] = {{Command::ReportScrollMode0, 0},
                 {Command::ReportScrollMode1, 1},
                 {Command::ReportScrollMode2, 2},
                 {Command::ReportScrollMode3, 3}};
    for (const auto& [command, mode] : modes) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Window().RouteCommand(command));
        EXPECT_EQ(grid->GetAutoPageTurnMode(), mode);
        EXPECT_TRUE(StateOf(command).checked.value_or(false));
        EXPECT_TRUE(StateOf(Command::ReportScrollOff).enabled);
        for (const auto& other : modes) {
            if (other.command != command)
                EXPECT_FALSE(StateOf(other.command).checked.value_or(false));
        }
    }
    ASSERT_TRUE(Window().RouteCommand(Command::ReportScrollOff));
    EXPECT_EQ(grid->GetAutoPageTurnMode(), -1);
    EXPECT_FALSE(StateOf(Command::ReportScrollOff).enabled);

    Enter("600000");
    EXPECT_FALSE(StateOf(Command::ReportScrollMode3).enabled);
}

TEST_F(Terminal, ArithmeticKeysOpenNoWizard)
{
    const QWidget* focus = QApplication::focusWidget();
    Press(Qt::Key_Plus);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    Press(Qt::Key_6);
    EXPECT_NE(QApplication::focusWidget(), focus);
    Press(Qt::Key_Escape);
    // A lower-case letter reaches the wizard from a chart too.
    Enter("600000");
    const QWidget* chart = QApplication::focusWidget();
    Press(Qt::Key_P);
    EXPECT_NE(QApplication::focusWidget(), chart);
    Press(Qt::Key_Escape);
}

// What the page leaves of a character opens the keyboard wizard, except the keys that pages keep for themselves and
// what comes with a modifier.
TEST_F(Terminal, TheFrameOpensTheWizardForEveryCharacterButThePagesOwnKeys)
{
    const struct {
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } keys[] = {{"+", {}, false},
                {"-", {}, false},
                {"*", {}, false},
                {".", {}, false},
                {"/", {}, false},
                {"\r", {}, false},
                {"\b", {}, false},
                {"\t", {}, false},
                {"\x1b", {}, false},
                {",", {}, true},
                {"6", {}, true},
                {"a", Qt::AltModifier, false},
                {"6", Qt::KeypadModifier, true}};
    for (const auto& [text, modifiers, opens] : keys) {
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(Page().ChildFrameOnChar(text, modifiers), opens) << text.toStdString();
        if (!opens)
            EXPECT_EQ(QApplication::focusWidget(), focus) << text.toStdString();
        else if (QApplication::focusWidget() != focus)
            Press(Qt::Key_Escape);
    }
}

// The download module's notices reload what came and order the wizard's markets again; other codes do nothing.
TEST_F(Terminal, TheDownloadNoticesReloadWhatCameAndOrderTheWizardsMarketsAgain)
{
    const IniFile file(GetSettingFile("KeyboardOrder.ini"));
    const QString style = GetPublicData()->Style().GetCurrentStyleName();
    const QStringList written = file.Keys(style);
    ASSERT_FALSE(written.isEmpty());
    for (const int code : {2, 4}) {
        file.RemoveSection(style);
        EXPECT_EQ(Page().OnDownloadNotify(code, {}), 0);
        EXPECT_EQ(file.Keys(style), written) << code;
    }
    file.RemoveSection(style);
    for (const int code : {0, 1, 3, 5, 6, 7, 1000})
        EXPECT_EQ(Page().OnDownloadNotify(code, {}), 0) << code;
    EXPECT_TRUE(file.Keys(style).isEmpty());
}

// A background job reports to the page in front: the begin answers the busy flag that the job polls, the counts show
// in the dialog, and a second job while one runs only asks whether to stop the first.
TEST_F(Terminal, AJobsReportsGoToThePageInFrontAndASecondJobOnlyOffersToStopTheFirst)
{
    const qintptr flag = Page().OnDownloadDataMsg(2, {.status = 0});
    ASSERT_NE(flag, 0);
    const auto* busy = reinterpret_cast<const std::atomic<int>*>(flag);
    EXPECT_EQ(busy->load(), 1);
    CProgressDlg* dialog = Window().Jobs().Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetText(), "准备...");
    Page().OnDownloadDataMsg(2, {.status = 1});
    EXPECT_EQ(dialog->GetText(), "进行中...");
    Page().OnDownloadDataMsg(2, {.status = 5, .total = 10, .done = 3});
    EXPECT_EQ(dialog->GetText(), "进行中: 3 / 10");
    {
        test::ModalAnswerer user;
        user.Do<CMessageBox>([](CMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "提示：");
            box.done(int(DialogResult::Yes));
        });
        const DataJob job = DayDataPackage{};
        EXPECT_EQ(Page().OnDownloadDataMsg(4, {.job = &job}), 0);
    }
    EXPECT_EQ(busy->load(), 0);
    EXPECT_EQ(Page().OnDownloadDataMsg(4, {}), 0);
    EXPECT_EQ(Page().OnDownloadDataMsg(6, {}), 0);
    Page().OnDownloadDataMsg(2, {.status = 2});
    EXPECT_FALSE(Window().Jobs().Dialog());
}

// The market commands of the block menus are for the report page when an information page is in front; the frame
// remembers the last block command either way.
TEST_F(Terminal, AnInformationPageLeavesTheMarketCommandsToTheReportPage)
{
    CQXChildFrame* info = Window().Pages().FindViewById(ViewId::Information, true);
    ASSERT_TRUE(info);
    ASSERT_EQ(&Page(), info);
    ASSERT_TRUE(info->ExecuteCommand(Command::FirstDomesticMarket));
    EXPECT_EQ(info->GetLastBlockCommand(), Command::FirstDomesticMarket);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);
    EXPECT_NE(&Page(), info);
    EXPECT_EQ(info->GetFrameViewId(), ViewId::Information);
    // The finance figures' range: the others of it do nothing, and are taken.
    EXPECT_TRUE(Page().ExecuteCommand(Command::FinanceFigures + 3));

    CPageEntry entry;
    EXPECT_EQ(info->GetPageTitle(entry), 1);
    EXPECT_EQ(entry.viewId, ViewId::Information);
    EXPECT_EQ(entry.name, ViewIdToPageTypeName(ViewId::Information));
}

// The system stock pool asks the server to fill its block and opens the block's page.
TEST_F(Terminal, TheSystemStockPoolOpensThePageOfItsBlock)
{
    Window().RouteCommand(Command::SystemStockPool);
    EXPECT_EQ(View().GetPageParam().GetKeyText(), "系统股票池");
}

// Another frame's chart page is handed the stock of a page and comes back as the result; the chart page itself gets
// nothing back.
TEST_F(Terminal, TheOtherFramesChartPageTakesTheStockOfThePage)
{
    CQXChildFrame& report = Page();
    ASSERT_TRUE(report.GetCurrentStock());
    const StockCode stock = report.GetCurrentStock()->stockCode;
    CViewCutPage* chart = report.ActivateOtherFrameView();
    ASSERT_TRUE(chart);
    ASSERT_TRUE(chart->GetCurrentStock());
    EXPECT_EQ(chart->GetCurrentStock()->stockCode, stock);
    CQXChildFrame* tech = Window().Pages().FindViewById(ViewId::TechAnalysis, false);
    ASSERT_TRUE(tech);
    EXPECT_EQ(tech->ActivateOtherFrameView(), nullptr);
}

// The notices that other modules send a page: a table of what each answers, and the request collection that the
// refreshes send.
TEST_F(Terminal, TheNoticesOfThePageAnswerByTheirCodeAndCollectWhatThePageAsks)
{
    const struct {
        int code;
        MainHostNotice notice;
        int answer;
    } notices[] = {{-1, {}, 0}, {0, {}, 1},   {3, {}, 0},    {5, {}, 0},
                   {6, {}, 0},  {103, {}, 0}, {111, {}, -1}, {111, {.hasData = true}, 0},
                   {150, {}, 0}};
    for (const auto& [code, notice, answer] : notices)
        EXPECT_EQ(Page().OnGetMainHost(code, notice), answer) << code;

    RequestCycle cycle = RequestCycle::Next();
    const int stocks = Page().CollectPageRequests(cycle);
    EXPECT_FALSE(cycle.packets.empty());
    EXPECT_EQ(stocks, int(cycle.stocks.size()));
    EXPECT_GT(stocks, 0);
    // A split page's collection asks for the same.
    RequestCycle split = RequestCycle::Next();
    EXPECT_EQ(Page().CollectSplitPageRequests(split), stocks);
    EXPECT_EQ(split.packets.size(), cycle.packets.size());
    // A report page has no main chart object; a chart page's is its chart.
    EXPECT_FALSE(Page().GetActivePageObject());
    Enter("600000");
    EXPECT_TRUE(Page().GetActivePageObject());
    EXPECT_EQ(Page().GetActivePageObject(), View().GetCurrentPanel());

    const IniFile file(GetSettingFile("KeyboardOrder.ini"));
    const QString style = GetPublicData()->Style().GetCurrentStyleName();
    const QStringList written = file.Keys(style);
    file.RemoveSection(style);
    EXPECT_EQ(Page().OnGetMainHost(101), 0);
    EXPECT_EQ(file.Keys(style), written);
}

// The help menu always holds the online help, which can be chosen where it has a page to open: the information tree's
// entry, or the help folder of the program's site, which it opens in the browser page.
TEST_F(Terminal, TheOnlineHelpItemShowsWithAPageAndOpensIt)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    const MenuItem* item = FindMenuItem(menus, Command::OnlineHelp);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, "网上帮助");
    EXPECT_TRUE(StateOf(Command::OnlineHelp).visible) << "the menu keeps it without a page to open";
    EXPECT_FALSE(StateOf(Command::OnlineHelp).enabled);

    std::vector<QUrl> shown;
    SetWebPageMaker([&shown](QWidget* parent) { return new NotedPage(parent, shown); });
    const auto back = qScopeGuard([] { SetWebPageMaker({}); });
    ASSERT_TRUE(WriteProfileString("网站地址", GetWebHostKey(WebHost::Main), "http://127.0.0.1:9"));
    EXPECT_TRUE(StateOf(Command::OnlineHelp).visible);
    ASSERT_TRUE(StateOf(Command::OnlineHelp).enabled);
    ASSERT_TRUE(Window().RouteCommand(item->command));
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
    EXPECT_EQ(shown.back().toString(), "http://127.0.0.1:9/help/");
}

// The online help's item takes the name of the settings, set in by three blanks when Latin and two when Chinese; a
// page whose title has no "-" is listed by its name, and one with it by its two parts.
TEST_F(Terminal, TheOnlineHelpItemTakesItsNameAndTheWindowListSplitsTheTitles)
{
    const struct {
        QString name;
        QString text;
    } names[] = {{"Help", "   Help"}, {"网上帮助中心", "  网上帮助中心"}};
    ASSERT_TRUE(WriteProfileString("网站地址", GetWebHostKey(WebHost::Main), "http://127.0.0.1:9"));
    for (const auto& [name, text] : names) {
        ASSERT_TRUE(WriteProfileString("system", "网上帮助", name));
        EXPECT_EQ(StateOf(Command::OnlineHelp).text, text);
    }

    const QString title = Page().GetTitle();
    const MenuItems windows = StateOf(Command::WindowList).replacement.value();
    ASSERT_EQ(windows.size(), 1u);
    const qsizetype dash = title.indexOf('-');
    EXPECT_EQ(windows[0].text.section('\t', 0, 0),
              dash < 0 ? "1、" + Page().GetPageEntry().name : "1、[" + title.left(dash) + "]" + title.mid(dash + 1));
}

TEST_F(Terminal, ANewChartPageStandsBesideTheOthersAndTheLastStaysOpen)
{
    Window().OpenStockByCode("600000");
    ASSERT_EQ(PageCount(), 2u);
    // A typed stock reuses the chart page; a new chart page is one more.
    Window().OpenStockByCode("600001");
    ASSERT_EQ(PageCount(), 2u);
    Window().RouteCommand(Command::NewChartPage);
    ASSERT_EQ(PageCount(), 3u);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    const MenuItems windows = StateOf(Command::WindowList).replacement.value();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_TRUE(windows[2].text.startsWith("3、[技术分析]")) << qPrintable(windows[2].text);
    EXPECT_EQ(windows[2].checked, true);

    for (int i = 0; i < 3; ++i) {
        Window().RouteCommand(Command::ClosePage);
        ProcessEvents();
    }
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_EQ(Page().GetFrameViewId(), ViewId::Report);
}

TEST_F(Terminal, TheStatusBarsMarketLabelFollowsTheStockInFront)
{
    const auto label = [this] {
        QStringList texts;
        for (const QToolButton* button : Window().Bars().StatusBar().findChildren<QToolButton*>())
            texts << button->text();
        for (const QString group : {"沪深", "港股", "期货", "外盘", "外汇"})
            if (texts.contains(group))
                return group;
        return QString();
    };
    ASSERT_EQ(label(), "沪深");
    // A Shenzhen fund, a bond and an index after a forex pair, each typed on the chart of the one before.
    for (const auto& [code, group] : std::vector<std::pair<QString, QString>>{
             {"EURUSD", "外汇"}, {"159901", "沪深"}, {"101213", "沪深"}, {"1A0001", "沪深"}}) {
        Window().OpenStockByCode(code);
        ProcessEvents();
        ASSERT_EQ(StockShown(), code);
        EXPECT_EQ(label(), group) << qPrintable(code);
        EXPECT_EQ(Window().Bars().StatusBar().Tickers().IndexSet().GetCurrentMarket(),
                  code == "EURUSD" ? kGroupForex : kGroupDomestic);
    }
    EXPECT_EQ(PageCount(), 2u);
}

TEST_F(Terminal, ANewPageReadsTheStatusBarIndicesAgainAndTurnsToTheDomesticOnes)
{
    CStatusBarWnd& bar = Window().Bars().StatusBar();
    bar.SetMarketGroup(kGroupHongKong);
    CUserDefIndexSet other;
    other.Load();
    other.GetCurrentIndex(kGroupDomestic).entries[3].CopyFrom(GetStockRecord({0x1101, "600000"}));
    other.SetCurrentMarket(kGroupHongKong);
    Window().RouteCommand(Command::NewChartPage);
    EXPECT_EQ(bar.Tickers().IndexSet().GetCurrentMarket(), kGroupDomestic);
    EXPECT_EQ(bar.Tickers().IndexSet().GetCurrentIndex().entries[3].stockCode, StockCode(0x1101, "600000"));
}

TEST_F(Terminal, WhileOnlyAUserPageOfAKindIsOpenALookupMakesThePageOfTheKind)
{
    Window().OpenStockByCode("600000");
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::TechAnalysis);
    SaveAs("看盘");
    // The built-in chart page became the user's page of the new name.
    ASSERT_EQ(Page().GetPageEntry().name, "看盘");
    ASSERT_FALSE(Window().Pages().FindChildFrameByPageName("技术分析"));
    ASSERT_EQ(PageCount(), 2u); // the report and the user's chart page

    EXPECT_FALSE(Window().Pages().FindViewById(ViewId::MultiChart, false));
    const CQXChildFrame* made = Window().Pages().FindViewById(ViewId::TechAnalysis, false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetPageEntry().name, "技术分析");
    EXPECT_EQ(PageCount(), 3u);
    EXPECT_EQ(Window().Pages().FindViewById(ViewId::TechAnalysis, false), made);
}

TEST_F(Terminal, ForwardAdjustmentTogglesAndOutlastsTheRun)
{
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    for (bool expected : {true, false, true}) {
        Press(Qt::Key_F11);
        EXPECT_EQ(StateOf(Command::AdjustForward).checked, expected);
    }
    Window().RouteCommand(Command::Exit);
    EXPECT_EQ(GetProfileInt("system", "除权设置"), -1);

    ASSERT_TRUE(Start());
    EXPECT_TRUE(HasOption(Option::ExRightsAdjust));
}

TEST_F(Terminal, TheExRightsModeCommandsReapplyTheModeToEachPagesChart)
{
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    ASSERT_TRUE(View().GetTechAnalysis());
    const StockRecord& stock = *View().GetCurrentStock();
    const auto firstClose = [this] { return View().GetTechAnalysis()->GetMainData().records.front().close; };
    ASSERT_TRUE(WaitFor([this] { return View().GetTechAnalysis()->GetMainData().records.size() > 1; }));
    const int midDate = View().GetTechAnalysis()->GetMainData().records.back().date;
    SetExRightsList(stock.stockCode, {ExRightsRecord{.date = midDate, .dividend = 1.0F}});
    Window().RouteCommand(Command::AdjustNone);
    const auto plain = firstClose();
    Window().RouteCommand(Command::AdjustForward);
    EXPECT_TRUE(WaitFor([&] { return firstClose() != plain; })) << "the bars before the dividend come down";
    Window().RouteCommand(Command::AdjustNone);
    EXPECT_TRUE(WaitFor([&] { return firstClose() == plain; }));

    EXPECT_EQ(GetExRightsList(stock.stockCode).front().kind, 0) << "switched off with the mode";

    EXPECT_EQ(ApplyExRightsModeToPage(&View(), &stock, 1), 0);
    EXPECT_EQ(GetExRightsList(stock.stockCode).front().kind, ExRightsRecord::kAdjusting);
    EXPECT_EQ(ApplyExRightsModeToPage(&View(), FindStockRecord("600001", 0x1101), 1), -2);
    EXPECT_EQ(ApplyExRightsModeToPage(&View(), nullptr, 1), -1);
    EXPECT_EQ(ApplyExRightsModeToPage(nullptr, &stock, 1), 3);
}

TEST_F(Terminal, TheCustomStockReportFollowsAddingAndRemoving)
{
    BlockFileOp(kSelfBlockName, BlockOp::Replace);
    Window().OpenStockByCode("600000");
    // Ctrl+Z on the chart adds the stock once and says nothing; a second press leaves the block as it is.
    for (int press = 0; press < 2; ++press) {
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ReadBlockCodes(kSelfBlockName), std::vector{StockCode(0x1101, "600000")}) << press;
        EXPECT_FALSE(WaitFor([] { return GetDataTip() && GetDataTip()->isVisible(); }, std::chrono::seconds(1)))
            << press;
    }
    Window().RouteCommand(Command::CustomStockQuotes);
    ASSERT_TRUE(View().HasReportHost());
    EXPECT_EQ(StockShown(), "600000");

    Window().RouteCommand(Command::RemoveCustomStock);
    EXPECT_TRUE(View().GetTableBaseWnd()->GetActiveGrid()->CollectRowItems().empty());
    EXPECT_TRUE(ReadBlockCodes(kSelfBlockName).empty());
}

TEST_F(Terminal, ASavedPageOpensByNameAndFromTheCommandLine)
{
    // The user's own page is the first without the page that the program ships.
    ASSERT_TRUE(GetPageConfig().DeletePageByName("套利分析"));
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    const QString path = SaveAs("看盘");
    EXPECT_EQ(Page().GetPageEntry().name, "看盘");

    ASSERT_TRUE(Start());
    Window().RouteCommand(Command::FirstUserPage);
    EXPECT_EQ(StockShown(), "600000");
    EXPECT_EQ(View().GetPanelKind(), PanelKind::KLine);

    ASSERT_TRUE(Start({.pageFile = path}));
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_EQ(StockShown(), "600000");
}

TEST_F(Terminal, StarViewpointsOpenTheThemePageOnItsTabAndOnlyActivateItOnceOpen)
{
    Window().RouteCommand(Command::StarViewpoints);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Viewpoints);
    auto* themes = dynamic_cast<CChildFramePyr*>(&View());
    ASSERT_TRUE(themes);
    EXPECT_EQ(themes->CurrentTab(), kViewpointTab);
    const std::size_t pages = PageCount();
    CQXChildFrame* page = &Page();
    Window().RouteCommand(Command::FirstUserPage);
    Window().RouteCommand(Command::StarViewpoints);
    EXPECT_EQ(&Page(), page);
    EXPECT_EQ(PageCount(), pages + 1);
    EXPECT_EQ(themes->CurrentTab(), kViewpointTab);
    Window().RouteCommand(Command::TodayThemes);
    EXPECT_EQ(themes->CurrentTab(), kThemeTab);
}

TEST_F(Terminal, TheTitleListsAnnouncementOpensItsTargetInTheInformationPageWithoutItsAddressBar)
{
    QPointer<CDlgAutoInfoPrompt> prompt = CDlgAutoInfoPrompt::GetAutoInfoPrompt(&Window(), true);
    ASSERT_TRUE(prompt);
    prompt->ShowTitleText("获取信息速递2条,点击打开信息速递！", "http://info.example.invalid/prompts");
    EXPECT_EQ(prompt->Shown().heading, "信息速递");
    QTest::mouseClick(prompt, Qt::LeftButton, {}, prompt->TextArea().center());
    EXPECT_TRUE(WaitFor([&] { return prompt.isNull(); }));
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Browser);
    auto* info = dynamic_cast<CViewInfo*>(&View());
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->GetBrowser()->IsAddressBarShown());
}

TEST_F(Terminal, APushedPromptOpensTheInformationPageMarkedAsShowingAPushedItem)
{
    QByteArray push(340, '\0');
    push[0] = char(0x06);
    push[1] = char(0x09);
    push.replace(20, 15, "info\\news\\a.txt");
    push.replace(95, 8, "[H]body.");
    CDlgAutoInfoPrompt::ReceivePush(&Window(), push);
    QPointer<CDlgAutoInfoPrompt> prompt = CDlgAutoInfoPrompt::GetAutoInfoPrompt(&Window(), false);
    ASSERT_TRUE(prompt);
    QTest::mouseClick(prompt, Qt::LeftButton, {}, prompt->TextArea().center());
    EXPECT_TRUE(WaitFor([&] { return prompt.isNull(); }));
    auto* info = dynamic_cast<CViewInfo*>(&View());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsShowingPushedItem());
}

TEST_F(Terminal, EscapeFromTheCompanyInformationLeadsBackToTheChartThatAskedForIt)
{
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    CQXChildFrame* chart = &Page();
    Press(Qt::Key_F10);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Information);
    Press(Qt::Key_Escape);
    EXPECT_EQ(&Page(), chart);
    EXPECT_EQ(View().GetPanelKind(), PanelKind::KLine);
    EXPECT_EQ(StockShown(), "600000");
}

// 28706 asks the page for its stock's company page, which takes 30014's road through the frame.
TEST_F(Terminal, TheCompanyInformationCommandOpensThePagesStockThroughThePage)
{
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    Window().RouteCommand(Command::CompanyInfo);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::Information);
    EXPECT_EQ(StockShown(), "600000");
}

TEST_F(Terminal, TheShippedSpreadPageShowsTheSpreadUnderTheKLines)
{
    Window().RouteCommand(Command::FirstUserPage);
    EXPECT_EQ(Page().GetPageEntry().name, "套利分析");
    EXPECT_EQ(StockShown(), "600000");
    EXPECT_EQ(View().GetPanelKind(), PanelKind::KLine);
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_TRUE(View().GetTechAnalysis()->FindFigureByName("TLFX"));
    // The spread needs both of its stocks: the shipped ones are listed on the sample market as on a real one.
    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, "TLFX");
    ASSERT_TRUE(formula);
    QStringList codes;
    for (const QRegularExpressionMatch& match : QRegularExpression("\"(\\w+)\\$").globalMatch(formula->text))
        codes << match.captured(1);
    ASSERT_EQ(codes.size(), 2) << formula->text.toStdString();
    for (const QString& code : codes)
        EXPECT_TRUE(FindStockRecord(code)) << code.toStdString();
}

TEST_F(Terminal, TheBlocksOfAStockReuseTheirWindowForTheNextStock)
{
    const auto shown = [] {
        QList<CBlockIncludeDlg*> found;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<CBlockIncludeDlg*>(top); dialog && dialog->isVisible())
                found << dialog;
        }
        return found;
    };
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_TRUE(Window().RouteCommand(Command::BlocksOfStock));
    ASSERT_EQ(shown().size(), 1);
    CBlockIncludeDlg* first = shown().front();
    EXPECT_TRUE(first->windowTitle().contains("(600000)所属板块")) << qPrintable(first->windowTitle());
    Window().OpenStockByCode("600001");
    ASSERT_TRUE(Window().RouteCommand(Command::BlocksOfStock));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown().front(), first);
    EXPECT_TRUE(first->windowTitle().contains("(600001)所属板块")) << qPrintable(first->windowTitle());
    first->hide();
}

TEST_F(Terminal, TheCustomStockSettingsRepaintTheGridInFront)
{
    ASSERT_TRUE(Window().RouteCommand(Command::ShanghaiAReport));
    CQXGridTable& grid = *View().GetTableBaseWnd()->GetActiveGrid();
    ASSERT_TRUE(grid.SetItemText(1, 1, grid.GetItemText(1, 1) + "x", CellWrite::Flash));
    ASSERT_TRUE(grid.GetCell(1, 1)->state & CellState::Changed);
    test::ModalAnswerer user;
    user.Do<CSelBlockSet>([](CSelBlockSet& shown) { shown.accept(); });
    ASSERT_TRUE(Window().RouteCommand(Command::CustomStockSettings));
    EXPECT_FALSE(grid.GetCell(1, 1)->state & CellState::Changed) << "the grid was drawn anew";
}

TEST_F(Terminal, TheBatchAddListsTheRowsThatTheReportShows)
{
    OpenLongReport(Window());
    const CQXGridTable& grid = *View().GetTableBaseWnd()->GetActiveGrid();
    std::vector<const StockRecord*> onScreen;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        if (const StockRecord* stock = grid.GetRowStock(row))
            onScreen.push_back(stock);
    }
    ASSERT_FALSE(onScreen.empty());
    ASSERT_LT(onScreen.size(), grid.CollectRowItems().size()) << "the report is longer than its window";
    test::ModalAnswerer user;
    std::vector<const StockRecord*> listed;
    user.Do<CBlockBatch>([&](CBlockBatch& batch) {
        EXPECT_EQ(batch.windowTitle(), "批量操作");
        for (int row = 0; row < batch.List()->GetItemCount(); ++row)
            listed.push_back(RecordOf(batch.List()->GetItemData(row)));
        EXPECT_FALSE(FindControl(&batch, CBlockBatch::RemoveFromBlock)->isVisible());
        batch.reject();
    });
    ASSERT_TRUE(Window().RouteCommand(Command::BatchAddToBlock));
    EXPECT_EQ(listed, onScreen);
}

TEST_F(Terminal, AStockImportedIntoTheBlockOnScreenShowsAtOnce)
{
    const StockCode first(0x1101, "600000");
    const StockCode imported(0x1101, "600001");
    ASSERT_TRUE(BlockFileOp("乙", BlockOp::Replace, {.stocks = {first}}));
    View().ShowPage(MakeBlockPage("乙"));
    ASSERT_EQ(RowCodes(), std::vector{first});
    // The block is the one that the selected tab names, whatever text the tab shows.
    CTableBaseWnd* table = View().GetTableBaseWnd();
    ReportTabItem tab;
    ASSERT_TRUE(table->GetTabItem(&tab));
    ASSERT_EQ(tab.name, "乙");
    for (int index = 0; table->GetTabItem(&tab, index); ++index)
        if (tab.name == "乙")
            table->SetTabText(index, "别名");
    ASSERT_EQ(table->GetTitle(), "别名");
    // LF alone ends a line too.
    const QString file = m_home.Write("list.txt", "4353 600001\n4353 600000\n");
    test::ModalAnswerer user;
    user.Do<QDialog>([&file](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_TRUE(files);
        files->findChild<QLineEdit*>("fileNameEdit")->setText(file);
        dialog.accept();
    });
    Window().RouteCommand(Command::ImportBlock);
    EXPECT_EQ(ReadBlockCodes("乙"), (std::vector{first, imported}));
    EXPECT_EQ(RowCodes(), (std::vector{first, imported}));
}

TEST_F(Terminal, StocksAddedInTheBlockManagerShowInTheBlockOnScreen)
{
    const StockCode first(0x1101, "600000");
    const StockCode added(0x1101, "600001");
    ASSERT_TRUE(BlockFileOp("乙", BlockOp::Replace, {.stocks = {first}}));
    View().ShowPage(MakeBlockPage("乙"));
    ASSERT_EQ(RowCodes(), std::vector{first});
    // The manager writes each stock into the block's file as it is added, and is closed afterwards.
    for (const int command : {Command::EditCustomStocks, Command::AddToBlock}) {
        test::ModalAnswerer user;
        user.Do<CBlockManagerDlg>([&](CBlockManagerDlg& dialog) {
            EXPECT_TRUE(BlockFileOp("乙", BlockOp::AddStocks, {.stocks = {added}}));
            dialog.reject();
        });
        ASSERT_TRUE(Window().RouteCommand(command));
        EXPECT_EQ(RowCodes(), (std::vector{first, added})) << command;
        ASSERT_TRUE(BlockFileOp("乙", BlockOp::Replace, {.stocks = {first}}));
        View().ShowPage(MakeBlockPage("乙"));
    }
}

TEST_F(Terminal, ABlockOnScreenFollowsItsNewName)
{
    const StockCode first(0x1101, "600000");
    ASSERT_TRUE(BlockFileOp("乙", BlockOp::Create, {.section = kUserBlockSection}));
    ASSERT_TRUE(BlockFileOp("乙", BlockOp::Replace, {.stocks = {first}}));
    View().ShowPage(MakeBlockPage("乙"));
    test::ModalAnswerer user;
    user.Do<CBlockManagerDlg>([](CBlockManagerDlg& dialog) {
        const CWekListCtrlBase& blocks = *dialog.Blocks();
        int row = 0;
        while (row < blocks.GetItemCount() && blocks.GetItemText(row) != "乙")
            ++row;
        ASSERT_LT(row, blocks.GetItemCount());
        dialog.OnEndLabelEdit(row, "丙");
        dialog.OnEndLabelEdit(row, "丁");
        dialog.reject();
    });
    ASSERT_TRUE(Window().RouteCommand(Command::EditCustomStocks));
    CTableBaseWnd* table = View().GetTableBaseWnd();
    EXPECT_EQ(table->GetPageParam().keyText, "丁");
    std::vector<StockCode> rows;
    for (const StockRecord* stock : table->GetActiveGrid()->CollectRowItems())
        rows.push_back(stock->stockCode);
    EXPECT_EQ(rows, std::vector{first});
    ReportTabItem tab;
    ASSERT_TRUE(table->GetTabItem(&tab));
    EXPECT_EQ(tab.name, "丁");
    EXPECT_TRUE(Window().windowTitle().endsWith("-丁")) << qPrintable(Window().windowTitle());
}

TEST_F(Terminal, PageFilesAreWrittenAndOpenedThroughTheFileDialogs)
{
    Window().OpenStockByCode("600000");
    Press(Qt::Key_F5);
    const QString path = m_home.Path("我的页面.qte");
    const auto choose = [](const QString& file) {
        return [file](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_TRUE(files);
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            name->setText(file);
            dialog.accept();
        };
    };
    {
        test::ModalAnswerer user;
        user.Do<QDialog>(choose(m_home.Path("我的页面")));
        Window().RouteCommand(Command::SavePageFileAs);
    }
    ASSERT_TRUE(FileExists(path)); // with its extension

    ASSERT_TRUE(Start());
    {
        test::ModalAnswerer user;
        user.Do<QDialog>(choose(path));
        Press(Qt::Key_O, Qt::ControlModifier);
    }
    EXPECT_EQ(Page().GetPageEntry().name, "我的页面.qte");
    EXPECT_EQ(StockShown(), "600000");
    EXPECT_EQ(View().GetPanelKind(), PanelKind::KLine);
    // The page menu lists it first; it opens from there until it fails to.
    ASSERT_EQ(RecentPageFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
    Window().Pages().OnFileNew();
    Window().RouteCommand(Command::RecentPageFiles);
    EXPECT_EQ(Page().GetPageEntry().name, "我的页面.qte");

    ASSERT_TRUE(SaveFile(path, "\x01"));
    {
        // No box: the damaged file is named by the damaged-file report alone.
        const std::size_t pages = PageCount();
        test::ModalAnswerer user;
        user.Do<QDialog>(choose(path));
        Window().RouteCommand(Command::OpenPageFile);
        EXPECT_EQ(user.Texts().size(), 1);
        EXPECT_EQ(PageCount(), pages);
    }
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(RecentPageFiles().size(), 1);
    test::ModalAnswerer user(DialogResult::Ok);
    Window().RouteCommand(Command::RecentPageFiles);
    EXPECT_TRUE(user.Texts().value(0).contains("最近文件列表"));
    EXPECT_TRUE(RecentPageFiles().isEmpty());
    EXPECT_TRUE(FileExists(path));
}

TEST_F(Terminal, APageFileKeepsItsFramePlacementAndOpensFromAQuotedName)
{
    Window().OpenStockByCode("600000");
    const QString path = m_home.Path("位置.qte");
    ASSERT_TRUE(SavePageFile(Page(), path));
    // The normal rectangle of the placement is the last four of its eleven values.
    QByteArray content = *ReadFile(path);
    ByteWriter corner;
    corner.I32(-4).I32(-4).I32(500).I32(400);
    content.replace(content.size() - 16, 16, corner.Data());
    ASSERT_TRUE(SaveFile(path, content));

    CQXChildFrame* opened = Window().Pages().OpenDocumentFile('"' + path + "\" -a");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetPageEntry().name, "位置.qte");
    EXPECT_EQ(GetProfileString("System", "LastOpenDoc"), '"' + path + "\" -a");
    const QRect placed = IsSmallScreen() ? QRect(0, 0, 760, 470) : QRect(0, 0, 984, 638);
    EXPECT_EQ(opened->GetNormalPlacement(), placed);
    // Written again, it keeps the corrected rectangle.
    ASSERT_TRUE(SavePageFile(*opened, path));
    const QByteArray again = *ReadFile(path);
    ByteReader tail(QByteArrayView(again).last(16));
    EXPECT_EQ(tail.I32(), 0);
    EXPECT_EQ(tail.I32(), 0);
    EXPECT_EQ(tail.I32(), placed.width());
    EXPECT_EQ(tail.I32(), placed.height());
}

TEST_F(Terminal, TheHideHotKeyHidesAndBringsBackTheWindowOnlyAfterALogin)
{
    auto* hotKey = Window().findChild<GlobalHotKey*>();
    ASSERT_TRUE(hotKey);
    ASSERT_TRUE(Window().isVisible());
    {
        const test::ModalAnswerer user; // a window that came would be closed and its text kept
        emit hotKey->Activated();
        EXPECT_TRUE(user.Texts().isEmpty());
    }
    EXPECT_TRUE(Window().isVisible());

    IniFile(GetSettingFile("Kavfrom.ini")).Set("system", "ip", "127.0.0.1");
    {
        // The prompt of setting 26213 comes first, and a refusal keeps the window.
        test::ModalAnswerer user(DialogResult::Cancel);
        emit hotKey->Activated();
        EXPECT_EQ(user.Texts().size(), 1);
    }
    EXPECT_TRUE(Window().isVisible());
    {
        test::ModalAnswerer user(DialogResult::Ok);
        emit hotKey->Activated();
    }
    EXPECT_FALSE(Window().isVisible());
    emit hotKey->Activated();
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(Terminal, APageFileIsWrittenAgainWhereItCameFromAndClosesUnwritten)
{
    Window().OpenStockByCode("600000");
    const QString path = m_home.Path("再存.qte");
    ASSERT_TRUE(SavePageFile(Page(), path));
    ASSERT_TRUE(Window().Pages().OpenDocumentFile(path));
    ASSERT_TRUE(SaveFile(path, ""));
    WriteProfileString("System", "LastOpenDoc", "");
    Window().RouteCommand(Command::SavePageFileAgain);
    EXPECT_FALSE(ReadFile(path)->isEmpty());
    EXPECT_EQ(GetProfileString("System", "LastOpenDoc"), QFileInfo(path).absoluteFilePath());

    ASSERT_TRUE(SaveFile(path, ""));
    const std::size_t pages = PageCount();
    Window().RouteCommand(Command::ClosePageFile);
    EXPECT_EQ(PageCount(), pages - 1);
    EXPECT_TRUE(ReadFile(path)->isEmpty());
}

TEST_F(Terminal, APageThatMayNotBeOverwrittenIsSavedOnlyWhenAskedToBeAllTheSame)
{
    Window().OpenStockByCode("600000");
    CPageEntry entry{.viewId = ViewId::TechAnalysis, .name = "锁定页", .notOverwritable = true};
    EXPECT_FALSE(SavePage(Page(), entry, PageSaveMode::Replace));
    EXPECT_FALSE(FileExists(entry.GetFilePath()));
    EXPECT_EQ(GetPageConfig().PageExists("锁定页"), PageSource::None);
    EXPECT_FALSE(SavePage(Page(), entry, PageSaveMode(3)));
    EXPECT_FALSE(FileExists(entry.GetFilePath()));
    EXPECT_TRUE(SavePage(Page(), entry, PageSaveMode::Always));
    EXPECT_TRUE(FileExists(entry.GetFilePath()));

    // Saving and closing: the page goes even when its save is refused.
    const std::size_t pages = PageCount();
    ASSERT_TRUE(Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "第二页"}));
    EXPECT_TRUE(SavePage(Page(), entry, PageSaveMode::ReplaceAndClose));
    EXPECT_EQ(PageCount(), pages);
    EXPECT_FALSE(Window().Pages().FindChildFrameByPageName("第二页"));
}

TEST_F(Terminal, APageKindFoundByIdComesToTheFrontAndAnUnknownIdGivesTheSplitPage)
{
    CQXChildFrame* report = &Page();
    CQXChildFrame* chart = Window().Pages().FindViewById(ViewId::TechAnalysis, true);
    ASSERT_TRUE(chart);
    EXPECT_EQ(&Page(), chart);
    EXPECT_EQ(Window().Pages().FindViewById(ViewId::Report, false), report);
    EXPECT_EQ(&Page(), chart); // found without the create flag, it stays behind
    EXPECT_EQ(Window().Pages().FindViewById(ViewId::Report, true), report);
    EXPECT_EQ(&Page(), report);

    CQXChildFrame* unknown = Window().Pages().FindViewById(31999, true);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->GetFrameViewId(), ViewId::SplitPage);
    EXPECT_EQ(Window().Pages().FindViewById(31998, false), unknown);
    EXPECT_EQ(Window().Pages().FindViewById(65535, false), chart);
}

TEST_F(Terminal, AKindWithOnlyUserPagesOpenGetsAPageOfItsOwnUnaskedAndAnOpenEntryIsNotReadAgain)
{
    CQXChildFrame* user = Window().Pages().OpenNewPage({.viewId = ViewId::MultiChart, .name = "我的多图"});
    ASSERT_TRUE(user);
    EXPECT_FALSE(Window().Pages().FindViewById(ViewId::Detail, false)) << "no page of the kind: nothing is made";
    const std::size_t pages = PageCount();
    CQXChildFrame* made = Window().Pages().FindViewById(ViewId::MultiChart, false);
    ASSERT_TRUE(made);
    EXPECT_NE(made, user);
    EXPECT_EQ(made->GetPageEntry().name, ViewIdToPageTypeName(ViewId::MultiChart));
    EXPECT_EQ(PageCount(), pages + 1);

    // The user page has no page file: coming to the front again, it reads none.
    ASSERT_FALSE(FileExists(user->GetPageEntry().GetFilePath()));
    EXPECT_EQ(Window().Pages().OpenPageEntry(user->GetPageEntry()), user);
    EXPECT_EQ(&Page(), user);
    EXPECT_EQ(PageCount(), pages + 1);
}

TEST_F(Terminal, TheSixNumbersThatTwoCommandBlocksShareDoNothing)
{
    Window().OpenStockByCode("600000");
    CQXChildFrame* before = &Page();
    const std::size_t pages = PageCount();
    const PageParam shown = View().GetPageParam();
    test::ModalAnswerer user; // a window that came would be closed and its text kept
    for (const int id : {42100, 42150, 42200, 42250, 42300, 42414}) {
        Window().RouteCommand(id);
        EXPECT_EQ(&Page(), before) << id;
        EXPECT_EQ(PageCount(), pages) << id;
        EXPECT_EQ(View().GetPageParam().kind, shown.kind) << id;
        EXPECT_EQ(View().GetPageParam().stock, shown.stock) << id;
    }
    EXPECT_TRUE(user.Texts().isEmpty());
}

TEST_F(Terminal, ACutPageFileOpensNothingAndIsKept)
{
    Window().OpenStockByCode("600000");
    const QString path = SaveAs("看盘");
    const QByteArray whole = *ReadFile(path);
    ASSERT_TRUE(Start());

    for (qsizetype size = 1; size < whole.size(); size += 7) {
        ASSERT_TRUE(SaveFile(path, whole.left(size)));
        EXPECT_FALSE(Window().Pages().OpenUserPage("看盘")) << size;
    }
    {
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_FALSE(Window().OpenPage("看盘"));
    }
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(GetPageConfig().PageExists("看盘"), PageSource::User);
    EXPECT_TRUE(IsRequestSendEnabled());

    // Named on the command line, it ends the start with a word why, and stays too.
    test::ModalAnswerer told(DialogResult::Ok);
    m_app.reset();
    m_app = std::make_unique<CCorvelApp>();
    EXPECT_FALSE(m_app->InitInstance({.pageFile = path}));
    EXPECT_EQ(told.Texts(), QStringList{"页面文件\"看盘.qte\"无法打开，它不是页面文件或已经损坏。"});
    EXPECT_TRUE(FileExists(path));
}

TEST_F(Terminal, ASavedChartPageBringsBackItsColumnsTab)
{
    // The intraday chart turns its column to the trades whenever it opens; the page file keeps the tab chosen after.
    Window().OpenStockByCode("600000");
    ASSERT_EQ(View().GetPanelKind(), PanelKind::Trend);
    Page().GetRightView()->ShowPanelType(RightTab::Placing);
    const QString intraday = SaveAs("除权页");
    ASSERT_TRUE(View().Switcher().ToggleKLine());
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    Page().GetRightView()->ShowPanelType(RightTab::Finance);
    SaveAs("财务页");
    // A window tab that the stock's tabs lack joins them when it is shown.
    Page().GetRightView()->ShowPanelType(RightTab::BigOrders);
    SaveAs("大单页");
    ASSERT_TRUE(Start());

    for (const auto& [name, kind, tab] : {std::tuple{"除权页", PanelKind::Trend, RightTab::Placing},
                                          std::tuple{"财务页", PanelKind::KLine, RightTab::Finance},
                                          std::tuple{"大单页", PanelKind::KLine, RightTab::BigOrders}}) {
        ASSERT_TRUE(Window().Pages().OpenUserPage(name)) << name;
        ProcessEvents();
        EXPECT_EQ(View().GetPanelKind(), kind) << name;
        EXPECT_EQ(Page().GetRightView()->GetPanelType(), tab) << name;
        CommandState state{.id = CommandId(tab)};
        ASSERT_TRUE(Page().GetRightView()->UpdateCommand(state)) << name;
        EXPECT_TRUE(state.enabled && state.checked == true) << name;
    }

    // A file of the page alone, as written before the column was kept, opens with the chart's own tab.
    Window().ClosePage(*Window().Pages().FindChildFrameByPageName("除权页"));
    QByteArray pageAlone = *ReadFile(intraday);
    ASSERT_EQ(pageAlone[0], 2);
    pageAlone[0] = 1;
    ASSERT_TRUE(SaveFile(intraday, pageAlone));
    ASSERT_TRUE(Window().Pages().OpenUserPage("除权页"));
    EXPECT_EQ(Page().GetRightView()->GetPanelType(), RightTab::Trades);
}

TEST_F(Terminal, AnOpenPageIsWrittenBackAndClosedBeforeTheQuestionAndDeletedOnlyAfterAYes)
{
    ASSERT_TRUE(GetPageConfig().DeletePageByName("套利分析"));
    const QString path = SaveAs("报价");
    Window().Pages().OnFileNew();
    ASSERT_EQ(PageCount(), 2u);
    for (CQXChildFrame* frame : Window().Pages().Frames()) {
        if (frame->GetPageEntry().name != "报价")
            Window().Pages().SwitchTo(*frame);
    }
    CWekDlgNewPage dialog(
        CWekDlgNewPage::OpenPage,
        {.isOpen = [this](const QString& name) { return Window().Pages().FindChildFrameByPageName(name); },
         .canClose = [this](const QString&) { return Window().Pages().CanClose(); },
         .closeOpen =
             [this](const QString& name) {
                 Window().ClosePage(*Window().Pages().FindChildFrameByPageName(name));
                 return true;
             },
         .activePage = Window().Pages().GetActiveChildFrame()->GetPageEntry().name});
    ASSERT_EQ(dialog.NameBox().currentText(), "报价");
    for (DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
        const test::ModalAnswerer user(answer);
        EXPECT_EQ(dialog.DeleteSelected(), answer == DialogResult::Yes);
        EXPECT_EQ(FileExists(path), answer == DialogResult::No);
        EXPECT_EQ(GetPageConfig().PageExists("报价") == PageSource::User, answer == DialogResult::No);
        // Closed before the question, whatever the answer.
        EXPECT_EQ(PageCount(), 1u);
        EXPECT_FALSE(Window().Pages().FindChildFrameByPageName("报价"));
    }
}

TEST_F(Terminal, ANewSplitPageIsFilledSavedAndReopenedAsItWas)
{
    test::ModalAnswerer user;
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
        dialog.NameBox().setEditText("a/b");
        dialog.HotKeyEdit().setText("AB");
        dialog.accept(); // refused: the dialog stays
        EXPECT_TRUE(dialog.isVisible());
        dialog.NameBox().setEditText("我的组合");
        dialog.HotKeyEdit().setText("WDZH");
        dialog.accept();
    });
    user.Press(DialogResult::Ok);
    Window().RouteCommand(Command::NewPage);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::SplitPage);
    ASSERT_EQ(Page().GetPageEntry().name, "我的组合");
    auto* unit = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(unit);
    EXPECT_FALSE(unit->GetInnerView());
    ASSERT_TRUE(unit->ExecuteCommand(40536));
    ASSERT_TRUE(unit->ExecuteCommand(Command::InsertBelow));
    ASSERT_TRUE(Page().IsSavable());
    Window().RouteCommand(Command::SavePage);
    Window().ClosePage(Page());
    ASSERT_TRUE(Window().OpenPage("我的组合"));
    auto* reopened = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(reopened && reopened->GetCut());
    EXPECT_EQ(reopened->GetCut()->Mode(), CutMode::Rows);
    auto* upper = qobject_cast<CQXSplitViewBase*>(reopened->GetCut()->Pane(0));
    ASSERT_TRUE(upper && upper->GetInnerView());
    EXPECT_EQ(int(upper->GetInnerView()->GetPageParam().kind), 105);
}

// A unit that follows the stock of another shows that stock's chart: it asks in the batch of the other unit's own
// requests, as the answers to a batch sent before those would be stale.
TEST_F(Terminal, AUnitThatFollowsTheStockOfAnotherShowsItsChart)
{
    PageFrame* split = Page().GetViewById(ViewId::SplitPage, true);
    ASSERT_TRUE(split);
    split->ActivateFrame();
    auto* root = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(root && root->ExecuteCommand(40536) && root->ExecuteCommand(Command::InsertRight));
    auto* right = qobject_cast<CQXSplitViewBase*>(root->GetCut()->Pane(1));
    ASSERT_TRUE(right && right->ExecuteCommand(40533));
    CViewCutPage* chart = qobject_cast<CQXSplitViewBase*>(root->GetCut()->Pane(0))->GetInnerView();
    CViewCutPage* trend = right->GetInnerView();
    ASSERT_TRUE(chart && trend);
    const auto shown = [&] {
        const auto* panel = dynamic_cast<const CCutStockTrend*>(trend->GetCurrentPanel());
        return panel && panel->GetTrendData().Stock().stockCode == chart->GetCurrentStock()->stockCode &&
               panel->GetTrendData().Filled() > 0;
    };
    ASSERT_TRUE(WaitFor(shown));
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
        const StockCode before = chart->GetCurrentStock()->stockCode;
        QTest::keyClick(chart, key);
        ASSERT_NE(chart->GetCurrentStock()->stockCode, before);
        EXPECT_TRUE(WaitFor(shown, std::chrono::seconds(3))) << key;
    }
}

// A formula for the chart is offered to the frame's other pages before the page in front. Only the frame's own page
// takes it, into the K-line it shows; a unit of a split page keeps its chart and opens nothing. Neither answers yes,
// so the frame goes on to the page in front.
TEST_F(Terminal, OnlyTheFramesOwnPageTakesAFormulaHandedRound)
{
    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, "RSI");
    ASSERT_TRUE(formula);
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_TRUE(View().GetTechAnalysis());
    ASSERT_FALSE(View().GetTechAnalysis()->FindFigureByName("RSI"));
    EXPECT_FALSE(View().OnFrameFormula(DragKind::Formula, *formula));
    EXPECT_TRUE(View().GetTechAnalysis()->FindFigureByName("RSI"));

    PageFrame* split = Page().GetViewById(ViewId::SplitPage, true);
    ASSERT_TRUE(split);
    split->ActivateFrame();
    auto* root = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(root && root->ExecuteCommand(40536) && root->ExecuteCommand(Command::InsertRight));
    auto* right = qobject_cast<CQXSplitViewBase*>(root->GetCut()->Pane(1));
    ASSERT_TRUE(right && right->ExecuteCommand(40533));
    CViewCutPage* trend = right->GetInnerView();
    ASSERT_TRUE(trend && trend->GetStockTrend());
    EXPECT_TRUE(std::ranges::count(View().GetFramePageViews(), trend));
    const std::size_t pages = PageCount();
    EXPECT_FALSE(trend->OnFrameFormula(DragKind::Formula, *formula));
    ProcessEvents();
    EXPECT_EQ(PageCount(), pages);
    EXPECT_EQ(&Page(), split);
    EXPECT_TRUE(trend->GetStockTrend());
}

// The unit commands that reach the frame are for the unit around the input; a page of no units has none.
TEST_F(Terminal, TheUnitCommandsOfTheFrameGoToTheUnitAroundTheInput)
{
    EXPECT_EQ(Page().GetActiveSplitView(), nullptr);
    PageFrame* split = Page().GetViewById(ViewId::SplitPage, true);
    ASSERT_TRUE(split);
    split->ActivateFrame();
    auto* root = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(root && root->ExecuteCommand(40536) && root->ExecuteCommand(Command::InsertRight));
    auto* left = qobject_cast<CQXSplitViewBase*>(root->GetCut()->Pane(0));
    auto* right = qobject_cast<CQXSplitViewBase*>(root->GetCut()->Pane(1));
    ASSERT_TRUE(left && right && right->ExecuteCommand(40533));
    CViewCutPage* chart = left->GetInnerView();
    ASSERT_TRUE(chart);
    chart->setFocus();
    ASSERT_TRUE(WaitFor([chart] { return chart->hasFocus(); }));
    EXPECT_EQ(Page().GetActiveSplitView(), left);
    const auto locked = [](CQXSplitViewBase* unit) {
        CommandState state{.id = Command::LockUnit};
        unit->UpdateCommand(state);
        return state.checked.value_or(false);
    };
    const bool before = locked(left);
    ASSERT_TRUE(Page().ExecuteCommand(Command::LockUnit));
    EXPECT_NE(locked(left), before);
    right->GetInnerView()->setFocus();
    ASSERT_TRUE(WaitFor([right] { return right->GetInnerView()->hasFocus(); }));
    EXPECT_EQ(Page().GetActiveSplitView(), right);
}

// A page entry applied to the frame renames it: the page is found by its new name only.
// The first page starts the connections when the site settings can be read; a later page starts none.
TEST_F(Terminal, TheFirstPageStartsTheConnectionsOnce)
{
    FakeQuoteServer server;
    m_app.reset();
    ASSERT_TRUE(WriteLoopbackServers(server.Port()));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitFor([&] { return !server.sockets.empty(); }));
    const std::size_t sockets = server.sockets.size();
    Page().FirstPageLayout();
    ASSERT_TRUE(Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "第二页"}));
    Page().FirstPageLayout();
    QTest::qWait(200);
    EXPECT_EQ(server.sockets.size(), sockets);
}

// Without site settings the first page starts no connection: it asks the frame to end the connections there are.
TEST_F(Terminal, WithoutSiteSettingsTheFirstPageEndsTheConnections)
{
    m_app.reset();
    ASSERT_FALSE(QFileInfo::exists(CServerSiteList::GetIniPath()));
    std::vector<CommandId> sent;
    {
        const ScopedHook hook(SetSentCommandObserver, [&sent](QWidget*, CommandId id) { sent.push_back(id); });
        ASSERT_TRUE(Start());
    }
    EXPECT_EQ(std::ranges::count(sent, Command::CloseConnections), 1);
    sent.clear();
    const ScopedHook hook(SetSentCommandObserver, [&sent](QWidget*, CommandId id) { sent.push_back(id); });
    ASSERT_TRUE(Window().Pages().OpenNewPage({.viewId = ViewId::TechAnalysis, .name = "第二页"}));
    Page().FirstPageLayout();
    EXPECT_EQ(std::ranges::count(sent, Command::CloseConnections), 0) << "only the first page does";
}

// The first page connects only when the site record can be read and leaves the connections a server to try; else it
// asks the frame to end the connections there are.
TEST_F(Terminal, TheFirstPageConnectsOnlyWhenTheSiteRecordLeavesAServer)
{
    FakeQuoteServer server;
    const auto withSite = [&](const std::function<void(SiteConfig&)>& change) {
        if (!WriteLoopbackServers(server.Port()))
            return false;
        SiteConfig site = CServerSiteList::ReadSiteInfo();
        change(site);
        return CServerSiteList::WriteSiteCommonInfo(site);
    };
    const struct {
        const char* name;
        std::function<bool()> prepare;
        bool connects;
    } cases[] = {
        {"the servers and their record", [&] { return withSite([](SiteConfig&) {}); }, true},
        {"servers without a record that can be read",
         [&] {
             return WriteLoopbackServers(server.Port()) &&
                    CServerSiteList::WriteString("站点公共信息", "站点公共信息", "");
         },
         false},
        {"a record that names no current server",
         [&] { return withSite([](SiteConfig& site) { site.currentServers.fill({}); }); }, false},
        {"no current server, but a first pick at random",
         [&] {
             return withSite([](SiteConfig& site) {
                 site.currentServers.fill({});
                 site.randomFirst = true;
                 site.randomFirstOfKind[0] = true;
             });
         },
         true},
    };
    for (const auto& test : cases) {
        m_app.reset();
        server.sockets.clear();
        RemoveFile(GetSettingFile("Communication.ini"));
        ASSERT_TRUE(test.prepare()) << test.name;
        std::vector<CommandId> sent;
        {
            const ScopedHook hook(SetSentCommandObserver, [&sent](QWidget*, CommandId id) { sent.push_back(id); });
            ASSERT_TRUE(Start()) << test.name;
        }
        EXPECT_EQ(std::ranges::count(sent, Command::CloseConnections), test.connects ? 0 : 1) << test.name;
        if (test.connects)
            EXPECT_TRUE(WaitFor([&] { return !server.sockets.empty(); })) << test.name;
        else
            EXPECT_FALSE(GetCommDataManager().IsTryingFirstRound() || GetCommDataManager().CountConnected() > 0)
                << test.name;
    }
}

TEST_F(Terminal, AnAppliedPageEntryRenamesTheFrame)
{
    CQXChildFrame& page = Page();
    const QString old = page.GetPageEntry().name;
    CPageEntry entry = page.GetPageEntry();
    entry.name = "新的名字";
    page.ApplyPageEntry(entry, true);
    EXPECT_EQ(page.GetPageEntry().name, "新的名字");
    EXPECT_EQ(Window().Pages().FindChildFrameByPageName("新的名字"), &page);
    EXPECT_EQ(Window().Pages().FindChildFrameByPageName(old), nullptr);
}

TEST_F(Terminal, AUnitOfASplitPageShowsOneColumnPanelAndKeepsItInItsFile)
{
    test::ModalAnswerer user;
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
        dialog.NameBox().setEditText("盘口");
        dialog.accept();
    });
    Window().RouteCommand(Command::NewPage);
    auto* unit = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(unit);
    // A side panel opens on the current stock: a share's, whose column has an order book.
    ASSERT_TRUE(unit->ExecuteCommand(40536));
    ASSERT_TRUE(unit->GetInnerView());
    unit->GetInnerView()->SetPageStock(*GetStockRecord(StockCode(0x1101, "600000")));
    ASSERT_EQ(GetDefaultStockRecord()->stockCode.GetCode(), "600000");
    const auto& items = SplitContentTable::Get().Items();
    const auto orders = std::ranges::find_if(items, [](const auto& entry) {
        return entry.second.viewClass == "CViewRight" && entry.second.page.flags == quint32(RightTab::BuySellOrders);
    });
    ASSERT_NE(orders, items.end());
    ASSERT_TRUE(unit->ExecuteCommand(orders->first));
    const auto shown = [this] {
        auto* unit = qobject_cast<CQXSplitViewBase*>(&View());
        return unit ? qobject_cast<CViewRight*>(unit->GetInnerView()) : nullptr;
    };
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->GetPanelType(), RightTab::BuySellOrders);
    ASSERT_TRUE(shown()->GetCurrentStock());
    // The panel stays alone when the unit is given another stock.
    shown()->SetPageStock(*GetStockRecord(StockCode(0x1101, "600001")));
    EXPECT_EQ(shown()->GetPanelType(), RightTab::BuySellOrders);
    CommandState trades{.id = CommandId(RightTab::Trades)};
    EXPECT_FALSE(shown()->UpdateCommand(trades) && trades.enabled);

    Window().RouteCommand(Command::SavePage);
    Window().ClosePage(Page());
    ASSERT_TRUE(Window().OpenPage("盘口"));
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->GetPanelType(), RightTab::BuySellOrders);
    EXPECT_EQ(StockCode::FromRecord(shown()->GetCurrentStock()).GetCode(), "600001");
}

TEST_F(Terminal, ANewPageOfANameThatIsTakenIsMadeOnlyAfterAYes)
{
    ASSERT_NE(GetPageConfig().PageExists("套利分析"), PageSource::None);
    const std::size_t before = PageCount();
    {
        test::ModalAnswerer user;
        user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
            dialog.NameBox().setEditText("套利分析");
            dialog.accept();
        });
        user.Press(DialogResult::No);
        Window().RouteCommand(Command::NewPage);
        EXPECT_EQ(user.Texts().value(1), "页面\" 套利分析 \"已经存在，是否覆盖？");
    }
    EXPECT_EQ(PageCount(), before);
    {
        test::ModalAnswerer user;
        user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
            dialog.NameBox().setEditText("套利分析");
            dialog.accept();
        });
        user.Press(DialogResult::Yes);
        Window().RouteCommand(Command::NewPage);
    }
    EXPECT_EQ(PageCount(), before + 1);
    EXPECT_EQ(Page().GetPageEntry().name, "套利分析");
}

TEST_F(Terminal, AChangeOfTheCustomStocksReachesTheReportsInTheUnitsOfASplitPage)
{
    test::ModalAnswerer user;
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
        dialog.NameBox().setEditText("自选组合");
        dialog.accept();
    });
    Window().RouteCommand(Command::NewPage);
    auto* unit = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(unit);
    const auto& items = SplitContentTable::Get().Items();
    const auto report =
        std::ranges::find_if(items, [](const auto& entry) { return entry.second.viewClass == "CViewReport"; });
    ASSERT_NE(report, items.end());
    ASSERT_TRUE(unit->ExecuteCommand(report->first));
    CViewCutPage* inner = unit->GetInnerView();
    ASSERT_TRUE(inner);
    ASSERT_TRUE(inner->ReopenPage(MakeBlockPage(kSelfBlockName)));
    CTableBaseWnd* table = inner->GetTableBaseWnd();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetPageParam().keyText, kSelfBlockName);

    const StockRecord* pingan = FindStockRecord("000001", 0x1201);
    ASSERT_TRUE(pingan);
    ASSERT_LT(table->GetActiveGrid()->FindRowByStock(pingan->stockCode), 0);
    ASSERT_EQ(GetCustomStocks()->Add({pingan->stockCode}), CustomStockOutcome::Changed);
    EXPECT_GE(table->GetActiveGrid()->FindRowByStock(pingan->stockCode), 0);
}

TEST_F(Terminal, TheKeyboardOrderIsWrittenOnceAndThenFollowed)
{
    const IniFile file(GetSettingFile("KeyboardOrder.ini"));
    const QString style = GetPublicData()->Style().GetCurrentStyleName();
    const QStringList written = file.Keys(style);
    EXPECT_TRUE(written.contains("1101"));
    std::vector<MarketType> first;
    for (const QString& key : written)
        first.push_back(MarketType(key.toUInt(nullptr, 16)));
    EXPECT_EQ(BuildKeyboardOrder(), first); // a second run follows the file and adds nothing

    // A key of the file takes its place; the item made at that place has none of its own, and comes after the
    // others that have none.
    file.RemoveSection(style);
    file.Set(style, "1201", "深证A股");
    ASSERT_NE(first.front(), MarketType(0x1201));
    std::vector<MarketType> expected{0x1201};
    std::ranges::copy_if(std::span(first).subspan(1), std::back_inserter(expected),
                         [](MarketType type) { return type != 0x1201; });
    expected.push_back(first.front());
    EXPECT_EQ(BuildKeyboardOrder(), expected);
    EXPECT_EQ(file.Keys(style).size(), std::ssize(first));
}

TEST_F(Terminal, TheSettingsCommandsOpenTheSheetAtTheirPages)
{
    for (const auto& [command, page] :
         {std::pair{Command::SystemSettings, int(SettingsPage::Colors)},
          std::pair{Command::FontSettings, int(SettingsPage::Fonts)},
          std::pair{Command::CommonIndicatorSettings, int(CCommonTechSetDlg::TemplateId)}}) {
        int shown = 0;
        test::ModalAnswerer user;
        user.Do<CSystemSetProSheet>([&shown](CSystemSetProSheet& sheet) {
            shown = sheet.GetActivePage()->GetTemplateId();
            sheet.reject();
        });
        Window().RouteCommand(command);
        EXPECT_EQ(shown, page);
    }
}

} // namespace
} // namespace kav

namespace kav {
namespace {

/// Takes every packet that would go to a server.
class CountingRoute final : public ServerRoute {
public:
    Outcome Send(QByteArrayView packet, ConnectionKind, bool) override
    {
        const auto word = [&](qsizetype at) {
            return packet.size() >= at + 2 ? quint16(quint8(packet[at]) | quint8(packet[at + 1]) << 8) : 0;
        };
        constexpr qsizetype kBatchCount = 16;
        if (word(0) == 0x8FFE)
            batchSizes.push_back(word(kBatchCount));
        else
            others.push_back(word(0));
        return Outcome::Sent;
    }
    std::uint16_t MarketMask(ConnectionKind) const override { return 0xFFFF; }

    std::vector<int> batchSizes;
    std::vector<quint16> others;
    const ScopedHook<ServerRoute*> route{SetServerRoute, this};
};

void WaitForStartPageBatch()
{
    const CountingRoute startPage;
    EXPECT_TRUE(WaitFor([&] { return !startPage.batchSizes.empty(); })) << "the start page's batch";
}

/// Keeps the request ids of the packets of each batch of requests that would go to a server, leaving out the
/// batches of stock lists alone that end the server's earlier subscriptions.
class BatchIdRoute final : public ServerRoute {
public:
    Outcome Send(QByteArrayView packet, ConnectionKind, bool) override
    {
        constexpr qsizetype kIdOffset = 2;
        const auto type = [](QByteArrayView bytes) {
            return bytes.size() >= 2 ? quint16(quint8(bytes[0]) | quint8(bytes[1]) << 8) : 0;
        };
        if (type(packet) != 0x8FFE)
            return Outcome::Sent;
        std::set<quint8> ids;
        bool requests = false;
        for (QByteArrayView entry : SplitBatch(packet).value_or(std::vector<QByteArrayView>{})) {
            if (entry.size() > kIdOffset)
                ids.insert(quint8(entry[kIdOffset]));
            requests |= type(entry) != 0x0A01 && type(entry) != 0x0A0A;
        }
        if (requests)
            batches.push_back(ids);
        return Outcome::Sent;
    }
    std::uint16_t MarketMask(ConnectionKind) const override { return 0xFFFF; }

    std::vector<std::set<quint8>> batches;
    const ScopedHook<ServerRoute*> route{SetServerRoute, this};
};

// A full refresh has the active page ask again, this frame's as another's, and the open report page too; the frame's
// batch goes out under the id that then stands, so that its answers are not taken for stale ones. The second kind
// leaves the report page out.
TEST_F(Terminal, AFullRefreshHasTheActivePageAskAgainAndSendsUnderTheIdThatThenStands)
{
    Enter("600000");
    ASSERT_TRUE(View().GetTechAnalysis() || View().GetStockTrend());
    ASSERT_TRUE(Window().Pages().FindViewById(ViewId::Report, false));
    WaitForStartPageBatch();
    const struct {
        int code;
        int ids; ///< the notice's own, and one for each page that asked
    } refreshes[] = {{2, 3}, {102, 2}};
    for (const auto& [code, ids] : refreshes) {
        BatchIdRoute route;
        const quint8 before = NextRequestId(0);
        Page().OnGetMainHost(code);
        ASSERT_TRUE(WaitFor([&] { return !route.batches.empty(); })) << code;
        EXPECT_EQ(NextRequestId(0), quint8(before + ids)) << code;
        EXPECT_EQ(route.batches.back(), std::set<quint8>{NextRequestId(0)}) << code;
    }
}

TEST_F(Terminal, AMultiChartPageAsksInOneBatchAndNothingWhileItsFileLoads)
{
    Window().OpenStockByCode("600000");
    Window().RouteCommand(Command::MultiStockChart);
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::MultiChart);
    SaveAs("九宫");
    ASSERT_TRUE(Start());
    // The start page's batch goes out a collecting time after it was asked for, later on a busy machine: let it go
    // before counting what the page file asks.
    WaitForStartPageBatch();

    CountingRoute route;
    ASSERT_TRUE(Window().Pages().OpenUserPage("九宫"));
    ProcessEvents();
    EXPECT_TRUE(route.batchSizes.empty() && route.others.empty());

    // The servers forget the page's earlier stocks first: an empty list and a cancel of the pushes of each kind.
    Page().RefreshPageData();
    ASSERT_TRUE(WaitFor([&] { return route.batchSizes.size() >= 2; })) << "the batch timer's batch";
    ASSERT_EQ(route.batchSizes.size(), 2u);
    EXPECT_TRUE(std::ranges::all_of(route.others, [](quint16 type) { return type == 0x0F02; }));
    EXPECT_GT(route.batchSizes.back(), 4); // every chart of the page, in one batch
}

TEST_F(Terminal, ASplitPageOfNineUnitsAsksInOneBatchAndNothingWhileItsFileLoads)
{
    test::ModalAnswerer user;
    user.Do<CWekDlgNewPage>([](CWekDlgNewPage& dialog) {
        dialog.NameBox().setEditText("九格");
        dialog.HotKeyEdit().setText("JG");
        dialog.accept();
    });
    Window().RouteCommand(Command::NewPage);
    auto* leaf = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(leaf && leaf->ExecuteCommand(40536));
    for (int cut = 0; cut < 8; ++cut) {
        ASSERT_TRUE(leaf->ExecuteCommand(cut % 2 == 0 ? Command::InsertRight : Command::InsertBelow));
        leaf = qobject_cast<CQXSplitViewBase*>(leaf->GetCut()->Pane(1));
        ASSERT_TRUE(leaf && leaf->ExecuteCommand(cut % 2 == 0 ? 40533 : 40536));
    }
    ASSERT_EQ(leaf->FrameUnits().size(), 9u);
    Window().RouteCommand(Command::SavePage);
    ASSERT_TRUE(Start());
    // As above: the start page's batch goes out before what the page file asks is counted.
    WaitForStartPageBatch();

    CountingRoute route;
    ASSERT_TRUE(Window().Pages().OpenUserPage("九格"));
    ProcessEvents();
    EXPECT_TRUE(route.batchSizes.empty() && route.others.empty());
    auto* root = qobject_cast<CQXSplitViewBase*>(&View());
    ASSERT_TRUE(root && root->GetCut());
    const std::vector<CQXSplitViewBase*> units = root->FrameUnits();
    ASSERT_EQ(units.size(), 9u);
    EXPECT_TRUE(std::ranges::all_of(units, [](const CQXSplitViewBase* unit) { return unit->GetInnerView(); }));

    // One batch for the whole page, charts and trends together, and no request of a unit of its own.
    Page().RefreshPageData();
    ASSERT_TRUE(WaitFor([&] { return !route.batchSizes.empty(); }));
    ProcessEvents();
    EXPECT_TRUE(std::ranges::all_of(route.others, [](quint16 type) { return type == 0x0F02; }));
    ASSERT_EQ(route.batchSizes.size(), 1u);
    EXPECT_GT(route.batchSizes.front(), 2);
}

TEST_F(Terminal, TheUpdateCheckAsksTheServerForItsVersionListFirst)
{
    {
        test::ModalAnswerer user(DialogResult::Ok);
        Window().RouteCommand(Command::CheckUpdate);
        EXPECT_TRUE(user.Texts().value(0).contains("不支持自动升级")); // no server to ask
    }
    CountingRoute route;
    Window().RouteCommand(Command::CheckUpdate);
    EXPECT_EQ(route.others, std::vector<quint16>{0x0505});
    EXPECT_TRUE(Window().UpdateCheck().IsWaiting());
    EXPECT_FALSE(StateOf(Command::CheckUpdate).enabled);

    m_home.WriteText("Setting/clientversion.ini", "[version]\r\nCommunication.ini=9.9.9.9\r\n");
    test::ModalAnswerer user(DialogResult::Ok);
    EXPECT_TRUE(Window().UpdateCheck().OnVersionListReceived());
    EXPECT_TRUE(user.Texts().value(0).contains("已经是最新版本"));
    EXPECT_FALSE(Window().UpdateCheck().OnVersionListReceived()); // a list that nobody waits for
}

/// Records what a calculation reports to the window that asked for it.
class ResultWindow final : public QObject, public CalcReport {
public:
    void OnCalcProgress(const CalcProgress& progress) override
    {
        totals.push_back(progress.total);
        passed = progress.passed;
    }
    void OnCalcFinished(quint16 flags) override { finished = flags; }

    std::vector<int> totals;
    int passed = 0;
    int finished = -1;
};

TEST_F(Terminal, ACalculationShowsItsProgressAndEndsWithTheProgram)
{
    CompileDataChannel& channel = Window().CompileData();
    ResultWindow results;
    channel.Calculations().SetReplyWindow(&results);
    const CalcRequest request{.flags = kCalcSingle,
                              .range = std::vector<NamedValue>{{"上海A股", 0x1101}},
                              .condition = CalcColumnItem{"ma1", 1, 6, "MA1", {ConditionKind::Greater, "0"}}};
    ASSERT_TRUE(channel.Calculations().StartCalculation(request));
    ASSERT_TRUE(channel.Calculations().CalcDialog());
    EXPECT_TRUE(channel.Calculations().CalcDialog()->GetText().startsWith("进行中"));
    ASSERT_TRUE(WaitFor([&] { return results.finished >= 0; }));
    EXPECT_EQ(results.finished, request.flags);
    ASSERT_FALSE(results.totals.empty());
    EXPECT_EQ(results.totals.front(), std::ssize(CollectSubtypeRecords(0x1101)));
    EXPECT_GT(results.passed, 0); // every closing price is above 0
    ProcessEvents();
    EXPECT_FALSE(channel.Calculations().CalcDialog());

    // One formula for one stock, at once.
    ExchangeRequest exchange{.stock = {0x1101, "600000"}, .formulaName = "ma1", .line = "MA1", .endDate = 20991231};
    EXPECT_EQ(channel.Calculations().RunReportCalculation(exchange), ExchangeRequest::Done);
    EXPECT_FALSE(exchange.outputs[0].empty());

    // Without an alarm window, the monitor's hits become notices.
    const QSignalSpy notices(&channel.Alarms(), &AlarmRouter::PromptPosted);
    const MonitorPlan plan{.definition = {.condition = request.condition, .endDate = 20991231},
                           .stocks = {*GetStockRecord({0x1101, "600000"})}};
    ASSERT_EQ(channel.Alarms().StartConditionMonitor({plan}), 0);
    ASSERT_TRUE(WaitFor([&] { return !notices.isEmpty(); }));
    EXPECT_TRUE(notices[0][0].toString().startsWith("股票600000预警提示信息开始"));
    EXPECT_TRUE(channel.Alarms().IsPlanActive(0));
    channel.Alarms().StopConditionMonitor();
    ASSERT_TRUE(GetFormulaCalc().WaitUntilIdle(std::chrono::seconds(5)));

    // The program does not wait for a calculation, nor for a connection that is being made.
    ASSERT_TRUE(channel.Calculations().StartCalculation(request));
    GetCommDataManager().ReconnectAll();
    const QSignalSpy exited(m_app.get(), &CCorvelApp::Exited);
    QElapsedTimer clock;
    clock.start();
    Window().RouteCommand(Command::Exit);
    m_app.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(exited.size(), 1);
    EXPECT_EQ(GetFormulaCalc().CalcThreadState(), CalcState::Idle);
}

TEST_F(Terminal, AddingTheChartsStockToTheCustomStocksByTheBlockManagerListsItOnce)
{
    Window().OpenStockByCode("600000");
    ASSERT_EQ(StockShown(), "600000");
    for (int time = 0; time < 2; ++time) {
        test::ModalAnswerer user;
        user.Do<CBlockManagerDlg>([](CBlockManagerDlg& manager) {
            EXPECT_EQ(manager.windowTitle(), "添加到板块...");
            CWekListCtrlBase& blocks = *manager.Blocks();
            blocks.SetSelectionMark(0);
            blocks.topLevelItem(0)->setSelected(true);
            ASSERT_EQ(blocks.GetItemText(0), kSelfBlockName);
            manager.accept();
        });
        Window().RouteCommand(Command::AddToBlock);
    }
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), std::vector{StockCode(0x1101, "600000")});

    // A user block takes the chart's stock the same way.
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Create, {.section = kUserBlockSection}));
    test::ModalAnswerer user;
    user.Do<CBlockManagerDlg>([](CBlockManagerDlg& manager) {
        CWekListCtrlBase& blocks = *manager.Blocks();
        blocks.SetSelectionMark(1);
        blocks.topLevelItem(1)->setSelected(true);
        manager.accept();
    });
    Window().RouteCommand(Command::AddToBlock);
    EXPECT_EQ(ReadBlockCodes("银行"), std::vector{StockCode(0x1101, "600000")});
}

TEST_F(Terminal, TheStockCalculatorOpensOnceOverThePage)
{
    auto calculators = [] {
        std::vector<CDlgInvestCalc*> found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* calculator = qobject_cast<CDlgInvestCalc*>(window); calculator && calculator->isVisible())
                found.push_back(calculator);
        }
        return found;
    };
    ASSERT_TRUE(StateOf(Command::StockCalculator).enabled);
    Window().RouteCommand(Command::StockCalculator);
    ProcessEvents();
    Window().RouteCommand(Command::StockCalculator);
    ProcessEvents();
    ASSERT_EQ(calculators().size(), 1u);
    CDlgInvestCalc& calculator = *calculators().front();
    calculator.FeeRate().setCurrentText("5.5");
    calculator.Field(10231).setText("1000");
    calculator.Field(10233).setText("10");
    calculator.Field(10234).setText("11");
    calculator.Field(10243).setText("10");
    calculator.Calculate();
    EXPECT_EQ(calculator.Field(10236).text(), "10055.000");
    EXPECT_LE(calculator.frameGeometry().width(), 1366);
    EXPECT_LE(calculator.frameGeometry().height(), 768);
    Screenshot(calculator, "stock_calculator");
    calculator.close();
}

TEST_F(Terminal, TheFuturesCalculatorOpensOnTheShippedContracts)
{
    test::ModalAnswerer user;
    user.Do<CDlgFuturesCalc>([](CDlgFuturesCalc& calculator) {
        EXPECT_EQ(calculator.Contracts().count(), 3);
        calculator.Field(10342).setText("4100");
        calculator.Field(10343).setText("4200");
        calculator.Field(10344).setText("5");
        calculator.OnCalculate();
        EXPECT_EQ(calculator.Field(10330).text(), "4980");
        EXPECT_LE(calculator.frameGeometry().height(), 768);
        Screenshot(calculator, "futures_calculator");
        calculator.reject();
    });
    Window().RouteCommand(Command::FuturesCalculator);
}

TEST_F(Terminal, ADamagedRadarFileIsSetAsideAndTheStatusBarNamesIt)
{
    ArchiveWriter out;
    for (int i = 0; i < kRadarThresholdCount; ++i)
        out.F64(kDefaultRadarThresholds[i]);
    out.I32(3).U32(kDefaultRadarTests).I32(0);
    for (const char* code : {"600000", "600001", "600519"}) {
        out.String(QString(code));
        out.U16(kMarketShanghai | kSubtypeAShare);
    }
    const QByteArray damaged = out.Take().chopped(6); // the third stock loses its market type
    const QString path = CHQAlarmData::DefaultPath();
    ASSERT_TRUE(SaveFile(path, damaged));

    ASSERT_TRUE(Window().RouteCommand(Command::AlarmList));
    CDlgHQAlarmList* list = GetAlarmWindows().ListWindow(AlarmListKind::MarketRadar);
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_EQ(list->Radar().Stocks().size(), 2u);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadFile(path + ".damaged").ValueOr({}), damaged);
    const auto notice = [&]() -> QLabel* {
        for (QLabel* label : Window().Bars().StatusBar().findChildren<QLabel*>()) {
            if (label->toolTip().contains("HqAlarm.Dat.damaged") && label->isVisible())
                return label;
        }
        return nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return notice() != nullptr; }));
    EXPECT_EQ(notice()->toolTip(),
              "文件已损坏，已移至 HqAlarm.Dat.damaged：User/HqAlarm.Dat（损坏之前的预警设置和股票照旧）");
    EXPECT_EQ(m_home.ReadText("Setting/runlog.dat").count("HqAlarm.Dat.damaged"), 1);
    list->move(Window().geometry().center() - list->rect().center());
    ProcessEvents();
    KeepScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "radar_damaged_file");
}

TEST_F(Terminal, TheArbitrageAnalysisRewritesItsFormulaAndShowsTheSpreadOnItsPage)
{
    Enter("600000");
    const StockRecord second = *GetStockRecord(StockCode{0x1101, "600004"});
    test::ModalAnswerer user;
    user.Do<CTLFXdlg>([&](CTLFXdlg& dialog) {
        ASSERT_TRUE(dialog.Stock(0));
        EXPECT_EQ(dialog.Stock(0)->GetCode(), "600000") << "the page's stock comes first";
        EXPECT_EQ(dialog.Operators().currentText(), "-");
        EXPECT_EQ(dialog.ExpressionEdit(0).text(), "d1");
        dialog.SetStock(1, second);
        FindControl<QPushButton>(&dialog, 1)->click();
    });
    Window().RouteCommand(Command::ArbitrageAnalysis);

    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, "TLFX");
    ASSERT_TRUE(formula);
    EXPECT_TRUE(formula->text.contains("\"600004$close\",1073807360;")) << formula->text.toStdString();
    EXPECT_EQ(Page().GetPageEntry().name, "套利分析");
    EXPECT_EQ(StockShown(), "600000");
    const CCutTechAnalysis* chart = View().GetTechAnalysis();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->FindFigureByName("TLFX"));
    Screenshot(Window(), "arbitrage_page");

    // Asked again over a weekly chart, the page keeps its period and takes the new first stock.
    ASSERT_TRUE(Window().RouteCommand(CommandId(Command::FirstPeriod + int(Period::Week) - int(Period::Minute1))));
    ASSERT_EQ(View().GetTechAnalysis()->GetPeriod(), Period::Week);
    user.Do<CTLFXdlg>([&](CTLFXdlg& dialog) {
        dialog.SetStock(0, second);
        dialog.SetStock(1, *GetStockRecord(StockCode{0x1101, "600000"}));
        FindControl<QPushButton>(&dialog, 1)->click();
    });
    Window().RouteCommand(Command::ArbitrageAnalysis);
    EXPECT_EQ(Page().GetPageEntry().name, "套利分析");
    EXPECT_EQ(StockShown(), "600004");
    ASSERT_TRUE(View().GetTechAnalysis());
    EXPECT_EQ(View().GetTechAnalysis()->GetPeriod(), Period::Week);
    EXPECT_TRUE(View().GetTechAnalysis()->FindFigureByName("TLFX"));
}

TEST_F(Terminal, TheCostBoxOpensTheCostSettingsUnlessThePlainDistributionIsDrawn)
{
    Enter("600000");
    CWekMainHost* host = GetMainHost();
    ASSERT_TRUE(host);
    const std::uint32_t modes = GetPublicData()->GetOptionWord();
    GetPublicData()->ClearOption(Option::CostModes);
    GetPublicData()->SetOption(Option::CostFlame);
    {
        test::ModalAnswerer user;
        user.Do<CMoveCostDlg>([](CMoveCostDlg& dialog) { FindControl<QPushButton>(&dialog, 2)->click(); });
        EXPECT_TRUE(host->OnHostCommand(Command::SingleDayTrend, {.value = 27}));
        EXPECT_EQ(user.Texts(), QStringList{"成本分布设置"});
    }
    GetPublicData()->ClearOption(Option::CostModes);
    GetPublicData()->SetOption(Option::CostPlain);
    {
        const test::ModalAnswerer user; // a dialog that opened would fail the test, unanswered
        EXPECT_TRUE(host->OnHostCommand(Command::SingleDayTrend, {.value = 27}));
        EXPECT_TRUE(user.Texts().isEmpty());
    }
    GetPublicData()->ClearOption(Option::CostModes);
    GetPublicData()->SetOption(Option(modes & std::uint32_t(Option::CostModes)));
}

TEST_F(Terminal, TheLinkedListOpensTheShareOfTheClickedGroup)
{
    const StockRecord* hongKong = nullptr;
    for (const MarketTable* table : CollectGroupTables(kGroupHongKong)) {
        if (!hongKong && !table->Records().empty())
            hongKong = table->Records().front();
    }
    ASSERT_TRUE(hongKong);
    // A group of an A and a B share, and one of an H share alone.
    m_home.WriteText("Setting/UniteAnalyseStock.ini",
                     QString("[0]\r\nA-Type=4353\r\nA-Code=600004\r\n[1]\r\nH-Type=%1\r\nH-Code=%2\r\n")
                         .arg(hongKong->stockCode.marketType)
                         .arg(hongKong->stockCode.GetCode()));
    Enter("600000");
    ASSERT_TRUE(Window().RouteCommand(Command::UniteAnalysis));
    CDlgUniteAnalysis* list = ShowUniteAnalysis(&Window());
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_EQ(list->List().topLevelItemCount(), 2);
    Screenshot(*list, "linked_list");
    ASSERT_TRUE(list->OpenGroup(1));
    EXPECT_EQ(StockShown(), hongKong->stockCode.GetCode());
    ASSERT_TRUE(list->OpenGroup(0));
    EXPECT_EQ(StockShown(), "600004");
    list->close();
}

TEST_F(Terminal, TheArbitrageAnalysisSaysTheCombinationIsMissingAndStillShowsTheFirstStock)
{
    Enter("600000");
    ASSERT_TRUE(WriteTechUnion("套利分析", std::nullopt));
    const StockRecord second = *GetStockRecord(StockCode{0x1101, "600004"});
    test::ModalAnswerer user;
    user.Do<CTLFXdlg>([&](CTLFXdlg& dialog) {
        // A stock dropped on the dialog goes to the place of the last choice.
        dialog.SetTarget(1);
        EXPECT_EQ(dialog.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(second.stockCode)), 0);
        ASSERT_TRUE(dialog.Stock(1));
        EXPECT_EQ(dialog.StockEdit(1).text(), "600004 - " + second.GetName());
        FindControl<QPushButton>(&dialog, 1)->click();
    });
    user.Press(DialogResult::Ok);
    Window().RouteCommand(Command::ArbitrageAnalysis);

    EXPECT_EQ(user.Texts(), (QStringList{"套利分析", "套利分析组合图不存在，请手手工加入！"}));
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "TLFX")->text.contains("\"600004$close\""));
    EXPECT_EQ(Page().GetPageEntry().name, "套利分析");
    EXPECT_EQ(StockShown(), "600000");
}

TEST_F(Terminal, TheForecastOffersTheChartsThatHoldBarsAndAddsItsBarToTheChosenOne)
{
    Enter("600000");
    Press(Qt::Key_F5);
    ASSERT_EQ(View().GetPanelKind(), PanelKind::KLine);
    auto& chart = dynamic_cast<CCutTechAnalysis&>(*View().GetCurrentPanel());
    ASSERT_TRUE(WaitFor([&] { return !chart.GetBaseBars().empty(); }));
    const std::size_t count = chart.GetBaseBars().size();

    test::ModalAnswerer user;
    user.Do<CFutureDlg>([](CFutureDlg& dialog) {
        ASSERT_EQ(dialog.Figures().count(), 1);
        EXPECT_TRUE(dialog.Figures().itemText(0).endsWith(" : 600000")) << dialog.Figures().itemText(0).toStdString();
        dialog.NextDay();
        dialog.reject();
    });
    Window().RouteCommand(Command::FutureForecast);
    EXPECT_EQ(chart.GetBaseBars().size(), count + 1);

    // Known bars: 12.00 on Thursday, then 12.50 on a Friday.
    const auto bar = [](std::uint32_t date, std::int32_t close) {
        return KLineRecord{
            .date = date, .open = close, .high = close, .low = close, .close = close, .amount = 5000, .volume = 800};
    };
    chart.ReplaceBaseBars({bar(20240104, 12000), bar(20240105, 12500)});
    const auto percent = [](CFutureDlg& dialog, int id) { return FindControl<QLineEdit>(&dialog, id)->text(); };
    user.Do<CFutureDlg>([&](CFutureDlg& dialog) {
        // Typing a per cent writes the value at that per cent of the bar before's close.
        QLineEdit& open = *FindControl<QLineEdit>(&dialog, 11449);
        open.selectAll();
        QTest::keyClicks(&open, "10");
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, 11430)->text().trimmed(), "13.20");
        // A spin of a delta of 1 or more adds 0.1 in the text's own decimals, a smaller one takes it off.
        const auto spin = [&](const QString& before, int delta) {
            FindControl<QLineEdit>(&dialog, 11436)->setText(before);
            dialog.Spin(CFutureDlg::Close, delta);
            return percent(dialog, 11436);
        };
        EXPECT_EQ(spin("1.5", 1), "1.6");
        EXPECT_EQ(spin("2", 1), "2.1");
        EXPECT_EQ(spin("1.5", 0), "1.4");
        dialog.reject();
    });
    Window().RouteCommand(Command::FutureForecast);
    EXPECT_EQ(chart.GetBaseBars().size(), 2U);

    user.Do<CFutureDlg>([&](CFutureDlg& dialog) {
        FindControl<QLineEdit>(&dialog, 11431)->setText("12.80");
        dialog.NextDay();
        // The Friday's bar steps on to Monday, opening, topping and bottoming at its close.
        EXPECT_EQ(dialog.Current().date, 20240108U);
        EXPECT_EQ(dialog.Current().open, 12500);
        EXPECT_EQ(dialog.Current().high, 12500);
        EXPECT_EQ(dialog.Current().low, 12500);
        dialog.reject();
    });
    Window().RouteCommand(Command::FutureForecast);
    ASSERT_EQ(chart.GetBaseBars().size(), 3U);
    EXPECT_EQ(chart.GetBaseBars().back().date, 20240108U);

    // One bar is its own reference; "确定" with nothing changed leaves the chart as it is.
    chart.ReplaceBaseBars({bar(20240105, 12500)});
    user.Do<CFutureDlg>([&](CFutureDlg& dialog) {
        for (int id : {11449, 11436, 11437, 11438, 11439, 1003})
            EXPECT_EQ(percent(dialog, id), "0.00") << id;
        dialog.accept();
    });
    Window().RouteCommand(Command::FutureForecast);
    ASSERT_EQ(chart.GetBaseBars().size(), 1U);
    EXPECT_EQ(chart.GetBaseBars()[0].close, 12500);

    // A chart without bars is not offered, and gets no bar of zeros.
    chart.ReplaceBaseBars({});
    user.Do<CFutureDlg>([](CFutureDlg& dialog) {
        EXPECT_EQ(dialog.Figures().count(), 0);
        dialog.reject();
    });
    Window().RouteCommand(Command::FutureForecast);
    EXPECT_TRUE(chart.GetBaseBars().empty());
}

// The A/H comparison starts from 600000 of Shanghai each time, with its tab bar, whether or not it was open.
TEST_F(Terminal, TheAHComparisonStartsAgainFromItsFirstStockEachTime)
{
    ASSERT_TRUE(Window().RouteCommand(Command::AHComparison));
    ProcessEvents();
    ASSERT_EQ(Page().GetFrameViewId(), ViewId::ReportAH);
    const auto atStart = [this] {
        const PageParam& page = View().GetPageParam();
        return page.kind == PageKind::AHReport && page.stock.GetCode() == "600000" &&
               page.stock.marketType == (kMarketShanghai | kSubtypeAShare);
    };
    EXPECT_TRUE(atStart());
    ASSERT_TRUE(View().GetTableBaseWnd());
    const auto* tabs = View().GetTableBaseWnd()->findChild<CWekCoolTab*>();
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isVisibleTo(View().GetTableBaseWnd()));

    CQXChildFrame* comparison = &Page();
    View().ShowPage(MakeMarketPage(kMarketShenzhen | kSubtypeAShare));
    ASSERT_FALSE(atStart());
    Window().RouteCommand(Command::ShanghaiShenzhenQuotes);
    ASSERT_TRUE(Window().RouteCommand(Command::AHComparison));
    ProcessEvents();
    EXPECT_EQ(&Page(), comparison);
    EXPECT_TRUE(atStart());
}

} // namespace
} // namespace kav
