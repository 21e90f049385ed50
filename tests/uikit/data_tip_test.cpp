/*
 * Drives the tips, picture buttons, glyph strip and gradient progress bar through their public
 * calls and checks the result on live widgets. The tip tests show a tip, then read back its
 * geometry, visibility and pin. The drawing tests grab a widget or paint into an image and compare
 * single pixels with the colours of GetGdiSet. Two things outlive a test and are put back at its
 * end: the static hover delay, and the program's one tip that ShowDataTip and GetDataTip share.
 * Positions are taken from the work area, so the expected numbers are offsets and not screen
 * coordinates.
 */
#include "platform/gui/canvas.h"
#include "tests/support/wait.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/buttons/glyph_strip.h"
#include "uikit/support/gdi_set.h"
#include "uikit/support/window_helpers.h"
#include "uikit/text/progress_bars.h"
#include "uikit/tips/data_tip.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

// The text box is found by its type, because the tip offers no access to it here. The result is
// null when the tip has no such child, and the callers use it unchecked.
QPlainTextEdit* TextBoxOf(CQXDataTip* tip)
{
    return tip->findChild<QPlainTextEdit*>();
}

// Builds count numbered lines joined by bare carriage returns, with none after the last: Lines(20)
// has 19 separators, which is the number of breaks checked later.
QString Lines(int count, const QString& line = "第一行")
{
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines << line + QString::number(index);
    return lines.join('\r');
}

TEST(DataTipTest, SizesFollowTheTextWithinTheirLimits)
{
    CQXDataTip tip;
    const QPoint point = GetWorkArea({10, 10}).topLeft() + QPoint(50, 50);
    const TipFlags atOnce = TipFlag::AtOnce | TipFlag::AtPoint;

    tip.ShowTip(point, "提示", "短", nullptr, atOnce);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_GE(tip.width(), 130) << "a short text still gives the least width";
    EXPECT_EQ(TextBoxOf(&tip)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Kept as the measure for the next tip, which must come out higher than this one.
    const int oneLine = tip.height();

    tip.ShowTip(point + QPoint(1, 0), "提示", Lines(20), nullptr, atOnce);
    QPlainTextEdit* box = TextBoxOf(&tip);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "20 lines are more than 8";
    const int lineHeight = box->fontMetrics().lineSpacing();
    // The two bounds together mean eight whole lines plus a margin of less than one line. With a
    // line spacing of 16 the height must lie between 128 and 143.
    EXPECT_GE(box->height(), 8 * lineHeight);
    EXPECT_LT(box->height(), 9 * lineHeight) << "the box shows 8 lines";
    EXPECT_GT(tip.height(), oneLine);
    EXPECT_EQ(box->toPlainText().count('\n'), 19) << "every line is kept, carriage returns read as breaks";

    // One line of 400 characters has no break to wrap at, so only the width limit can hold it
    // back. In a work area 1920 wide the tip may be 962 at most, which is half of it and 2 pixels
    // more.
    tip.ShowTip(point + QPoint(2, 0), "提示", QString(400, QChar('X')), nullptr, atOnce);
    EXPECT_LE(tip.width(), GetWorkArea(point).width() / 2 + 2) << "a long line is cut to half the screen";
    tip.Hide();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.IsPinned()) << "hiding takes the pin out";
}

TEST(DataTipTest, AHelpTextIsPinnedUnlessATipWasUpAndTheButtonsPinAndClose)
{
    CQXDataTip tip;
    const QPoint point = GetWorkArea({10, 10}).topLeft() + QPoint(60, 60);
    const TipFlags help = TipFlag::AtOnce | TipFlag::AtPoint;

    tip.ShowTip(point, "一个很长很长很长很长很长很长很长的标题", "短", nullptr, help);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_TRUE(tip.IsPinned()) << "shown at once on a hidden tip: pinned";
    // The title is far longer than the one-character text, so a width that took the title into
    // account would exceed 132.
    EXPECT_EQ(tip.width(), 130 + 2) << "the width follows the text, not the title";

    tip.ShowTip(point + QPoint(5, 0), "帮助", "第二个帮助", nullptr, help);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_FALSE(tip.IsPinned()) << "the tip was up, and showing hid it first";

    struct Press {
        int id;
        bool visible;
        bool pinned;
    };
    // The presses run in turn on one tip, so each row depends on the state the former left. From
    // visible and unpinned, 4097 switches the pin on, off and on again, 4096 changes neither
    // state, and 4098 hides the tip and takes the pin out.
    for (const Press press : {Press{4097, true, true}, Press{4097, true, false}, Press{4097, true, true},
                              Press{4096, true, true}, Press{4098, false, false}}) {
        tip.OnButton(press.id);
        EXPECT_EQ(tip.isVisible(), press.visible) << press.id;
        EXPECT_EQ(tip.IsPinned(), press.pinned) << press.id;
    }
    EXPECT_FALSE(tip.OnOpenDataTip(nullptr, "标题", {})) << "an empty text shows nothing";
}

TEST(DataTipTest, AHoverTipWaitsAndAMovedCursorCancelsIt)
{
    // The delay is static and so applies to more than the tip of this test. A short one keeps the
    // waits below short.
    CQXDataTip::SetHoverDelay(100);
    CQXDataTip tip;
    const QPoint point = GetWorkArea({10, 10}).center();
    // The cursor is placed before ShowTip, since moving it afterwards is what cancels a waiting
    // tip.
    QCursor::setPos(point);
    tip.ShowTip({}, "提示", "悬停", nullptr, {});
    EXPECT_TRUE(tip.IsPending());
    EXPECT_FALSE(tip.isVisible());
    QCursor::setPos(point + QPoint(5, 0));
    // Two and a half times the delay, so a tip that had not been cancelled would be up by now.
    QTest::qWait(250);
    EXPECT_FALSE(tip.isVisible()) << "the cursor moved before the delay ended";

    // The same call once more with the cursor left alone shows that a cancelled wait does not
    // block the next one.
    tip.ShowTip({}, "提示", "悬停", nullptr, {});
    EXPECT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    EXPECT_FALSE(tip.IsPinned());
    tip.Hide();
    // Set again for the tests that run later in the same process. The checks above are EXPECT and
    // not ASSERT, so a failed one still reaches this line.
    CQXDataTip::SetHoverDelay(800);
}

// Pushed back from the right edge of its reference window, a tip at the cursor ends 26 pixels inside it. Any key but
// F1 and Shift hides even a pinned tip.
TEST(DataTipTest, ATipAtTheCursorIsPushedBackAndAKeyHidesItPinnedOrNot)
{
    QWidget reference;
    const QRect area = GetWorkArea({10, 10});
    reference.setGeometry(QRect(area.topLeft() + QPoint(40, 40), QSize(400, 300)));
    reference.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
    const QRect window = reference.frameGeometry();
    // Only 20 pixels are left to the right of the cursor, and a tip is at least 130 wide, so it
    // can't fit there without being pushed back. If the window's last column is 439, the tip's
    // last column must be 413.
    QCursor::setPos(window.right() - 20, window.top() + 100);

    CQXDataTip tip;
    tip.ShowTip({}, "提示", "靠右的提示", &reference, TipFlag::AtOnce);
    ASSERT_TRUE(tip.isVisible() && tip.IsPinned());
    // The tip has no frame of its own (the test platform draws it one round every window).
    EXPECT_EQ(tip.frameGeometry().left() + tip.width() - 1, window.right() - 26);

    // The keys go to the reference window and not to the tip, so the tip has to notice keys meant
    // for another window.
    for (const Qt::Key kept : {Qt::Key_F1, Qt::Key_Shift}) {
        QTest::keyClick(&reference, kept);
        EXPECT_TRUE(tip.isVisible()) << kept;
    }
    QTest::keyClick(&reference, Qt::Key_A);
    EXPECT_FALSE(tip.isVisible() || tip.IsPinned());
}

TEST(DataTipTest, AProgramTipStaysInsideTheMainWindow)
{
    QMainWindow frame;
    const QRect area = GetWorkArea({10, 10});
    frame.setGeometry(QRect(area.topLeft() + QPoint(40, 40), QSize(400, 300)));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QRect window = frame.frameGeometry();

    // The point lies 4 pixels inside the bottom right corner, too near for a tip at least 130 wide
    // to extend right from it and stay inside.
    CQXDataTip* tip =
        ShowDataTip(window.right() - 4, window.bottom() - 4, "连接/断开", "行情主站: 已连接", TipFlag::AtOnce);
    ASSERT_EQ(tip, GetDataTip());
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetTitle(), "连接/断开");
    EXPECT_EQ(tip->GetText(), "行情主站: 已连接");
    EXPECT_LE(tip->frameGeometry().right(), window.right()) << "pushed back into the main window";
    EXPECT_LE(tip->frameGeometry().bottom(), window.bottom());

    // Placed at a point: right-aligned on a point near the left edge, the tip is pushed into the client area.
    const QPoint client = frame.mapToGlobal(QPoint(0, 0));
    // A tip 132 wide that ended at this point would begin about 126 pixels left of the client
    // area. It is moved right until 2 pixels remain between the client edge and the tip.
    tip = ShowDataTip(client.x() + 5, client.y() + 100, "涨跌", "一行",
                      TipFlag::AtOnce | TipFlag::AtPoint | TipFlag::AlignRight);
    EXPECT_EQ(tip->frameGeometry().left(), client.x() + 2);
    // The tip belongs to the program and not to this test, so it would stay up after the main
    // window is gone.
    CloseDataTip();
}

TEST(BitmapButtonTest, AMissingPictureHidesTheButton)
{
    QWidget owner;
    auto* good = new CWekButton(&owner);
    good->SetBitmaps(ButtonPicture::Close);
    auto* missing = new CWekButton(&owner);
    missing->SetBitmaps(":/kav/uikit/no-such-picture.svg");
    // Showing a parent shows its children except those hidden explicitly. The second button
    // therefore stays away only if SetBitmaps itself hid it.
    owner.show();
    EXPECT_TRUE(good->isVisible());
    EXPECT_FALSE(missing->isVisible());
}

TEST(BitmapButtonTest, AFlatButtonHasNoBorderUntilPressedAndThenASunkenFrame)
{
    CWekButton button(nullptr, "确定");
    button.SetBorderStyle(CWekButton::Border::Flat);
    // The size fixes the corners read below: the last pixel of 60 by 24 is (59, 23).
    button.resize(60, 24);
    const GlobalGdiSet& gdi = GetGdiSet();
    QImage picture = button.grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), gdi.face.ToQColor()) << "no border while the mouse is elsewhere";
    // Presses the button without a mouse, so the cursor's place has no part in the result.
    button.setDown(true);
    picture = button.grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), gdi.darkShadow.ToQColor()) << "dark shadow top left";
    EXPECT_EQ(picture.pixelColor(59, 23), gdi.highlight.ToQColor()) << "highlight bottom right";
    EXPECT_EQ(picture.pixelColor(1, 1), gdi.face.ToQColor()) << "no inner frame on a flat button";

    // Picture and caption: image width + text width + 10 + 10; the larger height + 10.
    QPixmap image(16, 12);
    image.fill(Qt::red);
    button.SetBitmapHandles(image);
    const QSize caption = button.fontMetrics().size(Qt::TextShowMnemonic, "确定");
    // With true the size is only worked out. For a caption of 28 by 15 it is 16 + 28 + 20 = 64
    // wide and 15 + 10 = 25 high, the caption being higher than the picture's 12.
    const QSize size = button.SizeToContent(true);
    EXPECT_EQ(size, QSize(16 + caption.width() + 20, std::max(12, caption.height()) + 10));
    EXPECT_EQ(button.size(), QSize(60, 24)) << "asked not to resize";
    button.SizeToContent();
    EXPECT_EQ(button.size(), size);
}

TEST(GlyphStripTest, CellsOfTheStripDrawInTheButtonColoursAndAMissingStripIsTriedAgain)
{
    CGlyphImageStrip strip;
    // The size before a strip is loaded; loading replaces it with the cell size of the strip.
    EXPECT_EQ(strip.GetCellSize(), QSize(16, 15));
    EXPECT_FALSE(strip.EnsureGlyphStrip(":/kav/uikit/no-such-strip.svg")) << "no strip, no glyph";
    EXPECT_FALSE(strip.PrepareDraw());
    ASSERT_TRUE(strip.EnsureGlyphStrip(":/kav/uikit/glyphs.svg")) << "tried again at the next draw";
    EXPECT_EQ(strip.GetCellSize(), QSize(kGlyphSize, kGlyphSize));
    EXPECT_EQ(strip.GetImageCount(), 5) << "45 pixels of 9-pixel cells";

    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the Canvas before the image's pixels are read. Within it, drawing
        // stands between PrepareDraw and EndDraw.
        Canvas dc(&canvas);
        ASSERT_TRUE(strip.PrepareDraw());
        // Valid cells are 0 to 4, so 5 and -1 mark both ends of the range.
        EXPECT_FALSE(strip.DrawImage(dc, {0, 0}, strip.GetImageCount())) << "one past the last cell";
        EXPECT_FALSE(strip.DrawImage(dc, {0, 0}, -1));
        EXPECT_TRUE(strip.DrawImage(dc, {0, 0}, static_cast<int>(Glyph::Close)));
        strip.EndDraw();
    }
    // (4, 4) is the middle of the 9-pixel cell drawn at the origin, while (15, 15) lies outside
    // its columns and rows 0 to 8.
    EXPECT_EQ(canvas.pixelColor(4, 4), GetGdiSet().buttonText.ToQColor()) << "the black of the strip";
    EXPECT_EQ(canvas.pixelColor(15, 15), QColor(Qt::white));

    // The key colour is left out.
    QImage keyed(2, 1, QImage::Format_ARGB32);
    // The two pixels differ only in blue, so the key must be compared as a whole colour.
    keyed.setPixelColor(0, 0, QColor(255, 0, 255));
    keyed.setPixelColor(1, 0, QColor(255, 0, 0));
    canvas.fill(Qt::white);
    {
        Canvas dc(&canvas);
        CGlyphImageStrip::DrawTransparent(dc, {0, 0}, keyed, Rgb(255, 0, 255));
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(255, 0, 0));
}

TEST(GradientProgressTest, TheBarUncoversItsBandsUpToTheOneWhereTheWorkEndsAndWritesThePercentage)
{
    CGradientProgressCtrl bar;
    // At 255 pixels wide each band is one column, and the colour of column x is simply (255 - x,
    // 0, x). The checks and textIn count on this width.
    bar.resize(255, 20);
    const QColor face = GetGdiSet().face.ToQColor();
    // Pixels that are neither the band of their column nor the background: the percentage.
    const auto textIn = [&face](const QImage& image) {
        int text = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                text += pixel != face && pixel != QColor(255 - x, 0, x);
            }
        }
        return text;
    };
    EXPECT_EQ(bar.SetPos(0.5), 0);
    const QImage half = bar.grab().toImage();
    // 255 bands of one pixel each: band i is (255 - i, 0, i); the middle band (127) is the last one painted.
    EXPECT_EQ(half.pixelColor(3, 1), QColor(252, 0, 3));
    // Half of 255 is 127.5, so the work ends within band 127. That band is painted whole and
    // column 128 is the first left as background.
    EXPECT_EQ(half.pixelColor(127, 1), QColor(128, 0, 127));
    EXPECT_EQ(half.pixelColor(128, 1), face) << "after the band in which the work ends: background";
    EXPECT_EQ(half.pixelColor(254, 19), face);
    EXPECT_GT(textIn(half), 0) << "the percentage";

    EXPECT_EQ(bar.SetPos(1.0), 0);
    const QImage full = bar.grab().toImage();
    // The last band is 254, so the gradient ends at (1, 0, 254) and does not reach pure blue.
    EXPECT_EQ(full.pixelColor(254, 1), QColor(1, 0, 254)) << "the whole gradient";
    EXPECT_EQ(full.pixelColor(0, 19), QColor(255, 0, 0));

    // Zero and a negative position look alike, an empty bar without text, but GetPos still tells
    // them apart.
    for (const double nothing : {0.0, -1.0}) {
        bar.SetPos(nothing);
        EXPECT_EQ(bar.GetPos(), nothing) << "kept as given";
        const QImage empty = bar.grab().toImage();
        EXPECT_EQ(empty.pixelColor(0, 1), face) << nothing;
        EXPECT_EQ(empty.pixelColor(127, 10), face) << "no text at " << nothing;
        EXPECT_EQ(textIn(empty), 0) << nothing;
    }
}

} // namespace
} // namespace kav
