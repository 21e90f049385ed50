/*
 * Assembles the system settings sheet from its pages and runs it as a modal dialog.
 * ShowSystemSettings adds the pages first and then picks the starting one, since that choice
 * searches the pages already present. Other code can register a function that supplies further
 * pages, which is called each time a sheet is filled.
 */
#include "dialogs/settings/system_settings.h"

#include "dialogs/indicators/common_tech_page.h"
#include "dialogs/indicators/tech_union_page.h"
#include "dialogs/keyboard/keyboard_page.h"
#include "dialogs/programs/extern_program_page.h"
#include "dialogs/settings/color_setting_page.h"
#include "dialogs/settings/system_set_page.h"
#include "drawbase/settings/scheme_templates.h"

#include "uikit/support/control_id.h"

#include <QPushButton>
#include <QTabWidget>

namespace kav {

CSystemSetProSheet::CSystemSetProSheet(const QString& caption, QWidget* parent) : CQXPropertySheetBase(caption, parent)
{
    // Every page applies on OK: the sheet has no Apply button, and help comes from its caption.
    constexpr int kApplyButton = 12321;
    if (auto* apply = FindControl<QPushButton>(this, kApplyButton))
        apply->hide();
    EnableHelpButton();
}

// Takes either a position or a template number, and tries the position first: 3 opens the fourth
// page, while 294, far beyond the page count, is looked up as a template number. A number that
// fits neither leaves the active page as it is.
void CSystemSetProSheet::SetStartPage(int n)
{
    if (n >= 0 && n < GetPageCount())
        SetActivePage(n);
    else if (CQXPropertyPageBase* page = FindPage(n))
        SetActivePage(IndexOfPage(page));
}

CQXPropertyPageBase* CSystemSetProSheet::FindPage(int templateId) const
{
    for (int index = 0; index < GetPageCount(); ++index) {
        // A page of another class gives null here and is passed over; the first match wins.
        auto* page = qobject_cast<CQXPropertyPageBase*>(GetPage(index));
        if (page && page->GetTemplateId() == templateId)
            return page;
    }
    return nullptr;
}

CQXPropertyPageBase* CSystemSetProSheet::GetActivePage() const
{
    return qobject_cast<CQXPropertyPageBase*>(CQXPropertySheetBase::GetActivePage());
}

namespace {

std::function<std::vector<CQXPropertyPageBase*>()>& MorePages()
{
    // Created on first use, so that registering works even during the start-up of other static
    // objects.
    static std::function<std::vector<CQXPropertyPageBase*>()> pages;
    return pages;
}

} // namespace

std::function<std::vector<CQXPropertyPageBase*>()>
SetMoreSystemSettingsPages(std::function<std::vector<CQXPropertyPageBase*>()> pages)
{
    // Returns the former function, so that a caller can put it back later; an empty one means no
    // further pages.
    return std::exchange(MorePages(), std::move(pages));
}

void AddSystemSettingsPages(CSystemSetProSheet& sheet)
{
    // The order sets the positions SetStartPage accepts: 0 to 3 are fixed, while those after the
    // supplied pages shift with their number.
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Colors, TemplateKind::Colors | TemplateKind::Options));
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Fonts, TemplateKind::Fonts));
    sheet.AddPage(new CSystemSetPage(CSystemSetPage::Basic));
    sheet.AddPage(new CSystemSetPage(CSystemSetPage::Advanced));
    // The real-time commentary's page stands between the general pages and the programs.
    if (MorePages())
        for (CQXPropertyPageBase* page : MorePages()())
            sheet.AddPage(page);
    sheet.AddPage(new CDlgAddExpPro);
    sheet.AddPage(new CCommonTechSetDlg);
    sheet.AddPage(new CTechUnionDlg);
    sheet.AddPage(new CKeyboardSet);
}

DialogResult ShowSystemSettings(QWidget* parent, int pageId)
{
    CSystemSetProSheet sheet("系统设置", parent);
    AddSystemSettingsPages(sheet);
    sheet.SetStartPage(pageId);
    return sheet.DoModal();
}

} // namespace kav
