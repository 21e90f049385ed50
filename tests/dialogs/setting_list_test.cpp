/*
 * Checks the settings list by what it paints and by what it does with input. Rows are added as
 * records, the viewport is grabbed as an image, and single pixels are compared with the colours of
 * the settings, the palette or the rows. Further tests click switches, pass presses on to a parent
 * and let an owner set a row's value. The last two open the list as a popup, where chosen text
 * goes to the frame of the active host and the list disappears once closed or replaced.
 */
#include "dialogs/settings/setting_list.h"
#include "drawbase/settings/font_id.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/wait.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// The selection frame.
const QColor kFrame(0x00, 0x7D, 0xFA);

/// Within the rounding of a palette's 16-bit components.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

class SettingList : public test::SettingsHome {
protected:
    /// Shows the list and returns what its viewport shows.
    static QImage Render(CSettingListBox& list)
    {
        list.resize(320, 200);
        list.show();
        // The rows have to be laid out and on screen before their rectangles and pixels can be
        // relied on, which also matters to tests that call this just to be able to click.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        return list.viewport()->grab().toImage();
    }

    // Counts exact matches, so the blended pixels at the edges of smooth text are left out. Both
    // ends of the rectangle are included, as QRect's right and bottom are its last pixels. The
    // rectangle must lie inside the image.
    static int CountPixels(const QImage& image, const QRect& rect, const QColor& color)
    {
        int found = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                found += image.pixelColor(x, y) == color;
        }
        return found;
    }
};

TEST_F(SettingList, AColourRowDrawsItsColourInARaisedBoxWithItsLineAcross)
{
    // This is the entry of the settings itself, not a copy, so the list finds the pen set here
    // when it draws the row.
    ColorProperty& line = *data.GetColorItem(ColorId::FigureBorder);
    line.color = Color(Rgb(200, 40, 10));
    line.penStyle = int(PenStyle::Solid);
    line.penWidth = 3;
    const Color plain(Rgb(10, 160, 90));
    // Kind 0, as the cost curves add their rows, is drawn as a colour; an id without a pen draws no line.
    CSettingListBox list;
    list.AddItem(-1, {.type = SettingRowType::Color,
                      .id = int(ColorId::FigureBorder),
                      .value = line.color.Stored(),
                      .text = "边框"});
    // The id names the background colour, but the box must be filled with the value given in the
    // row.
    list.AddItem(
        -1, {.type = SettingRowType::Plain, .id = int(ColorId::Background), .value = plain.Stored(), .text = "5天前"});
    // With the second row selected, one image shows both a selected and an unselected frame.
    list.setCurrentRow(1);
    const QImage image = Render(list);

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect rect = list.visualItemRect(list.item(row));
        // The box takes the first 60 pixels of the row less one on each side, so it is 58 wide.
        const QRect box = QRect(rect.left(), rect.top(), 60, rect.height()).adjusted(1, 1, -1, -1);
        EXPECT_EQ(list.BoxRect(row), box);
        const QColor fill = row == 0 ? line.color.ToQColor() : plain.ToQColor();
        // The raised edge, light above and left, dark below and right, then the fill.
        EXPECT_TRUE(Near(image.pixelColor(box.topLeft()), list.palette().color(QPalette::Midlight)));
        EXPECT_TRUE(Near(image.pixelColor(box.bottomRight()), list.palette().color(QPalette::Shadow)));
        EXPECT_TRUE(Near(image.pixelColor(box.left() + 1, box.top() + 1), list.palette().color(QPalette::Light)));
        EXPECT_TRUE(Near(image.pixelColor(box.right() - 1, box.bottom() - 1), list.palette().color(QPalette::Dark)));
        EXPECT_EQ(image.pixelColor(box.left() + 3, box.top() + 3), fill);
        const int y = box.top() + box.height() / 2;
        // The line leaves a fifth of the box free at both ends: 58 / 5 = 11 pixels. One probe sits
        // 2 pixels inside its left end, the other 2 pixels past its right end, where the fill must
        // show.
        const int fifth = box.width() / 5;
        const QColor across = image.pixelColor(box.left() + fifth + 2, y);
        const QColor beyond = image.pixelColor(box.right() - fifth + 2, y);
        EXPECT_EQ(beyond, fill);
        // The line is drawn in the reverse of its own colour, as it would vanish on a fill of the
        // same one.
        EXPECT_EQ(across, row == 0 ? line.GetReverseColor().ToQColor() : fill);
        // Nothing of the text inside the box; the text right of it.
        EXPECT_GT(CountPixels(image, QRect(60, rect.top() + 1, 60, rect.height() - 2), Qt::black), 0);
        // The frame: the selected row's own colour, the other white.
        EXPECT_EQ(image.pixelColor(rect.left() + 80, rect.top()), row == 1 ? kFrame : QColor(Qt::white));
    }
}

TEST_F(SettingList, TheOtherKindsDrawTheirOwnBoxes)
{
    const int widthOfA = QFontMetrics(QListWidget().font()).horizontalAdvance('A');
    const QColor background = SchemeColor(ColorId::Background).ToQColor();
    // The switch is turned off first, because the picture expected below is the one for off.
    data.ClearOption(Option::HighlightUpdates);
    data.GetColorItem(ColorId::InfoText)->color = Color(Rgb(0, 0, 200)); // dark enough to keep its strokes whole
    const SettingItem& flag = *data.FindSettingItem(4017);
    CSettingListBox list;
    list.AddItem(-1, {.type = SettingRowType::Font, .id = int(FontId::InfoText), .text = " 资讯浏览 "});
    // The row's value is filled in although the option is off; the check image is expected to
    // follow the option.
    list.AddItem(-1, {.type = SettingRowType::Option,
                      .settingKind = OptionRowKind::Switch,
                      .id = flag.id,
                      .value = std::uint32_t(flag.key),
                      .text = "开关"});
    list.AddItem(-1, {.type = SettingRowType::ValueText, .value = 9, .text = "F10 data"});
    list.AddItem(-1, {.type = SettingRowType::ValueText, .value = 0, .text = "plain text"});
    // Added through the base class, this item gets no settings record.
    list.addItem("无记录");
    const QImage image = Render(list);
    const auto rect = [&](int row) { return list.visualItemRect(list.item(row)); };

    // A font row: a box ten "A" wide on the background with the "字体设置" label in it.
    const QRect font = list.BoxRect(0);
    // Ten letters wide less a pixel of margin on each side; with an 8-pixel "A" that is 80 - 2 =
    // 78. The width follows the list's font, so it is measured and not written as a number.
    EXPECT_EQ(font.width(), 10 * widthOfA - 2);
    EXPECT_EQ(image.pixelColor(font.topLeft()), background);
    EXPECT_GT(CountPixels(image, font, list.palette().color(QPalette::ButtonText)), 0);
    // A switch: an 18-pixel box with the check image of its state.
    const QRect box = list.BoxRect(1);
    // The 18 pixels less one on each side.
    EXPECT_EQ(box.width(), 16);
    const QImage off = SettingSwitchImage(false).toImage();
    const QImage on = SettingSwitchImage(true).toImage();
    // If both states had the same picture, comparing a pixel with one of them would prove nothing.
    ASSERT_NE(off, on);
    const QPoint tick(7, 11);
    EXPECT_EQ(image.pixelColor(box.topLeft() + tick), off.pixelColor(tick));
    // Text rows: the information text colour for a value, black without.
    const QColor info = SchemeColor(ColorId::InfoText).ToQColor();
    EXPECT_GT(CountPixels(image, rect(2).adjusted(1, 1, -1, -1), info), 0);
    EXPECT_EQ(CountPixels(image, rect(3).adjusted(1, 1, -1, -1), info), 0);
    EXPECT_GT(CountPixels(image, rect(3).adjusted(1, 1, -1, -1), Qt::black), 0);
    // Unselected text rows are framed in the information background.
    EXPECT_EQ(image.pixelColor(rect(3).topLeft() + QPoint(100, 0)), SchemeColor(ColorId::InfoBackground).ToQColor());
    // A row without a record is not drawn at all.
    const QRect bare = rect(4);
    // All pixels of the row equal its corner pixel, so neither text nor frame was painted.
    EXPECT_EQ(CountPixels(image, bare, image.pixelColor(bare.topLeft())), bare.width() * bare.height());
    EXPECT_EQ(list.GetItem(4), std::nullopt);
}

TEST_F(SettingList, APressOnASwitchTurnsItOverAndTwiceBack)
{
    data.ClearOption(Option::HighlightUpdates);
    const SettingItem& flag = *data.FindSettingItem(4017);
    CSettingListBox list;
    list.AddItem(-1,
                 {.type = SettingRowType::Option, .settingKind = OptionRowKind::Switch, .id = flag.id, .text = "开关"});
    Render(list);
    QSignalSpy changed(&list, &CSettingListBox::RowChanged);
    const auto press = [&](QPoint at) {
        // Clicks go to the viewport, as that is the widget that receives the mouse in an item view
        // and whose coordinates BoxRect uses.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    press(list.BoxRect(0).center());
    EXPECT_TRUE(HasOption(Option::HighlightUpdates));
    // An option row holds the option's key while it is on and 0 while it is off.
    EXPECT_EQ(list.GetItem(0)->value, std::uint32_t(flag.key));
    // A new grab is needed, since an image taken before the press would still show the old state.
    EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(list.BoxRect(0).topLeft() + QPoint(7, 11)),
              SettingSwitchImage(true).toImage().pixelColor(7, 11));
    press({list.BoxRect(0).right() + 40, list.BoxRect(0).center().y()}); // on the text: only selects
    EXPECT_TRUE(HasOption(Option::HighlightUpdates));
    press(list.BoxRect(0).center());
    EXPECT_FALSE(HasOption(Option::HighlightUpdates));
    EXPECT_EQ(list.GetItem(0)->value, 0U);
    // Two presses on the box, two signals; the press on the text between them reports no change.
    EXPECT_EQ(changed.count(), 2);
}

/// Counts the left presses that reach it.
class Holder : public QWidget {
public:
    int presses = 0;
    QPoint last;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        last = event->position().toPoint();
    }
};

TEST_F(SettingList, AnOwnersRowTakesItsColourFromTheOwnerAndOnlyAColourItemOpensThePalette)
{
    // The cost curves' rows: their ids are line numbers, and 1 is no colour item of the settings.
    ASSERT_EQ(data.GetColorItem(1), nullptr);
    Holder holder;
    // The holder is the parent and deletes the list, so the test does not.
    auto* list = new CSettingListBox(&holder);
    list->setGeometry(0, 0, 300, 150);
    list->AddItem(-1, {.type = SettingRowType::Plain, .id = 1, .value = 0x0000FF, .text = "5天前成本分布"});
    list->AddItem(-1, {.type = SettingRowType::Font, .id = int(FontId::InfoText), .text = "字体"});
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));

    // The point is inside the colour box, where a row with a colour item would open the palette.
    const QPoint box = list->BoxRect(0).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->OpenPalette(), nullptr) << "nothing to edit without a colour item";
    EXPECT_EQ(holder.presses, 1) << "the holder hears of the press";
    // The press arrives in the holder's own coordinates, so the point is mapped from the viewport
    // before comparing.
    EXPECT_EQ(holder.last, list->viewport()->mapTo(&holder, box));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, box);
    EXPECT_EQ(holder.presses, 1) << "only left presses go on";

    // The owner sets the row's value; a row of any kind takes it, a colour item only where there is one.
    const Color background = SchemeColor(ColorId::Background);
    EXPECT_TRUE(list->SetSelectedColor(0x00FF00));
    EXPECT_EQ(list->GetItem(0)->value, 0x00FF00U);
    list->setCurrentRow(1);
    // This is a font row, which shows no colour box, yet its value is replaced all the same. The
    // scheme's background is compared afterwards to show that the settings were left alone.
    EXPECT_TRUE(list->SetSelectedColor(0x123456));
    EXPECT_EQ(list->GetItem(1)->value, 0x123456U);
    EXPECT_EQ(SchemeColor(ColorId::Background), background);
    // Row -1 clears the current row.
    list->setCurrentRow(-1);
    EXPECT_FALSE(list->SetSelectedColor(0x111111)) << "no selected row";
}

TEST(SettingListText, AFontRowNamesTheEntryFaceAndHeight)
{
    // The height keeps its sign and is followed by a point, and the text has a space at both ends.
    EXPECT_EQ(FontRowText("行情", "宋体", -12), " 行情 ( 宋体,-12. ) ");
}

/// The frame of the active page, as the pick list sees it.
class Frame : public QWidget, public DragDataReceiver {
public:
    // Keeps the kind and the text of what it is handed, so the test can check both after the list
    // has passed a choice on.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        received.emplace_back(kind, data.text);
        return 1;
    }
    std::vector<std::pair<DragKind, QString>> received;
};

class FrameHost : public CWekMainHost {
public:
    QWidget* GetFrameWindow() override { return &frame; }
    Frame frame;
};

TEST_F(SettingList, ThePickListSortsHandsTheChosenTextOnAndGoesWhenItLosesTheFocus)
{
    FrameHost host;
    // The query refers to the local host, so the previous one must be back in place before the
    // test ends.
    const auto previous = SetActiveHostQuery([&] { return &host; });
    host.frame.show();
    QPointer<CSettingListBox> slot;
    auto* list = new CSettingListBox;
    using namespace SettingListStyle;
    // The refusal leaves the list usable: the same object is opened with an owner in the next
    // step.
    EXPECT_FALSE(list->CreatePopup(&slot, Visible, {}, nullptr)) << "a pick list needs an owner";
    ASSERT_TRUE(
        list->CreatePopup(&slot, Visible | VScroll | Sort | TabStops, {QPoint(40, 40), QSize(60, 100)}, &host.frame));
    EXPECT_EQ(slot, list);
    EXPECT_TRUE(list->isWindow());
    EXPECT_EQ(list->geometry(), QRect(40, 40, 60, 100));
    // Added out of order on purpose; with the Sort style the two lettered groups come before the
    // third text.
    for (const char* text : {"缺省", "B组", "A组"})
        list->AddString(text);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "A组");
    EXPECT_EQ(list->item(1)->text(), "B组");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));

    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(list->isVisible()) << "Escape is swallowed";
    // Return hands over the current row, which is row 1. The list stays open and can be used for
    // the next choice.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(host.frame.received.size(), 1U);
    EXPECT_EQ(int(host.frame.received[0].first), 4102);
    EXPECT_EQ(host.frame.received[0].second, "B组");
    // The double click picks the row under the mouse, not the row that was current before.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(host.frame.received.size(), 2U);
    EXPECT_EQ(host.frame.received[1].second, "A组");

    const QPointer<CSettingListBox> alive(list);
    list->close(); // what a click elsewhere does to a popup
    // The slot is empty as soon as close returns. The list object itself is checked after events
    // have run, so its deletion may be deferred.
    EXPECT_EQ(slot, nullptr);
    ProcessEvents();
    EXPECT_TRUE(alive.isNull());
    SetActiveHostQuery(previous);
}

TEST_F(SettingList, TheFloatingListReplacesTheOneBefore)
{
    QWidget owner;
    owner.show();
    ShowFloatingList(&owner, {10, 10}, {"乙", "甲"});
    // The function returns no list, so the popup is looked for among the top-level widgets,
    // leaving out lists that are not popups.
    auto lists = [] {
        std::vector<CSettingListBox*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* list = qobject_cast<CSettingListBox*>(widget); list && list->IsPopup())
                found.push_back(list);
        }
        return found;
    };
    ASSERT_EQ(lists().size(), 1U);
    // A QPointer turns null when the list is deleted, which lets the test watch the first list go
    // without touching freed memory.
    QPointer<CSettingListBox> first = lists()[0];
    EXPECT_EQ(first->size(), QSize(60, 100));
    EXPECT_EQ(first->geometry().topLeft(), QPoint(10, 10));
    ShowFloatingList(&owner, {20, 20}, {"丙"});
    // The old list need not be gone when the call returns, so the test waits for it before
    // counting again.
    EXPECT_TRUE(WaitFor([&] { return first.isNull(); }));
    ASSERT_EQ(lists().size(), 1U);
    EXPECT_EQ(lists()[0]->item(0)->text(), "丙");
    // No third list comes to replace this one, so the test deletes it itself, while the owner
    // still exists.
    delete lists()[0];
}

} // namespace
} // namespace kav
