/*
 * Exercises the small controls one by one: text box, link label, percent bar, dark button, stock
 * tip and caption strip. Input is sent as Qt events or plain calls, and the result is read back
 * from getters or from single pixels of a rendered picture. Outside influences are replaced where
 * a test needs control: the link opener is hooked, and most tip tests supply their own cursor
 * position. The stock tips share the time of the last request across instances, so the tests that
 * wait for a tip first let that gap run out.
 */
#include "foundation/markets/stock_code.h"
#include "platform/gui/commands.h"
#include "platform/scoped_hook.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/support/gdi_set.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/hyperlink.h"
#include "uikit/text/progress_bars.h"
#include "uikit/tips/stock_tip.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(ColourTextTest, ColoursReturnWhatTheyReplace)
{
    CText text;
    // Read before any setter runs, to have the initial colour that the first call must give back.
    const Color old = text.GetBackColor();
    EXPECT_EQ(text.SetBackColor(Rgb(247, 247, 255)), old);
    EXPECT_EQ(text.SetBackColor(Rgb(255, 0, 0)), Rgb(247, 247, 255));
    // The background also goes into the palette's Base role, which is what Qt paints a text view
    // with.
    EXPECT_EQ(text.palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(text.SetTextColor(Rgb(0, 0, 255)), Color(GetGdiSet().windowText));
    text.resize(120, 60);
    const QImage picture = text.viewport()->grab().toImage();
    // A pixel near the bottom of an empty box, where only the background can be.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 3), QColor(255, 0, 0))
        << "the box is filled in its background colour";
}

TEST(ColourTextTest, HoldsSeveralLinesAndTypingStopsAtTheLimit)
{
    CText text;
    text.SetLimitText(6);
    // Eleven characters with a limit of 6: the limit holds for typing and pasting, not for
    // SetWindowText. The \r\n comes back as a single \n.
    text.SetWindowText("名称: 一\r\n说明: 二");
    EXPECT_EQ(text.GetWindowText(), "名称: 一\n说明: 二") << "text that the program sets is kept whole, lines and all";
    EXPECT_EQ(text.document()->blockCount(), 2);

    text.clear();
    text.show();
    QTest::keyClicks(&text, "ab");
    QTest::keyClick(&text, Qt::Key_Return);
    // "ab" and the line break use 3 of the 6 places, so "cde" fits while "f" and "g" are dropped.
    QTest::keyClicks(&text, "cdefg");
    EXPECT_EQ(text.GetWindowText(), "ab\ncde") << "the line break counts as a character";
    // Deleting "e" frees one place, which "x" takes; "y" finds the box full again.
    QTest::keyClick(&text, Qt::Key_Backspace);
    QTest::keyClicks(&text, "xy");
    EXPECT_EQ(text.GetWindowText(), "ab\ncdx");
    // Where the tab key types, a tab is a character too.
    text.setTabChangesFocus(false);
    QTest::keyClick(&text, Qt::Key_Tab);
    EXPECT_EQ(text.GetWindowText(), "ab\ncdx");

    QApplication::clipboard()->setText("123456");
    // The selected text is about to be replaced, so it counts as free room: 6 - 6 + 6 leaves space
    // for the whole clipboard.
    text.selectAll();
    text.paste();
    EXPECT_EQ(text.GetWindowText(), "123456") << "a paste over the selection may fill the whole room";
    // Moving the cursor also drops the selection, and with it the room that the last paste had.
    text.moveCursor(QTextCursor::Start);
    text.paste();
    EXPECT_EQ(text.GetWindowText(), "123456") << "a paste into a full box adds nothing";

    // A word from the input method is cut to the room left.
    text.clear();
    // Committed words arrive as an input method event and not as key presses, so the limit has to
    // hold on this path too. Of the ten characters the first six stay.
    QInputMethodEvent word;
    word.setCommitString("浦发银行股份有限公司");
    QApplication::sendEvent(&text, &word);
    EXPECT_EQ(text.GetWindowText(), "浦发银行股份");

    text.SetWindowText("123456");
    // A limit of 0 means no limit: three more characters go in front of the six.
    text.SetLimitText(0);
    text.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&text, "789");
    EXPECT_EQ(text.GetWindowText(), "789123456");
}

TEST(ColourTextTest, TabLeavesTheBoxForTheNextFieldOfTheForm)
{
    QWidget form;
    auto* text = new CText(&form);
    // Created after the box, so it comes next in Qt's default tab order.
    auto* next = new QLineEdit(&form);
    text->move(0, 0);
    next->move(0, 80);
    form.show();
    // hasFocus is true only inside the active window, so the form must be active before the focus
    // is checked.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    text->setFocus();
    ASSERT_TRUE(text->hasFocus());
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus()) << "a form's multi-line box does not keep the tab key";
    EXPECT_EQ(text->GetWindowText(), "");
}

TEST(ColourTextTest, ALinkLabelOpensItsTextWithoutATarget)
{
    // Declared before the hook, whose handler writes into it, so it outlives the hook.
    std::vector<QString> opened;
    const ScopedHook opener(&CHyperLink::SetOpener, [&](const QString& target, bool) {
        opened.push_back(target);
        return true;
    });
    CColorLabel label("https://example.com/a");
    label.show();
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_TRUE(opened.empty()) << "a label that is no link opens nothing";
    label.SetLink(true);
    QTest::mouseClick(&label, Qt::LeftButton);
    // The label stays a link when its text changes. The comparison at the end covers order and
    // number, so each click after SetLink opened exactly one target.
    label.SetLinkText("https://example.com/b");
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<QString>{"https://example.com/a", "https://example.com/b"}));
}

TEST(ColourTextTest, APercentBarWritesItsShareInTwoColours)
{
    CPercentProgressCtrl bar;
    // At 60 pixels wide, 45% is 27 pixels: columns 0 to 26 are filled and column 27 is the first
    // of the rest.
    bar.resize(60, 20);
    bar.show();
    // SetPos returns the position it replaces, here the initial 0.
    EXPECT_EQ(bar.SetPos(45), 0);
    EXPECT_EQ(bar.GetShownText(), "45%");
    EXPECT_EQ(bar.GetText(), "") << "the stored text stays empty";
    const GlobalGdiSet& gdi = GetGdiSet();
    const QImage picture = bar.grab().toImage();
    // The filled part ends at 45% of the width; the text over it is in the bar's own text colour.
    EXPECT_EQ(picture.pixelColor(1, 1), gdi.selection.ToQColor());
    EXPECT_EQ(picture.pixelColor(26, 1), gdi.selection.ToQColor());
    EXPECT_EQ(picture.pixelColor(27, 1), gdi.window.ToQColor());
    // The two parts, 27 and 33 pixels wide. Each is searched for the other's fill colour, which
    // there can only come from the text, so the caption has to change colour at column 27.
    const QRect overBar(0, 0, 27, 20), overBack(27, 0, 33, 20);
    EXPECT_GT(CountPixels(picture.copy(overBar), gdi.window.ToQColor()), 0) << "the text over the bar";
    EXPECT_GT(CountPixels(picture.copy(overBack), gdi.selection.ToQColor()), 0) << "the text over the rest";

    // A position above 100 is kept and shown as it is, not cut to 100%.
    EXPECT_EQ(bar.SetPos(120), 45);
    EXPECT_EQ(bar.GetShownText(), "120%");
    // A stored text takes the place of the percentage.
    bar.SetText("下载中");
    EXPECT_EQ(bar.GetShownText(), "下载中");
    // With both ends at 10 there is no share to work out. The text over the unfilled part would be
    // in the selection colour, so a count of 0 rules out the text as well as the bar.
    bar.SetRange(10, 10);
    EXPECT_EQ(CountPixels(bar.grab().toImage(), gdi.selection.ToQColor()), 0) << "an empty range draws nothing";
}

TEST(DarkButtonTest, DrawsItsFaceAndGreysWhenDisabled)
{
    CXButton button("数据中心");
    button.resize(120, 36);
    const QImage enabled = Screenshot(button);
    EXPECT_EQ(enabled.pixelColor(0, 10), QColor(80, 80, 80)) << "the left edge";
    // Only pixels of the exact caption colour count. Smoothed glyph edges differ from it, hence a
    // low minimum instead of an exact number.
    EXPECT_GT(CountPixels(enabled, QColor(222, 222, 222)), 10);
    button.setEnabled(false);
    const QImage disabled = Screenshot(button);
    EXPECT_EQ(CountPixels(disabled, QColor(222, 222, 222)), 0);
    EXPECT_GT(CountPixels(disabled, QColor(111, 111, 111)), 10);
}

TEST(DarkButtonTest, APressedCaptionMovesInAndTheAlignmentPlacesIt)
{
    // Returns the smallest rectangle around all pixels in the caption colour. It starts as a null
    // rectangle, which the first match replaces, so an empty result means that no caption was
    // drawn.
    const auto captionBox = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(222, 222, 222))
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    CXButton button("数据");
    button.resize(120, 40);
    const QRect normal = captionBox(Screenshot(button));
    ASSERT_FALSE(normal.isEmpty());
    EXPECT_NEAR(normal.center().x(), 60, 2) << "centred both ways by default";
    EXPECT_NEAR(normal.center().y(), 20, 3);
    button.setDown(true);
    const QRect pressed = captionBox(Screenshot(button));
    // With 2 pixels taken off the left, the centre of the remaining 118 is 2 + 59 = 61 instead of
    // 60, so the caption moves by 1. The same happens in y.
    EXPECT_EQ(pressed.topLeft(), normal.topLeft() + QPoint(1, 1)) << "2 pixels further in, centred in the rest";
    // Let go first, so that the pressed shift does not mix with the alignment measured next.
    button.setDown(false);

    button.SetAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QRect topLeft = captionBox(Screenshot(button));
    EXPECT_LT(topLeft.left(), 8);
    EXPECT_LT(topLeft.top(), 8);

    // Without a caption the face can be examined on its own.
    CXButton bare;
    bare.resize(80, 30);
    const QImage face = Screenshot(bare);
    EXPECT_EQ(CountPixels(face, QColor(222, 222, 222)), 0);
    EXPECT_EQ(face.pixelColor(10, 0), QColor(80, 80, 80)) << "the top edge";
    EXPECT_GT(face.pixelColor(10, 2).red(), face.pixelColor(10, 27).red()) << "the gradient darkens downwards";
}

TEST(StockTipTest, ShowsWhileTheCursorRestsAndPlacesItself)
{
    QPoint cursor(100, 100);
    StockToolTip tip;
    // The tip reads this variable instead of the real mouse. It is captured by reference, so
    // changing it later moves the cursor for the tip.
    tip.SetCursorSource([&] { return cursor; });
    // The tips of the program share the time of the last request, which another test may just have made.
    QTest::qWait(StockToolTip::kRequestGapMs + 10);
    tip.ShowTip(cursor, "浦发银行", "一行\n第二行");
    // The request only arms the tip; it appears later, if the cursor is still there.
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    EXPECT_EQ(tip.geometry().topLeft(), cursor);
    EXPECT_TRUE(tip.HasPointer());
    // Three pixels away from the anchor are enough to hide it.
    cursor += QPoint(3, 0);
    EXPECT_TRUE(WaitFor([&] { return !tip.isVisible(); }));

    // Near the right edge it goes to the left of the anchor, without a pointer; negative points count as 0.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The anchor is 10 pixels from the right edge and the line of 60 characters is wider than the
    // limit, so the tip has its full width and cannot fit to the right. The size and place are
    // checked at once, as ShowTip sets them before the tip is visible.
    tip.ShowTip({screen.right() - 10, 50}, "标题", QString(60, QChar(u'长')));
    EXPECT_FALSE(tip.HasPointer());
    EXPECT_LE(tip.geometry().right(), screen.right());
    EXPECT_EQ(tip.width(), StockToolTip::kMaxLineWidth + 41);
    tip.ShowTip({-5, -5}, "x", "y");
    EXPECT_EQ(tip.Anchor(), QPoint(0, 0));
}

TEST(StockTipTest, ALongLineCountsTwiceAndAQuickSecondRequestOnlyMoves)
{
    QPoint cursor(300, 300);
    StockToolTip tip;
    tip.SetCursorSource([&] { return cursor; });
    QTest::qWait(StockToolTip::kRequestGapMs + 10);
    tip.ShowTip(cursor, "标题", "短");
    // Measured before the second request, which resizes the same tip.
    const int oneLine = tip.height();
    // A second request within 100 ms only moves and sizes the tip; the show that the first one armed
    // looks at the new anchor.
    cursor = {320, 300};
    tip.ShowTip(cursor, "标题", QString(60, QChar(u'长')));
    EXPECT_EQ(tip.Anchor(), QPoint(320, 300));
    EXPECT_GE(tip.height(), oneLine + 14) << "a line wider than 200 pixels counts as two or more";
    EXPECT_TRUE(WaitFor([&] { return tip.isVisible(); }));

    // A middle click leaves it; a right click hides it.
    QTest::mouseClick(&tip, Qt::MiddleButton, {}, {40, 20});
    EXPECT_TRUE(tip.isVisible());
    QTest::mouseClick(&tip, Qt::RightButton, {}, {40, 20});
    EXPECT_FALSE(tip.isVisible());
}

TEST(StockTipTest, ADarkGradientWithAnEngravedRuleUnderTheTitle)
{
    StockToolTip tip;
    tip.ShowTip({100, 100}, "浦发银行", "一行");
    const QImage picture = tip.grab().toImage();
    // A column close to the right edge, clear of the short title and text, so that only the
    // gradient is measured.
    const int x = tip.width() - 20;
    EXPECT_GE(picture.pixelColor(x, 1).red(), 68) << "the top of the gradient";
    EXPECT_LT(picture.pixelColor(x, tip.height() - 2).red(), 52) << "darker at the bottom";
    EXPECT_GE(picture.pixelColor(x, tip.height() - 2).red(), 49);
    // A dark row directly above a lighter one makes the rule look cut into the face.
    EXPECT_EQ(picture.pixelColor(40, 31), QColor(43, 42, 42));
    EXPECT_EQ(picture.pixelColor(40, 32), QColor(83, 82, 82));
}

TEST(CaptionStripTest, TitleFieldsAndKeysGoToThePage)
{
    CSuperTitle strip;
    const StockCode unknown(0x1101, "999999");
    strip.SetTitle("日线", &unknown);
    EXPECT_EQ(strip.GetTitle(), "日线");
    strip.AddTipField(10221, "上证指数", 80);
    strip.AddButton(10224, "添加");
    EXPECT_TRUE(ControlSkinner::IsSkinned(strip.Item(10224))) << "the buttons look like every dialog's";
    strip.SetItemText(10221, "深证成指");
    EXPECT_EQ(static_cast<QLabel*>(strip.Item(10221))->text(), "深证成指");
    strip.ShowItem(10224, false);
    // The strip is not shown yet, so isVisible would be false in any case; isHidden tells that
    // this item was hidden itself.
    EXPECT_TRUE(strip.Item(10224)->isHidden());
    EXPECT_GT(strip.StripHeight(), 0);

    QSignalSpy keys(&strip, &CSuperTitle::KeyForPage);
    strip.show();
    // The strip has no use for the digit itself and passes it on as a signal.
    QTest::keyClick(&strip, Qt::Key_6);
    EXPECT_EQ(keys.size(), 1);

    CSuperTitle other;
    other.show();
    strip.MakeCurrent();
    // The strip made current takes the place of the one before, which is hidden.
    other.MakeCurrent();
    EXPECT_FALSE(strip.isVisible());
    EXPECT_EQ(CSuperTitle::Current(), &other);
}

TEST(CaptionStripTest, AStripWithoutCentringTitlesFromItsFrameAndReservesItsHeight)
{
    // With CentreTitle set, WithinFrame makes no difference; without it, the title is placed by
    // the kTitleFrame field.
    const struct {
        int flags;
        bool fromFrame;
        bool withinFrame;
    } cases[] = {{CSuperTitle::CentreTitle, false, false},
                 {CSuperTitle::CentreTitle | CSuperTitle::WithinFrame, false, false},
                 {0, true, false},
                 {CSuperTitle::WithinFrame, true, true}};
    for (const auto& [flags, fromFrame, withinFrame] : cases) {
        CSuperTitle strip(nullptr, flags);
        strip.SetTitle("明细");
        QWidget* frame = strip.AddTipField(CSuperTitle::kTitleFrame, {}, 100);
        strip.resize(600, strip.StripHeight());
        strip.show();
        QApplication::processEvents();
        // Placed by hand after the events have been processed, so that the strip's first layout
        // does not move the frame again.
        frame->setGeometry(300, 0, 100, strip.height());
        const QRect title = strip.TitleRect();
        // The frame covers 300 to 400 of the 600 pixels. Within it the centre is 350; from its
        // left edge to the end of the strip it is 450; centred on the whole strip it is 300.
        const int centre = fromFrame ? (withinFrame ? 350 : (300 + 600) / 2) : 300;
        EXPECT_NEAR(title.center().x(), centre, 1) << flags;
    }

    CSuperTitle strip;
    strip.AddTipField(10221, "x", 80);
    strip.SetItemWidth(10221, 120);
    EXPECT_EQ(strip.Item(10221)->width(), 120);
    strip.SetItemWidth(4711, 10); // no such item
    QRect client;
    QSize size(50, 7);
    // The strip adds its height to the size passed in and leaves the width alone, and it
    // overwrites the client rectangle with its own. The size may be null, as the last call shows.
    EXPECT_EQ(strip.CalcSize(client, &size), 0);
    EXPECT_EQ(size, QSize(50, 7 + strip.StripHeight()));
    EXPECT_EQ(client, strip.rect());
    EXPECT_EQ(strip.CalcSize(client, nullptr), 0);
}

TEST(CaptionStripTest, UpdateMenuCmdUIDisablesWhatNoHandlerTakes)
{
    // Takes commands 1 and 3 and checks only 3. Returning false from UpdateCommand says that
    // nobody handles the command, which disables its item.
    struct Target : QWidget, CommandTarget {
        bool ExecuteCommand(CommandId) override { return false; }
        bool UpdateCommand(CommandState& state) override
        {
            if (state.id != 1 && state.id != 3)
                return false;
            state.checked = state.id == 3;
            return true;
        }
    } target;
    const MenuItems menu{{"一", 1}, {"二", 2}, SubMenu("子", {{"三", 3}, {"四", 4}})};
    MenuItems all = menu;
    // With true the whole menu is walked, submenus included.
    UpdateMenuCmdUI(all, &target, true);
    EXPECT_TRUE(all[0].enabled);
    EXPECT_FALSE(all[1].enabled);
    EXPECT_TRUE(all[2].children[0].enabled);
    EXPECT_EQ(all[2].children[0].checked, true);
    EXPECT_FALSE(all[2].children[1].enabled);

    MenuItems last{{"一", 1}, {"二", 2}, {"五", 5}};
    // Command 2 has no handler either, yet it stays enabled because false limits the update to the
    // last item.
    UpdateMenuCmdUI(last, &target, false);
    EXPECT_TRUE(last[1].enabled) << "only the last item is updated";
    EXPECT_FALSE(last[2].enabled);
    MenuItems none = menu;
    // Without a target there is nobody to ask, and the items stay as they were.
    UpdateMenuCmdUI(none, nullptr, true);
    EXPECT_TRUE(none[1].enabled);
}

TEST(CaptionStripTest, TheTitleStaysCentredUntilTheFieldsReachItAndThenFollowsThem)
{
    CSuperTitle strip;
    strip.SetTitle("指标排列分析");
    // The fields ask for 140 + 400 pixels and so lie under the title centred in 700, but their
    // texts are short. What counts is where the text ends, not the field.
    auto* range = static_cast<QLabel*>(strip.AddTipField(10221, "股票:上证A股", 140));
    auto* summary = static_cast<QLabel*>(strip.AddTipField(10225, "指标:KDJ", 400));
    strip.resize(700, strip.StripHeight());
    strip.show();
    QApplication::processEvents();
    const QRect centred = strip.TitleRect();
    EXPECT_EQ(centred.center().x(), strip.rect().center().x());
    // The right end of what can be read in a field: the text's width, cut at the width of the
    // field.
    const auto textEnd = [](const QLabel* field) {
        return field->x() + std::min(field->width(), field->fontMetrics().horizontalAdvance(field->text()));
    };
    EXPECT_LT(textEnd(summary), centred.left());

    summary->setText("指标:MACD,KDJ,BOLL,DMI,WR,RSI,CCI,BIAS");
    // Depends on the font, so it is asserted: if the text stopped short of the title, the checks
    // after it would prove nothing.
    ASSERT_GT(textEnd(summary), centred.left()) << "the summary now reaches the centred title";
    EXPECT_GT(strip.TitleRect().left(), textEnd(summary));
    EXPECT_EQ(strip.TitleRect().width(), centred.width());
    summary->hide();
    EXPECT_EQ(strip.TitleRect(), centred) << "a hidden field takes no room";
    EXPECT_LT(textEnd(range), centred.left());
}

} // namespace
} // namespace kav
