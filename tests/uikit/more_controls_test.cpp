/*
 * Checks the chat box, the drop-down menu button, the command menu and the animated picture
 * through real widgets. Hooks take the place of the link opener and the menu builder, and a
 * ModalAnswerer plays the user while a menu is open, so it has to be set up before the call that
 * opens the menu. Drawing is judged by counting pixels in grabbed pictures, and animation by the
 * signals of the control's QMovie.
 */
#include "foundation/commands/command_id.h"
#include "platform/gui/commands.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/buttons/drop_menu_button.h"
#include "uikit/support/menu.h"
#include "uikit/text/animated_picture.h"
#include "uikit/text/chat_text.h"
#include "uikit/text/hyperlink.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(ChatTextTest, HoldsTrimsAndKeepsTheFocus)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* box = new CChatRichEd(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus is put elsewhere first, so that the last check can tell whether adding lines pulls
    // it into the box.
    other->setFocus();
    box->SetTimeStamps(false);
    box->SetHolding(true);
    box->AddLine("留着\r\n", kBlack);
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_EQ(box->HeldLines(), QStringList{"留着\r\n"});
    box->SetHolding(false);
    // Each repeat is 100 characters, 99 x and a line end, so the text runs past the limit: with a
    // limit of 20000 it would be 201 lines and 20100 characters. The box has to drop older text,
    // since the line added next must survive.
    box->AddLine(QString(QString(99, 'x') + '\n').repeated(CChatRichEd::kMaxCharacters / 100 + 1), Rgb(255, 0, 0));
    box->AddLine("最后\n", kBlack);
    EXPECT_LT(box->document()->characterCount(), CChatRichEd::kMaxCharacters);
    EXPECT_TRUE(box->toPlainText().endsWith("最后\n"));
    // characterCount() includes the closing paragraph mark of the document, so the last caret
    // position is one less.
    EXPECT_EQ(box->textCursor().position(), box->document()->characterCount() - 1) << "the caret stays at the end";
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST(ChatTextTest, StampsTheTimeAndOpensOnlyWebLinks)
{
    std::vector<QString> opened;
    // Records the targets in place of opening them, so the test starts no browser.
    const ScopedHook opener(&CHyperLink::SetOpener, [&](const QString& target, bool) {
        opened.push_back(target);
        return true;
    });
    CChatRichEd box;
    box.AddLine("见 https://example.com/n?1 与 file:///etc/passwd\n", kBlack);
    EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d 见)").match(box.toPlainText()).hasMatch());
    QStringList anchors;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                anchors << it.fragment().charFormat().anchorHref();
    EXPECT_EQ(anchors, QStringList{"https://example.com/n?1"}) << "only web addresses become links";
    // Stands in for a click on the link; the opener must get the address whole, with its query.
    emit box.anchorClicked(QUrl(anchors.value(0)));
    EXPECT_EQ(opened, std::vector<QString>{"https://example.com/n?1"});
}

TEST(DropMenuButtonTest, DropsTheMenuOfItsCommand)
{
    // The builder is called with the button's command and fills the menu. For 12345 it adds
    // nothing, and a button whose menu stays empty sends an ordinary click.
    const ScopedHook menus(&CDropMenuButton::SetMenuBuilder, [](int command, CWekMenu& menu) {
        if (command == Command::TrendIndicators)
            menu.AppendMenu(40001, "MACD\t平滑异同平均");
    });
    CDropMenuButton trend(Command::TrendIndicators, "趋势指标");
    CDropMenuButton other(12345, "其他");
    QSignalSpy chosen(&trend, &CDropMenuButton::MenuChosen);
    trend.show();
    other.show();
    {
        // Prepared before the press, because the menu is answered while the press is still being
        // handled; when mousePress returns, the choice has been reported.
        test::ModalAnswerer user;
        user.Choose("MACD");
        QTest::mousePress(&trend, Qt::LeftButton);
    }
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 40001);
    EXPECT_EQ(chosen[0][1].toString(), "MACD\t平滑异同平均");
    QSignalSpy clicked(&other, &QAbstractButton::clicked);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1) << "a button without a menu is a plain button";
}

/// A window that takes command 7 and keeps it disabled and ticked.
class OwnerWindow : public QWidget, public CommandTarget {
public:
    bool ExecuteCommand(CommandId) override { return false; }
    // Returning true makes the menu take over enabled, checked and text from the state; returning
    // false leaves the item alone.
    bool UpdateCommand(CommandState& state) override
    {
        if (state.id != 7)
            return false;
        state.enabled = false;
        state.checked = true;
        state.text = "七(已选)";
        return true;
    }
};

TEST(WekMenuTest, AnOwnersTargetsDescribeTheItemsWhileTheMenuIsOpen)
{
    OwnerWindow owner;
    // The menu is opened for this child, which is no command target itself, so the search has to
    // reach the owner through the parent.
    auto* inner = new QWidget(&owner);
    CWekMenu menu;
    menu.AppendMenu(7, "七");
    menu.addMenu("更多")->addAction("八")->setData(8);
    EXPECT_EQ(CWekMenu::CommandOf(menu.AppendMenu(-1, "无号")), 0) << "an id of -1 becomes 0";
    test::ModalAnswerer user;
    user.Do<QMenu>([](QMenu& shown) {
        const QAction* seven = shown.actions().value(0);
        ASSERT_TRUE(seven);
        EXPECT_FALSE(seven->isEnabled());
        EXPECT_TRUE(seven->isChecked());
        EXPECT_EQ(seven->text(), "七(已选)");
        EXPECT_TRUE(QMenu::menuInAction(shown.actions().value(1))->actions().value(0)->isEnabled())
            << "a command that no target takes stays as it was";
        shown.close();
    });
    // Closing the menu without a choice gives 0. The checks above run inside this call, while the
    // menu is open.
    EXPECT_EQ(menu.TrackPopupMenu({100, 100}, inner), 0);
}

TEST(DropMenuButtonTest, AHoveredButtonLiftsItsTextOverAGreyShadowAndTheBrowserStaysRed)
{
    // The picture of the button with the mouse away from it and over it.
    const auto shown = [](int command) {
        CDropMenuButton button(command, "浏览器");
        button.resize(80, 24);
        button.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&button));
        // Sent first, so that the picture of the button at rest does not depend on where the real
        // pointer stands.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
        const QImage away = button.grab().toImage();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&button, &enter);
        return std::pair{away, button.grab().toImage()};
    };
    const auto count = [](const QImage& image, const QColor& color) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Glyph edges are blended with the face: near enough counts.
                found += std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40 &&
                         std::abs(pixel.blue() - color.blue()) < 40;
            }
        return found;
    };
    // The darkest ink is the text: hovered, it stands one pixel left of and above its normal place.
    const auto inkCorner = [](const QImage& image) {
        // Starts beyond the far corner, so dark pixels can only pull it left and up. The smallest
        // x and the smallest y may come from different pixels. A border of two pixels is left out
        // of the scan, so that the button's edge is not taken for text.
        QPoint corner(image.width(), image.height());
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (qGray(image.pixel(x, y)) < 60)
                    corner = {std::min(corner.x(), x), std::min(corner.y(), y)};
        return corner;
    };
    const auto [away, over] = shown(12345);
    EXPECT_NE(away.pixelColor(3, 3), over.pixelColor(3, 3)) << "lit under the mouse";
    EXPECT_EQ(inkCorner(over), inkCorner(away) - QPoint(1, 1));
    // The shadow lies right of and below the text, where the text itself is not.
    const QPoint corner = inkCorner(over);
    // 0xB4 is 180, so greys from 169 to 191 count, and only where the picture at rest is lighter
    // than 200. That rules out places which the text already darkens without the mouse.
    int shadow = 0;
    for (int y = corner.y(); y < over.height() - 1; ++y)
        for (int x = corner.x(); x < over.width() - 1; ++x)
            shadow += std::abs(qGray(over.pixel(x, y)) - 0xB4) < 12 && qGray(away.pixel(x, y)) > 200;
    EXPECT_GT(shadow, 0);
    const auto [browserAway, browserOver] = shown(Command::Browser);
    EXPECT_GT(count(browserOver, QColor(255, 0, 0)), 0) << "red while hovered";
    EXPECT_GT(count(browserAway, QColor(255, 0, 0)), 0);
}

/// Three 1 x 1 frames, each shown for `delay` hundredths of a second.
QByteArray ThreeFrameGif(char delay)
{
    // The lengths are given because the data contains zero bytes, at which a QByteArray built from
    // a plain string would end.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 19);
    for (const char code : {'\x44', '\x4C', '\x44'}) {
        gif += QByteArray("\x21\xF9\x04\x00", 4) + delay + QByteArray("\x00\x00\x00", 3);
        gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02", 12) + code + QByteArray("\x01\x00", 2);
    }
    return gif + ';';
}

TEST(AnimatedPictureTest, StillPicturesAndAnimations)
{
    TempHome home;
    QImage still(8, 8, QImage::Format_RGB32);
    still.fill(Qt::red);
    const QString png = home.Path("logo.png");
    ASSERT_TRUE(still.save(png));
    CAnimatedGifCtrl control;
    EXPECT_FALSE(control.Draw()) << "nothing is loaded";
    EXPECT_TRUE(control.Load(png));
    EXPECT_FALSE(control.IsAnimated());
    EXPECT_EQ(control.FrameCount(), 1);
    EXPECT_TRUE(control.Draw());
    EXPECT_FALSE(control.pixmap().isNull());
    // A GIF of one frame is a still picture too.
    QByteArray single = ThreeFrameGif('\x05');
    // 19 bytes of header and 8 + 15 for the first frame make 42. The closing ';' went with the
    // other two frames and is put back.
    single = single.left(19 + 8 + 15) + ';';
    EXPECT_TRUE(control.LoadFromMemory(single));
    EXPECT_FALSE(control.IsAnimated());
    EXPECT_EQ(control.size(), QSize(1, 1));
    control.UnLoad();
    EXPECT_EQ(control.FrameCount(), 0);
    EXPECT_FALSE(control.Load(home.Write("bad.gif", "GIF89a junk")));
    EXPECT_EQ(control.FrameCount(), 0);
}

TEST(AnimatedPictureTest, ShortFramesPlayAtATenthOfASecondAndOthersAtTheirOwnDelay)
{
    TempHome home;
    struct Played {
        qint64 ms = 0; ///< from the first of six frames to the last
        bool held = false;
    };
    // A busy machine only makes frames late, never early, so the time that six frames take has a floor.
    const auto playSixFrames = [&](char delay) {
        CAnimatedGifCtrl control;
        EXPECT_TRUE(control.Load(home.Write(QString("d%1.gif").arg(int(delay)), ThreeFrameGif(delay))));
        EXPECT_TRUE(control.IsAnimated());
        Played played;
        QElapsedTimer clock;
        int frames = 0;
        // frames is already raised when the second test reads it, so the clock runs from the first
        // change to the sixth, which is five delays. At a tenth of a second each they take 500 ms,
        // and the check below asks for 475; played at its own 40 ms, a delay of 4 would take only
        // 200.
        QObject::connect(control.movie(), &QMovie::frameChanged, [&] {
            if (frames++ == 0)
                clock.start();
            else if (frames == 6)
                played.ms = clock.elapsed();
        });
        QObject::connect(control.movie(), &QMovie::stateChanged,
                         [&](QMovie::MovieState state) { played.held |= state == QMovie::Paused; });
        EXPECT_FALSE(control.Draw()) << "an animation starts";
        EXPECT_TRUE(WaitFor([&] { return frames >= 6; })) << "and the three frames start again";
        // Stopped while frames, clock and played still exist: the connected lambdas hold
        // references to them, and control, declared first, is destroyed last.
        control.Stop();
        return played;
    };
    // 0 and 4 hundredths count as short and last a tenth of a second; a timer may come a little early.
    for (const char delay : {'\x00', '\x04'})
        EXPECT_GE(playSixFrames(delay).ms, 5 * 95) << int(delay);
    // 6 hundredths is played as it is: the picture never holds such a frame back.
    EXPECT_FALSE(playSixFrames('\x06').held);
}

} // namespace
} // namespace kav
