#include "app/wiring.h"

#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/frame_requests.h"
#include "app/frames/main_frame.h"
#include "app/pages/data_center.h"
#include "bars/frame_bars.h"
#include "bars/status/connection_menu.h"
#include "bars/status/index_tickers.h"
#include "bars/status/status_bar.h"
#include "bars/tool_bar.h"
#include "chart/gann/gann_analysis.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/objects/qx_draw_obj.h"
#include "chart/starfield/star_field.h"
#include "chart/tools/line_tools.h"
#include "column/hongkong/quote_delay.h"
#include "column/manager/window_panel.h"
#include "column/side_panels.h"
#include "comm/containers.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/init_requests.h"
#include "comm/dispatch/version_list.h"
#include "comm/info/info_protocol.h"
#include "comm/sender.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_files.h"
#include "datastore/local_store_link.h"
#include "dialogs/cost/move_cost_dialog.h"
#include "dialogs/gann/gann_dialogs.h"
#include "dialogs/indicators/tech_union_page.h"
#include "dialogs/keyboard/multi_period_dialog.h"
#include "dialogs/settings/property_page.h"
#include "dialogs/settings/setting_list.h"
#include "dialogs/settings/system_settings.h"
#include "dialogs/small/public_input.h"
#include "dialogs/tabs/tab_set_dialog.h"
#include "dialogs/tools/area_statistics_dialog.h"
#include "dialogs/tools/disclaimer_dialog.h"
#include "download/export/data_output.h"
#include "download/exrights/ex_rights_dialogs.h"
#include "download/maintain/data_maintain.h"
#include "download/sheet/data_sheet.h"
#include "download/update/update_prompt.h"
#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/calc_channel.h"
#include "drawbase/channels/result_grid_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "formula/records/channels.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/pages/page_param.h"
#include "foundation/system/damaged_files.h"
#include "grid/dialogs/field_group_dialog.h"
#include "infoservice/news/commentary_settings.h"
#include "infoservice/news/commentary_wnd.h"
#include "infoservice/news/dyn_news.h"
#include "infoservice/news/info_prompt.h"
#include "infoservice/service/attachment_dlg.h"
#include "infoservice/service/grade_wizard.h"
#include "infoservice/service/info_functions.h"
#include "infoservice/service/prompt_list_dlg.h"
#include "infoservice/service/research_search.h"
#include "infoservice/service/reservation_dlg.h"
#include "infoservice/theme/pyr_page.h"
#include "infoview/info/attach_download.h"
#include "infoview/info/info_browse.h"
#include "infoview/info_views.h"
#include "infoview/pages/view_info.h"
#include "infoview/tree/info_tree_bar.h"
#include "infoview/web/web_links.h"
#include "platform/files.h"
#include "reports/analysis/reports.h"
#include "reports/analysis_window.h"
#include "reports/blocks/block_report.h"
#include "reports/compare/ah_report.h"
#include "reports/right/finance_panel.h"
#include "reports/right/mass_panel.h"
#include "reports/right/order_book_panel.h"
#include "reports/table_window.h"
#include "trend/trend_panels.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/module_version.h"
#include "views/page/chart_tools.h"
#include "views/page/cut_page.h"
#include "views/page/market_tab_menu.h"
#include "views/page/menu_resources.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"
#include "views/pages/finance_view.h"
#include "views/pages/multi_view.h"
#include "views/view_classes.h"
#include "views/view_id.h"
#include "watch/alarms/alarm_windows.h"
#include "watch/blocks/block_include_dlg.h"
#include "watch/custom/custom_stock_sync.h"
#include "watch/watch_dialogs.h"
#include "watch/wizard/block_wizard.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kav {
namespace {

/// The commentary's page of the information services, as a page of the system settings.
class CommentarySettingsPage : public CQXPropertyPageBase {
public:
    CommentarySettingsPage()
        : CQXPropertyPageBase(CDlgRealTimeInfoSetting::kTemplateId, "实时解盘设置"),
          m_page(new CDlgRealTimeInfoSetting(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
    }
    void OnOK() override { m_page->OnOK(); }

private:
    CDlgRealTimeInfoSetting* m_page;
};

} // namespace

QByteArray BuildInitInfoPathRequest(quint8 requestId)
{
    // The path key is named after a market. The request goes out without a path too: the answer brings it.
    return GetInfoFilePath({.type = RequestType::InfoPath,
                            .requestId = requestId,
                            .stock = StockCode(kMarketShanghai, ""),
                            .provider = {.keyFormat = GetInfoKeyFormat(InfoKind::Report)},
                            .withoutPath = true});
}

template <typename Panel>
QWidget* MakePanel(QWidget* parent, RightTab tab)
{
    auto* panel = new Panel;
    panel->CreateChild(parent, int(tab));
    return panel;
}

/// The panels of the right-hand column that are windows with a grid of their own.
void RegisterRightPanelWindows()
{
    CDefRightBase::SetPageKeyTarget([]() -> QWidget* { return GetActiveCutPage(); });
    const auto follow = [](QWidget* window, const StockRecord& stock) {
        if (auto* panel = qobject_cast<CDefRightBase*>(window))
            panel->SetStock(stock);
    };
    SetTabWindowFactory(RightTab::Finance, {.create = [](QWidget* parent) -> QWidget* {
                                                return MakePanel<CDefFinance>(parent, RightTab::Finance);
                                            },
                                            .follow = follow});
    SetTabWindowFactory(RightTab::Placing, {.create = [](QWidget* parent) -> QWidget* {
                                                return MakePanel<CDefRightPlacing>(parent, RightTab::Placing);
                                            },
                                            .follow = follow});
    SetTabWindowFactory(RightTab::BuySellOrders,
                        {.create = [](QWidget* parent) -> QWidget* {
                             return MakePanel<CDefBuySellOrder>(parent, RightTab::BuySellOrders);
                         },
                         .follow = follow,
                         .request =
                             [](QWidget* window, std::uint8_t id) {
                                 auto* panel = qobject_cast<CDefBuySellOrder*>(window);
                                 return panel ? panel->BuildPageRequest(id) : std::vector<QByteArray>();
                             }});
    SetTabWindowFactory(
        RightTab::BigOrders,
        {.create = [](QWidget* parent) -> QWidget* { return MakePanel<CDefMassData>(parent, RightTab::BigOrders); },
         .follow = follow,
         .request =
             [](QWidget* window, std::uint8_t id) {
                 auto* panel = qobject_cast<CDefMassData*>(window);
                 return panel ? panel->BuildPageRequest(id) : std::vector<QByteArray>();
             }});
    SetTabWindowFactory(RightTab::ChartValues,
                        {.create = [](QWidget* parent) -> QWidget* {
                             return MakePanel<CDefRightChartValue>(parent, RightTab::ChartValues);
                         },
                         .follow = follow,
                         .request =
                             [](QWidget* window, std::uint8_t id) {
                                 auto* panel = qobject_cast<CDefRightChartValue*>(window);
                                 return panel ? panel->BuildPageRequest(id) : std::vector<QByteArray>();
                             }});
}

void WireFolders()
{
    SetMarketMenuHandler(PopupMarketMenu);
    CTableBaseWnd::SetTabSetEditor(EditReportTabSet);
    CTableBaseWnd::SetTabListEditor(EditTabLines);
    CTableBaseWnd::SetBlockWizardRunner([](QWidget* owner) {
        ZUBBlockWIZDlg wizard(owner);
        return wizard.DoModal() == DialogResult::Ok ? wizard.GetBlockName() : QString();
    });
    CGridBlockReport::SetCategoryChooser([](QWidget* owner, const QStringList&) -> std::optional<QString> {
        CBlockSubTypeSelect dialog(owner);
        if (dialog.DoModal() != DialogResult::Ok)
            return std::nullopt;
        const QString chosen = dialog.GetChosen();
        return chosen == CBlockSubTypeSelect::kAllBlockStocks ? QString(kAllSystemBlocks) : chosen;
    });
    CGridTableAHReport::SetPairChartsOpener([](QWidget* grid, std::vector<StockCode> a, std::vector<StockCode> h) {
        for (QWidget* widget = grid; widget; widget = widget->parentWidget()) {
            if (auto* page = qobject_cast<CViewCutPage*>(widget))
                return OpenPairCharts(*page, std::move(a), std::move(h));
        }
        return false;
    });
    CViewCutPage::SetMultiPeriodPrompt(AskMultiPeriod);
    CViewCutPage::SetIntervalStatsOpener([](CViewCutPage& page) { ShowIntervalStatistics(page, true); });
    CViewCutPage::SetExRightsOpener([](CViewCutPage& page, bool modal, const StockRecord* stock) {
        // The main window of the page's frame passes an ex-rights change on to every page.
        QObject* notify = &page;
        for (QWidget* widget = &page; widget; widget = widget->parentWidget()) {
            if (auto* frame = dynamic_cast<CQXChildFrame*>(widget)) {
                notify = &frame->MainFrame();
                break;
            }
        }
        if (!modal) {
            CExRightListDlg::ShowAdvanced(&page, notify, stock);
            return;
        }
        CExRightListDlg dialog(&page, CExRightListDlg::Mode::WithStockList, notify);
        dialog.SetStock(stock);
        dialog.DoModal();
    });
    CViewCutPage::SetFloatingListOpener(
        [](CViewCutPage& page) { ShowFloatingList(&page, QCursor::pos(), ReadTechUnionNames()); });
    CWekMainHost::SetCostSettingsOpener(ShowMoveCostDialog);
    SetHongKongTrendHook(ShowDisclaimerOnce);
    // One window edits the bars of the chart that the user double-clicks last.
    CViewCutPage::SetDataMaintainOpener([](CViewCutPage& page) {
        static DialogSlot<CDataMaintainDlg> slot;
        CDataMaintainDlg* dialog = slot.Reset(new CDataMaintainDlg(page.GetTechAnalysis(), &page));
        dialog->setWindowFlag(Qt::Window);
        dialog->ShowWindow();
    });
    SetExportChooser([](CViewCutPage& page, bool pictureOnly) -> std::optional<ExportChoice> {
        constexpr int kAllFormats = CDataOutput::Text | CDataOutput::Excel | CDataOutput::Picture;
        CDataOutput dialog(&page, pictureOnly ? int(CDataOutput::Picture) : kAllFormats);
        if (dialog.DoModal() != DialogResult::Ok)
            return std::nullopt;
        const int format = dialog.SelectedFormat();
        return ExportChoice{dialog.FileName(), format == CDataOutput::Picture ? ExportKind::Picture
                                               : format == CDataOutput::Excel ? ExportKind(1)
                                                                              : ExportKind(0)};
    });
    RegisterKLinePanels();
    CQXDrawObj::SetMenuSource(LoadMenuResource);
    SetLineToolFactory(CreateLineTool);
    RegisterTrendPanels();
    RegisterStarFieldPanel();
    RegisterGannPanel();
    RegisterFinanceView();
    SetGannParameterEditors({.square = EditGannSquareParams, .hexagon = EditGannHexagonParams});
    CFieldGroupDlg::SetTextPrompt([](QWidget* parent, const QString& caption, const QString& prompt) {
        return PromptForText(parent, caption, prompt);
    });
    RegisterSidePanels();
    RegisterWatchWindows();
    // The status bar's "更换指数..." and the "添加" of "指数条设置" take one stock from "选择股票".
    SetIndexStockPicker([](QWidget* parent) -> std::optional<StockCode> {
        CStockPickerDlg picker(parent);
        picker.SetMode(CStockPickerDlg::Mode::ReturnStock);
        PageParam page;
        picker.SetOutputPage(&page);
        if (picker.DoModal() != DialogResult::Ok || page.stock.marketType == 0)
            return std::nullopt;
        return page.stock;
    });
    SetAnalysisGridFactory(CreateAnalysisGrid);
    RegisterInfoViews();
    RegisterThemeViews();
    GetViewClasses().Register<CViewDataCenter>("CViewDataCenter");
    RegisterRightPanelWindows();
    SetInfoRequestBuilder([](const StockCode& code, const QString& pathKey, std::uint8_t id) {
        return GetInfoFilePath(
            {.type = RequestType::InfoIndex, .requestId = id, .stock = code, .provider = {.keyFormat = pathKey}});
    });
    SetProgramVersionScan([](const QString& wildcardPath, std::vector<ProgramFileVersion>& files) {
        std::vector<ModuleVersionEntry> entries;
        const bool found = CollectModuleVersions(wildcardPath, entries);
        for (ModuleVersionEntry& entry : entries)
            files.push_back({std::move(entry.fileName), std::move(entry.version)});
        return found;
    });
    SetInfoProviderReset([] { SetCurrentInfoProvider({}, false); });
    SetInitRequestSource({
        .infoPath = BuildInitInfoPathRequest,
        .fileUpdate = [](const QString& name, quint8 id,
                         bool skipState) { return LoadDownloadConfig(name, id, skipState); },
    });
}

void WireConnections(AnswerDispatcher& dispatcher, LocalStoreLink& store)
{
    SetLocalStore(&store);
    // Unpacking may run off the main thread; the message waits for the main thread.
    SetInflateFailureListener([] {
        QMetaObject::invokeMethod(qApp, [] { ShowMessageBox(nullptr, "数据解开！", {}); }, Qt::QueuedConnection);
    });
    // A changed information tree, or a new connection to the quote server, rebuilds the tree's pages.
    QObject::connect(&dispatcher, &AnswerDispatcher::InfoTreeChanged, &dispatcher, &RebuildInfoTreeBar);
    SetHongKongDelayQuery([link = QPointer(&dispatcher)] { return link && link->HKQuoteDelay() != 0; });
    SetCodeTableQuery([link = QPointer(&dispatcher)] {
        return !link || (link->IsCodeTableReady(kMarketShanghai) && link->IsCodeTableReady(kMarketShenzhen));
    });
}

void UnwireConnections()
{
    SetLocalStore(nullptr);
    SetHongKongDelayQuery({});
    SetCodeTableQuery({});
}

namespace {

/// The pages that the keys and the open-stock road of the report grids lead to.
void WireGridPageHooks(CMainFrame& frame)
{
    CQXDocManager* pages = &frame.Pages();
    SetGridPageHooks({
        .sendKeyToCurrentPage =
            [pages](int key) {
                CQXChildFrame* active = pages->GetActiveChildFrame();
                PageFrame* current = active ? active->GetViewById(ViewId::TechAnalysis, true) : nullptr;
                CQXBaseView* view = current ? GetActivePageView(current) : nullptr;
                if (!view)
                    return 0;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &press);
                return press.isAccepted() ? 1 : 0;
            },
        .showSelfBlockPage =
            [pages] {
                CQXChildFrame* active = pages->GetActiveChildFrame();
                PageFrame* report = active ? active->GetViewById(ViewId::Report, true) : nullptr;
                CViewCutPage* page = report ? GetActiveCutPage(report) : nullptr;
                return page && page->ShowSelfBlockPage() ? 1 : 0;
            },
        .runFrameCommand =
            [pages](int command) {
                CQXChildFrame* active = pages->GetActiveChildFrame();
                return active && SendCommand(active, command) ? 1 : 0;
            },
        .activePageName =
            [pages] {
                const CQXChildFrame* active = pages->GetActiveChildFrame();
                return active ? active->GetPageEntry().name : QString();
            },
        .sendDragData =
            [pages](DragKind kind, const DragDataInfo& data) {
                if (CQXChildFrame* active = pages->GetActiveChildFrame())
                    SendDragData(active, kind, data);
            },
        .openStockPage = [main = &frame](const GridStockPageOpening& opening) { return OpenStockPage(*main, opening); },
    });
}

} // namespace

void WireMainFrame(CMainFrame& frame, LocalStoreLink& store)
{
    SetActiveHostQuery([pages = &frame.Pages()]() -> CWekMainHost* { return pages->GetActiveChildFrame(); });
    SetActivePageSend([pages = &frame.Pages()](QByteArrayView packet, SendFlags flags, ConnectionKind kind) {
        CQXChildFrame* page = pages->GetActiveChildFrame();
        if (page)
            page->SendToServer(packet, flags, kind);
        return page != nullptr;
    });
    SetBlockHooks({.aboutToChange = NotifyBlocksChanging});
    WireGridPageHooks(frame);
    CDlgToolBarInfoTree::SetFrameSource(
        [pages = &frame.Pages()]() -> PageFrame* { return pages->GetActiveChildFrame(); });
    CTechUnionDlg::SetInfoTreeFolderSource(GetInfoTreeBarFolder);
    SetCommentaryOpener([pages = &frame.Pages()](CommentaryOpening opening) {
        if (CQXChildFrame* child = pages->GetActiveChildFrame())
            OpenInfoInPage(*child, std::move(opening.records), opening.current, opening.title);
    });
    SetCommentarySettings([main = &frame] { ShowSystemSettings(main, kCommentarySettingsPage); });
    SetCommentaryCommand([main = &frame] { main->RouteCommand(Command::Commentary); });
    SetCommSettingsReconnection([main = &frame](QWidget*) { ReconnectQuoteConnection(*main); });
    SetMoreSystemSettingsPages([] { return std::vector<CQXPropertyPageBase*>{new CommentarySettingsPage}; });
    // The ticker of the status bar opens an item's page as the information view does an address. The main window is
    // its report window before it is made, so that its first items already hold the block's stocks.
    SetDynNewsHooks({
        .openLink = [main =
                         &frame](const QString& link) { main->OnCompileDragData(DragKind::Address, {.text = link}); },
        .openStock =
            [main = &frame](const StockCode& stock) {
                main->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(stock));
            },
        .openAnnouncements =
            [pages = &frame.Pages()](std::vector<InfoIndexRecord> records, int current, const QString& title) {
                if (CQXChildFrame* child = pages->GetActiveChildFrame())
                    OpenInfoInPage(*child, std::move(records), current, title);
            },
        .activateMain =
            [main = QPointer<QWidget>(&frame)] {
                if (!main)
                    return;
                if (main->isMinimized() || main->isHidden())
                    main->showNormal();
                main->raise();
                main->activateWindow();
            },
        .hideMain =
            [main = QPointer<QWidget>(&frame)] {
                if (main) {
                    main->showMinimized();
                    main->hide();
                }
            },
        .exitMain =
            [main = QPointer<QWidget>(&frame)] {
                if (main)
                    main->close();
            },
        .paintCaption =
            [tickers = QPointer<QWidget>(&frame.Bars().StatusBar().Tickers())](QPainter& painter, const QRect& band) {
                // The index line of the status bar, brought down to the height of the band.
                if (tickers && tickers->height() > 0)
                    painter.drawPixmap(band.topLeft(),
                                       tickers->grab().scaledToHeight(band.height(), Qt::SmoothTransformation));
            },
    });
    CWekDynNews* ticker = CreateDynNews(nullptr);
    frame.Bars().StatusBar().SetTickerWindow(ticker);
    frame.CompileData().Alarms().AddWatchedStockSource(ticker);
    // The init batch names the stocks of the ticker and of the alarm lists to the server.
    InitRequestSource init = SetInitRequestSource({});
    init.tickerLists = [main = &frame](quint8 requestId) {
        RequestList requests = main->CompileData().Alarms().BuildWatchedStockRequests();
        for (QByteArray& request : requests)
            if (request.size() > 2)
                request[2] = char(requestId);
        return requests;
    };
    SetInitRequestSource(std::move(init));
    // A click on a pushed prompt opens the information page of the active frame, and the item's special information
    // shows there when it comes.
    const auto openPrompt = [main = &frame, pages = &frame.Pages()](const QString& name) {
        if (CQXChildFrame* child = pages->GetActiveChildFrame())
            if (CViewInfo* page = OpenInfoInPage(*child))
                page->SetShowingPushedItem(true);
        CZubReplaceText::GetFromWeb(
            name, "_系统信息_",
            [pages](std::vector<InfoIndexRecord> items) {
                if (CQXChildFrame* child = pages->GetActiveChildFrame())
                    OpenInfoInPage(*child, std::move(items));
            },
            main);
    };
    SetInfoPromptOpener(openPrompt);
    // The title list's announcement opens its target as an address of the active page; an information page shows
    // it without its address bar.
    SetInfoPromptTargetOpener([pages = &frame.Pages()](const QString& target) {
        CQXChildFrame* child = pages->GetActiveChildFrame();
        if (!child)
            return;
        SendDragData(child, DragKind::Address, {.kind = 0, .text = target});
        // The address may have brought another page to the front.
        child = pages->GetActiveChildFrame();
        if (auto* view = child ? dynamic_cast<CViewInfo*>(child->GetCurrentCutPage()) : nullptr)
            view->ShowAddressBar(false);
    });
    // The status bar's "信息" lists the stored prompts, whose items open as a prompt's do.
    // A prompt of a column beyond the user's grade offers the grade wizard, unless the user has switched its prompt
    // off; it comes once the question has gone.
    SetPromptListActions({.open = openPrompt, .upgrade = [main = &frame] {
                              QMetaObject::invokeMethod(
                                  main, [main] { ShowInfoGradePrompt(main, true); }, Qt::QueuedConnection);
                          }});
    QObject::connect(&frame.Bars().StatusBar(), &CStatusBarWnd::PromptListRequested, &frame, [main = &frame] {
        CZubPrompList(main, {}, main->Pages().GetActiveChildFrame() != nullptr).DoModal();
    });
    // A page's reservation link opens the reservation form with its item chosen, once the page's click is over.
    SetReservationOpener([main = &frame](int number) {
        QMetaObject::invokeMethod(
            main,
            [main, number] {
                CDlgKVZiXunInfo form(main);
                form.SetPresetReservation(number);
                form.DoModal();
            },
            Qt::QueuedConnection);
    });
    // A link of an item's text fetches that item's attachment in a window of its own, once the click is over.
    SetInfoAttachmentOpener([main = &frame](const QString& fileName, const InfoIndexRecord& item) {
        QMetaObject::invokeMethod(
            main, [main, fileName, item] { OpenInfoAttachment(fileName, item.item, item.stock, item.provider, main); },
            Qt::QueuedConnection);
    });
    // Each item the user opens in the information browser is reported to the service as read.
    SetInfoItemOpenedHook([](const InfoIndexRecord& record, int row) { ReportInfoItemRead(record.item, row); });
    // A research search shows its page in the browser page of the active frame.
    CZubStockYjbg::SetPageOpener([pages = &frame.Pages()](const QString& path) {
        CQXChildFrame* child = pages->GetActiveChildFrame();
        const Result<QByteArray> page = child ? ReadFile(path) : Result<QByteArray>(Failure{"no page"});
        return page && ShowHtmlInBrowserPage(*child, QString::fromUtf8(*page));
    });
    // The link buttons are known by their place on the main tool bar.
    SetToolBarPositionQuery([bar = QPointer(&frame.Bars().MainToolBar())](int command) -> std::optional<int> {
        const int index = bar ? bar->CommandToIndex(command) : -1;
        return index >= 0 ? std::optional(index) : std::nullopt;
    });
    // A watched stock whose quote has moved renews its record in the views of the page in front that show it.
    QObject::connect(&frame.Bars().StatusBar().Tickers(), &IndexTickers::QuoteChanged, &frame,
                     [](const StockCode& code) {
                         if (const StockRecord* stock = GetStockRecord(code))
                             NotifyDocumentViewsOfStock(*stock);
                     });
    // The init batch asks for the quotes of the user-defined indices, which the status bar keeps.
    SetUserIndexStockSource([tickers = QPointer(&frame.Bars().StatusBar().Tickers())] {
        std::vector<StockCode> codes;
        if (tickers) {
            for (const StockRecord& index : tickers->IndexSet().CollectAllIndexStocks())
                codes.push_back(index.stockCode);
        }
        return codes;
    });

    // What could not be read at start-up, or later, is named in one line of the status bar: no box.
    SetDamagedFileListener([bar = QPointer(&frame.Bars().StatusBar())](const QString& text) {
        if (bar)
            bar->ShowNotice(text);
    });

    CompileDataChannel& channel = frame.CompileData();
    channel.SetLocalStore(&store.Store());
    SetBlockChannel(&channel.Blocks());
    channel.Blocks().SetDialogs(&GetWatchDialogs());
    SetAlarmChannel(&channel.Alarms());
    channel.Alarms().SetWindows(&GetAlarmWindows());
    SetCalcChannel(&channel.Calculations());
    SetResultGridChannel(&channel.ResultGrid());
    SetWizardChannel(&channel);
    // A data job is the page in front's to start, as the jobs report to it; without a page nothing starts.
    SetDataJobRunner([main = &frame](const DataJob& job) {
        CQXChildFrame* page = main->Pages().GetActiveChildFrame();
        return page && page->StartBackgroundJob(job);
    });
    // An error goes to the prompt window while a page is open.
    SetErrorPromptSink([main = QPointer(&frame)](const QString& text) {
        if (!main || !main->Pages().GetActiveChildFrame())
            return false;
        main->Jobs().ShowPrompt(text);
        return true;
    });
    SetProgramExitRequest([main = QPointer(&frame)] {
        if (main)
            main->RouteCommand(Command::Exit);
    });
    CAreaStatisticsDlg::SetRankingOpener([main = QPointer(&frame)](QWidget*, int beginDate, int endDate) {
        if (main)
            RunPeriodRanking(*main, beginDate, endDate);
    });
    // A page's "删除自选股" tells the custom-stock service as the frame's does; the page keeps its own report in step,
    // and the other windows are not told.
    CViewCutPage::SetCustomStockRemover([main = QPointer(&frame)](const StockCode& stock) {
        CustomStockSync* custom = GetCustomStocks();
        if (custom && custom->Remove(stock, false) == CustomStockOutcome::NotSaved && main)
            ShowMessageBox(main, "自选股保存失败！", "Kavlo", {.icon = MessageIcon::Warning});
    });
}

void UnwireMainFrame()
{
    SetCommSettingsReconnection({});
    SetInfoAttachmentOpener({});
    SetInfoItemOpenedHook({});
    SetReservationOpener({});
    CZubStockYjbg::SetPageOpener({});
    SetDamagedFileListener({});
    SetActiveHostQuery({});
    SetActivePageSend({});
    SetBlockHooks({});
    CDlgToolBarInfoTree::SetFrameSource({});
    CTechUnionDlg::SetInfoTreeFolderSource({});
    SetToolBarPositionQuery({});
    SetUserIndexStockSource({});
    SetBlockChannel(nullptr);
    GetAlarmWindows().DestroyLists();
    if (AlarmChannel* alarms = GetAlarmChannel())
        alarms->SetWindows(nullptr);
    SetAlarmChannel(nullptr);
    SetCalcChannel(nullptr);
    SetResultGridChannel(nullptr);
    SetWizardChannel(nullptr);
    SetDataJobRunner({});
    SetErrorPromptSink({});
    SetProgramExitRequest({});
    CAreaStatisticsDlg::SetRankingOpener({});
    CViewCutPage::SetCustomStockRemover({});
}

} // namespace kav
