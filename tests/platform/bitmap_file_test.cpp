/*
 * Saves a small two-colour picture, loads it back with its colour table, then gives LoadBitmapFile
 * damaged copies of the same bytes to check that a refusal leaves the caller's picture and palette
 * as they were.
 */
#include "platform/gui/bitmap_file.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(BitmapFile, APictureAndItsColourTableComeBackAndBadSizesAreRefused)
{
    const TempHome home;
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    indexed.setPixel(0, 0, 0);
    ASSERT_TRUE(indexed.save(home.Path("a.bmp"), "BMP"));
    const QByteArray good = home.Read("a.bmp");

    QImage bitmap;
    QList<QRgb> palette;
    ASSERT_TRUE(LoadBitmapFile(bitmap, home.Path("a.bmp"), &palette));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(2, 1), qRgb(0, 0, 255));
    // The loaded table may be longer than the two colours set, so just its start is compared.
    ASSERT_GE(palette.size(), 2);
    EXPECT_EQ(palette.mid(0, 2), QList<QRgb>({qRgb(255, 0, 0), qRgb(0, 0, 255)}));

    const QImage before = bitmap;
    QByteArray manyColours = good;
    manyColours[46] = '\x01'; // 257 colours for 8 bits a pixel
    manyColours[47] = '\x01';
    // A wrong signature, a missing last byte and an oversized colour count each have to be refused
    // on their own.
    for (const QByteArray& bad : {QByteArray("PK") + good.mid(2), good.chopped(1), manyColours}) {
        home.Write("bad.bmp", bad);
        palette.clear();
        EXPECT_FALSE(LoadBitmapFile(bitmap, home.Path("bad.bmp"), &palette));
        EXPECT_EQ(bitmap, before);
        EXPECT_TRUE(palette.isEmpty());
    }
    EXPECT_FALSE(LoadBitmapFile(bitmap, home.Path("missing.bmp")));
}

} // namespace
} // namespace kav
