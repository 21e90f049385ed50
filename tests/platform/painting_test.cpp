/*
 * Draws small scenes into images in memory and checks the device pixels that come out. The simpler
 * tests start from a black image, paint through a Canvas and reduce what is no longer black to one
 * bounding rectangle, compared with numbers worked out by hand. The larger ones compare the path
 * under test pixel by pixel with a plainer way to the same picture. What a PagePicture redraws is
 * read from the clip its callback is given. Rect holds left, top, right and bottom, the last two
 * just outside, while QRect and QRegion take a width and a height.
 */
#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"
#include "platform/gui/page_picture.h"
#include "platform/gui/printing.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kav {
namespace {

// Red sits in the low byte, so this is full red without green or blue.
constexpr Color kRed{0x0000FF};

// The size is 120 by 60 in logical units whatever the ratio: at ratio 2 the image has 240 by 120
// device pixels, and drawing code keeps its coordinates. Black is what Inked takes for untouched.
QImage Blank(qreal ratio = 1)
{
    QImage image(QSize(120, 60) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

/// The device pixels around all that is not black.
Rect Inked(const QImage& image)
{
    // Starts empty, and uniting with it must give the other rectangle unchanged; if the empty one
    // counted as a point at 0, 0, every result would stretch to the corner.
    Rect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A format without alpha reads back as opaque, as qRgb makes its colour, so the two
            // compare equal for black. A single pixel at 11, 12 adds {11, 12, 12, 13}.
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                bounds = bounds.United({x, y, x + 1, y + 1});
        }
    }
    return bounds;
}

// Runs the drawing with a red pen and red text already selected, so a case only sets what it
// tests. The result is in device pixels, so at ratio 2 it is twice the logical coordinates. The
// canvas lives in its own block and is gone before the pixels are read.
template <typename Draw>
Rect InkedBy(Draw draw, qreal ratio = 1)
{
    QImage image = Blank(ratio);
    {
        Canvas canvas(&image);
        canvas.SelectPen({kRed});
        canvas.SetTextColor(kRed);
        draw(canvas);
    }
    return Inked(image);
}

TEST(Painting, StoredColoursHaveRedInTheLowByte)
{
    // From the low byte up, 0x3C3CFF is red 255, green 60 and blue 60. Reversing takes each colour
    // byte from 0xFF, so 0x17 becomes 0xE8, and the top byte comes out as zero.
    EXPECT_EQ(Color(0x3C3CFF).ToQColor(), QColor(255, 60, 60));
    EXPECT_EQ(Color(QColor(1, 2, 3)).Stored(), 0x030201u);
    EXPECT_EQ(Color(0xFF191817).Reversed().Stored(), 0xE6E7E8u);
}

TEST(Painting, LinesAndShapesLeaveOutTheirEnds)
{
    // Twenty-one pixels each way, from 10 to 30 and from 20 to 40. The shapes must fill exactly
    // this box, with nothing on column 31 or row 41.
    const Rect box{10, 20, 31, 41};
    // A line inks its first point but not its last. Rightwards from 10 to 20 covers columns 10 to
    // 19; upwards from 20 to 5 covers rows 20 to 6, hence {10, 6, 11, 21}. In the chained case the
    // corner at 9, 2 is left out by the first line and inked as the start of the second, which
    // makes the right edge 10.
    const struct {
        const char* name;
        std::function<void(Canvas&)> draw;
        Rect inked;
    } cases[] = {
        {"rightwards", [](Canvas& c) { c.DrawLine(10, 5, 20, 5); }, {10, 5, 20, 6}},
        {"upwards", [](Canvas& c) { c.DrawLine(10, 20, 10, 5); }, {10, 6, 11, 21}},
        {"chained", [](Canvas& c) { c.MoveTo(2, 2), c.LineTo(9, 2), c.LineTo(9, 7); }, {2, 2, 10, 7}},
        {"rectangle", [&](Canvas& c) { c.Rectangle(box); }, box},
        {"round", [&](Canvas& c) { c.RoundRect(box, {8, 8}); }, box},
        {"ellipse", [&](Canvas& c) { c.Ellipse(box); }, box},
        {"reversed fill", [](Canvas& c) { c.FillSolidRect({31, 41, 10, 20}, kRed); }, box},
        {"null pen", [](Canvas& c) { c.SelectPen(Pen::Null()), c.DrawLine(1, 1, 9, 1); }, {}},
    };
    for (const auto& test : cases) {
        // At ratio 2 every edge doubles, so the pen has to grow with the scale too: a line one
        // unit thick covers two device rows.
        for (const int ratio : {1, 2}) {
            const Rect& r = test.inked;
            EXPECT_EQ(InkedBy(test.draw, ratio).ToQRect(),
                      (Rect{r.left * ratio, r.top * ratio, r.right * ratio, r.bottom * ratio}.ToQRect()))
                << test.name << " at " << ratio;
        }
    }
}

TEST(Painting, ArcsRunCounterClockwise)
{
    // The ellipse has its centre at 30, 30. The start point lies to the right of it and the end
    // point straight above, both off the curve, so they give directions only. Counterclockwise
    // between them is the upper right quarter; clockwise would be the other three, reaching left
    // to about 10 and down to about 50. The limits leave two pixels for the pen.
    const Rect upperRight = InkedBy([](Canvas& c) { c.Arc({10, 10, 50, 50}, {90, 30}, {30, 0}); });
    EXPECT_GE(upperRight.left, 28);
    EXPECT_LE(upperRight.bottom, 32);
}

TEST(Painting, StateIsPutBack)
{
    const Rect inked = InkedBy([](Canvas& c) {
        {
            // Each of the three changes would spoil the drawing below if it outlived this block:
            // the null pen would draw no line, the clip would hide it, and Xor would let the
            // second line wipe out the first.
            const CanvasState state(c);
            c.SelectPen(Pen::Null());
            c.SetMixMode(MixMode::Xor);
            c.IntersectClip({0, 0, 1, 1});
        }
        c.DrawLine(5, 5, 9, 5);
        c.DrawLine(5, 5, 9, 5);
        // Inverting twice gives black again, so this rectangle must leave no trace in the result.
        c.InvertRect({20, 20, 30, 30});
        c.InvertRect({20, 20, 30, 30});
    });
    EXPECT_EQ(inked, (Rect{5, 5, 9, 6}));
}

TEST(Painting, TextIsPlacedAndClipped)
{
    const Font font("宋体", 16);
    const auto inked = [&](const QString& text, const Rect& rect, TextFormat format) {
        return InkedBy([&](Canvas& c) { c.SelectFont(font), c.DrawText(text, rect, format); });
    };
    // Four full-width characters of 16 pixels each.
    EXPECT_EQ(font.TextWidth("浦发银行"), 64);
    const Rect cell{10, 10, 110, 50};
    EXPECT_NEAR(inked("银行", cell, kTextRight).right, cell.right, 2);
    EXPECT_NEAR(inked("银行", cell, kTextCenter).Center().x(), cell.Center().x(), 1);
    EXPECT_NEAR(inked("银行", cell, kTextCenter).Center().y(), cell.Center().y(), 2);

    // The cell is 35 wide, room for two characters of 16 but not for the 64 pixels of the whole
    // text. One line must therefore be cut at 45 unless NoClip is given, and WordBreak has to make
    // at least two lines of it.
    const Rect narrow{10, 10, 45, 58};
    EXPECT_LE(inked("浦发银行", narrow, kTextLeft).right, narrow.right);
    EXPECT_GT(inked("浦发银行", narrow, kTextLeft | TextFlag::NoClip).right, narrow.right);
    EXPECT_GT(inked("浦发银行", narrow, TextFlag::WordBreak).Height(), font.Height());
    EXPECT_GE(font.TextBounds("浦发银行", narrow, TextFlag::WordBreak).Height(), 2 * font.Height());
}

TEST(Painting, AStripIsCutRowByRow)
{
    QImage sheet(8, 8, QImage::Format_RGB32);
    sheet.fill(QColor(0, 128, 128));
    // With cells of 4 by 4, image 3 is the lower right one and starts at 4, 4, so this pixel is at
    // 1, 2 within it. Drawn at 10, 10 it lands on 11, 12. The rest of the cell has the transparent
    // colour and leaves the black background alone.
    sheet.setPixelColor(5, 6, Qt::red);
    const ImageStrip strip(sheet, {4, 4}, Rgb(0, 128, 128));
    ASSERT_EQ(strip.Count(), 4);
    EXPECT_EQ(InkedBy([&](Canvas& c) { strip.Draw(c, 3, {10, 10}); }), (Rect{11, 12, 12, 13}));
    // The indices run from 0 to 3. One past the end gives a null image, and a resource that is not
    // there an empty strip.
    EXPECT_TRUE(strip.Image(4).isNull());
    EXPECT_TRUE(ImageStrip::Load(":/missing.svg", {4, 4}).IsEmpty());
}

TEST(Painting, ThePagePictureRedrawsOnlyWhatIsStale)
{
    PagePicture picture;
    std::vector<QRect> drawn;
    const auto update = [&](QSize size) {
        picture.Update(size, 1, [&](QPainter& painter) { drawn.push_back(painter.clipRegion().boundingRect()); });
    };
    // Four updates but three draws: the first draws the whole page, the second has nothing stale
    // and does not call back, the third draws the stale piece cut to the page (columns 90 to 99 of
    // 100), and the change of size makes everything stale again.
    update({100, 50});
    update({100, 50});
    picture.Invalidate({90, 10, 200, 20});
    update({100, 50});
    update({80, 50});
    EXPECT_EQ(drawn, (std::vector<QRect>{{0, 0, 100, 50}, {90, 10, 10, 10}, {0, 0, 80, 50}}));
}

TEST(Painting, ARectangleInvalidatedAgainIsDrawnAgainAfterEachUpdate)
{
    PagePicture picture;
    std::vector<QRegion> drawn;
    const auto update = [&] {
        picture.Update({100, 50}, 1, [&](QPainter& painter) { drawn.push_back(painter.clipRegion()); });
    };
    update();
    // Forgets the first update, which draws the whole page.
    drawn.clear();
    // The same rectangle, one inside it, and one beside it; then the same again after each update.
    for (int round = 0; round < 3; ++round) {
        // Repeated and contained rectangles must add nothing within a round, yet the same
        // rectangle must count again in the next one. A picture that still held it for already
        // noted after the update would draw nothing in the second round.
        picture.Invalidate(Rect{10, 10, 40, 30});
        picture.Invalidate(Rect{10, 10, 40, 30});
        picture.Invalidate(Rect{20, 15, 30, 25});
        if (round == 2)
            picture.Invalidate(Rect{60, 5, 90, 45});
        update();
    }
    const QRegion first(10, 10, 30, 20);
    const QRegion beside = first + QRegion(60, 5, 30, 40);
    ASSERT_GE(drawn.size(), 3U);
    EXPECT_EQ(drawn[0], first);
    EXPECT_EQ(drawn[1], first);
    // Two rectangles side by side are drawn in the region's bands, one by one.
    QRegion last;
    // The last round may come as any number of calls, so their clips are added up and only the sum
    // is compared.
    for (std::size_t i = 2; i < drawn.size(); ++i)
        last += drawn[i];
    EXPECT_EQ(last, beside);
}

TEST(Painting, APagePictureStaleInPiecesIsDrawnAsAWholeDrawWouldShowIt)
{
    // Lines, stripes and text that cross the pieces' edges; the second draw of each page moves them, so that what
    // was not drawn again shows the first.
    int shift = 0;
    const auto paintPage = [&](QPainter& painter) {
        painter.fillRect(QRect(0, 0, 320, 200), QColor(20, 30, 40));
        for (int y = 0; y < 200; y += 3)
            painter.fillRect(QRect(shift, y, 320 - 2 * shift, 1), QColor(y, 255 - y, shift * 9));
        // With the painter as each piece begins: a piece that began as the one before ended would show.
        painter.drawLine(QPoint(0, 199), QPoint(319, shift));
        painter.setPen(QPen(Qt::yellow, 3));
        painter.drawLine(QPoint(shift, 0), QPoint(319, 199 - shift));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(QPoint(160, 100), 90 - shift, 60);
        painter.drawText(QRect(100 + shift, 80, 200, 40), "浦发银行 600000");
    };
    // The whole page, a shape made of two overlapping rectangles, and a rectangle with a hole in
    // it. The hole must keep the first draw although stale pieces surround it.
    for (const QRegion& stale : {QRegion(0, 0, 320, 200), QRegion(10, 10, 300, 50) + QRegion(250, 0, 70, 200),
                                 QRegion(40, 30, 200, 150) - QRegion(100, 60, 30, 30)}) {
        shift = 0;
        PagePicture picture;
        picture.Update({320, 200}, 1, paintPage);
        shift = 7;
        for (const QRect& piece : stale)
            picture.Invalidate(Rect::From(piece));
        const QImage pieces = picture.Update({320, 200}, 1, paintPage);
        shift = 0;
        PagePicture whole;
        // The expected image is made in the same two steps without pieces: the page at shift 0,
        // then one draw at shift 7 clipped to the whole stale region at once.
        QImage wanted = whole.Update({320, 200}, 1, paintPage);
        shift = 7;
        {
            QPainter painter(&wanted);
            painter.setClipRegion(stale);
            paintPage(painter);
        }
        EXPECT_EQ(pieces, wanted) << stale.rectCount();
    }
}

TEST(Painting, ThePagePictureCopiesWhatWasExposedAndNothingElse)
{
    // The picture is a gradient, so that a piece copied to the wrong place shows; the screen starts out white. A
    // screen of the picture's own format takes its rows as they are, another one goes through the paint engine; a
    // moved and clipped painter is that of a page inside a window. Small pieces are exposed, and the whole page, which
    // is copied otherwise.
    const QSize size(1300, 820);
    const auto paintPicture = [&](QPainter& painter) {
        for (int y = 0; y < size.height(); ++y)
            painter.fillRect(QRect(0, y, size.width(), 1), QColor(y % 256, (y * 7) % 256, y / 2));
        for (int x = 0; x < size.width(); x += 5)
            painter.fillRect(QRect(x, 0, 1, size.height()), QColor(x % 256, 0, 255));
    };
    // The offset and the clip are in logical units. The clip is set after the painter has moved,
    // so it is in the page's coordinates like the exposed region; an empty one means no clip.
    struct Screen {
        QImage::Format format;
        int ratio;
        QPoint offset;
        QRect clip;
    };
    for (const Screen& screenCase :
         {Screen{QImage::Format_ARGB32_Premultiplied, 1}, Screen{QImage::Format_RGB32, 1},
          Screen{QImage::Format_ARGB32_Premultiplied, 2}, Screen{QImage::Format_RGB32, 2},
          Screen{QImage::Format_ARGB32_Premultiplied, 3}, Screen{QImage::Format_RGB32, 1, {17, 9}, {150, 0, 300, 200}},
          Screen{QImage::Format_RGB32, 1, {-5, 40}, {0, 0, 720, 400}}}) {
        // Wide pieces, narrow ones such as a cursor line's column, and the whole page.
        for (const QRegion& exposed : {QRegion(3, 5, 200, 290) + QRegion(400, 100, 240, 7) + QRegion(310, 20, 9, 250) +
                                           QRegion(220, 1, 63, 3) + QRegion(230, 280, 64, 2),
                                       QRegion(QRect(QPoint(), size))}) {
            const int ratio = screenCase.ratio;
            SCOPED_TRACE(testing::Message() << screenCase.format << " " << ratio << " " << screenCase.offset.x() << " "
                                            << exposed.rectCount());
            PagePicture picture;
            // Larger than the page by 30 and 50 units, so that anything copied past the page's
            // edges shows on the white margin.
            QImage screen((size + QSize(30, 50)) * ratio, screenCase.format);
            screen.setDevicePixelRatio(ratio);
            screen.fill(Qt::white);
            {
                QPainter painter(&screen);
                painter.translate(screenCase.offset);
                if (!screenCase.clip.isEmpty())
                    painter.setClipRect(screenCase.clip);
                picture.Paint(painter, size, exposed, paintPicture);
            }
            // The picture kept by the object is the measure here, so what is checked is the
            // copying and not the drawing. The size is asserted first because the loop below reads
            // pixels by it.
            const QImage& kept = picture.Image();
            ASSERT_EQ(kept.size(), size * ratio);
            const QRegion shown = screenCase.clip.isEmpty() ? exposed : exposed & screenCase.clip;
            int differing = 0;
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    // Takes a screen pixel back to a pixel of the picture. With an offset of 17, 9
                    // at ratio 1, screen pixel 167, 9 is picture pixel 150, 0, the first one
                    // inside that case's clip.
                    const QPoint at = QPoint(x, y) - screenCase.offset * ratio;
                    // The tests against zero are needed beside the region: integer division rounds
                    // towards zero, so -1 / 2 would pass for column 0.
                    const bool inside = shown.contains(QPoint(at.x() / ratio, at.y() / ratio)) && at.x() >= 0 &&
                                        at.y() >= 0 && at.x() < kept.width() && at.y() < kept.height();
                    const QRgb wanted = inside ? kept.pixel(at) : QColor(Qt::white).rgb();
                    // Counted rather than expected one by one, so a fault gives one message
                    // instead of up to one for each pixel.
                    differing += screen.pixel(x, y) != wanted;
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(Painting, FramedBoxesAreDrawnAsTheirTwoFillsWouldBe)
{
    // Each box against its frame filled whole and then its inside, through the paint engine. The boxes overlap, so
    // that their order shows, lie partly off the image, and are one to three pixels wide or high; the painters are
    // moved, clipped by one rectangle (written straight into the image) or by two, or scaled (through the engine); an
    // image taller than a band of the rows written together has its boxes drawn across bands.
    const Color frame{0x3C3CFF};
    const Color inside{0x204000};
    // Besides the plain boxes there are one with its left and right, and top and bottom,
    // exchanged, one of no width, and one whose two colours are the same. Boxes one or two pixels
    // wide have no inside and are all frame; the one of 3 by 3 at 37, 20 keeps a single inside
    // pixel at 38, 21.
    const std::vector<Canvas::FramedBox> boxes{
        {{10, 10, 20, 40}, frame, inside},
        {{18, 5, 26, 30}, inside, frame},
        {{30, 20, 31, 50}, frame, inside},
        {{33, 20, 35, 50}, frame, inside},
        {{37, 20, 40, 23}, frame, inside},
        {{50, 30, 42, 10}, frame, inside},
        {{60, 10, 70, 40}, frame, frame},
        {{-5, 50, 8, 70}, frame, inside},
        {{110, -4, 130, 12}, inside, frame},
        {{75, 33, 75, 40}, frame, inside},
        {{80, 2, 117, 58}, frame, inside},
        {{85, 8, 95, 52}, inside, frame},
        // Four to seven pixels wide, and cut by the clip below to a few pixels with the frame on one side only.
        {{2, 42, 6, 58}, frame, inside},
        {{44, 35, 49, 58}, inside, frame},
        {{52, 41, 58, 59}, frame, inside},
        {{100, 40, 107, 59}, frame, inside},
        {{76, 12, 83, 28}, frame, inside},
        {{7, 12, 14, 28}, inside, frame},
        {{62, 45, 67, 140}, frame, inside},
        {{20, 50, 21, 149}, frame, inside},
        {{90, 60, 116, 130}, inside, frame}};
    struct Painter {
        QImage::Format format;
        qreal ratio;
        QPoint offset;
        QRegion clip;
    };
    // The clip from 12, 8 of 70 by 30 ends before column 82. It cuts the box from 76 to 83 just
    // short of its right frame, and leaves of the box from 7 to 14 only columns 12 and 13, one of
    // inside and one of frame.
    for (const Painter& painterCase :
         {Painter{QImage::Format_RGB32, 1}, Painter{QImage::Format_ARGB32_Premultiplied, 1},
          Painter{QImage::Format_RGB32, 1, {7, -3}}, Painter{QImage::Format_RGB32, 1, {3, 4}, QRegion(12, 8, 70, 30)},
          Painter{QImage::Format_RGB32, 1, {}, QRegion(0, 0, 40, 60) + QRegion(90, 0, 30, 20)},
          Painter{QImage::Format_RGB32, 2, {1, 1}, QRegion(5, 5, 100, 40)}}) {
        SCOPED_TRACE(testing::Message() << painterCase.format << " " << painterCase.ratio << " "
                                        << painterCase.offset.x() << " " << painterCase.clip.rectCount());
        const auto paint = [&](const std::function<void(Canvas&)>& draw) {
            QImage image(QSize(120, 150) * painterCase.ratio, painterCase.format);
            image.setDevicePixelRatio(painterCase.ratio);
            image.fill(Qt::darkGray);
            QPainter painter(&image);
            painter.translate(painterCase.offset);
            if (!painterCase.clip.isEmpty())
                painter.setClipRegion(painterCase.clip);
            Canvas canvas(painter);
            draw(canvas);
            return image;
        };
        const QImage boxed = paint([&](Canvas& canvas) { canvas.FillFramedBoxes(boxes); });
        // The slow way that defines the right result: for each box in turn the frame colour over
        // all of it, then the inside one pixel in from each edge, if anything is left there.
        // Finishing one box before the next is what lets later boxes cover earlier ones.
        const QImage filled = paint([&](Canvas& canvas) {
            for (const Canvas::FramedBox& box : boxes) {
                canvas.FillSolidRect(box.box, box.frame);
                if (const Rect within = box.box.Normalized().Deflated(1, 1);
                    !within.IsEmpty() && box.inside != box.frame)
                    canvas.FillSolidRect(within, box.inside);
            }
        });
        EXPECT_TRUE(boxed == filled);
        // Guards the comparison above, which two untouched images would pass as well.
        EXPECT_TRUE(boxed != paint([](Canvas&) {}));
    }
}

TEST(Painting, PaperIsMeasuredInHundredthsOfAnInch)
{
    const TempHome home;
    std::vector<Rect> pages;
    const auto draw = [&](QPainter&, const Rect& page, int) { pages.push_back(page); };
    const auto print = [&](const QString& path, int pageCount) {
        // The writer ends with this call, before the file is read back below.
        QPdfWriter writer(path);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF() + 10, QPageLayout::Millimeter));
        return PrintPages(writer, pageCount, draw);
    };
    ASSERT_TRUE(print(home.Path("out.pdf"), 2));
    ASSERT_EQ(pages.size(), 2u);
    // A4 lying on its side is 297 mm wide. Less 10 mm of margin at both ends that is 277 mm, or
    // about 1090.6 hundredths of an inch; the 3 allows for rounding to device units.
    EXPECT_NEAR(pages[0].Width(), (297 - 20) / 25.4 * 100, 3);
    EXPECT_TRUE(home.Read("out.pdf").startsWith("%PDF"));
    // The folder does not exist, so the file cannot be opened and printing must report failure.
    EXPECT_FALSE(print(home.Path("missing/out.pdf"), 1));
}

} // namespace
} // namespace kav
