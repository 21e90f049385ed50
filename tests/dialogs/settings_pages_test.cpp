/*
 * Drives the colour and font settings pages, their row list and the sheet that holds them, and
 * checks the outcome in the shared data model, in the scheme files and after a restart. A typical
 * test builds a page, selects a row by its id, changes it through the list or a mouse press, and
 * then lets OnOK, OnCancel or a change of scheme decide what is kept. A picked colour reaches the
 * model at once, so the tests look at the model and the stored text separately. Dialogs that block
 * are answered by a ModalAnswerer, whose answers have to be queued before the call that opens the
 * dialog.
 */
#include "dialogs/settings/color_setting_page.h"
#include "dialogs/settings/line_style_dialog.h"
#include "dialogs/settings/setting_list.h"
#include "dialogs/settings/system_settings.h"
#include "dialogs/small/public_input.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/palette/color_palette.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

// The colour page edits two kinds of template in one list, so both bits are passed; the font page
// gets a single kind.
constexpr unsigned kColorPage = TemplateKind::Colors | TemplateKind::Options;
constexpr char kColors[] = "默认配色";

class SettingsPages : public test::SettingsHome {
protected:
    /// Selects the row of an id.
    static void Select(CDlgColorSetting& page, int id)
    {
        // Turns an id into a row, since ids such as 4017 are not row positions. An id that no row
        // has leaves the current row as it was, so a wrong id shows up later as a change to
        // another row.
        for (int row = 0; row < page.List().GetItemCount(); ++row) {
            if (page.List().GetItem(row)->id == id)
                page.List().setCurrentRow(row);
        }
    }

    /// Presses the box of the selected row, as the user does.
    static void PressBox(CDlgColorSetting& page)
    {
        // A row has to be selected beforehand. The page is shown and the row scrolled into view
        // first, because the click goes to a position in the viewport and the option rows stand
        // below 135 colour rows. The events are then run so that the caller sees the finished
        // change.
        CSettingListBox& list = page.List();
        page.show();
        list.scrollToItem(list.currentItem());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.BoxRect(list.currentRow()).center());
        QCoreApplication::processEvents();
    }

    static std::function<void(CDlgPublicInput&)> Type(const QString& text)
    {
        // The text is captured by value: the answer runs later, when the dialog is open, and by
        // then the caller's temporary string is gone.
        return [text](CDlgPublicInput& dialog) {
            dialog.Edit().setText(text);
            dialog.accept();
        };
    }

    QString StoredColorEntry(const QString& scheme) const
    {
        // Reads the raw entry from the file and not from the model, so it shows what has really
        // been written. Callers split it on ';' and take the colour from field 4, counted from 0,
        // as a decimal number.
        return IniFile(GetTemplateFilePath(TemplateKind::Colors)).String(scheme, "背景-4");
    }
};

TEST_F(SettingsPages, ListTheLiveItemsOfTheStylesSchemes)
{
    CDlgColorSetting colors(SettingsPage::Colors, kColorPage);
    EXPECT_EQ(colors.GetCurrentName(), kColors);
    EXPECT_EQ(colors.Schemes().currentText(), kColors);
    // The option rows are counted from the setting table, so a new flag does not break the test.
    // With 10 flags the list would have 135 + 10 = 145 rows.
    int flags = 0;
    for (const SettingItem& setting : data.GetSettingTable())
        flags += setting.kind == SettingKind::Flag;
    EXPECT_EQ(colors.List().GetItemCount(), 135 + flags);
    EXPECT_EQ(colors.List().GetItem(0)->type, SettingRowType::Color);
    // Row 134 is the last colour, so row 135 must be the first option; together with row 0 this
    // fixes the order of the two blocks.
    EXPECT_EQ(colors.List().GetItem(135)->type, SettingRowType::Option);

    CDlgColorSetting fonts(SettingsPage::Fonts, TemplateKind::Fonts);
    EXPECT_EQ(fonts.GetCurrentName(), "默认字体");
    ASSERT_EQ(fonts.List().GetItemCount(), 25);
    EXPECT_EQ(fonts.List().GetItem(0)->text, " 指数条 ( 宋体,-12. ) ");
}

TEST_F(SettingsPages, OkKeepsAPickedColourAndTheValuesThatNoRowOwns)
{
    // Goes straight into the template, past the page. The page has no row for this value, and it
    // must still be 42 after the page's OK and a restart.
    ASSERT_TRUE(WriteSettingToTemplate(*data.GetSettingItem(SettingKey::AutoPageSeconds), SettingRecord::Option, "42"));
    {
        CDlgColorSetting page(SettingsPage::Colors, kColorPage);
        Select(page, int(ColorId::Background));
        ASSERT_TRUE(page.List().SetSelectedColor(0x123456));
        EXPECT_EQ(SchemeColor(ColorId::Background), Color(0x123456)); // at once, before OK
        Select(page, 4017);
        // The press toggles the option, so it has to be off beforehand, or the check after the
        // press would prove nothing.
        ASSERT_FALSE(HasOption(Option::HighlightUpdates));
        PressBox(page);
        EXPECT_TRUE(HasOption(Option::HighlightUpdates));
        page.OnOK();
    }
    // The page has already been destroyed by the end of the block, so the checks below depend on
    // what OK stored and not on a page that is still alive.
    Restart();
    EXPECT_EQ(SchemeColor(ColorId::Background), Color(0x123456));
    EXPECT_TRUE(HasOption(Option::HighlightUpdates));
    EXPECT_EQ(data.SettingInt(SettingKey::AutoPageSeconds), 42);
}

TEST_F(SettingsPages, ALineTakesItsStyleAndWidthFromTheList)
{
    // An id for Select and GetColorItem, not a row position.
    constexpr int kReportRowLine = 78;
    {
        CDlgColorSetting page(SettingsPage::Colors, kColorPage);
        test::ModalAnswerer user;
        // Any colour row asks for its style; a cancelled dialog changes nothing.
        Select(page, int(ColorId::Background));
        // The answer is queued before EditSelectedLineStyle, which does not return until the
        // dialog is closed. Its result tells whether the dialog was accepted: false here, true for
        // the accepted one below.
        user.Do<CDlgSetLineStyle>([](CDlgSetLineStyle& dialog) { dialog.reject(); });
        EXPECT_FALSE(page.List().EditSelectedLineStyle());
        Select(page, kReportRowLine);
        user.Do<CDlgSetLineStyle>([](CDlgSetLineStyle& dialog) {
            // Entries are found by their data, so their order and wording may change. A value that
            // is missing gives index -1, which leaves the combo without a selection, and the
            // checks after the restart then fail.
            dialog.Styles().setCurrentIndex(dialog.Styles().findData(int(PenStyle::Dot)));
            dialog.Widths().setCurrentIndex(dialog.Widths().findData(2));
            dialog.accept();
        });
        ASSERT_TRUE(page.List().EditSelectedLineStyle());
        page.OnOK();
    }
    Restart();
    EXPECT_EQ(data.GetColorItem(kReportRowLine)->GetPen().style, PenStyle::Dot);
    EXPECT_EQ(data.GetColorItem(kReportRowLine)->GetPen().width, 2);
}

TEST_F(SettingsPages, AColourRowOpensThePaletteUnderItself)
{
    constexpr int kReportRowLine = 78;
    // Colour row, the user's answer in the palette, the colour the row should have after it.
    const struct {
        int id;
        // Gets the answerer as well as the palette, because two of the answers open a further
        // dialog from inside the palette.
        std::function<void(CWekDropColorPalettePopup&, test::ModalAnswerer&)> answer;
        // Whether the palette offers the line style button for this row; without it LineStyleRect
        // is empty.
        bool lineButton;
        std::optional<Color> expected; // none: unchanged
    } cases[] = {
        {int(ColorId::Background),
         [](CWekDropColorPalettePopup& palette, test::ModalAnswerer&) {
             // The same index, 8 * 3 + 4 = 28, picks the cell here and the expected colour below,
             // so the cells must keep the order of StandardPaletteColors().
             QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.CellRect(8 * 3 + 4).center());
         },
         false, StandardPaletteColors()[8 * 3 + 4]},
        {int(ColorId::Background),
         [](CWekDropColorPalettePopup& palette, test::ModalAnswerer&) {
             // The arrow key comes before Escape to show that moving about in the palette chooses
             // nothing: the colour stays and RowChanged is not sent.
             QTest::keyClick(&palette, Qt::Key_Right);
             QTest::keyClick(&palette, Qt::Key_Escape);
         },
         false, std::nullopt},
        {int(ColorId::Background),
         [](CWekDropColorPalettePopup& palette, test::ModalAnswerer& user) {
             // Queued before the click, since the click on the "more" field leads to the colour
             // dialog and that dialog needs its answer waiting.
             user.Do<QColorDialog>([](QColorDialog& dialog) {
                 dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
                 dialog.accept();
             });
             QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.MoreRect().center());
         },
         false, Rgb(0x12, 0x34, 0x56)},
        {kReportRowLine,
         [](CWekDropColorPalettePopup& palette, test::ModalAnswerer& user) {
             // This answer changes only the width, so no colour is expected; the width itself is
             // checked after the cases' common checks.
             user.Do<CDlgSetLineStyle>([](CDlgSetLineStyle& dialog) {
                 dialog.Widths().setCurrentIndex(dialog.Widths().findData(3));
                 dialog.accept();
             });
             QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.LineStyleRect().center());
         },
         true, std::nullopt},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.id);
        // Three cases use the same background row and none of them presses OK. The restart keeps a
        // colour that one case put into the model from becoming the starting colour of the next.
        Restart();
        CDlgColorSetting page(SettingsPage::Colors, kColorPage);
        page.show();
        Select(page, example.id);
        CSettingListBox& list = page.List();
        const Color before = data.GetColorItem(example.id)->color;
        test::ModalAnswerer user;
        QTest::keyClick(&list, Qt::Key_Return);
        EXPECT_EQ(list.OpenPalette(), nullptr) << "Enter on a colour row is the list's own";
        const QRect box = list.BoxRect(list.currentRow());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        // The palette need not be open as soon as the click returns, so the test waits for it. It
        // is an ASSERT because the pointer is used straight afterwards.
        ASSERT_TRUE(WaitFor([&] { return list.OpenPalette() != nullptr; }));
        CWekDropColorPalettePopup* palette = list.OpenPalette();
        EXPECT_TRUE(palette->isVisible());
        EXPECT_EQ(palette->size(), QSize(300, 200));
        // QRect::bottomLeft lies on the last pixel row inside the box, hence the + 1. A box with
        // top 10 and height 12 ends at 21, and the palette starts at 22, touching the box without
        // covering it.
        EXPECT_EQ(palette->geometry().top(), list.viewport()->mapToGlobal(box.bottomLeft()).y() + 1);
        EXPECT_EQ(palette->LineStyleRect().isEmpty(), !example.lineButton);
        // Created after the palette has opened, so it counts only the changes that the answer
        // causes.
        QSignalSpy changed(&list, &CSettingListBox::RowChanged);
        example.answer(*palette, user);
        EXPECT_TRUE(WaitFor([&] { return list.OpenPalette() == nullptr; }));
        QCoreApplication::processEvents();
        const Color after = data.GetColorItem(example.id)->color;
        EXPECT_EQ(after, example.expected.value_or(before));
        // The row keeps its own copy of the colour in stored form, which must follow the model.
        EXPECT_EQ(list.GetItem(list.currentRow())->value, after.Stored());
        if (example.id == kReportRowLine)
            EXPECT_EQ(data.GetColorItem(example.id)->GetPen().width, 3);
        // "更多颜色..." closes the palette, whose loss of its place chooses the colour in force; the colour dialog's
        // colour follows.
        const bool more = example.expected && *example.expected == Rgb(0x12, 0x34, 0x56);
        // Works out as 2 for the colour dialog, 1 for the picked cell, 1 for the line width and 0
        // for Escape.
        EXPECT_EQ(changed.count(), more ? 2 : example.expected || example.lineButton ? 1 : 0);
    }
}

TEST_F(SettingsPages, CancelTakesTheStoredSchemeBack)
{
    const Color stored = SchemeColor(ColorId::Background);
    CDlgColorSetting page(SettingsPage::Colors, kColorPage);
    Select(page, int(ColorId::Background));
    // The new colour is already in the model here without any OK, so OnCancel has to undo it there
    // and not merely skip the saving.
    page.List().SetSelectedColor(0x123456);
    page.OnCancel();
    EXPECT_EQ(SchemeColor(ColorId::Background), stored);
    EXPECT_EQ(StoredColorEntry(kColors).split(';').value(4), QString::number(stored.Stored()));
}

TEST_F(SettingsPages, ACopyIsNamedOnceAndSwitchingSavesTheSchemeShownBefore)
{
    CDlgColorSetting page(SettingsPage::Colors, kColorPage);
    {
        test::ModalAnswerer user;
        // The answers are used up in order. The first OnSaveAs takes "Night". The second takes
        // "NIGHT", is asked about the clash and gets Yes, takes the default scheme's name, is
        // asked again and gets No, which ends it. That makes five texts, and Texts()[2] is the
        // question about "NIGHT".
        user.Do<CDlgPublicInput>(Type("Night")).Do<CDlgPublicInput>(Type("NIGHT")).Press(DialogResult::Yes);
        user.Do<CDlgPublicInput>(Type("默认配色")).Press(DialogResult::No);
        page.OnSaveAs();
        page.OnSaveAs(); // a name that differs only in case is refused
        ASSERT_EQ(user.Texts().size(), 5);
        EXPECT_EQ(user.Texts()[2], "命名为：\"NIGHT\"的摸板已经存在，重新输入新的名字吗？");
    }
    EXPECT_EQ(GetTemplateNames(TemplateKind::Colors), QStringList({kColors, "Night"}));
    // Saving a copy also makes it the scheme of the current style, so the edits that follow belong
    // to "Night".
    EXPECT_EQ(data.Style().LoadStyleTemplates().color, "Night");

    Select(page, int(ColorId::Background));
    page.List().SetSelectedColor(0x654321);
    // Index 0 is the default scheme. No OK comes before the switch, so the switch itself must
    // store the edit under "Night"; 0x654321 appears in the file as 6636321.
    page.Schemes().setCurrentIndex(0);
    EXPECT_EQ(StoredColorEntry("Night").split(';').value(4), QString::number(0x654321));
    EXPECT_NE(SchemeColor(ColorId::Background), Color(0x654321)); // the default scheme is shown now
    EXPECT_EQ(page.GetCurrentName(), kColors);
    EXPECT_EQ(data.Style().LoadStyleTemplates().color, kColors);
}

TEST_F(SettingsPages, SavingAListWithoutRowsStoresNothingAndSaysSoInTheLog)
{
    // Put there so that the check for an empty value further down shows that the failed save
    // removed it, not that it was missing from the start.
    ASSERT_TRUE(WriteProfileStringById(ProfileTextId::System, "ColorTempl.cfg", kColors));
    CDlgColorSetting page(SettingsPage::Colors, kColorPage);
    const QString before = StoredColorEntry(kColors);
    // With an empty entry the comparison after OnSave would hold even if nothing had ever been
    // stored.
    ASSERT_FALSE(before.isEmpty());
    page.List().FreeItems();
    page.OnSave();
    EXPECT_EQ(StoredColorEntry(kColors), before);
    EXPECT_TRUE(GetProfileStringById(ProfileTextId::System, "ColorTempl.cfg").isEmpty());
    // The log is in GBK, so it is decoded before the search. The number, the tabs and the line
    // break are part of the text looked for, which makes this test depend on the exact form of the
    // log record.
    const auto log = ReadFile(GetDataPath(DataPathKind::Setting) + "runlog.dat", 1 << 20);
    ASSERT_TRUE(log);
    EXPECT_TRUE(FromGbk(*log).contains("模块：Corvel  文件：DlgColorSetting 行：944 \r\n\t\t\t描述：色彩出错喽"));
}

TEST_F(SettingsPages, AChosenFontIsStoredWithoutTheZoom)
{
    ASSERT_TRUE(data.StepFontZoom(1)); // 1.1
    {
        CDlgColorSetting page(SettingsPage::Fonts, TemplateKind::Fonts);
        Select(page, int(FontId::ReportCell));
        // Starts from the row's present font so that only the size differs.
        QFont chosen = data.GetFontItem(FontId::ReportCell)->font.ToQFont();
        // 22 is the size as seen at a zoom of 1.1. The file must hold the size without it: 22 /
        // 1.1 = 20, written as -20. After the restart the zoom is applied again and gives -22.
        chosen.setPixelSize(22);
        ASSERT_TRUE(page.List().SetSelectedFont(chosen));
        EXPECT_EQ(page.List().currentItem()->text().contains(",-22. )"), true);
        page.OnOK();
    }
    const QStringList stored =
        IniFile(GetTemplateFilePath(TemplateKind::Fonts)).String("默认字体", "报表动态文本-2007").split(';');
    EXPECT_EQ(stored.value(2), "-20");
    Restart();
    EXPECT_EQ(data.GetFontItem(FontId::ReportCell)->font.Stored().height, -22);
    // The zoom step has come through the restart, as the -22 shows, so the test puts it back
    // itself.
    data.StepFontZoom(0);
}

TEST_F(SettingsPages, DeletingAFontSchemeLeavesTheColoursAlone)
{
    CDlgColorSetting page(SettingsPage::Fonts, TemplateKind::Fonts);
    {
        // Given Yes as its standing answer, so no separate step has to be queued for a question
        // from OnDelete.
        test::ModalAnswerer user(DialogResult::Yes);
        page.OnDelete();
    }
    EXPECT_TRUE(GetTemplateNames(TemplateKind::Fonts).isEmpty());
    EXPECT_EQ(GetTemplateNames(TemplateKind::Colors), QStringList({kColors}));
    // The rows do not depend on a stored scheme: with no font scheme left the page still lists its
    // 25 fonts.
    EXPECT_EQ(page.List().GetItemCount(), 25);
}

TEST_F(SettingsPages, RestoringDefaultsResetsTheWholeOptionWordButTheWindowsState)
{
    constexpr Option kWindow = Option::FullScreen | Option::RightPanelShown;
    constexpr Option kUnlisted = Option::CostInMainChart | Option::HelpMode; // no switch of the page stands for them
    // Both values are tried because the window bits must be kept whatever they are. With one pass,
    // a reset to a default that happened to be equal would go unnoticed.
    for (const bool windowShown : {false, true}) {
        SCOPED_TRACE(windowShown ? "full screen, right-hand column shown" : "neither");
        data.SetOption(kWindow, windowShown);
        data.SetOption(Option::HighlightUpdates | Option::ExRightsBackward | kUnlisted);
        data.ClearOption(Option::ExRightsAdjust);
        data.GetColorItem(ColorId::Background)->color = kWhite;
        CDlgColorSetting page(SettingsPage::Colors, kColorPage);
        page.OnRestoreDefaults();
        EXPECT_NE(SchemeColor(ColorId::Background), kWhite);
        // The window bits are masked out of both words, so every other bit must equal its default;
        // the two window bits are compared with their earlier value below.
        EXPECT_EQ(data.GetOptionWord() & ~std::uint32_t(kWindow), kDefaultOptionWord & ~std::uint32_t(kWindow));
        EXPECT_EQ(HasOption(Option::FullScreen), windowShown);
        EXPECT_EQ(HasOption(Option::RightPanelShown), windowShown);
    }
}

TEST_F(SettingsPages, ASchemeCarriesTheExRightsMode)
{
    // The style's scheme has forward adjustment on.
    data.ClearOption(Option::ExRightsAdjust);
    data.SetOption(Option::ExRightsBackward);
    // Building the page already loads the scheme into the model, which replaces both options set
    // by hand above before any button is pressed.
    CDlgColorSetting page(SettingsPage::Colors, kColorPage);
    EXPECT_TRUE(HasOption(Option::ExRightsAdjust));
    EXPECT_FALSE(HasOption(Option::ExRightsBackward));
    // Switched off again behind the page's back, to show that OnCancel reloads the options too.
    data.ClearOption(Option::ExRightsAdjust);
    page.OnCancel();
    EXPECT_TRUE(HasOption(Option::ExRightsAdjust));
    Select(page, 4014);
    PressBox(page);
    // OnCancel left the option on, so a single press must turn it off.
    EXPECT_FALSE(HasOption(Option::ExRightsAdjust));
}

TEST_F(SettingsPages, TheSheetOpensAPageByPositionOrNumber)
{
    CSystemSetProSheet sheet("系统设置");
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Colors, kColorPage));
    // A null page is ignored: the count below is 2, and the font page takes position 1.
    sheet.AddPage(nullptr);
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Fonts, TemplateKind::Fonts));
    ASSERT_EQ(sheet.GetPageCount(), 2);
    sheet.SetStartPage(SettingsPage::Fonts);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), SettingsPage::Fonts);
    // One int serves both purposes: 0 is taken as a position, while 10020 below is matched against
    // the page's template id.
    sheet.SetStartPage(0);
    EXPECT_EQ(sheet.GetActivePage()->windowTitle(), "色彩设置");
    sheet.SetStartPage(10020);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), SettingsPage::Colors);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST_F(SettingsPages, APressOnTheSwatchOpensThePaletteAndOnTheTextOnlySelects)
{
    CDlgColorSetting page(SettingsPage::Colors, kColorPage);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    CSettingListBox& list = page.List();
    Select(page, int(ColorId::Background));
    QListWidgetItem* row = list.currentItem();
    const QRect rect = list.visualItemRect(row);
    // Five pixels from the right edge is well inside the text. The events are run before the
    // check, so that a palette opened with a delay would be noticed as well.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {rect.right() - 5, rect.center().y()});
    QCoreApplication::processEvents();
    EXPECT_EQ(list.OpenPalette(), nullptr);
    // Six pixels from the left edge is on the swatch of the same row, so only the horizontal
    // position differs between the two clicks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {rect.left() + 6, rect.center().y()});
    EXPECT_TRUE(WaitFor([&] { return list.OpenPalette() && list.OpenPalette()->isVisible(); }));
    QTest::keyClick(list.OpenPalette(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return list.OpenPalette() == nullptr; }));
}

TEST_F(SettingsPages, TheListRemovesTheRowsOwnRecordAndHandsOnlyValuesOn)
{
    CSettingListBox list;
    // Position -1 appends and 0 inserts at the front, so the three calls give the order 零, 七, 八,
    // which is not the order in which they were added.
    list.AddItem(-1, {.type = SettingRowType::ValueText, .value = 7, .text = "七"});
    list.AddItem(-1, {.type = SettingRowType::Text, .value = 8, .text = "八"});
    list.AddItem(0, {.type = SettingRowType::ValueText, .value = 0, .text = "零"});
    // The row inserted first now stands second: removing row 1 takes "七", not the record added second.
    list.RemoveItem(1);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItem(0)->text, "零");
    EXPECT_EQ(list.GetItem(1)->text, "八");
    // A row past the end is ignored; with two rows left, 5 removes nothing.
    list.RemoveItem(5);
    EXPECT_EQ(list.GetItemCount(), 2);

    // Back at the end, the rows are 零 with value 0, 八 as plain text, and 七 with value 7. Enter on
    // each of them in turn must send ValueChosen for the last one alone.
    list.AddItem(-1, {.type = SettingRowType::ValueText, .value = 7, .text = "七"});
    QSignalSpy chosen(&list, &CSettingListBox::ValueChosen);
    for (int row = 0; row < list.GetItemCount(); ++row) {
        list.setCurrentRow(row);
        QTest::keyClick(&list, Qt::Key_Return);
    }
    ASSERT_EQ(chosen.count(), 1) << "a value of 0 and a plain text row do nothing";
    EXPECT_EQ(chosen.at(0).at(0).value<std::uint32_t>(), 7U);
    // A double click acts as Enter.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The last row is 七 again, the one row whose value is handed on, so the double click must
    // raise the count from 1 to 2.
    const QRect last = list.visualItemRect(list.item(list.GetItemCount() - 1));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, last.center());
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).value<std::uint32_t>(), 7U);
    list.FreeItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

} // namespace
} // namespace kav
