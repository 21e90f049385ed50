#pragma once

#include "app/export.h"

#include "app/startup/command_line.h"
#include "platform/program_channel.h"
#include "platform/worker.h"
#include "reports/analysis/tech_worker.h"
#include "uikit/support/window_helpers.h"

#include <QPointer>
#include <QTimer>

#include <memory>

KAV_APP_BEGIN_EXPORTS
namespace kav {

class CAdvertPopupDlg;
class CNewsInfoDlg;
class CDlgStrategyTip;

class AnswerDispatcher;
class CMainFrame;
class CustomStockSync;
class LocalStoreLink;

/// The terminal from start-up to exit. It owns the road of requests and answers, and the main window.
class CCorvelApp : public QObject {
    Q_OBJECT

public:
    CCorvelApp();
    ~CCorvelApp() override;

    /// Loads settings and tables, opens the first page and shows the main window. False when the page file of the
    /// command line cannot be opened.
    bool InitInstance(const CommandLine& commandLine);
    /// Offers the tip of the day and runs the event loop; gives the exit code.
    int Run();
    /// The one way out: saves the state, closes the connections and emits Exited. Later calls do nothing.
    void Exit();

    CMainFrame& MainFrame() const { return *m_mainFrame; }

signals:
    void Exited();

private:
    bool OpenFirstPage(const QString& pageFile);
    void LoadSettings();
    void ConnectAnswers();
    void ListenToOtherPrograms();
    void LoadCustomStocks();
    void OnLoginSucceeded();
    void StartLoginPopups();

    ProgramChannel m_channel;
    std::unique_ptr<AnswerDispatcher> m_dispatcher;
    std::unique_ptr<LocalStoreLink> m_storeLink;
    std::unique_ptr<CustomStockSync> m_customStocks;
    std::unique_ptr<CMainFrame> m_mainFrame;
    QTimer m_infoRequests;
    // The pop-ups of what a login brings: adverts and information items.
    QPointer<CAdvertPopupDlg> m_advertPopup;
    QPointer<CNewsInfoDlg> m_newsPopup;
    QPointer<CDlgStrategyTip> m_strategyTip;
    bool m_exitByUpdater = false;
    bool m_exiting = false;
    CResourceLibrary m_resourceLibrary;
    Worker m_chores{"start-chores"};
    /// Computes the background indicator of a stock; it ends with the program.
    TechAnalysisWorker m_techWorker;
};

} // namespace kav
KAV_APP_END_EXPORTS
