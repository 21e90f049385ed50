/*
 * Checks how a command id finds its handler and how that decides what a menu shows. An id is
 * offered to the view first and goes on to its parent, the frame, when the view has no available
 * handler. Menus are resolved against the same chain: items without a handler vanish, placeholders
 * give way to their lists, and separators and sub-menus left without a purpose are pruned. The
 * fixture's log records which handler ran, so each test reads the route from it. The last test
 * maps key combinations to virtual key numbers and back.
 */
#include "platform/gui/commands.h"
#include "platform/gui/virtual_keys.h"
#include "tests/support/printers.h"
#include "tests/support/wait.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace kav {
namespace {

// A widget that also holds handlers, so that the chain of widget parents is the route a command
// takes.
struct Window : QWidget, CommandMap {
    using QWidget::QWidget;
};

// The view has one checked handler, one disabled and one unavailable, and the frame handles 1 to 9
// behind it. Ids from 10 on have no handler unless a test adds one.
class Commands : public testing::Test {
protected:
    Commands()
    {
        view.Add(1, {.run = [this] { log << "view"; }, .checked = [] { return true; }});
        view.Add(2, {.run = [this] { log << "disabled"; }, .enabled = [] { return false; }});
        view.Add(3, {.run = [this] { log << "absent"; }, .available = [] { return false; }});
        frame.AddRange(1, 9, {.run = [this](CommandId id) { log << QString("frame %1").arg(id); }});
    }

    // The frame must be declared before the view: members are destroyed in reverse order, so the
    // view leaves its parent before the frame would delete its children.
    Window frame;
    Window view{&frame};
    QStringList log;
};

TEST_F(Commands, TravelFromTheViewToTheFrame)
{
    // Id 2 counts as handled although nothing runs: a disabled handler stops the command, and the
    // frame, which also has a 2, never sees it. Id 3 is unavailable in the view and does reach the
    // frame.
    for (CommandId id : {1, 2, 3, 9})
        EXPECT_TRUE(SendCommand(&view, id));
    EXPECT_FALSE(SendCommand(&view, 10));
    EXPECT_EQ(log, QStringList({"view", "frame 3", "frame 9"}));
}

TEST_F(Commands, AMenuShowsOnlyWhatHasAHandler)
{
    // The list names 4 again, and that entry stays an ordinary item instead of being replaced a
    // second time.
    view.Add(4, {.update = [](CommandState& state) { state.replacement = {{"four", 4}, {"five", 5}}; }});
    QMenu menu;
    FillMenu(menu, {Separator(), {"one", 1}, {"two", 2}, {"list", 4}, Separator(), SubMenu("empty", {{"dead", 10}})},
             &view);

    const QList<QAction*> actions = menu.actions();
    // One, two, four and five remain. The leading separator goes, and so does the last one,
    // because the sub-menu behind it holds nothing but the unhandled 10.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isEnabled());
    actions[3]->trigger();
    ProcessEvents();
    EXPECT_EQ(log, QStringList{"frame 5"});
}

TEST_F(Commands, AMenuBreaksIntoColumnsWhereAnItemSaysSoAndItsButtonsRunTheCommands)
{
    QMenu menu;
    FillMenu(menu, {{"one", 1}, {"two", 2}, {.text = "four", .command = 4, .columnBreak = true}, {"five", 5}}, &view);
    const QList<QAction*> actions = menu.actions();
    // With a column break the whole menu becomes a single widget action that holds one layout for
    // each column.
    ASSERT_EQ(actions.size(), 1);
    auto* columns = qobject_cast<QWidgetAction*>(actions.front());
    ASSERT_TRUE(columns);
    auto* layout = qobject_cast<QHBoxLayout*>(columns->defaultWidget()->layout());
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->count(), 2);
    QStringList second;
    for (int index = 0; index < layout->itemAt(1)->layout()->count(); ++index) {
        // A column may hold things other than buttons, and the cast passes over them.
        if (auto* button = qobject_cast<QToolButton*>(layout->itemAt(1)->layout()->itemAt(index)->widget()))
            second << button->text();
    }
    EXPECT_EQ(second, (QStringList{"four", "five"}));
    const QList<QToolButton*> buttons = columns->defaultWidget()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isEnabled());
    buttons[3]->click();
    ProcessEvents();
    EXPECT_EQ(log, QStringList{"frame 5"});
}

// The columns read as a menu: every entry's text starts at the same place, and the keys walk the entries.
TEST_F(Commands, AMenuInColumnsLinesItsTextsUpAndIsWalkedWithTheKeys)
{
    for (CommandId id : {4, 5, 6})
        view.Add(id, {.run = [this, id] { log << QString("ran %1").arg(id); }});
    QMenu menu;
    // The first two texts differ greatly in length, so centred texts would start at different
    // places. The disabled 二 stands in the second row of the second column, where the key to the
    // right would land.
    FillMenu(menu, {{"一", 4}, {"一二三四五六七八", 5}, {.text = "六", .command = 6, .columnBreak = true}, {"二", 2}},
             &view);
    auto* columns = qobject_cast<QWidgetAction*>(menu.actions().front());
    ASSERT_TRUE(columns);
    const QList<QToolButton*> entries = columns->defaultWidget()->findChildren<QToolButton*>();
    ASSERT_EQ(entries.size(), 4);

    menu.popup({100, 100});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Where each of the first column's entries begins to draw its text.
    const auto textStart = [](QToolButton* entry) {
        const QImage image = entry->grab().toImage();
        // The middle of the right edge is taken as background; the first column of pixels that
        // differs from it anywhere is where the text starts.
        const QRgb background = image.pixel(image.width() - 1, image.height() / 2);
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background)
                    return x;
            }
        }
        return -1;
    };
    ASSERT_GE(textStart(entries[0]), 0);
    EXPECT_EQ(textStart(entries[0]), textStart(entries[1]));
    // Equal starts alone would also hold for texts pushed to the right, so the start must lie in
    // the left quarter too.
    EXPECT_LT(textStart(entries[0]), entries[0]->width() / 4);

    const auto press = [&menu](Qt::Key key) {
        // Keys go to the entry that has the focus, as they would from a keyboard, and to the menu
        // itself when none has it.
        QWidget* focus = menu.focusWidget() ? menu.focusWidget() : &menu;
        QTest::keyClick(focus, key);
    };
    EXPECT_EQ(menu.focusWidget(), entries[0]) << "the keys reach the entries";
    press(Qt::Key_Down); // chooses the first entry
    press(Qt::Key_Down);
    EXPECT_EQ(menu.focusWidget(), entries[1]);
    press(Qt::Key_Down); // round the column
    EXPECT_EQ(menu.focusWidget(), entries[0]);
    press(Qt::Key_Down);
    // Beside the second entry stands the disabled one: the key goes to the entry above it.
    press(Qt::Key_Right);
    EXPECT_EQ(menu.focusWidget(), entries[2]);
    press(Qt::Key_Left);
    EXPECT_EQ(menu.focusWidget(), entries[0]);
    press(Qt::Key_Right);
    // The focus is on 六, so Return runs command 6 and closes the menu.
    press(Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(log, QStringList{"ran 6"});
    EXPECT_FALSE(menu.isVisible());
}

// Whether a menu shows anything is what its resolved menu says, whichever of its items decides it.
TEST_F(Commands, AMenuResolvesToAnItemJustWhenItsResolvedMenuHasOne)
{
    // Four placeholders: an empty list, a list in which nothing has a handler, a list with one
    // live item, and a list that names its own placeholder, which must not be expanded for ever.
    view.Add(20, {.update = [](CommandState& state) { state.replacement = MenuItems{}; }});
    view.Add(21, {.update = [](CommandState& state) { state.replacement = {{"dead", 10}, Separator()}; }});
    view.Add(22, {.update = [](CommandState& state) { state.replacement = {{"dead", 10}, {"one", 1}}; }});
    view.Add(23, {.update = [](CommandState& state) { state.replacement = {{"itself", 23}}; }});
    // A disabled item still counts as shown, and so does one that carries its own run and no
    // command id.
    const std::pair<MenuItems, bool> menus[] = {
        {{}, false},
        {{Separator(), Separator()}, false},
        {{{"dead", 10}, SubMenu("empty", {Separator(), {"dead", 10}})}, false},
        {{{"empty list", 20}, {"dead list", 21}}, false},
        {{{"dead", 10}, {"disabled", 2}}, true},
        {{{"absent here, handled by the frame", 3}}, true},
        {{SubMenu("outer", {SubMenu("inner", {{"one", 1}})})}, true},
        {{{"list", 22}}, true},
        {{{"placeholder of itself", 23}}, true},
        {{{.text = "run", .run = [] {}}}, true},
    };
    for (const auto& [menu, shows] : menus) {
        // The quick answer and the full resolution have to agree on each menu, or a menu could be
        // announced and then open empty.
        EXPECT_EQ(ResolvesToAnyItem(menu, &view), shows) << menu.size();
        EXPECT_EQ(!ResolveMenu(menu, &view).empty(), shows) << menu.size();
    }
}

// A menu whose sub-menus all prune away leaves no empty pop-up; two separators collapse to one; none is left first or
// last.
TEST(Menus, PruningLeavesNoEmptyPopUpAndNoSeparatorThatSeparatesNothing)
{
    // Writes a menu as short texts: a separator as a dash, a sub-menu with the number of its
    // children in brackets.
    const auto texts = [](const MenuItems& items) {
        QStringList out;
        for (const MenuItem& item : items)
            out += item.IsSeparator()
                       ? "-"
                       : item.text + (item.children.empty() ? "" : "[" + QString::number(item.children.size()) + "]");
        return out;
    };
    EXPECT_TRUE(PruneMenu({SubMenu("a", {Separator(), SubMenu("b", {Separator()})}), Separator()}).empty());
    EXPECT_EQ(texts(PruneMenu({Separator(), {"one", 1}, Separator(), Separator(), {"two", 2}, Separator()})),
              (QStringList{"one", "-", "two"}));
    // Once "gone" is removed its two neighbouring separators meet and become one. "kept" loses its
    // outer separators, so one child of three remains.
    EXPECT_EQ(texts(PruneMenu({{"one", 1},
                               Separator(),
                               SubMenu("gone", {Separator()}),
                               Separator(),
                               SubMenu("kept", {Separator(), {"three", 3}, Separator()})})),
              (QStringList{"one", "-", "kept[1]"}));
}

TEST(VirtualKeys, TheNumericPadHasKeysOfItsOwn)
{
    const std::pair<QKeyCombination, int> keys[] = {{Qt::Key_5, 53},      {Qt::KeypadModifier | Qt::Key_5, 101},
                                                    {Qt::Key_Minus, 189}, {Qt::KeypadModifier | Qt::Key_Minus, 109},
                                                    {Qt::Key_F8, 119},    {Qt::Key_Down, 40}};
    // These pairs must hold in both directions, so a keypad key keeps its modifier on the way
    // back.
    for (const auto& [key, number] : keys) {
        EXPECT_EQ(int(ToVirtualKey(key)), number);
        EXPECT_EQ(ToQtKey(VirtualKey(number)), key);
    }
    // The last two go one way only: a shifted digit and the keypad's Enter share the number of the
    // plain key.
    EXPECT_EQ(ToVirtualKey(Qt::ShiftModifier | Qt::Key_Exclam), VirtualKey::Digit1);
    EXPECT_EQ(ToVirtualKey(Qt::KeypadModifier | Qt::Key_Enter), VirtualKey::Enter);
}

} // namespace
} // namespace kav
