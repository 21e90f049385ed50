/*
 * Checks the shared set of drawing objects: the face chosen for the interface font, the halftone
 * brush, and the renewal of brushes and colour entries. The font and halftone choices are static
 * calls fed with plain arguments, so no screen of a given depth is needed. The last test changes
 * the set that GetGdiSet hands out by reference, and so puts back what it wrote.
 */
#include "uikit/support/gdi_set.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(GdiSetTest, TheUiFontKeepsAChineseMenuFaceAndReplacesAWesternOne)
{
    struct Row {
        bool chinese;
        bool tahoma;
        const char* face;
    };
    for (const Row row : {Row{true, true, "宋体"}, Row{true, false, "宋体"}, Row{false, true, "Tahoma"},
                          Row{false, false, "MS Sans Serif"}})
        EXPECT_EQ(GlobalGdiSet::ChooseUiFontFace("宋体", row.chinese, row.tahoma), row.face)
            << row.chinese << row.tahoma;
}

TEST(GdiSetTest, TheHalftoneIsACheckerboardOnAnEightBitScreenAndTheMidColourOtherwise)
{
    const Color face(Rgb(200, 100, 10));
    const Color highlight(Rgb(255, 255, 255));
    const QBrush deep = GlobalGdiSet::MakeHalftoneBrush(face, highlight, 32);
    EXPECT_EQ(deep.style(), Qt::SolidPattern);
    // Red is 200 + (255 - 200) / 2 = 227, with 27.5 cut to 27; green is 100 + 77 and blue is 10 +
    // 122.
    EXPECT_EQ(deep.color(), QColor(227, 177, 132)) << "each channel face + (highlight - face) / 2";

    const QBrush shallow = GlobalGdiSet::MakeHalftoneBrush(face, highlight, 8);
    ASSERT_EQ(shallow.style(), Qt::TexturePattern);
    const QImage pattern = shallow.textureImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pattern.pixelColor(x, y), (x + y) % 2 == 0 ? highlight.ToQColor() : face.ToQColor())
                << x << "," << y;
}

TEST(GdiSetTest, ResetSolidBrushRenewsABrushAndLeavesANullOneAlone)
{
    QBrush brush(Qt::red);
    GlobalGdiSet::ResetSolidBrush(&brush, Color(Rgb(1, 2, 3)));
    EXPECT_EQ(brush.color(), QColor(1, 2, 3));
    GlobalGdiSet::ResetSolidBrush(nullptr, Color(Rgb(1, 2, 3))); // nothing to change, and no crash

    GlobalGdiSet& set = GetGdiSet();
    // Other code in this process uses the same set, so the entry is saved here and written back
    // below; otherwise later tests would see these list colours.
    const GlobalGdiSet::Entry before = set.entries[GlobalGdiSet::kListEntry];
    set.SetEntry(GlobalGdiSet::kListEntry, Color(Rgb(10, 20, 30)), Color(Rgb(40, 50, 60)));
    EXPECT_EQ(set.ListBackground(), Color(Rgb(10, 20, 30)));
    EXPECT_EQ(set.entries[GlobalGdiSet::kListEntry].brush.color(), QColor(10, 20, 30));
    set.SetEntry(GlobalGdiSet::kEntryCount, kBlack, kBlack); // past the entries: nothing
    set.SetEntry(GlobalGdiSet::kListEntry, before.back, before.text);
    EXPECT_EQ(set.uiLineHeight, QFontMetrics(set.uiFont).height() + 2);
}

} // namespace
} // namespace kav
