/*
 * Drives the list controls and the colour palette popup as a user or a dialog would, then compares
 * return values, stored colours, emitted signals and grabbed pixels. The list tests that look at
 * pixels set columns, rows and styles and show the widget before they grab it, since the checked
 * positions depend on a finished layout. The palette tests share a fixture that writes the popup's
 * signals into one list of strings, so the order and number of the answers are checked along with
 * their content.
 */
#include "drawbase/settings/public_data.h"
#include "platform/gui/font.h"
#include "tests/support/screenshot.h"
#include "uikit/lists/cell_list.h"
#include "uikit/lists/multiline_list.h"
#include "uikit/lists/tint_list.h"
#include "uikit/palette/color_palette.h"
#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/support/gdi_set.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(TintListTest, ACellColourBeatsItsColumnAndHeadingsFollowPositions)
{
    CTintListCtrl list;
    list.InsertColumn(0, "代码");
    list.InsertColumn(1, "名称");
    // Inserting at 1 again pushes "名称" to position 2, so the columns now read 代码, 现价, 名称, and 3 is
    // the first index past the end.
    list.InsertColumn(1, "现价", Qt::AlignRight);
    EXPECT_EQ(list.headerItem()->text(1), "现价");
    EXPECT_EQ(list.headerItem()->text(2), "名称");
    EXPECT_FALSE(list.SetColumn(3, QString("x")));
    EXPECT_FALSE(list.SetColumn(-1, QString("x")));
    EXPECT_TRUE(list.SetColumn(2, QString("简称"), Qt::AlignHCenter));
    EXPECT_EQ(list.headerItem()->text(2), "简称");
    EXPECT_EQ(list.headerItem()->textAlignment(2), int(Qt::AlignHCenter));
    EXPECT_TRUE(list.SetColumn(2, std::nullopt, Qt::AlignRight));
    EXPECT_EQ(list.headerItem()->text(2), "简称") << "no heading keeps the heading";
    list.SetTextColor(Color(0xC8C8C8));
    list.AddColumnTextColor(1, Color(0x00FFFF));
    list.AddColumnTextColor(1, Color(0x0000FF));
    // The column comes first here, while TextColorOf takes the row first: this colours row 3 of
    // column 1. The lookup goes from the cell to its column to the list, so row 0 of column 1 gets
    // the column's colour, and column 2, which has none, gets 0xC8C8C8.
    list.SetCellColor(1, 3, Color(0x00FF00));
    EXPECT_EQ(list.TextColorOf(0, 1), Color(0x00FFFF)) << "the first colour of a column counts";
    EXPECT_EQ(list.TextColorOf(3, 1), Color(0x00FF00));
    EXPECT_EQ(list.TextColorOf(3, 2), Color(0xC8C8C8));

    // Cells are known by the low 16 bits of row and column.
    EXPECT_EQ(list.TextColorOf(3 + 65536, 1), Color(0x00FF00));
    EXPECT_EQ(list.TextColorOf(3, 1 + 65536), Color(0x00FF00));
    EXPECT_TRUE(list.SetTextColor(Color(0xC8C8C8)));

    // The gradient loses the step on each channel per row and stops at black; a step of 0 is flat.
    list.SetHeaderBackColor(171, 199, 235, 8);
    // One row down gives 171 - 8 = 163, 199 - 8 = 191 and 235 - 8 = 227. At row 40 the loss would
    // be 320, more than any channel holds, so all three stop at 0.
    EXPECT_EQ(list.Header()->GradientAt(1), Rgb(163, 191, 227));
    EXPECT_EQ(list.Header()->GradientAt(40), Rgb(0, 0, 0));
    list.SetHeaderBackColor(171, 199, 235, 0);
    EXPECT_EQ(list.Header()->GradientAt(30), Rgb(171, 199, 235));
}

TEST(TintListTest, TheHeaderIsCutToItsRatioAndRowsTakeTheirHeight)
{
    CTintListCtrl list;
    list.InsertColumn(0, "代码");
    for (const QString& text : {"甲", "乙"})
        list.InsertItem(list.topLevelItemCount(), text);
    EXPECT_TRUE(list.SubclassHeader());
    CTintHeaderCtrl& header = *list.Header();
    // Ratio 1 gives the height that the ratios below are measured against. Each applies to this
    // height and not to the last result: a natural 20 gives 24, 10 and 30, where chained ratios
    // would give 24, 12 and 18. The product is cut to a whole number, not rounded.
    list.SetHeaderHeightRatio(1.0F);
    const int natural = header.sizeHint().height();
    for (const float ratio : {1.2F, 0.5F, 1.5F}) {
        list.SetHeaderHeightRatio(ratio);
        EXPECT_EQ(header.sizeHint().height(), int(float(natural) * ratio)) << ratio;
    }
    // A row height is the rows' height even below the font's; 0 keeps the natural one.
    list.SetRowHeight(6);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).height(), 6);
    list.SetRowHeight(30);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).top(), 30);

    // Rows on their own colour, the program's background below them; a framed header ends in a line.
    list.SetBackground(Rgb(10, 20, 30));
    list.SetHeaderFrameColor(Rgb(0, 0, 255));
    // The column ends at x = 100 and the two rows of 30 end at y = 60. So x = 150 is clear of
    // text: y = 10 there is row background, and y = 100 is the area below the rows. The header's
    // closing line is looked for at x = 100, just past the column.
    list.setColumnWidth(0, 100);
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage rows = list.viewport()->grab().toImage();
    EXPECT_EQ(rows.pixelColor(150, 10), QColor(10, 20, 30));
    EXPECT_EQ(rows.pixelColor(150, 100), SchemeColor(ColorId::Background).ToQColor());
    EXPECT_EQ(header.grab().toImage().pixelColor(100, header.height() / 2), QColor(0, 0, 255));
    list.SetHeaderDrawFrame(0);
    header.viewport()->repaint();
    EXPECT_NE(header.grab().toImage().pixelColor(100, header.height() / 2), QColor(0, 0, 255));
}

TEST(TintListTest, HeaderAndRowsHaveFontsOfTheirOwn)
{
    const auto font = [](int height, const QString& face) {
        StoredFont stored;
        stored.height = height;
        stored.faceName = face;
        return stored.ToQFont();
    };
    CTintListCtrl list;
    EXPECT_EQ(list.Header()->font(), font(12, "宋体"));
    EXPECT_EQ(list.font(), font(12, "宋体"));
    list.SetItemFont(0, -14, "Arial");
    EXPECT_EQ(list.font(), font(-14, "Arial"));
    EXPECT_EQ(list.Header()->font(), font(12, "宋体")) << "the rows' font stays out of the header";
    list.SetItemFont(0, 16, {});
    EXPECT_EQ(list.font(), font(16, "Arial")) << "no face keeps the face";
    // No face is given, so the header changes its height only and keeps 宋体, whatever face the rows
    // have.
    list.SetHeaderFont(-14, 0);
    EXPECT_EQ(list.Header()->font(), font(-14, "宋体"));
}

TEST(TintListTest, TintedAndMultiLineListsScrollWithTheKitsDarkBars)
{
    const CSkinScrollBar skinned(Qt::Vertical);
    CTintListCtrl tinted;
    // style() returns a pointer, so equality means one shared style object and not just an equal
    // look.
    EXPECT_EQ(tinted.verticalScrollBar()->style(), skinned.style());
    EXPECT_EQ(tinted.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    CMultilineListCtrl lines;
    EXPECT_EQ(lines.verticalScrollBar()->style(), skinned.style());
    EXPECT_EQ(lines.horizontalScrollBar()->style(), skinned.style());
}

TEST(CellListTest, PaintsCellColoursAndPromptsWhileEmpty)
{
    CCellListCtrl list;
    list.SetColumns({"名称", "数值"});
    list.resize(300, 160);
    list.show();
    const QImage empty = Screenshot(list);
    const QRect below = list.viewport()->geometry();
    // The whole area of the viewport in pixels. What remains after taking off the pixels in the
    // plain window colour is the prompt's ink.
    const int blank = below.width() * below.height();
    EXPECT_GT(blank - CountPixels(empty, GetGdiSet().window.ToQColor(), below), 100) << "the prompt is drawn";

    EXPECT_EQ(list.InsertItem(-1, "x"), -1);
    list.InsertItem(0, "甲", Rgb(255, 0, 0), Rgb(0, 0, 128));
    list.InsertItem(1, "乙");
    EXPECT_TRUE(list.SetItemFloat(1, 1, 3.14159F, 2));
    EXPECT_EQ(list.topLevelItem(1)->text(1), "3.14");
    EXPECT_FALSE(list.SetItemText(1, 2, "x"));
    EXPECT_EQ(list.GetCellStyle(0, 0).back, Rgb(0, 0, 128));
    const QImage filled = Screenshot(list);
    EXPECT_GT(CountPixels(filled, QColor(0, 0, 128)), 100);
    EXPECT_GT(CountPixels(filled, QColor(10, 0, 255)), 10) << "the second row ends in the dotted line";
    const QImage header = Screenshot(*list.Header());
    int blue = 0;
    for (int y = 0; y < header.height(); ++y)
        for (int x = 0; x < header.width(); ++x) {
            const QColor pixel = header.pixelColor(x, y);
            // Blue has to beat both red and green by more than 80, which lets many blended letter
            // edges count and leaves out greys, whose channels are equal.
            blue += pixel.blue() > pixel.red() + 80 && pixel.blue() > pixel.green() + 80;
        }
    EXPECT_GT(blue, 10) << "blue headings";
}

TEST(CellListTest, CellsKeepRoomForTheirImageAndNumbersFollowTheirDecimals)
{
    CCellListCtrl list;
    list.SetColumns({"名称", "数值", "备注"});
    list.setColumnWidth(0, 80);
    list.setColumnWidth(1, 80);
    // The long text is there to be cut: how near its ink comes to the cell's right edge shows the
    // room kept for an image. The background must stay white, because inkRight takes whatever is
    // not white for ink.
    for (int row = 0; row < 3; ++row)
        list.InsertItem(row, QString(8, QChar(u'国')), kBlack, kWhite);
    list.SetItemFloat(0, 1, 2.4F, 0);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "2") << "no decimals: no point";
    list.SetItemFloat(0, 2, 1.0F / 3, 3);
    EXPECT_EQ(list.topLevelItem(0)->text(2), "0.333");
    EXPECT_TRUE(list.GetCellRect(3, 0).isNull());
    EXPECT_TRUE(list.GetCellRect(0, 3).isNull());
    EXPECT_FALSE(list.InvalidateCell(0, -1));
    list.resize(300, 160);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // QRect::right() is the last pixel inside, hence the + 1 for cells that touch without a gap.
    EXPECT_EQ(list.GetCellRect(0, 0).right() + 1, list.GetCellRect(0, 1).left());
    EXPECT_TRUE(list.InvalidateCell(0, 0));

    // Row 0 without image keeps 10 pixels; row 1 names an image but the list has none: no room kept;
    // row 2's image sits at the right end, 2 pixels in.
    list.SetCellStyle(1, 0, {kBlack, kWhite, false, 0});
    list.SetCellStyle(2, 0, {kBlack, kWhite, false, 0});
    // Scans inwards from the cell's right edge, one pixel column at a time, and returns how many
    // blank columns lie right of the first ink, or -1 for a cell without ink. It grabs the
    // viewport on each call, so it sees the styles set just before.
    const auto inkRight = [&](int row) {
        const QImage shown = list.viewport()->grab().toImage();
        const QRect cell = list.GetCellRect(row, 0);
        for (int x = cell.right(); x >= cell.left(); --x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (shown.pixelColor(x, y) != QColor(Qt::white))
                    return cell.right() - x;
        return -1;
    };
    EXPECT_GE(inkRight(0), 10);
    EXPECT_LT(inkRight(1), 10);
    QPixmap red(6, 6);
    red.fill(Qt::red);
    // From here index 0 exists, so row 2 draws it: the last red pixel is at right() - 2, and the
    // two pixels after it stay in the cell's background.
    list.SetSmallImageList({red});
    const QImage shown = list.viewport()->grab().toImage();
    const QRect cell = list.GetCellRect(2, 0);
    EXPECT_EQ(shown.pixelColor(cell.right() - 2, cell.center().y()), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(cell.right() - 1, cell.center().y()), QColor(Qt::red));
}

// Item 0 names image 1; item 1 names image 0 (none) and has a bitmap. All images are drawn at the first one's size.
TEST(CellListTest, HeaderItemsShowTheirImageAtTheLeftAndTheirBitmapAtTheRight)
{
    CCellListCtrl list;
    list.SetColumns({"名称", "数值", "备注"});
    for (int column = 0; column < 3; ++column)
        list.setColumnWidth(column, 80);
    list.resize(300, 160);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    CRukHeaderCtrl& header = *list.Header();
    QPixmap green(6, 8);
    green.fill(Qt::green);
    QPixmap red(20, 20);
    red.fill(Qt::red);
    QPixmap yellow(5, 5);
    yellow.fill(Qt::yellow);
    // The first image fixes the size for all, so the 20 x 20 red one shows only 6 x 8 = 48 of its
    // pixels.
    header.SetImageList({green, red});
    EXPECT_EQ(header.GetImageSize(), QSize(6, 8)) << "the size of the first image";
    header.SetItemImage(0, 1);
    header.SetItemImage(1, 0);
    header.SetItemBitmap(1, yellow);

    const QImage shown = Screenshot(header);
    const int middle = (header.height() - 3) / 2;
    const auto count = [&](int section, const QColor& color) {
        return CountPixels(shown, color, QRect(header.sectionViewportPosition(section), 0, 80, header.height()));
    };
    EXPECT_EQ(count(0, Qt::red), 6 * 8) << "image 1, cut to the size of image 0";
    const int left = header.sectionViewportPosition(0) + 2;
    EXPECT_EQ(shown.pixelColor(left, middle), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(left - 1, middle), QColor(Qt::red));
    EXPECT_EQ(count(1, Qt::green) + count(1, Qt::red), 0) << "index 0 shows no image";
    EXPECT_EQ(count(1, Qt::yellow), 25);
    // An 80-pixel item that starts at s has its last pixel at s + 79.
    const int right = header.sectionViewportPosition(1) + 79;
    EXPECT_EQ(shown.pixelColor(right, middle), QColor(Qt::yellow)) << "the bitmap ends at the item's right";

    header.setMinimumSectionSize(1);
    header.resizeSection(1, 5);
    EXPECT_EQ(CountPixels(Screenshot(header), Qt::yellow), 0) << "an item narrower than its bitmap leaves it out";
}

TEST(MultilineListTest, CellsAreKeptUnderEightBitsOfRowAndColumn)
{
    CMultilineListCtrl list;
    QFont big;
    big.setPixelSize(14);
    QFont small;
    small.setPixelSize(12);
    // The arguments are the style's index, its number of lines and its font. A style of no lines
    // and a negative index are both refused.
    EXPECT_FALSE(list.SetLineStyle(0, 0, big));
    EXPECT_FALSE(list.SetLineStyle(-1, 1, big));
    ASSERT_TRUE(list.SetLineStyle(0, 1, big));
    ASSERT_TRUE(list.SetLineStyle(1, 3, small));
    ASSERT_TRUE(list.SetLineStyle(2, 1, small));
    const int small1 = QFontMetrics(small).boundingRect("一").height();
    // Style 0 adds one big line, styles 1 and 2 add 3 + 1 = 4 small ones, and 20 pixels of spacing
    // come on top. With glyph boxes of 13 and 11 pixels a row would be 13 + 44 + 20 = 77.
    EXPECT_EQ(list.RowHeight(), QFontMetrics(big).boundingRect("一").height() + 4 * small1 + 3 * 5 + 5);

    list.SetColumns({"标题"});
    for (int row = 0; row < 301; ++row)
        list.InsertItem(row);
    ASSERT_TRUE(list.SetCellLine(300, 0, 1, "第300行", Rgb(255, 255, 255)));
    EXPECT_EQ(list.GetCellLine(300, 0, 1)->text, "第300行");
    EXPECT_EQ(list.GetCellLine(300 - 256, 0, 1)->text, "第300行") << "row 300 shares the lines of row 44";
    EXPECT_EQ(list.GetCellLine(300, 0, 0)->text, "");
    EXPECT_EQ(list.GetCellLine(300, 0, 0)->color, Rgb(255, 255, 0)) << "the other lines are empty and yellow";
    EXPECT_EQ(list.GetCellLine(300, 0, 0)->format, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    ASSERT_TRUE(list.SetCellLine(1, 0, 2, "第1行", kWhite));

    // A row without lines shows the list's background only, even where it is selected.
    list.resize(300, 200);
    // Row 0 shares its key with row 256, and neither has been given a line, so the selection has
    // nothing to paint over.
    list.setCurrentItem(list.topLevelItem(0));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage shown = list.viewport()->grab().toImage();
    const QRect first = list.visualItemRect(list.topLevelItem(0));
    int other = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x)
            other += shown.pixelColor(x, y) != list.Background().ToQColor();
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(list.SetCellLine(301, 0, 0, "x", kWhite)) << "no such row";
    EXPECT_FALSE(list.SetCellLine(0, 1, 0, "x", kWhite)) << "no such column";
    EXPECT_FALSE(list.SetCellLine(0, 0, 3, "x", kWhite)) << "no such line style";

    // Deleting rows leaves the lines where they were: the row that moves up shows them until it gets its own.
    list.DeleteItem(44);
    EXPECT_EQ(list.GetCellLine(44, 0, 1)->text, "第300行");
    EXPECT_FALSE(list.SetCellLine(300, 0, 0, "x", kWhite)) << "the list has 300 rows now";
    list.DeleteAllItems();
    list.InsertItem(0);
    // Row 1 no longer exists, yet its line can be read: GetCellLine goes by the key alone, while
    // SetCellLine first checks row and column against the list.
    EXPECT_EQ(list.GetCellLine(1, 0, 2)->text, "第1行") << "kept until the list goes";

    CMultilineListCtrl wide;
    wide.SetLineStyle(0, 1, small);
    // 257 columns make 256 a valid index, which SetCellLine demands; its low eight bits are 0.
    wide.SetColumns(QStringList(257, "列"));
    wide.InsertItem(0);
    ASSERT_TRUE(wide.SetCellLine(0, 256, 0, "第256列", kWhite));
    EXPECT_EQ(wide.GetCellLine(0, 0, 0)->text, "第256列") << "column 256 shares the lines of column 0";
}

// Opens a popup with red in force and writes what it emits into answers in order of arrival.
// "chosen" and "cancel" carry the colour, "more" and "line" leave it out. A test that uses the
// popup again after a pick has to show it itself, and to clear answers if it wants the new ones
// only.
class PaletteTest : public testing::Test {
protected:
    PaletteTest() : palette(Rgb(255, 0, 0))
    {
        palette.resize(300, 200);
        palette.show();
        QObject::connect(&palette, &CWekDropColorPalettePopup::ColorChosen,
                         [this](Color c) { answers << "chosen " + Name(c); });
        QObject::connect(&palette, &CWekDropColorPalettePopup::Cancelled,
                         [this](Color c) { answers << "cancel " + Name(c); });
        QObject::connect(&palette, &CWekDropColorPalettePopup::MoreColorsRequested,
                         [this](Color) { answers << "more"; });
        QObject::connect(&palette, &CWekDropColorPalettePopup::LineStyleRequested,
                         [this](Color) { answers << "line"; });
    }
    static QString Name(Color c) { return QString::number(c.Stored(), 16); }

    CWekDropColorPalettePopup palette;
    QStringList answers;
};

TEST_F(PaletteTest, TheGridHoldsTheStandardColours)
{
    // The table runs row by row with eight colours to a row, so an index is 8 * row + column: red
    // at 8 * 2 + 1 = 17 is the second colour of the third row. CellOf gives -1 for a colour that
    // is not in the table.
    const auto& colors = StandardPaletteColors();
    EXPECT_EQ(colors[0], kWhite);
    EXPECT_EQ(colors[1], Rgb(255, 192, 192));
    EXPECT_EQ(colors[8 * 5], kBlack);
    EXPECT_EQ(colors[8 * 2 + 6], Rgb(0, 0, 255));
    EXPECT_EQ(palette.CellOf(Rgb(255, 0, 0)), 8 * 2 + 1);
    EXPECT_EQ(palette.CellOf(Rgb(1, 2, 3)), -1);
}

TEST_F(PaletteTest, AColourOutsideTheTableShowsInASunkenSwatchInsideARaisedFrame)
{
    CWekDropColorPalettePopup odd(Rgb(1, 2, 3));
    odd.resize(300, 200);
    const QImage image = Screenshot(odd, "palette_outside_colour");
    const QColor shadow = GetGdiSet().shadow.ToQColor();
    const QRect more = odd.MoreRect();
    // The swatch is the last 21 pixels of the button, from right - 20 to right. Shadow on its left
    // edge and white on its right make it look sunken. The popup's frame is dark on the right
    // instead, which makes it look raised.
    const QRect swatch(more.right() - 20, more.top(), 21, more.height());
    EXPECT_EQ(image.pixelColor(swatch.left(), swatch.center().y()), shadow);
    EXPECT_EQ(image.pixelColor(swatch.right(), swatch.center().y()), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(swatch.center()), QColor(1, 2, 3));
    EXPECT_EQ(image.pixelColor(image.width() - 1, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(image.width() - 2, 100), shadow) << "the frame's inner edge";
}

TEST_F(PaletteTest, APickAnswersOnceAndArrowsThenEscapeCancel)
{
    // This is cell 28. Comparing with a list of exactly one string also shows that hiding the
    // popup after the pick adds no second answer.
    QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.CellRect(8 * 3 + 4).center());
    EXPECT_EQ(answers, QStringList{"chosen " + Name(Rgb(0, 192, 0))});
    EXPECT_FALSE(palette.isVisible());

    answers.clear();
    CWekDropColorPalettePopup second(Rgb(255, 0, 0));
    QObject::connect(&second, &CWekDropColorPalettePopup::ColorChosen,
                     [this](Color c) { answers << "chosen " + Name(c); });
    QObject::connect(&second, &CWekDropColorPalettePopup::Cancelled,
                     [this](Color c) { answers << "cancel " + Name(c); });
    second.show();
    // Red is cell 17; Right goes to 18, and Down adds a row of 8, which gives 26. The keys move
    // the selection without a signal, and Escape reports the colour they reached, not the red that
    // the popup was opened with.
    QTest::keyClick(&second, Qt::Key_Right);
    QTest::keyClick(&second, Qt::Key_Down);
    EXPECT_EQ(second.GetSelected(), Rgb(255, 128, 0));
    QTest::keyClick(&second, Qt::Key_Escape);
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(answers, QStringList{"cancel " + Name(Rgb(255, 128, 0))}) << "no choice follows the cancel";
}

TEST_F(PaletteTest, ADragChoosesTheCellUnderTheReleaseAndKeysWrapRound)
{
    const QPoint first = palette.CellRect(0).center();
    QTest::mousePress(&palette, Qt::LeftButton, {}, first);
    // The pointer passes over cell 9 and is let go on cell 10, so an answer taken from the press
    // or from this move would be the wrong colour.
    QTest::mouseMove(&palette, palette.CellRect(9).center());
    QTest::mouseRelease(&palette, Qt::LeftButton, {}, palette.CellRect(10).center());
    EXPECT_EQ(answers, QStringList{"chosen " + Name(StandardPaletteColors()[10])}) << "the cell under the release";

    palette.show();
    answers.clear();
    QTest::mousePress(&palette, Qt::LeftButton, {}, first);
    QTest::mouseRelease(&palette, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(answers.isEmpty()) << "released outside every cell and button: nothing chosen";
    EXPECT_TRUE(palette.isVisible());

    const auto& colors = StandardPaletteColors();
    // The 48 cells form a ring: 47 + 1 goes to 0, 3 - 8 = -5 goes to 43, and 43 + 8 = 51 goes to
    // 3. Left from 8 goes to the end of the row before, but at cell 0 it stays where it is.
    const struct {
        int from;
        Qt::Key key;
        int to;
    } moves[] = {
        {47, Qt::Key_Right, 0}, {3, Qt::Key_Up, 43}, {43, Qt::Key_Down, 3}, {8, Qt::Key_Left, 7}, {0, Qt::Key_Left, 0},
    };
    for (const auto& move : moves) {
        CWekDropColorPalettePopup keys(colors[move.from]);
        keys.show();
        QTest::keyClick(&keys, move.key);
        EXPECT_EQ(keys.GetSelected(), colors[move.to]) << move.from << " " << move.key;
    }
}

TEST_F(PaletteTest, NearTheBottomRightCornerItOpensAboveTheAnchorAndEndsAtItsRightEdge)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The anchor ends 11 pixels short of the work area's right edge and starts 20 above its
    // bottom, so a popup of 300 x 200 fits neither below it nor rightwards from its left edge.
    const QRect anchor(work.right() - 60, work.bottom() - 20, 50, 16);
    CWekDropColorPalettePopup corner(Rgb(255, 0, 0));
    ASSERT_TRUE(corner.CreatePopup(CWekDropColorPalettePopup::kAlignLeft, anchor, nullptr, Rgb(255, 0, 0), 300, 200));
    EXPECT_EQ(corner.geometry().right(), anchor.right());
    EXPECT_EQ(corner.geometry().bottom(), anchor.top() - 1);
    corner.hide();

    CWekDropColorPalettePopup below(Rgb(255, 0, 0));
    // This case needs room for 300 pixels right of the centre and for 16 + 200 below it; only then
    // is there no reason to move the popup.
    const QRect middle(work.center(), QSize(50, 16));
    ASSERT_TRUE(below.CreatePopup(CWekDropColorPalettePopup::kAlignLeft, middle, nullptr, Rgb(255, 0, 0), 300, 200));
    EXPECT_EQ(below.geometry().topLeft(), middle.bottomLeft() + QPoint(0, 1)) << "below, left edges aligned";
    below.hide();
}

TEST_F(PaletteTest, TheButtonsAskTheOwner)
{
    // The first click gives "more" and then red as the popup loses its place, the second gives
    // "line" alone, and Tab gives "more" and red again. The show() calls bring the popup back
    // after each request.
    QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.MoreRect().center());
    palette.show();
    QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.LineStyleRect().center());
    palette.show();
    palette.SetLineStyleButton(false);
    EXPECT_TRUE(palette.LineStyleRect().isEmpty());
    QTest::keyClick(&palette, Qt::Key_Tab);
    // The loss of its place after "更多颜色..." chooses the colour in force; after "设置线条风格..." it does not.
    const QString red = "chosen " + Name(Rgb(255, 0, 0));
    EXPECT_EQ(answers, (QStringList{"more", red, "line", "more", red}));

    // Shown again, a popup that loses its place counts as choosing the colour in force.
    palette.show();
    palette.hide();
    EXPECT_EQ(answers.last(), "chosen " + Name(Rgb(255, 0, 0)));

    // As a panel of a dialog, Tab still asks for more colours.
    QWidget dialog;
    // Declared after its parent, so it is destroyed first and leaves the dialog's children; in the
    // other order the dialog would delete an object that lives on the stack.
    CWekDropColorPalettePopup panel(Rgb(0, 0, 0), &dialog, false);
    QSignalSpy more(&panel, &CWekDropColorPalettePopup::MoreColorsRequested);
    dialog.show();
    panel.setFocus();
    QTest::keyClick(&panel, Qt::Key_Tab);
    EXPECT_EQ(more.size(), 1);
}

} // namespace
} // namespace kav
