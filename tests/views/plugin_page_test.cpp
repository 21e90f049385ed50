/*
 * Runs CViewExternDllPage against a real shared library: the fixture copies the built test plug-in
 * into the plug-in folder as page.so, and the tests open it by that name and look at the window it
 * gives. The plug-in leaves its traces in two places, the stockCalls property of its window and a
 * delete counter inside the library, from which the tests read which calls the page made. Names
 * that give no window are covered by the last two tests.
 */
#include "foundation/settings/data_paths.h"
#include "platform/paths.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "views/pages/plugin_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

class PluginPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString built = QCoreApplication::applicationDirPath() + "/../lib/libKavTestPagePlugin.so";
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        QDir().mkpath(GetDataPath(DataPathKind::ExternDll));
        ASSERT_TRUE(QFile::copy(built, GetDataPath(DataPathKind::ExternDll) + "page.so"));
    }

    // Declared before the desk, so the home is there when the desk is built and goes after it.
    TempHome m_home;
    TestDesk m_desk;
};

TEST_F(PluginPageTest, APluginOfTheFolderDrawsThePageAndHearsOfItsStock)
{
    EXPECT_EQ(ListPagePlugins(), (std::vector<std::pair<QString, QString>>{{"page.so", "测试插件页"}}));
    CViewExternDllPage page;
    page.resize(800, 600);
    page.SetPluginFile("page.so");
    PageParam param;
    param.stock = M::kPufa;
    ASSERT_TRUE(page.OpenStock(param));
    QWidget* window = page.GetPluginWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &page);
    EXPECT_EQ(window->geometry(), page.GetPageRect().ToQRect());
    // The window counts for itself, so going from 1 to 2 also shows that the second stock reached
    // the same window.
    EXPECT_EQ(window->property("stockCalls").toInt(), 1);
    ASSERT_TRUE(page.SetPageStock(*GetStockRecord(M::kPufa)));
    EXPECT_EQ(window->property("stockCalls").toInt(), 2);

    // A page that names its plug-in, as one read from a page file, opens it when it is first drawn.
    CViewExternDllPage stored;
    stored.resize(400, 300);
    stored.SetPluginFile("page.so");
    // grab() paints the page without showing it; the event loop then runs whatever that first
    // paint queued.
    stored.grab();
    QCoreApplication::processEvents();
    EXPECT_NE(stored.GetPluginWindow(), nullptr);

    // The plug-in's release message lets its window go.
    EXPECT_TRUE(page.OnPluginMessage(page_plugin::kReleaseMessage));
    EXPECT_EQ(page.GetPluginWindow(), nullptr);
}

TEST_F(PluginPageTest, ThePluginLetsItsWindowGoOnceAndAPageWithoutOneStillTakesItsStock)
{
    QLibrary library(GetDataPath(DataPathKind::ExternDll) + "page.so");
    const auto deletes = reinterpret_cast<int (*)()>(library.resolve("TestDeleteCount"));
    ASSERT_TRUE(deletes);
    // The counter belongs to the loaded library and is never reset, so the test compares with its
    // value at the start.
    const int before = deletes();
    {
        CViewExternDllPage page;
        page.SetPluginFile("page.so");
        ASSERT_TRUE(page.OpenPlugin({.stock = M::kPufa}));
        ASSERT_TRUE(page.GetPluginWindow());
        EXPECT_TRUE(page.OnPluginMessage(page_plugin::kReleaseMessage));
        EXPECT_EQ(deletes(), before + 1);
    }
    // Closing the page after the release message does not ask again.
    EXPECT_EQ(deletes(), before + 1);

    CViewExternDllPage missing;
    missing.SetPluginFile("missing.so");
    missing.OpenPlugin({});
    ASSERT_FALSE(missing.GetPluginWindow());
    EXPECT_TRUE(missing.GetInvalidText().contains("/missing.so] ")) << missing.GetInvalidText().toStdString();
    ASSERT_TRUE(missing.SetPageStock(*GetStockRecord(M::kBeer)));
    EXPECT_EQ(missing.GetCurrentStock()->stockCode, M::kBeer);
}

TEST_F(PluginPageTest, OnlyAPlainNameOfThePluginFolderIsLoaded)
{
    const QString outside = QDir(GetProgramDirectory()).absoluteFilePath("outside.so");
    // The copy at the absolute path exists and is a working plug-in, so its refusal comes from the
    // name and not from a missing file.
    ASSERT_TRUE(QFile::copy(GetDataPath(DataPathKind::ExternDll) + "page.so", outside));
    for (const QString& name : {QString("missing.so"), QString("../outside.so"), outside, QString("")}) {
        CViewExternDllPage page;
        page.SetPluginFile(name);
        page.OpenStock({});
        EXPECT_EQ(page.GetPluginWindow(), nullptr) << name.toStdString();
        EXPECT_TRUE(page.GetInvalidText().startsWith("插件文件无效：[")) << name.toStdString();
        EXPECT_TRUE(GetTemplateName(name).isEmpty()) << name.toStdString();
    }
}

} // namespace
} // namespace kav
