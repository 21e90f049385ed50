/*
 * Follows a screen capture from the mouse drag to the bitmap file, with a plain 400 × 300 image in
 * place of a real screen. BuildCaptureImage cuts out the rectangle and adds a band above and
 * below, WriteBitmapFile stores the result, and the dialog leads the user there: drag to select,
 * adjust, double-click for the save button, save and close. The dialog's file chooser is static,
 * so a test that replaces it has to put the former one back.
 */
#include "dialogs/tools/catch_screen_dialog.h"
#include "platform/bytes.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kav {
namespace {

// One flat colour, so that a single pixel tells the capture from a white band wherever the
// rectangle lies.
QImage Screen()
{
    QImage screen(400, 300, QImage::Format_RGB32);
    screen.fill(QColor(20, 40, 160));
    return screen;
}

TEST(CatchScreen, TheCaptureGetsWhiteBandsForItsTitleAndNote)
{
    const QFont font;
    const QImage plain = BuildCaptureImage(Screen(), QRect(10, 10, 100, 50), {}, {}, font);
    // Both bands are there even without text: rows 0 to 24 for the title, 25 to 74 for the
    // capture, 75 to 99 for the note. The rows 5, 40 and 90 probed below hit one part each.
    ASSERT_EQ(plain.size(), QSize(100, 100));
    EXPECT_EQ(plain.pixelColor(50, 5), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(50, 40), QColor(20, 40, 160));
    EXPECT_EQ(plain.pixelColor(50, 90), QColor(Qt::white));
    // A title of more bytes than the capture is wide takes two lines; a Chinese character counts two bytes.
    const QImage titled = BuildCaptureImage(Screen(), QRect(0, 0, 20, 10), QString(11, QChar(0x4E2D)), "note", font);
    // Eleven characters count 22 bytes against a width of 20, so the title takes 2 × 25 rows.
    EXPECT_EQ(titled.height(), 50 + 10 + 25);
    // The part of the rectangle off the screen is left out; an empty one gives nothing.
    EXPECT_EQ(BuildCaptureImage(Screen(), QRect(350, 0, 100, 10), {}, {}, font).width(), 50);
    EXPECT_TRUE(BuildCaptureImage(Screen(), QRect(), {}, {}, font).isNull());
}

TEST(CatchScreen, BitmapFilesAreTwentyFourBitRowsPaddedToFourBytes)
{
    const TempHome home;
    // Three rows of capture between two bands of 25 make the image 53 rows high.
    const QImage image = BuildCaptureImage(Screen(), QRect(0, 0, 5, 3), {}, {}, QFont());
    const QString path = home.Path("capture.bmp");
    ASSERT_TRUE(WriteBitmapFile(path, image));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ByteReader in(bytes);
    EXPECT_EQ(in.Bytes(2), "BM");
    const int rowBytes = 16; // 5 pixels of 3 bytes, padded
    // 54 bytes of headers and 53 rows of 16 bytes give 902. A width of 5 needs padding, from 15
    // bytes to 16; a width of 4 would not.
    EXPECT_EQ(in.U32(), quint32(54 + rowBytes * 53));
    in.Skip(4);
    EXPECT_EQ(in.U32(), 54U);
    // Passes the info header's size, width, height and planes (4 + 4 + 4 + 2 bytes) to reach the
    // bits per pixel.
    in.Skip(14);
    EXPECT_EQ(in.U16(), 24);
    EXPECT_EQ(bytes.size(), 54 + rowBytes * 53);
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(5, 53));
    // Row 26 is the middle one of the three capture rows, 25 to 27.
    EXPECT_EQ(back.pixelColor(2, 26), QColor(20, 40, 160));
    EXPECT_FALSE(WriteBitmapFile(home.Path("missing/folder/capture.bmp"), image));
}

TEST(CatchScreen, SelectingAdjustingAndSavingACapture)
{
    const TempHome home;
    CCatchScreenDlg dialog(Screen(), nullptr);
    dialog.ShowWindow();
    EXPECT_TRUE(dialog.TipText().contains("按下鼠标左键不放选择截取"));
    // The tip makes way for the mouse, between the top corners, and stays whole on the screen.
    ASSERT_EQ(dialog.Tip().pos(), QPoint(10, 10));
    // The tip is a text edit, whose mouse events arrive at its viewport. sendEvent delivers at
    // once, so the new position can be checked right after the call.
    const auto hover = [&dialog] {
        QWidget* viewport = static_cast<QTextEdit&>(dialog.Tip()).viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    hover();
    EXPECT_EQ(dialog.Tip().pos(), QPoint(dialog.width() - 180, 10));
    EXPECT_LE(dialog.Tip().geometry().right(), dialog.width() - 10);
    // Sends the tip back to the left, away from the drags that follow further right.
    hover();
    EXPECT_EQ(dialog.Tip().pos(), QPoint(10, 10));
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(250, 60));
    QTest::mouseMove(&dialog, QPoint(350, 120));
    EXPECT_TRUE(dialog.TipText().contains("松开鼠标左键确定截取范围"));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(350, 120));
    // The upper left corner lies one pixel inside the press point. Both corners belong to the
    // rectangle, which makes it 100 × 60.
    EXPECT_EQ(dialog.GetSelection(), QRect(QPoint(251, 61), QPoint(350, 120)));
    EXPECT_TRUE(dialog.TipText().contains("截取范围内双击鼠标左键保存"));

    // The lower right handle stretches the rectangle; the inside moves it.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(350, 120));
    QTest::mouseMove(&dialog, QPoint(370, 130));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(370, 130));
    EXPECT_EQ(dialog.GetSelection(), QRect(QPoint(251, 61), QPoint(370, 130)));
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseMove(&dialog, QPoint(310, 100));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(310, 100));
    // A drag from the inside shifts both corners by 10 and keeps the size of 120 × 70.
    EXPECT_EQ(dialog.GetSelection(), QRect(QPoint(261, 61), QPoint(380, 130)));

    QTest::mouseDClick(&dialog, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_TRUE(dialog.SaveButton().isVisible());
    dialog.TitleEdit().setText("标题");
    const QImage shown = Screenshot(dialog, "catch-screen");
    // The rectangle is drawn with its handles, clear of the tip at the left.
    EXPECT_GT(CountPixels(shown, Qt::black, QRect(370, 120, 20, 20)), 20);

    const QString path = home.Path("shot.bmp");
    // The chooser returns a fixed path, so no file dialog opens; the former one is kept for the
    // end of the test.
    const auto previous = CCatchScreenDlg::SetFileChooser([path](QWidget*) { return path; });
    {
        test::ModalAnswerer user(DialogResult::Ok);
        dialog.SaveButton().click();
        EXPECT_EQ(user.Texts(), QStringList{"保存完毕！"});
    }
    EXPECT_FALSE(dialog.isVisible());
    // The title is 4 bytes against a width of 120, so one line of 25 is enough for it.
    EXPECT_EQ(QImage(path).size(), QSize(120, 25 + 70 + 25));

    // A file that cannot be made gets no message, and the dialog still ends.
    CCatchScreenDlg second(Screen(), nullptr);
    second.ShowWindow();
    QTest::mousePress(&second, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&second, QPoint(40, 40));
    QTest::mouseRelease(&second, Qt::LeftButton, {}, QPoint(40, 40));
    CCatchScreenDlg::SetFileChooser([&home](QWidget*) { return home.Path("no/such/folder/shot.bmp"); });
    // click() needs the button enabled, not visible, so no double-click has to come first.
    second.SaveButton().click();
    EXPECT_FALSE(QFile::exists(home.Path("no/such/folder/shot.bmp")));
    // The chooser set above refers to home, so it must be gone before home is.
    CCatchScreenDlg::SetFileChooser(previous);
    EXPECT_FALSE(second.isVisible());
}

TEST(CatchScreen, EscapeDropsTheSelectionBeforeItEndsTheCapture)
{
    CCatchScreenDlg dialog(Screen(), nullptr);
    dialog.ShowWindow();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&dialog, QPoint(60, 60));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_TRUE(dialog.HasSelection());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.HasSelection());
    EXPECT_TRUE(dialog.isVisible());
    // The right button also drops it.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&dialog, QPoint(60, 60));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mousePress(&dialog, Qt::RightButton, {}, QPoint(30, 30));
    // No selection is marked by -1 in all four values, which differs from a default QRect with its
    // zeros.
    EXPECT_EQ(dialog.GetSelection(), QRect(-1, -1, -1, -1));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace kav
