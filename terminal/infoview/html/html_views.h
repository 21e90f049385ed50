#pragma once

#include "infoview/export.h"

#include "platform/gui/web_face.h"

#include <QPointer>
#include <QWidget>

#include <functional>

KAV_INFOVIEW_BEGIN_EXPORTS
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace kav {

class CDialogBarBase;

/// What a web view does with the links of the program's own pages ("36;600000"): true when it ran one.
using PageCommandRunner = std::function<bool(const QString& command)>;

/// One web page. The engine's window is made on the first Navigate or SetHtml, and goes with this view; without the
/// web module the view says so in its place.
class CQXIEView : public QWidget {
    Q_OBJECT

public:
    explicit CQXIEView(QWidget* parent = nullptr);
    ~CQXIEView() override;

    void Navigate(const QUrl& url);
    void SetHtml(const QString& html);
    /// The address shown; empty before the first.
    QUrl GetCurrentURL() const;
    QString GetTitle() const { return m_title; }
    void SetPageCommandRunner(PageCommandRunner runner) { m_runner = std::move(runner); }
    void SetScrollBars(bool shown);
    /// Lets the view open a page's new windows as tabs of its own.
    void SetNewWindowMaker(std::function<CQXIEView*()> maker) { m_newWindow = std::move(maker); }
    /// Null before the first page, and without the module.
    WebPageFace* Face() const { return m_face; }

    void Back();
    void Forward();
    void Reload();
    void Stop();

signals:
    void TitleChanged(const QString& title);
    void UrlChanged(const QUrl& url);
    void LoadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool EnsureFace();
    bool AcceptNavigation(const QUrl& url);

    WebPageFace* m_face = nullptr; ///< owned through its widget, a child of this view
    QPointer<QWidget> m_faceWidget;
    QLabel* m_notice;
    PageCommandRunner m_runner;
    std::function<CQXIEView*()> m_newWindow;
    QString m_title;
    QUrl m_pending; ///< asked for before the page existed
    bool m_scrollBars = true;
};

/// A web view that opens an address inside the window that holds it, such as a page's briefing.
class CInnerOpenHtmlView : public CQXIEView {
    Q_OBJECT

public:
    using CQXIEView::CQXIEView;
    /// False for what is no web address.
    bool OpenAddress(const QString& address);
};

/// The tabbed web browser: the address bar with its buttons, a tab for each page, and "OnTitleChange" to the owner
/// when the page in front gets a title.
class CQXHtmlManView : public QWidget {
    Q_OBJECT

public:
    explicit CQXHtmlManView(QWidget* parent = nullptr);

    /// Opens the address in the current tab, or in a new one when there is none. A text without a scheme is taken
    /// as a web address; anything that is no web address is refused.
    bool Navigate(const QString& address);
    /// A new tab in front; the address may be empty.
    CQXIEView* NewTab(const QString& address = {});
    bool CloseTab(int index);
    int GetTabCount() const;
    CQXIEView* GetCurrentView() const;
    void ShowAddressBar(bool show);
    bool IsAddressBarShown() const;
    CDialogBarBase& AddressBar() const { return *m_addressBar; }
    /// What the empty address bar says.
    void SetAddressHint(const QString& hint);
    void SetPageCommandRunner(PageCommandRunner runner);

signals:
    /// The title of the page in front.
    void OnTitleChange(const QString& title);

private:
    CQXIEView* AddView(bool activate);
    void OnCurrentChanged(int index);
    void OnGo();

    CDialogBarBase* m_addressBar;
    QLineEdit* m_address;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    PageCommandRunner m_runner;
    bool m_activateNewTabs = true;
};

/// Adds "http://" to a bare host name; empty for what cannot be a web address.
QUrl ToWebAddress(const QString& text);

/// A value that an address may carry but that is never shown, such as the password of a link to the user's account.
/// Kept in memory only.
void HideInAddressBar(const QString& value);
/// The address as the address bar shows it: without user and password, and with every query value or path segment
/// that is a hidden value replaced by asterisks.
QString DisplayAddress(const QUrl& url);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
