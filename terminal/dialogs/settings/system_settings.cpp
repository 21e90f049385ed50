#include "dialogs/settings/system_settings.h"

#include "dialogs/settings/color_setting_page.h"
#include "drawbase/settings/scheme_templates.h"
#include "uikit/tips/data_tip.h"

#include <QBoxLayout>
#include <QTabWidget>

namespace kav {

CSystemSetProSheet::CSystemSetProSheet(const QString& caption, QWidget* parent)
    : CWekBaseDialog(0, parent), m_tabs(new QTabWidget)
{
    setWindowTitle(caption);
    EnableHelpButton();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(CreateOkCancelRow());
}

void CSystemSetProSheet::AddPage(CQXPropertyPageBase* page)
{
    if (!page)
        return;
    m_pages.push_back(page);
    m_tabs->addTab(page, page->windowTitle());
}

void CSystemSetProSheet::SetStartPage(int n)
{
    if (n >= 0 && n < GetPageCount())
        m_tabs->setCurrentIndex(n);
    else if (CQXPropertyPageBase* page = FindPage(n))
        m_tabs->setCurrentWidget(page);
}

CQXPropertyPageBase* CSystemSetProSheet::FindPage(int templateId) const
{
    for (CQXPropertyPageBase* page : m_pages) {
        if (page->GetTemplateId() == templateId)
            return page;
    }
    return nullptr;
}

CQXPropertyPageBase* CSystemSetProSheet::GetActivePage() const
{
    return qobject_cast<CQXPropertyPageBase*>(m_tabs->currentWidget());
}

void CSystemSetProSheet::ShowHelp()
{
    if (windowTitle().isEmpty())
        return;
    const CQXPropertyPageBase* page = GetActivePage();
    const QString key = page ? QString("%1-%2").arg(windowTitle(), page->windowTitle()) : windowTitle();
    ShowHelpTip(key, '[' + key + ']');
}

void CSystemSetProSheet::OnOK()
{
    for (CQXPropertyPageBase* page : m_pages)
        page->OnOK();
    CWekBaseDialog::OnOK();
}

void CSystemSetProSheet::OnCancel()
{
    for (CQXPropertyPageBase* page : m_pages)
        page->OnCancel();
    CWekBaseDialog::OnCancel();
}

DialogResult ShowSystemSettings(QWidget* parent, int pageId)
{
    CSystemSetProSheet sheet("系统设置", parent);
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Colors, TemplateKind::Colors | TemplateKind::Options));
    sheet.AddPage(new CDlgColorSetting(SettingsPage::Fonts, TemplateKind::Fonts));
    sheet.SetStartPage(pageId);
    return sheet.DoModal();
}

} // namespace kav
