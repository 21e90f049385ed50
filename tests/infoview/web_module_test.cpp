#include "infoview/html/html_views.h"
#include "infoview/web/web_module.h"
#include "platform/scoped_hook.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace kav {
namespace {

/// Sets an environment variable, or removes it, while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_before(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Set(value);
    }
    ~ScopedVariable() { Set(m_before); }
    Q_DISABLE_COPY_MOVE(ScopedVariable)

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    std::optional<QByteArray> m_before;
};

struct SandboxCase {
    bool root;
    std::optional<QByteArray> disableSandbox;
    std::optional<QByteArray> engineFlags;
    bool refused;
};

TEST(WebModule, AsRootTheEngineStartsOnlyWithItsSandboxSwitchedOff)
{
    const SandboxCase cases[] = {
        {false, std::nullopt, std::nullopt, false},
        {true, std::nullopt, std::nullopt, true},
        {true, "1", std::nullopt, false},
        // The engine takes the variable as set whatever it holds.
        {true, "", std::nullopt, false},
        {true, std::nullopt, "--disable-gpu --no-sandbox", false},
        {true, std::nullopt, "--disable-gpu", true},
        {true, std::nullopt, "--no-sandboxes", true},
    };
    for (const SandboxCase& each : cases) {
        const ScopedHook root(SetRunningAsRootQuery, [&] { return each.root; });
        const ScopedVariable disable("QTWEBENGINE_DISABLE_SANDBOX", each.disableSandbox);
        const ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", each.engineFlags);
        EXPECT_EQ(WebEngineRefusesToStart(), each.refused)
            << "root " << each.root << ", variable " << each.disableSandbox.value_or("(none)").constData() << ", flags "
            << each.engineFlags.value_or("(none)").constData();
    }
}

TEST(WebModule, AsRootWithTheSandboxOnAPageSaysSoAndTheEngineIsNeverLoaded)
{
    // Once a page of this process has started the engine, there is nothing left to refuse.
    if (IsWebModuleLoaded())
        GTEST_SKIP() << "an earlier test of this process has started the web engine";
    // Loading the engine here would end this test's process.
    const ScopedHook root(SetRunningAsRootQuery, [] { return true; });
    const ScopedVariable disable("QTWEBENGINE_DISABLE_SANDBOX", std::nullopt);
    const ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", std::nullopt);
    CQXHtmlManView browser;
    browser.resize(640, 480);
    browser.show();
    ASSERT_TRUE(browser.Navigate("http://127.0.0.1:9/index.html"));
    CQXIEView* view = browser.GetCurrentView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Face(), nullptr);
    EXPECT_FALSE(IsWebModuleLoaded());
    const QLabel* notice = view->findChild<QLabel*>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), kWebEngineAsRootText);
    // The view stays usable: another address says the same and still loads nothing.
    view->Navigate(QUrl("http://127.0.0.1:9/other.html"));
    EXPECT_FALSE(IsWebModuleLoaded());
    EXPECT_EQ(browser.GetTabCount(), 1);
}

} // namespace
} // namespace kav
