/*
 * Checks the program's settings from factory tables to files and back: colours, fonts, options,
 * page styles and font zoom, and beside them bitmap files, menus and formula lookups. The typical
 * path is to change a table in memory, save it into a named template, call the fixture's Restart,
 * and read the table again. Templates are ini sections, and the current page style names the ones
 * to load when the caller gives no name. Tests that reach into the files do so to plant a leftover
 * or remove an entry, then check how loading or saving reacts.
 */
#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/font_items.h"
#include "drawbase/settings/font_zoom.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/settings/side_files.h"
#include "formula/language/host_tables.h"
#include "foundation/settings/app_profile.h"
#include "platform/bytes.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace kav {
namespace {

class Settings : public test::SettingsHome {
protected:
    // Reads the height as it is in use, with the zoom applied, which is how the zoom tests see a
    // step.
    int ReportFontHeight() const { return data.GetFontItem(2007)->font.Stored().height; }
};

TEST_F(Settings, AFirstStartHasTheFactoryTables)
{
    EXPECT_EQ(data.GetColorTable().size(), 135u);
    EXPECT_EQ(data.GetFontTable().size(), 25u);
    EXPECT_EQ(data.GetSettingTable().size(), 53u);
    EXPECT_EQ(data.GetOptionWord(), 0x615710FAu);
    EXPECT_EQ(data.Style().GetStyleId(), 1u);
}

TEST_F(Settings, OnlyListedColoursAreFoundByIdAndLineColoursByIndex)
{
    // The ids have gaps, so an id between two listed ones must give nothing instead of a
    // neighbour.
    for (const int id : {1, 2, 3, 45, 46, 161, -1})
        EXPECT_FALSE(data.GetColorItem(id)) << id;
    // A missing item counts as 0 here, which turns a null pointer into a failed comparison instead
    // of a crash.
    for (const int id : {4, 97, 119, 160})
        EXPECT_EQ(data.GetColorItem(id) ? int(data.GetColorItem(id)->id) : 0, id);
    // Line colours are the ids from 97 to 119, so index i has id 97 + i and 22 is the last index.
    EXPECT_EQ(int(data.GetLineColorItem(0)->id), 97);
    EXPECT_EQ(int(data.GetLineColorItem(22)->id), 119);
    EXPECT_FALSE(data.GetLineColorItem(23));
    EXPECT_FALSE(data.GetLineColorItem(-1));
    EXPECT_TRUE(std::ranges::is_sorted(data.GetColorTable(), {}, [](const ColorProperty* item) { return item->id; }));
    EXPECT_TRUE(CPublicData().TestStyleFlags(0x80)) << "style id 128 before any style is loaded";
}

TEST_F(Settings, ASettingIsFoundByItsKeyWhetherFlagOrValue)
{
    // A key is either one bit of the option word, such as 0x8, or a plain number such as 26170,
    // and the same lookup takes both. An id of -1 stands for no item.
    const struct {
        std::int32_t key;
        int id;
    } cases[] = {{0x8, 4000}, {0x4000000, 4017}, {26170, 4024}, {26228, 4046}, {0x200, -1}, {26216, -1}};
    for (const auto& [key, id] : cases) {
        const SettingItem* item = data.GetSettingItem(key);
        EXPECT_EQ(item ? item->id : -1, id) << key;
    }
    EXPECT_EQ(data.GetSettingItem(26170)->text, "10");
    EXPECT_FALSE(data.FindSettingItem(4018));
    // The number and the named key reach the same object, not two equal ones.
    EXPECT_EQ(data.GetSettingItem(26170), data.GetSettingItem(SettingKey::MultiDayCount));
}

TEST_F(Settings, ColoursOptionsAndValuesSurviveARestart)
{
    data.GetColorItem(ColorId::Background)->color = kWhite;
    data.SetOption(Option::HighlightUpdates);
    // The two kinds are flags and can be joined, so one call writes both into the same section.
    ASSERT_TRUE(SaveTemplate("白色", TemplateKind::Colors | TemplateKind::Options));
    // This value goes straight to the file and the table in memory is not consulted again before
    // Restart, so 42 below can only come from loading.
    ASSERT_TRUE(WriteSettingToTemplate(*data.GetSettingItem(SettingKey::AutoPageSeconds), SettingRecord::Option, "42"));
    Restart();
    EXPECT_EQ(SchemeColor(ColorId::Background), kWhite);
    EXPECT_TRUE(HasOption(Option::HighlightUpdates));
    EXPECT_EQ(data.SettingInt(SettingKey::AutoPageSeconds), 42);
}

TEST_F(Settings, SavingAgainReplacesAFontSchemeAndKeepsThePromptsEntriesOfAColourScheme)
{
    // WriteSettingToTemplate is given no scheme name, so the profile is first set to the scheme
    // whose section is read back below.
    ASSERT_TRUE(WriteProfileStringById(ProfileTextId::System, "ColorTempl.cfg", "白色"));
    ASSERT_TRUE(SaveTemplate("白色", TemplateKind::Colors | TemplateKind::Options));
    ASSERT_TRUE(WriteSettingToTemplate(*data.GetSettingItem(SettingKey::PromptCloseMode), SettingRecord::Prompt, "2"));
    ASSERT_TRUE(SaveTemplate("白色", TemplateKind::Colors | TemplateKind::Options));
    QStringList types;
    // The first field of an entry is its record type: 1 for colours, 2 for the prompt, 8 for the
    // option switches.
    for (const QStringList& fields : ReadTemplateSection("白色", TemplateKind::Colors))
        types << fields.value(0);
    EXPECT_TRUE(types.contains("2")) << "the prompt's choice stays with the scheme";
    // The last colour stands directly before the first switch, so no other entry has slipped in
    // between.
    EXPECT_EQ(types.lastIndexOf("1"), types.indexOf("8") - 1) << "the colours, then the option switches";

    ASSERT_TRUE(SaveTemplate("默认字体", TemplateKind::Fonts));
    // Plants an entry that belongs to no font. If saving only overwrote known keys, it would
    // survive and the count below would be one too high.
    ASSERT_TRUE(IniFile(GetTemplateFilePath(TemplateKind::Fonts)).Set("默认字体", "旧字体-999", "2;999"));
    ASSERT_TRUE(SaveTemplate("默认字体", TemplateKind::Fonts));
    const std::vector<QStringList> fonts = ReadTemplateSection("默认字体", TemplateKind::Fonts);
    EXPECT_EQ(fonts.size(), data.GetFontTable().size()) << "the section is written anew";
}

TEST_F(Settings, TheTemplateFilesAndTheSchemesThatLoadingNeeds)
{
    // Kind 3 is colours and fonts together and goes by the colour file.
    EXPECT_EQ(GetTemplateFileName(3), "ColorTempl.cfg");
    EXPECT_EQ(GetTemplateFileName(0), "TableColGroup.cfg");
    EXPECT_EQ(GetTemplateFileName(TemplateKind::Fonts), "FontTempl.cfg");
    EXPECT_EQ(GetTemplateFileName(TemplateKind::ExternalPrograms), "外部程序");

    // A face name longer than a font holds is cut to 31 characters.
    const FontProperty& item = *data.GetFontTable().front();
    const IniFile fonts(GetTemplateFilePath(TemplateKind::Fonts));
    const auto entry = [&](QChar letter) {
        // The face name is the last field and is 40 letters long. The letter tells later which of
        // two writes was loaded.
        return QString("2;%1;-16;0;0;0;400;0;0;0;134;0;0;0;0;").arg(int(item.id)) + QString(40, letter);
    };
    ASSERT_TRUE(fonts.Set("长名", "长名字体-1", entry('F')));
    // A given name is loaded directly; the calls below with an empty name take the scheme that the
    // page style names.
    ASSERT_TRUE(LoadTemplate({}, "长名", TemplateKind::Fonts));
    EXPECT_EQ(item.font.Stored().faceName, QString(31, 'F'));

    // Without the style's font scheme kind 2 loads nothing; without its colour scheme kind 3 loads no fonts either.
    ASSERT_TRUE(fonts.Set("长名", "长名字体-1", entry('G')));
    // From here the file holds G while the font in memory still has F, so an F after a refused
    // load proves that no font was touched.
    const IniFile style(GetStyleFilePath());
    ASSERT_TRUE(style.RemoveKey("页面风格", "字体模板"));
    EXPECT_FALSE(LoadTemplate({}, {}, TemplateKind::Fonts));
    ASSERT_TRUE(style.Set("页面风格", "字体模板", "长名"));
    // The font scheme is named again at this point, so the failure of the next load is due to the
    // missing colour scheme alone.
    ASSERT_TRUE(style.RemoveKey("页面风格", "配色模板"));
    EXPECT_FALSE(LoadTemplate({}, {}, TemplateKind::Colors | TemplateKind::Fonts));
    EXPECT_EQ(item.font.Stored().faceName, QString(31, 'F'));
    ASSERT_TRUE(LoadTemplate({}, {}, TemplateKind::Fonts)) << "the style's font scheme alone serves kind 2";
    EXPECT_EQ(item.font.Stored().faceName, QString(31, 'G'));
}

TEST_F(Settings, TheFontZoomIsKeptAndSavingDoesNotShrinkFonts)
{
    ASSERT_TRUE(data.StepFontZoom(1));
    // One step up makes the stored -16 a -17. If saving wrote the zoomed height, each round would
    // apply the factor to it once more and the height would drift; three rounds make that visible.
    for (int save = 0; save < 3; ++save) {
        ASSERT_TRUE(SaveTemplate("默认字体", TemplateKind::Fonts));
        Restart();
        EXPECT_EQ(ReportFontHeight(), -17);
    }
    EXPECT_TRUE(data.StepFontZoom(1));
    EXPECT_TRUE(data.IsFontZoomAtLimit(true));
    // At the limit a step is refused and nothing changes. A step of 0 is always taken and goes
    // back to the unzoomed size.
    EXPECT_FALSE(data.StepFontZoom(1));
    EXPECT_TRUE(data.StepFontZoom(0));
    EXPECT_EQ(ReportFontHeight(), -16);
}

TEST(FontZoomFactor, AStoredFactorIsUsedAsReadUnlessNoSizeCanBeDividedByIt)
{
    TempHome home;
    const auto load = [](const QString& stored) {
        // The factor is stored as text, so even values that no step could produce can be put
        // there.
        Registry().Set(R"(Software\Quillon Corp\Client Software\Felvor\Font Settings)", "Font Zoom", stored);
        FontZoom zoom;
        zoom.Load();
        return zoom;
    };
    const FontZoom byHand = load("1.5");
    EXPECT_FLOAT_EQ(byHand.Factor(), 1.5f);
    // Heights are negative and stay so both ways: -18 / 1.5 is -12, and -12 * 1.5 is -18 again.
    EXPECT_EQ(byHand.Unzoomed(-18), -12);
    EXPECT_EQ(byHand.Zoomed(-12), -18);
    EXPECT_FALSE(byHand.IsAtLimit(false));
    // Zero, a negative number, not-a-number and infinity all fall back to 1.0.
    for (const char* unusable : {"0", "-1.2", "nan", "inf"})
        EXPECT_FLOAT_EQ(load(unusable).Factor(), 1.0f) << unusable;

    // Down from 1.0: 0.9, 0.8, then the limit; the steps toward the middle work from a factor at either end.
    FontZoom down = load("1");
    EXPECT_TRUE(down.Step(-1));
    EXPECT_TRUE(down.Step(-1));
    // Steps of a tenth are not exact in floating point, so the limit check has to accept a factor
    // that is only near 0.8.
    EXPECT_NEAR(down.Factor(), 0.8, 1e-6);
    EXPECT_TRUE(down.IsAtLimit(false));
    EXPECT_FALSE(down.Step(-1));
    // Both factors lie outside the range that stepping reaches. They are kept as read, and only
    // the step toward the middle is tried.
    for (const auto& [stored, toMiddle] : {std::pair("1.3", -1), std::pair("0.7", 1)}) {
        FontZoom edge = load(stored);
        EXPECT_FLOAT_EQ(edge.Factor(), QString(stored).toFloat());
        EXPECT_TRUE(edge.Step(toMiddle)) << stored;
    }
}

TEST(LinkFonts, AreUnderlinedAndTwoUnitsSmaller)
{
    // The size shrinks by 2 and keeps its sign: 12 becomes 10, -12 becomes -10. The "system" face
    // is replaced, and its height turns negative. At height 1 the plain subtraction gives -1, so
    // the result is not 0, which would ask for a default size.
    const struct {
        int height;
        const char* face;
        int linkHeight;
        const char* linkFace;
    } cases[] = {
        {12, "Arial", 10, "Arial"},
        {-12, "Arial", -10, "Arial"},
        {16, "system", -14, "宋体"},
        {1, "Arial", -1, "Arial"},
    };
    for (const auto& test : cases) {
        const StoredFont link = MakeLinkFont({.height = test.height, .faceName = test.face});
        EXPECT_EQ(link.height, test.linkHeight) << test.height;
        EXPECT_EQ(link.faceName, test.linkFace);
        EXPECT_TRUE(link.underline);
    }
}

TEST(PageStyles, TheStyleFileIsMadeUnderItsName)
{
    const TempHome home;
    EXPECT_FALSE(PageStyle().SelectStyle("甲")) << "a style without an id is not taken";
    // Listing the folder compares the name letter by letter. Asking whether the file exists would
    // accept another letter case on a file system that ignores case.
    EXPECT_TRUE(QDir(home.Path("Setting")).entryList(QDir::Files).contains("windowstyle.ini"));
}

TEST(PageStyles, AStyleIsTakenOnceAndItsTabFlagToggles)
{
    const TempHome home;
    PageStyle style;
    // With no style taken there is no flag to toggle, so this fails, while saving templates in the
    // same state reports success and writes nothing.
    EXPECT_FALSE(style.SetWindowTabFlag(PageStyle::kToggleWindowTab));
    EXPECT_TRUE(style.SaveStyleTemplates({.hotKeys = "我的"}));
    EXPECT_TRUE(style.LoadStyleTemplates().hotKeys.isEmpty());
    EXPECT_TRUE(home.ReadText("Setting/windowstyle.ini").isEmpty()) << "nothing is stored without a style";

    // The current style is written "Plain" but its section is "plain", so the section has to be
    // found without regard to case. The last section has no id, which matters further down.
    home.WriteText("Setting/windowstyle.ini", "[页面风格]\r\n当前风格=Plain\r\n[plain]\r\n风格ID=5\r\n"
                                              "是否显示窗口tab=3\r\n[新]\r\n");
    EXPECT_TRUE(style.LoadCurrentStyle());
    // False means here that the style is already the current one, not that reading failed.
    EXPECT_FALSE(style.LoadCurrentStyle());
    EXPECT_EQ(style.GetStyleId(), 5u);
    // The toggle flips the lowest bit only: 3 becomes 2 and then 3 again, and from 0 it gives 1.
    for (const int expected : {2, 3}) {
        EXPECT_TRUE(style.SetWindowTabFlag(PageStyle::kToggleWindowTab));
        EXPECT_EQ(style.GetWindowTabFlag(), expected);
    }
    EXPECT_TRUE(style.SetWindowTabFlag(0));
    EXPECT_TRUE(style.SetWindowTabFlag(PageStyle::kToggleWindowTab));
    EXPECT_EQ(style.GetWindowTabFlag(), 1);
    EXPECT_TRUE(style.SaveStyleTemplates({.hotKeys = "我的"}));
    EXPECT_EQ(style.LoadStyleTemplates().hotKeys, "我的");

    // The templates count as named only with both a colour and a font template.
    StyleTemplates names{.color = "x", .font = "y", .hotKeys = "z"};
    // Without a current style the caller's names stay as they were.
    EXPECT_FALSE(PageStyle().LoadStyleTemplates(names)) << "no style is current";
    EXPECT_EQ(std::tuple(names.color, names.font, names.hotKeys), std::tuple(QString("x"), QString("y"), QString("z")));
    EXPECT_FALSE(style.LoadStyleTemplates(names));
    // With a style all three names are overwritten, and a missing template empties its name even
    // though the call returns false.
    EXPECT_EQ(std::tuple(names.color, names.font, names.hotKeys), std::tuple(QString(), QString(), QString("我的")));
    EXPECT_TRUE(style.SaveStyleTemplates({.color = "暗", .font = "大"}));
    EXPECT_TRUE(style.LoadStyleTemplates(names));

    // A style without an id is repaired, and taken at the next call.
    EXPECT_FALSE(style.SelectStyle("新"));
    // The refused style does not displace the current one, whose name is still as the file spells
    // it.
    EXPECT_EQ(style.GetCurrentStyleName(), "Plain");
    EXPECT_TRUE(style.LoadCurrentStyle());
    // The refused call gave the section an id of 0, and that is enough for it to be taken now.
    EXPECT_EQ(style.GetStyleId(), 0u);
    // The names come from the section headings, hence "plain" in small letters; the section that
    // names the current style is not listed.
    EXPECT_EQ(style.GetPageStyleNames(), (QStringList{"plain", "新"}));
}

TEST_F(Settings, ATradeLinkTakes24BytesOrNone)
{
    const TradeLink link{"600000", 20240102, 20240105};
    ASSERT_TRUE(SaveTradeLink(link));
    EXPECT_EQ(home.Read("InfoData/Stenvik").size(), 24);
    EXPECT_EQ(LoadTradeLink(), link);
    // Saving nothing takes the stored link away, so a later load finds none.
    ASSERT_TRUE(SaveTradeLink(std::nullopt));
    EXPECT_FALSE(LoadTradeLink());
}

TEST_F(Settings, ABitmapFileHasItsPixelsBehindTheWholeColourTableOfItsDepth)
{
    QImage indexed(4, 2, QImage::Format_Indexed8);
    // Two colours are set, but an 8-bit bitmap is written with all 256 entries of 4 bytes, which
    // are the 1024 bytes below. The 32-bit form has no table, so its pixels start after the two
    // headers, 14 + 40 = 54.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    for (const auto& [picture, offset] :
         {std::pair{BitmapToDib32(indexed), 54}, {BitmapToDib(indexed), 14 + 40 + 1024}}) {
        ASSERT_TRUE(SaveDibToFile(home.Path("a.bmp"), picture));
        const QByteArray file = home.Read("a.bmp");
        // In a bitmap file the offset of the pixels is stored at byte 10 and the size of the whole
        // file at byte 2.
        EXPECT_EQ(ByteReader(file).At(10).U32(), quint32(offset));
        EXPECT_EQ(ByteReader(file).At(2).U32(), quint32(file.size()));
        EXPECT_EQ(QImage(home.Path("a.bmp")).pixelColor(3, 1), QColor(Qt::blue)) << offset;
    }
}

TEST_F(Settings, ABitmapKeepsTheColourDepthOfThePicture)
{
    // Nine pixels take more than one byte in a row, so a wrong row length would show at the last
    // column.
    QImage mono(9, 3, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    struct Case {
        QImage picture;
        int bits;
    };
    for (const auto& [picture, bits] : {Case{mono, 1},
                                        {QImage(5, 3, QImage::Format_RGB555), 16},
                                        {QImage(5, 3, QImage::Format_RGB888), 24},
                                        {QImage(5, 3, QImage::Format_RGB32), 32}}) {
        QImage shown = picture;
        // The one-bit picture has only black and white and stays white; the others get one red
        // pixel in their last row and column, which shows a flipped or shifted result.
        if (bits > 1) {
            shown.fill(Qt::green);
            shown.setPixelColor(4, 2, Qt::red);
        }
        const QByteArray dib = BitmapToDib(shown);
        // Without the file header the depth is at byte 14 of the info header.
        EXPECT_EQ(ByteReader(dib).At(14).U16(), bits);
        ASSERT_TRUE(SaveDibToFile(home.Path("a.bmp"), dib));
        // Five bits a channel come back within a step of eight.
        const QImage read = QImage(home.Path("a.bmp")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(read.size(), shown.size());
        // Column 8 exists only in the one-bit picture; for the narrower ones it is cut down to
        // their last column.
        for (const QPoint at : {QPoint(0, 0), QPoint(4, 2), QPoint(8, 2)}) {
            const QColor a = read.pixelColor(std::min(at.x(), read.width() - 1), at.y());
            const QColor b = shown.pixelColor(std::min(at.x(), read.width() - 1), at.y());
            // The bound is on the sum of the channels: three times a step of 8.
            EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24)
                << bits;
        }
    }
    // Each round overwrites the file, so this looks at the 32-bit picture, the last one.
    EXPECT_EQ(ByteReader(home.Read("a.bmp")).At(10).U32(), 54u);
}

TEST_F(Settings, ABitmapIsRunLengthCodedOnlyAtEightBitsAndNeverInBitFields)
{
    // A run holds at most 255 pixels, so a row of 300 has to be split even where it has one
    // colour.
    QImage indexed(300, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    indexed.setPixel(299, 0, 0);
    const QByteArray dib = BitmapToDib(indexed, DibCompression::RunLength8);
    // The next check adds up two bytes for each run and for each end mark: 2 * 2 + 2 = 6 for the
    // bottom row and 3 * 2 + 2 = 8 for the top one.
    EXPECT_EQ(ByteReader(dib).At(16).U32(), quint32(DibCompression::RunLength8));
    // The bottom row is runs of 255 and 45, the top one of 255, 44 and 1; each ends with its mark.
    EXPECT_EQ(ByteReader(dib).At(20).U32(), 14u);
    ASSERT_TRUE(SaveDibToFile(home.Path("a.bmp"), dib));
    EXPECT_EQ(QImage(home.Path("a.bmp")).convertToFormat(QImage::Format_RGB32),
              indexed.convertToFormat(QImage::Format_RGB32));

    // A coding that does not fit the depth gives an empty array instead of an uncoded picture.
    EXPECT_TRUE(BitmapToDib(indexed, DibCompression::BitFields).isEmpty());
    EXPECT_TRUE(BitmapToDib32(indexed, DibCompression::RunLength8).isEmpty());
    EXPECT_TRUE(BitmapToDib(QImage(4, 4, QImage::Format_RGB32), DibCompression::RunLength4).isEmpty());
}

TEST_F(Settings, OnlyTheNewerFamilyOfTheSystemIsRunning)
{
    for (const auto& [kind, answer] : {std::pair{0, true}, {1, false}, {2, false}})
        EXPECT_EQ(IsWindowsPlatform(kind), answer) << kind;
}

TEST_F(Settings, AMenuIsTrimmedFromAPositionOn)
{
    QMenu menu;
    for (int i = 0; i < 5; ++i)
        menu.addAction(QString::number(i));
    // A QPointer becomes null when its action is destroyed, which tells deleting an item from
    // merely taking it out of the menu.
    const QPointer<QAction> last = menu.actions().last();
    // The position lies behind the last item, so nothing is removed. From position 3 the items 3
    // and 4 go, and their number is returned.
    EXPECT_EQ(TrimMenuItems(&menu, 7), 0);
    EXPECT_EQ(TrimMenuItems(&menu, 3), 2);
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(last.isNull()) << "the items are deleted";
    EXPECT_EQ(TrimMenuItems(nullptr, 0), 0);
}

TEST_F(Settings, AnEmptyFaceGivesTheDefaultFontWhateverTheSizeAndStyleAsked)
{
    // Neither the height of 30 nor the bold flag has an effect once the face is empty.
    const StoredFont font = CreateFontByName("", 30, FontFlag::Bold).Stored();
    EXPECT_EQ(std::tuple(font.faceName, font.height, font.weight),
              std::tuple(QString("宋体"), -16, StoredFont::kNormal));
}

TEST_F(Settings, ASavedBitmapOpensAsTheSamePicture)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The blue pixel sits in the top right corner, so a picture mirrored either way would not
    // compare equal.
    picture.setPixelColor(2, 0, Qt::blue);
    ASSERT_TRUE(SaveDibToFile(home.Path("a.bmp"), BitmapToDib(picture)));
    EXPECT_TRUE(QImage(home.Path("a.bmp")) == picture);
}

TEST(FormulaLookUps, FindTheFormulaOfTheProgramsTableInAnyLetterCase)
{
    GetHostTables().AddFormula({"MACD", FormulaKind::Tech, "DIF:C;"});
    // The entry is taken from the table itself, so the comparisons below show that the lookups
    // return that same object.
    CExpression* entry = GetHostTables().FindFormulaEntry(FormulaKind::Tech, "MACD");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CPublicData::FindFormulaEntry("macd", FormulaKind::Tech), entry);
    EXPECT_EQ(CPublicData::FindFormulaExpression("Macd", FormulaKind::Tech), entry);
    // The kind has to match as well as the name.
    EXPECT_EQ(CPublicData::FindFormulaEntry("macd", FormulaKind::Explorer), nullptr);
    // The tables are program-wide; resetting them keeps MACD out of later tests. The pointer in
    // entry must not be used any more.
    GetHostTables() = {};
}

} // namespace
} // namespace kav
