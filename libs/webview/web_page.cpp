#include "platform/gui/web_face.h"
#include "platform/module.h"

#include <QOpenGLContext>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The graphics library's hook for the context that the web views share with the program's windows. The program
// makes no graphics context at start (it would map the whole software renderer for nothing); this module makes the
// shared one just before its first view.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

using namespace kav;

namespace {

/// Makes the shared context once, before the engine starts with the first view. Without one the engine draws without
/// the graphics card, which still shows every page.
void EnsureSharedContext()
{
    if (qt_gl_global_share_context())
        return;
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    if (context->create())
        qt_gl_set_global_share_context(context);
    else
        delete context;
}

/// Server-written pages may run their scripts, but never reach the files of this machine, and only links of the web
/// or of the program itself are followed.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

    WebPageHooks* hooks = nullptr;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const QString scheme = url.scheme().toLower();
        // The text that the program sets itself comes as data; about:blank opens every frame.
        if (scheme == "data")
            return isMainFrame && type != NavigationTypeLinkClicked;
        if (scheme == "about")
            return url.path() == "blank";
        if (hooks && hooks->acceptNavigation && !hooks->acceptNavigation(url))
            return false;
        return scheme == "http" || scheme == "https";
    }
};

QWebEngineProfile* GuardedProfile()
{
    // One profile in memory for all pages: no cache or cookie files are left on disk.
    static QWebEngineProfile* profile = [] {
        auto* own = new QWebEngineProfile(QCoreApplication::instance());
        QWebEngineSettings* settings = own->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        return own;
    }();
    return profile;
}

class WebPage final : public WebPageFace {
public:
    explicit WebPage(QWidget* parent)
        : m_view(new QWebEngineView(parent)), m_page(new GuardedPage(GuardedProfile(), m_view))
    {
        m_page->hooks = &m_hooks;
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        // The page dies with its widget; the face dies with the page.
        QObject::connect(m_view, &QObject::destroyed, [this] {
            m_view = nullptr;
            delete this;
        });
        QObject::connect(m_page, &QWebEnginePage::titleChanged, [this](const QString& title) {
            if (m_hooks.titleChanged)
                m_hooks.titleChanged(title);
        });
        QObject::connect(m_page, &QWebEnginePage::urlChanged, [this](const QUrl& url) {
            if (m_hooks.urlChanged)
                m_hooks.urlChanged(url);
        });
        QObject::connect(m_page, &QWebEnginePage::loadFinished, [this](bool ok) {
            if (m_hooks.loadFinished)
                m_hooks.loadFinished(ok);
        });
        QObject::connect(m_page, &QWebEnginePage::newWindowRequested, [this](QWebEngineNewWindowRequest& request) {
            WebPageFace* other = m_hooks.newWindow ? m_hooks.newWindow() : nullptr;
            if (auto* page = dynamic_cast<WebPage*>(other))
                request.openIn(page->m_page);
            else
                Navigate(request.requestedUrl());
        });
        QObject::connect(GuardedProfile(), &QWebEngineProfile::downloadRequested, m_page,
                         [this](QWebEngineDownloadRequest* download) {
                             if (download->page() != m_page)
                                 return;
                             // The engine writes nothing itself; the owner fetches the file through its checks.
                             download->cancel();
                             if (m_hooks.download)
                                 m_hooks.download(download->url());
                         });
    }

    ~WebPage() override
    {
        if (m_view) {
            QWidget* view = std::exchange(m_view, nullptr);
            QObject::disconnect(view, &QObject::destroyed, nullptr, nullptr);
            delete view;
        }
    }

    QWidget* Widget() override { return m_view; }
    void SetHooks(WebPageHooks hooks) override { m_hooks = std::move(hooks); }
    void Navigate(const QUrl& url) override { m_page->load(url); }
    void SetHtml(const QString& html) override { m_page->setHtml(html, QUrl("about:blank")); }
    QUrl Url() const override { return m_page->url(); }
    QString Title() const override { return m_page->title(); }
    void Back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void Forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    void Reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void Stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    void SetScrollBars(bool shown) override
    {
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shown);
    }

private:
    WebPageHooks m_hooks;
    QWebEngineView* m_view;
    GuardedPage* m_page;
};

} // namespace

KAV_EXPORT WebPageFace* CreateWebPage(QWidget* parent)
{
    EnsureSharedContext();
    return new WebPage(parent);
}
