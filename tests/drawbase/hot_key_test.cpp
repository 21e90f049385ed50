#include "drawbase/hotkeys/hot_key_table.h"
#include "drawbase/settings/public_data.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "tests/drawbase/support/chart_page.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

class HotKeys : public testing::Test {
protected:
    ~HotKeys() override { table.ClearHotKeyMap(); }

    TempHome home;
    HotKeyTable& table = GetHotKeyTable();
};

TEST_F(HotKeys, KeyTextsParseAndPrint)
{
    const struct {
        const char* text;
        std::uint32_t code;
        const char* shown;
    } cases[] = {
        {"Shift+Ctrl+F5", 0x0074000C, "Ctrl+Shift+F5"},
        {"alt+f12", 0x007B0010, "Alt+F12"},
        {"Ctrl+a", 0x00610008, "Ctrl+1"}, // the pad's 1 has the code of "a"
        {"ctrl+F12", 0x007B0008, "Ctrl+F12"},
        {"Ctrl+Shift+Alt+F5", 0x0074001C, "Ctrl+Shift+Alt+F5"},
        {"Ctrl", 0x00430008, "Ctrl+C"},
        {"7", 0x00370000, "7"},
        {"", 0, ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(HotKeyKey::Parse(test.text).Code(), test.code) << test.text;
        EXPECT_EQ(HotKeyKey::Parse(test.text).GetText(), test.shown);
    }
    EXPECT_EQ(HotKeyKey::VirtualKeyName(VirtualKey::Numpad1), "1");
    EXPECT_EQ(HotKeyKey::VirtualKeyName(VirtualKey::Numpad0), "");
}

// The action's number picks what the target does; a number outside 0 to 15 and a missing target do nothing.
TEST_F(HotKeys, AnItemDispatchesItsActionByNumber)
{
    struct Target : CQXHotKeyTarget {
        bool OnHotKeyAction(HotKeyAction action, const KeyEvent&) override
        {
            seen.push_back(action);
            return true;
        }
        std::vector<HotKeyAction> seen;
    } target;
    const KeyEvent key{};
    EXPECT_EQ(HotKeyItem{HotKeyAction::CompanyInfo}.Dispatch(&target, key), true);
    EXPECT_EQ(HotKeyItem{HotKeyAction(12)}.Dispatch(&target, key), true);
    EXPECT_EQ(HotKeyItem{HotKeyAction(16)}.Dispatch(&target, key), std::nullopt);
    EXPECT_EQ(HotKeyItem{HotKeyAction(-1)}.Dispatch(&target, key), std::nullopt);
    EXPECT_EQ(HotKeyItem{HotKeyAction::TradeDetails}.Dispatch(nullptr, key), std::nullopt);
    EXPECT_EQ(target.seen, (std::vector{HotKeyAction::CompanyInfo, HotKeyAction(12)}));
}

TEST_F(HotKeys, TheShippedTemplateBindsEveryAction)
{
    const std::vector<HotKeyEntry> unbound = table.FillHotKeyList();
    ASSERT_TRUE(InstallDefaultFiles());
    // As at start-up: the current page style is read first, and names the template.
    ASSERT_TRUE(GetPublicData()->Style().LoadCurrentStyle());
    ASSERT_TRUE(LoadHotKeyTemplate());
    const std::vector<HotKeyEntry> entries = table.FillHotKeyList();
    ASSERT_EQ(entries.size(), 9u);
    for (std::size_t row = 0; row < entries.size(); ++row) {
        EXPECT_EQ(entries[row].name, unbound[row].name);
        EXPECT_EQ(table.FindKeyAction(entries[row].key), unbound[row].action);
    }
}

TEST_F(HotKeys, ASavedKeyWorksAfterARestartAndAfterAPageWasClosed)
{
    std::vector<HotKeyEntry> entries = table.FillHotKeyList();
    entries[8].key = HotKeyKey::Parse("F9");
    table.ApplyHotKeyList(entries);
    entries[8].key = HotKeyKey::Parse("Ctrl+K");
    entries[8].typedText = "资料";
    table.ApplyHotKeyList(entries);
    ASSERT_TRUE(SaveHotKeyTemplate("我的"));
    table.ClearHotKeyMap();
    // The start-up load goes by the page style alone, and this style names no template.
    ASSERT_TRUE(LoadHotKeyTemplate("我的"));
    EXPECT_TRUE(table.HotKeyMap().empty());
    ASSERT_TRUE(LoadSaveHotKeyFile(GetHotKeyTemplatePath("我的"), 1));
    EXPECT_EQ(table.FillHotKeyList(), entries);
    // The typed texts are stored beside the entries: saved again, the template is the same file.
    ASSERT_TRUE(SaveHotKeyTemplate("再存"));
    EXPECT_EQ(ReadFile(GetHotKeyTemplatePath("再存")).ValueOr({}), ReadFile(GetHotKeyTemplatePath("我的")).ValueOr({}));

    TestChartPage page;
    std::make_unique<TestChartPage>().reset();
    EXPECT_FALSE(page.Type(Qt::Key_F9));
    EXPECT_FALSE(page.Type(Qt::Key_K));
    EXPECT_TRUE(page.Type(Qt::Key_K, Qt::ControlModifier));
    EXPECT_EQ(page.hotKeyActions, std::vector{HotKeyAction::CompanyInfo});
}

TEST_F(HotKeys, OfTwoBindingsTheFirstHoldsAndADamagedFileIsKeptWithWhatWasReadOfIt)
{
    ArchiveWriter out;
    out.I32(0).I32(0).I32(3).U32(0x00740000).I32(4).U32(0x00740000).I32(5).U32(0x00750000).I32(16);
    ASSERT_TRUE(table.Load(home.Write("twice", out.Data())));
    EXPECT_EQ(table.FindKeyAction(HotKeyKey::Parse("F5")), HotKeyAction::ToggleKLine);
    EXPECT_EQ(table.FindKeyAction(HotKeyKey::Parse("F6")), std::nullopt);

    // Of a file cut short the table keeps what was read before the cut, and the file itself stays.
    const QByteArray cut = out.Data().chopped(3);
    EXPECT_FALSE(table.Load(home.Write("cut", cut)));
    EXPECT_EQ(home.Read("cut"), cut);
    EXPECT_EQ(table.FindKeyAction(HotKeyKey::Parse("F5")), HotKeyAction::ToggleKLine);
    EXPECT_EQ(table.FindKeyAction(HotKeyKey::Parse("F6")), std::nullopt);

    std::vector<HotKeyEntry> entries = table.FillHotKeyList();
    table.ApplyHotKeyList(entries);
    ASSERT_TRUE(table.Save(home.Path("whole")));
    const QByteArray whole = home.Read("whole");
    ASSERT_FALSE(table.Load(home.Write("half", whole.left(whole.indexOf(ToGbk(u"上证领先")) + 2))));
    EXPECT_EQ(table.HotKeyEntries(), std::vector(entries.begin(), entries.begin() + 2));
    // A missing file leaves the table empty: the settings list shows the nine actions without keys.
    ASSERT_TRUE(table.Load(home.Path("whole")));
    EXPECT_FALSE(LoadSaveHotKeyFile(home.Path("missing"), 1));
    EXPECT_TRUE(table.HotKeyEntries().empty() && table.HotKeyMap().empty());
    EXPECT_EQ(table.FillHotKeyList(), entries);
    EXPECT_FALSE(table.Save(home.Path("cut/below")));
    EXPECT_FALSE(SaveHotKeyTemplate("../outside"));
}

} // namespace
} // namespace kav
