#pragma once

#include "bars/export.h"

#include <QPointer>
#include <QTabBar>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// The strip with a tab for each open page. A tab goes when its page's frame is destroyed.
class CTabManagerWnd : public QTabBar {
    Q_OBJECT

public:
    /// Marks the program's page tabs busy while pages are opened or activated in a row, so that the bar is drawn
    /// once, at the end. Scopes are not counted: the first to end releases the bar. Without a tab manager a scope
    /// does nothing.
    /// Ends it with ReleaseTabManagerUpdateLock.
    class FreezeTabs {
    public:
        FreezeTabs();
        ~FreezeTabs();
        FreezeTabs(const FreezeTabs&) = delete;
        FreezeTabs& operator=(const FreezeTabs&) = delete;
    };

    explicit CTabManagerWnd(QWidget* parent = nullptr);
    ~CTabManagerWnd() override;

    /// The program's tab manager; null while there is none.
    static CTabManagerWnd* Instance() { return s_instance; }
    bool IsBusy() const { return m_busy; }

    /// A frame has one tab: adding it again only renames that. With `reuseTitle`, the frame takes over a tab of the
    /// same title. A null frame lists a page that is not open, for which a click gives `OpenRequested`.
    void AddPageTab(QWidget* frame, const QString& title, bool reuseTitle = false);
    void RemovePageTab(QWidget* frame);
    /// Marks the frame's tab as the current one, without a signal.
    void SetActivePage(QWidget* frame);

    /// Lists the pages of the tab group in use that are not open as tabs without a window, in the group's order,
    /// and drops those of the group shown before.
    void ShowTabGroup();
    /// Switches to that group, made when new.
    void SelectTabGroup(const QString& group);
    /// A page that cannot be opened: out of every group, and its tab without a window goes.
    void ForgetPage(const QString& title);

signals:
    void PageActivated(QWidget* frame);
    void CloseRequested(QWidget* frame);
    void OpenRequested(const QString& title);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int IndexOf(const QObject* frame) const;
    QWidget* FrameAt(int index) const;
    QString TitleAt(int index) const;
    void Activate(int index);
    void Close(int index);
    void RemoveAt(int index);
    /// The frame of that tab is gone.
    void DropFrame(int index);
    void UpdateCloseButtons();
    void SetBusy(bool busy);
    friend CTabManagerWnd* ReleaseTabManagerUpdateLock();
    /// Busy for the length of one of its own changes; not busy after it.
    [[nodiscard]] auto BusyWhileChanging();
    void AskForNewGroup();

    static inline CTabManagerWnd* s_instance = nullptr;
    bool m_busy = false;
    bool m_changing = false; ///< the program, not the user, is moving the current tab
};

/// Releases the page tabs that a FreezeTabs marked busy, and draws them, and gives the tab manager; without one it does
/// nothing and gives null.
CTabManagerWnd* ReleaseTabManagerUpdateLock();

} // namespace kav
KAV_BARS_END_EXPORTS
