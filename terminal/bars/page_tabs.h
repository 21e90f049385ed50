#pragma once

#include <QPointer>
#include <QTabBar>

namespace kav {

/// The strip with a tab for each open page. A tab goes when its page's frame is destroyed.
class CTabManagerWnd : public QTabBar {
    Q_OBJECT

public:
    explicit CTabManagerWnd(QWidget* parent = nullptr);

    /// A frame has one tab: adding it again only renames that. With `reuseTitle`, the frame takes over a tab of the
    /// same title. A null frame lists a page that is not open, for which a click gives `OpenRequested`.
    void AddPageTab(QWidget* frame, const QString& title, bool reuseTitle = false);
    void RemovePageTab(QWidget* frame);
    /// Marks the frame's tab as the current one, without a signal.
    void SetActivePage(QWidget* frame);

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
    void Activate(int index);
    void Close(int index);
    void RemoveAt(int index);
    void UpdateCloseButtons();

    bool m_changing = false; ///< the program, not the user, is moving the current tab
};

} // namespace kav
