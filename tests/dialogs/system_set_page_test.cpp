/*
 * Checks the basic and advanced settings pages and the sheet that gathers the settings pages. The
 * page tests fill controls, which are found by the number of their setting, call OnOK and compare
 * the text in the shared data model, in the colour template or in the profile files; some of them
 * also restart or open a second page to see the values come back. The sheet tests look at the page
 * order, the choice of the start page and whether everything fits on the screen. Two of them
 * change state that belongs to the whole program, the hook for extra pages and the application
 * font, and put it back themselves.
 */
#include "dialogs/settings/color_setting_page.h"
#include "dialogs/settings/hot_key_edit.h"
#include "dialogs/settings/system_set_page.h"
#include "dialogs/settings/system_settings.h"
#include "foundation/settings/app_profile.h"
#include "tests/drawbase/support/settings_home.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kav {
namespace {

class SystemSetPages : public test::SettingsHome {
protected:
    static QLineEdit& Edit(const QWidget& page, SettingKey key)
    {
        // A control's id is the number of its setting, so the key alone finds the control on
        // whichever page holds it.
        auto* edit = FindControl<QLineEdit>(&page, int(key));
        EXPECT_NE(edit, nullptr);
        return *edit;
    }

    QString Stored(SettingKey key) const
    {
        const SettingItem& setting = *data.GetSettingItem(key);
        // The entry's key is the setting's name and id joined by '-', and these settings are kept
        // in the template of the colour kind.
        return ReadTemplateEntry(QString("%1-%2").arg(setting.name).arg(setting.id), {}, TemplateKind::Colors);
    }
};

TEST_F(SystemSetPages, OutOfRangeNumbersAreStoredAsTheirDefaults)
{
    // Control, typed text, the text that is stored.
    const struct {
        SettingKey key;
        const char* typed;
        // Text that is out of range or empty becomes the setting's default, not the nearest limit:
        // a delay of 50 is stored as 800, and a day count of 65536 as 10, while 65535 is still
        // accepted.
        const char* stored;
    } cases[] = {
        {SettingKey::TipDelay, "50", "800"},         {SettingKey::TipDelay, "1200", "1200"},
        {SettingKey::AutoPageSeconds, "70000", "1"}, {SettingKey::AutoPageSeconds, "", "1"},
        {SettingKey::TipMaxLines, "0", "10"},        {SettingKey::MultiDayCount, "65535", "65535"},
        {SettingKey::MultiDayCount, "65536", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The day count is the one setting of these cases that lives on the advanced page.
        const int templateId = c.key == SettingKey::MultiDayCount ? CSystemSetPage::Advanced : CSystemSetPage::Basic;
        CSystemSetPage page(templateId);
        Edit(page, c.key).setText(c.typed);
        page.OnOK();
        EXPECT_EQ(data.SettingText(c.key), c.stored);
        // The value is the last field of the entry. The ';' belongs to the comparison, or an
        // expected "1" would also match an entry ending in 11.
        EXPECT_TRUE(Stored(c.key).endsWith(QString(";") + c.stored)) << Stored(c.key).toStdString();
    }
}

TEST_F(SystemSetPages, ValuesSurviveARestartAndALaterOkOnTheColourPage)
{
    {
        CSystemSetPage basic;
        Edit(basic, SettingKey::TipDelay).setText("1500");
        // The index counts from 0 and the stored number from 1, so index 2 is kept as "3,纵横表格线".
        FindControl<QComboBox>(&basic, int(SettingKey::QuoteGridLines))->setCurrentIndex(2);
        FindControl<QCheckBox>(&basic, int(SettingKey::PromptOnHide))->setChecked(false);
        auto* hotKey = FindControl<CHotKeyEdit>(&basic, int(SettingKey::HideHotKey));
        ASSERT_NE(hotKey, nullptr);
        hotKey->setFocus();
        QTest::keyClick(hotKey, Qt::Key_F11, Qt::ControlModifier);
        // The modifiers stand above the low 16 bits and the key code in them: Ctrl+F11 is 2 *
        // 65536 + 122 = 131194.
        EXPECT_EQ(hotKey->GetHotKey(), 131194);
        QTest::keyClick(hotKey, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);
        // A second combination replaces the first. Alt and Shift together give 5 in the upper
        // part, so the value is 327680 + 72 = 327752.
        EXPECT_EQ(hotKey->GetHotKey(), 5 * 65536 + 'H');
        basic.OnOK();
        CDlgColorSetting colors(SettingsPage::Colors, TemplateKind::Colors | TemplateKind::Options);
        // The colour page saves option values too. Its OK comes after that of the basic page and
        // must not bring older values back.
        colors.OnOK();
    }
    Restart();
    EXPECT_EQ(data.SettingInt(SettingKey::TipDelay), 1500);
    EXPECT_EQ(data.SettingText(SettingKey::QuoteGridLines), "3,纵横表格线");
    EXPECT_EQ(data.SettingInt(SettingKey::PromptOnHide), 0);
    EXPECT_EQ(data.SettingInt(SettingKey::HideHotKey), 5 * 65536 + 'H');

    // A new page after the restart shows that the controls are filled from the stored values,
    // including the combo's index and the readable form of the hot key.
    CSystemSetPage reopened;
    EXPECT_EQ(Edit(reopened, SettingKey::TipDelay).text(), "1500");
    EXPECT_EQ(FindControl<QComboBox>(&reopened, int(SettingKey::QuoteGridLines))->currentIndex(), 2);
    EXPECT_FALSE(FindControl<QCheckBox>(&reopened, int(SettingKey::PromptOnHide))->isChecked());
    EXPECT_EQ(FindControl<CHotKeyEdit>(&reopened, int(SettingKey::HideHotKey))->text(), "Shift+Alt+H");
}

TEST_F(SystemSetPages, TheAdvancedPageWritesItsSideFilesAndRoundsTheMinuteCount)
{
    const struct {
        // 12 is not accepted as a minute count and is stored as 2, while 15 is kept.
        const char* typed;
        const char* stored;
    } minutes[] = {{"12", "2"}, {"15", "15"}};
    for (const auto& c : minutes) {
        CSystemSetPage page(CSystemSetPage::Advanced);
        Edit(page, SettingKey::MultiMinuteCount).setText(c.typed);
        Edit(page, SettingKey::MultiDayCount).setText("30");
        Edit(page, SettingKey::FastestSiteWait).setText("7");
        page.OnOK();
        EXPECT_EQ(data.SettingText(SettingKey::MultiMinuteCount), c.stored);
    }
    // Besides the setting itself, the advanced page writes these two numbers into the profile,
    // from where they are read here by section and key.
    EXPECT_EQ(GetProfileInt("多日线天数", "多日线天数"), 30);
    EXPECT_EQ(GetProfileInt("通讯测试时间", "自动连接测试最长等待时间"), 7);
}

TEST_F(SystemSetPages, EachSettingGoesIntoItsControlByTheKindOfItsNumberAndComesBack)
{
    // Every control of the two pages; the text is loaded into it and read back by OK. A kind mistaken for another
    // would show nothing, or store the wrong text.
    enum Kind { Edit, Combo, Check, HotKey };
    // Inside this test Edit means the enumerator above, which hides the fixture's function of the
    // same name.
    const struct {
        int page;
        SettingKey key;
        Kind kind;
        const char* loaded;
        // Differs from the loaded text where a combo was given only the number: "2" selects the
        // entry "2,纵向表格线", and OK stores that whole entry.
        const char* stored;
    } cases[] = {
        {CSystemSetPage::Basic, SettingKey::MultiChartGrid, Combo, "3*3", "3*3"},
        {CSystemSetPage::Basic, SettingKey::AutoPageSeconds, Edit, "7", "7"},
        {CSystemSetPage::Basic, SettingKey::TipMaxLines, Edit, "12", "12"},
        {CSystemSetPage::Basic, SettingKey::TipDelay, Edit, "900", "900"},
        {CSystemSetPage::Basic, SettingKey::HideHotKey, HotKey, "131194", "131194"},
        {CSystemSetPage::Basic, SettingKey::PromptOnHide, Check, "0", "0"},
        {CSystemSetPage::Basic, SettingKey::ReportGridLines, Combo, "2", "2,纵向表格线"},
        {CSystemSetPage::Basic, SettingKey::QuoteGridLines, Combo, "4,无表格线", "4,无表格线"},
        {CSystemSetPage::Basic, SettingKey::FinanceGridLines, Combo, "3", "3,纵横表格线"},
        {CSystemSetPage::Basic, SettingKey::WindowStyle, Combo, "2", "2,多窗口风格"},
        {CSystemSetPage::Basic, SettingKey::CloseToTray, Check, "1", "1"},
        {CSystemSetPage::Basic, SettingKey::PromptCloseMode, Check, "0", "0"},
        {CSystemSetPage::Advanced, SettingKey::MultiDayCount, Edit, "20", "20"},
        {CSystemSetPage::Advanced, SettingKey::MultiMinuteCount, Edit, "15", "15"},
        {CSystemSetPage::Advanced, SettingKey::PromptOnExit, Check, "0", "0"},
        {CSystemSetPage::Advanced, SettingKey::ReadLocalData, Check, "1", "1"},
        {CSystemSetPage::Advanced, SettingKey::UpdateAfterLogin, Check, "0", "0"},
        {CSystemSetPage::Advanced, SettingKey::PlainStatusBar, Check, "1", "1"},
        {CSystemSetPage::Advanced, SettingKey::MultiTrendIgnoresGrid, Check, "1", "1"},
        {CSystemSetPage::Advanced, SettingKey::BigOrderThreshold, Edit, "800", "800"},
        {CSystemSetPage::Advanced, SettingKey::FastestSiteWait, Edit, "9", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.key));
        // Set in the model before the page is built, because the page fills its controls while it
        // is constructed.
        data.GetSettingItem(c.key)->text = c.loaded;
        CSystemSetPage page(c.page);
        QWidget* control = FindControl(&page, int(c.key));
        ASSERT_NE(control, nullptr);
        switch (c.kind) {
        case Edit: EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), c.loaded); break;
        // Compared with the stored text and not the loaded one, since the combo shows the full
        // entry even when only its number was loaded.
        case Combo: EXPECT_EQ(qobject_cast<QComboBox*>(control)->currentText(), c.stored); break;
        case Check: EXPECT_EQ(qobject_cast<QCheckBox*>(control)->isChecked(), QString(c.loaded) == "1"); break;
        case HotKey: EXPECT_EQ(qobject_cast<CHotKeyEdit*>(control)->GetHotKey(), QString(c.loaded).toInt()); break;
        }
        page.OnOK();
        EXPECT_EQ(data.SettingText(c.key), c.stored);
    }
}

TEST_F(SystemSetPages, CancelKeepsTheValuesAndRestoreDefaultsReloadsTheControls)
{
    CSystemSetProSheet sheet("系统设置");
    auto* colors = new CDlgColorSetting(SettingsPage::Colors, TemplateKind::Colors | TemplateKind::Options);
    auto* basic = new CSystemSetPage;
    sheet.AddPage(colors);
    sheet.AddPage(basic);
    Edit(*basic, SettingKey::TipDelay).setText("2000");
    basic->OnCancel();
    // 800 is the default; the 2000 typed into the control never reached the model.
    EXPECT_EQ(data.SettingInt(SettingKey::TipDelay), 800);

    data.GetSettingItem(SettingKey::TipDelay)->text = "3000";
    // Changing the model does not touch an open page; LoadControls copies the value into the
    // control.
    basic->LoadControls();
    EXPECT_EQ(Edit(*basic, SettingKey::TipDelay).text(), "3000");
    // Called on the colour page, yet the basic page must show the default again. Both are in the
    // same sheet, and nothing here calls LoadControls a second time.
    colors->OnRestoreDefaults();
    EXPECT_EQ(Edit(*basic, SettingKey::TipDelay).text(), "800");
}

TEST_F(SystemSetPages, TheSheetOpensAPageByPositionOrNumber)
{
    CSystemSetProSheet sheet("系统设置");
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Colors, TemplateKind::Colors | TemplateKind::Options));
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Fonts, TemplateKind::Fonts));
    sheet.AddPage(new CSystemSetPage(CSystemSetPage::Basic));
    sheet.AddPage(new CSystemSetPage(CSystemSetPage::Advanced));
    sheet.SetStartPage(CSystemSetPage::Advanced);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), CSystemSetPage::Advanced);
    sheet.SetStartPage(2);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), CSystemSetPage::Basic);
    // 77 is neither a position among the four pages nor the number of one of them, so the active
    // page stays the basic one.
    sheet.SetStartPage(77);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), CSystemSetPage::Basic);
    // The sheet has not been shown, so isVisible would be false for each button and prove nothing;
    // isVisibleTo asks whether the button would appear together with the sheet.
    for (const QPushButton* button : sheet.findChildren<QPushButton*>())
        EXPECT_FALSE(button->text() == "应用(&A)" && button->isVisibleTo(&sheet)) << "no Apply";
}

TEST_F(SystemSetPages, TheSheetShowsItsNinePagesInOrderWithTheCommentaryAfterTheGeneralPages)
{
    constexpr int kCommentaryPage = 10161;
    // The hook is shared by the whole program. Setting it returns the function that was there
    // before, which has to be kept in order to restore it.
    auto previous = SetMoreSystemSettingsPages(
        [] { return std::vector<CQXPropertyPageBase*>{new CQXPropertyPageBase(kCommentaryPage, "实时解盘设置")}; });
    CSystemSetProSheet sheet("系统设置");
    AddSystemSettingsPages(sheet);
    // Put back before the checks, so that a failure cannot leave the test's page in the hook. This
    // is early enough, because the pages were added by the call above.
    SetMoreSystemSettingsPages(std::move(previous));

    std::vector<int> order;
    for (int index = 0; index < sheet.GetPageCount(); ++index)
        order.push_back(static_cast<CQXPropertyPageBase*>(sheet.GetPage(index))->GetTemplateId());
    // The commentary page comes fifth, at position 4, right after page 10102; the last lines reach
    // it by that position.
    EXPECT_EQ(order, (std::vector<int>{130, 30853, 294, 10102, kCommentaryPage, 10020, 30849, 10091, 30851}));
    sheet.SetStartPage(10020);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), 10020);
    sheet.SetStartPage(4);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), kCommentaryPage);
}

TEST_F(SystemSetPages, TheBasicPageIsNoTallerThanTheColourList)
{
    // The sheet is as tall as its tallest page; the colour list scrolls, the groups of the basic page cannot, and
    // in one column they would push the sheet's buttons off a short screen at a scale factor of 2.
    const CDlgColorSetting colours(SettingsPage::Colors, TemplateKind::Colors | TemplateKind::Options);
    const CSystemSetPage basic(CSystemSetPage::Basic);
    // Size hints are compared, so neither page has to be shown.
    EXPECT_LE(basic.sizeHint().height(), colours.sizeHint().height());
}

TEST_F(SystemSetPages, TheWholeSheetInAThriceAsLargeFontStaysOnTheScreenWithItsButtons)
{
    // A font three times as large on the test screen stands for a scale factor of 2 on a small one: the sheet would
    // be wider and taller than the screen.
    const QFont previous = QApplication::font();
    QFont large = previous;
    large.setPointSizeF(previous.pointSizeF() * 3);
    // The font applies to the whole application, so it must be set before the sheet is built, and
    // the old one is put back once the sheet is gone.
    QApplication::setFont(large);
    {
        CSystemSetProSheet sheet("系统设置");
        AddSystemSettingsPages(sheet);
        sheet.SetStartPage(CSystemSetPage::Basic);
        const QRect area = sheet.screen()->availableGeometry();
        // DoModal blocks, so the checks have to be set up beforehand: the timer fires when the
        // modal loop runs and the sheet is on the screen. With the sheet as its context, the call
        // is dropped if the sheet no longer exists.
        QTimer::singleShot(0, &sheet, [&] {
            EXPECT_TRUE(area.contains(sheet.frameGeometry()));
            int shown = 0;
            for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
                if (button->text() != "确定" && button->text() != "取消")
                    continue;
                ++shown;
                EXPECT_TRUE(button->isVisible());
                // The button's position is relative to itself and has to be turned into screen
                // coordinates before it is compared with the screen's area.
                EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    << button->text().toStdString();
            }
            // Without this count the loop would also succeed if neither button existed.
            EXPECT_EQ(shown, 2);
            // Ends the modal loop; without it DoModal would not return and the test would hang.
            sheet.reject();
        });
        sheet.DoModal();
    }
    QApplication::setFont(previous);
}

} // namespace
} // namespace kav
