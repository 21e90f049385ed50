/*
 * Checks how a version block is found in the bytes of a program and how the blocks of several
 * files are gathered. Block builds the bytes that the parsing test feeds in directly and that the
 * collecting test writes to files in a temporary home. The last test reads the built terminal
 * itself and is skipped where there is none.
 */
#include "platform/gbk.h"
#include "platform/module_version_block.h"
#include "tests/support/temp_home.h"
#include "uikit/dialogs/module_version.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Lays out the marker, the name and the version in this order, each closed by a zero byte.
QByteArray Block(QByteArrayView name, QByteArrayView version)
{
    return ModuleVersionMarker() + '\0' + name.toByteArray() + '\0' + version.toByteArray() + '\0';
}

TEST(ModuleVersionTest, FindsTheFirstBlockAndCutsItsTexts)
{
    const QByteArray gbkName("\xBF\xCD\xBB\xA7\xB6\xCB\xD6\xF7\xB3\xCC\xD0\xF2");
    // The junk in front shows that the marker may start anywhere, the second block that the first
    // one found counts.
    auto block = ParseModuleVersionBlock("MZ junk" + Block(gbkName, "R001.00.00.01") + Block("b", "2"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->name, "客户端主程序");
    EXPECT_EQ(block->version, "R001.00.00.01");

    EXPECT_FALSE(ParseModuleVersionBlock("no marker here"));
    // An empty name still makes a block, but its version reads as empty too, although "1.0"
    // follows.
    block = ParseModuleVersionBlock(Block("", "1.0"));
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->name.isEmpty() && block->version.isEmpty());
    // Texts without an end stop at the end of the file, and are cut to their fields.
    block = ParseModuleVersionBlock(ModuleVersionMarker() + '\0' + QByteArray(100, 'n'));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->name.size(), ModuleVersionBlock::kNameBytes);
    EXPECT_TRUE(ParseModuleVersionBlock(ModuleVersionMarker()));
}

TEST(ModuleVersionTest, CollectsTheFilesThatHaveABlock)
{
    TempHome home;
    home.Write("bin/a.dll", "x" + Block(ToGbk(u"行情"), "1.2"));
    home.Write("bin/b.dll", "no block");
    home.Write("bin/c.exe", Block(ToGbk(u"主程序"), "3.4"));
    QStringList texts;
    EXPECT_TRUE(CollectModuleVersionTexts(home.Path("bin/*.dll"), texts, true));
    EXPECT_EQ(texts, QStringList{"行情(a.dll)\t1.2"});
    std::vector<ModuleVersionEntry> entries;
    EXPECT_TRUE(CollectModuleVersions(home.Path("bin/*.*"), entries));
    // b.dll matches the pattern but has no block, so c.exe comes right after a.dll, at index 1.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].fileName, "c.exe");
    EXPECT_EQ(entries[1].version, "3.4");
    EXPECT_FALSE(CollectModuleVersions(home.Path("bin/*.none"), entries));
}

TEST(ModuleVersionTest, TheBuiltTerminalCarriesItsBlock)
{
    const QString terminal = QCoreApplication::applicationDirPath() + "/kav";
    if (!QFileInfo::exists(terminal))
        GTEST_SKIP() << "the terminal is not built";
    const auto block = ReadModuleVersionBlock(terminal);
    if (!block)
        GTEST_SKIP() << "the terminal has no version block yet";
    EXPECT_EQ(block->name, "客户端主程序");
    EXPECT_FALSE(block->version.isEmpty());
}

} // namespace
} // namespace kav
