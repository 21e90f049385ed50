#pragma once

#include "platform/gui/export.h"

#include <QString>
#include <QUrl>

#include <functional>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
class QWidget;

// The face of the web engine's page, as the web module gives it. The module is loaded by name the first time a page
// is shown, so that nothing of the engine is loaded by a start that shows none.

namespace kav {

/// What the page asks of its owner. Every call comes on the main thread.
struct WebPageHooks {
    /// Whether a link that the user follows, or a page's script opens, may load; the owner runs the links of its own
    /// ("36;600000") and refuses them, and may refuse any other.
    std::function<bool(const QUrl&)> acceptNavigation;
    std::function<void(const QString&)> titleChanged;
    std::function<void(const QUrl&)> urlChanged;
    std::function<void(bool ok)> loadFinished;
    /// A page asks for a new window: the owner gives a page for it, or null to load the address in place.
    std::function<class WebPageFace*()> newWindow;
    /// A page offers a file to download; the owner fetches it through its own checks.
    std::function<void(const QUrl&)> download;
};

class WebPageFace {
public:
    virtual ~WebPageFace() = default;

    /// Owned by the parent given at creation; deleting it deletes the page too.
    virtual QWidget* Widget() = 0;
    virtual void SetHooks(WebPageHooks hooks) = 0;
    virtual void Navigate(const QUrl& url) = 0;
    /// A text of the program's own, shown with no rights to local files or remote addresses.
    virtual void SetHtml(const QString& html) = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual void Stop() = 0;
    virtual void SetScrollBars(bool shown) = 0;
};

/// The module's export: a page as a child of `parent`.
using CreateWebPageFunction = WebPageFace*(QWidget* parent);
inline constexpr char kWebModuleName[] = "Webview";
inline constexpr char kCreateWebPageExport[] = "CreateWebPage";

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
