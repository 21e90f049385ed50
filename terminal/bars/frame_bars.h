#pragma once

#include "bars/export.h"

#include "platform/gui/commands.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

KAV_BARS_BEGIN_EXPORTS
class QAction;
class QMainWindow;
class QToolBar;

namespace kav {

class AnswerDispatcher;
class CCommDataManager;
class CFlatToolBar;
class CMenuBar;
class CStatusBarWnd;
class CTabManagerWnd;

/// Everything around the pages: the menu bar with its accelerators, the tool bars, the page tabs and the status bar.
/// It takes the commands that show and hide them, so the main window offers it every command that reaches there.
class FrameBars : public QObject, public CommandMap {
public:
    /// `commandOrigin` gives the widget at which commands start their way up: the active page's view.
    /// The bars come back shown or hidden, and the tool bars docked, as the user left them; the main tool bar
    /// starts hidden.
    FrameBars(QMainWindow& window, std::function<QWidget*()> commandOrigin);

    /// Feeds the status bar's connection button and data indicator.
    void WatchConnections(CCommDataManager& manager, AnswerDispatcher& dispatcher);

    /// Brings the tool buttons up to date after a change that no input of the user caused.
    void UpdateCommands();
    /// Leaves only the status bar, whose "菜单" button then stands in for the menu bar.
    void SetFullScreen(bool on);
    /// Remembers where the tool bars are docked.
    void SaveLayout() const;

    CMenuBar& MenuBar() const { return *m_menuBar; }
    CTabManagerWnd& PageTabs() const { return *m_pageTabs; }
    /// A new, empty strip of page tabs in place of the old one, which goes with its tabs. The tab group in use is
    /// listed in it.
    CTabManagerWnd& RecreatePageTabs();
    CStatusBarWnd& StatusBar() const { return *m_statusBar; }
    CFlatToolBar& MainToolBar() const { return *m_mainToolBar; }

protected:
    /// Any input may have changed what the buttons should show.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Bar {
        QWidget* widget;
        bool wanted;
    };

    /// `remember` stores the bar's new state after each switch.
    void AddSwitch(CommandId command, QWidget* bar, bool shown, std::function<void(bool)> remember, bool marked = true);
    /// A bar that comes back as the user left it, 0 or 1 under its key.
    void AddRememberedSwitch(CommandId command, QWidget* bar, const QString& profileKey, bool shownAtFirst,
                             bool marked = true);
    void ConnectStatusBar();
    bool HasContent(const QWidget* bar) const;
    void ApplyVisibility();

    QMainWindow& m_window;
    std::function<QWidget*()> m_origin;
    CMenuBar* m_menuBar;
    CFlatToolBar* m_mainToolBar;
    CFlatToolBar* m_drawingToolBar;
    CTabManagerWnd* m_pageTabs;
    QToolBar* m_pageTabRow;
    QAction* m_pageTabItem; ///< the strip's place in its row
    CStatusBarWnd* m_statusBar;
    std::vector<Bar> m_bars;
    bool m_fullScreen = false;
    QTimer m_updateTimer;
    QPointer<QWidget> m_menuOrigin; ///< the page for which the empty menus were hidden
};

} // namespace kav
KAV_BARS_END_EXPORTS
