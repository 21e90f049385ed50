#include "uikit/dialogs/property_sheet.h"

#include "drawbase/drawing/window_utils.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/support/screen_fit.h"
#include "uikit/tips/data_tip.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace kav {
namespace {

constexpr int kApplyButton = 12321;

} // namespace

CWekPropertyPage::CWekPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(caption);
}

void CWekPropertyPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_skinned) {
        m_skinned = true;
        ControlSkinner::SkinChildren(this);
    }
}

CQXPropertySheetBase::CQXPropertySheetBase(const QString& caption, QWidget* parent, int firstPage)
    : CWekBaseDialog(0, parent), m_tabs(new QTabWidget(this)), m_buttons(new QWidget(this)), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    EnableHelpButton();
    m_tabs->setUsesScrollButtons(true);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (CWekPropertyPage* page = GetPage(index))
            page->OnSetActive();
    });
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(CreateOkButton());
    row->addWidget(CreateCancelButton());
    QPushButton* apply = CreateButton("应用(&A)", kApplyButton);
    connect(apply, &QPushButton::clicked, this, &CQXPropertySheetBase::Apply);
    row->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_buttons);
}

void CQXPropertySheetBase::AddPage(CWekPropertyPage* page)
{
    if (!page)
        return;
    m_pages.push_back(page);
    m_tabs->addTab(new CContentScroller(page), page->GetCaption());
}

CWekPropertyPage* CQXPropertySheetBase::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

CWekPropertyPage* CQXPropertySheetBase::GetActivePage() const
{
    return GetPage(m_tabs->currentIndex());
}

int CQXPropertySheetBase::IndexOfPage(const CWekPropertyPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

void CQXPropertySheetBase::FitToScreen()
{
    FitWindowToScreen(this);
}

void CQXPropertySheetBase::SetActivePage(int index)
{
    if (!GetPage(index))
        return;
    m_firstPage = index; // also before the first show, which opens this page
    m_tabs->setCurrentIndex(index);
}

QString CQXPropertySheetBase::GetHelpMarker() const
{
    if (windowTitle().isEmpty())
        return {};
    const CWekPropertyPage* page = GetActivePage();
    return page ? QString("[%1-%2]").arg(windowTitle(), page->GetCaption()) : QString("[%1]").arg(windowTitle());
}

void CQXPropertySheetBase::ShowHelp()
{
    if (const QString marker = GetHelpMarker(); !marker.isEmpty())
        ShowHelpTip(marker.mid(1, marker.size() - 2), marker);
}

void CQXPropertySheetBase::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    SetActivePage(m_firstPage);
    // The older family of the system lays a sheet out only when it is sized again.
    if (IsWindowsPlatform(2)) {
        m_tabs->resize(m_tabs->size());
        resize(size());
        SetActivePage(m_tabs->currentIndex());
    }
    // A sheet kept open beside the work shows only its pages: its buttons are hidden and off, keys included.
    m_buttons->setVisible(isModal());
    m_buttons->setEnabled(isModal());
    FitToScreen();
}

bool CQXPropertySheetBase::Apply()
{
    for (CWekPropertyPage* page : m_pages)
        page->OnOK();
    return true;
}

void CQXPropertySheetBase::OnOK()
{
    if (Apply())
        CWekBaseDialog::OnOK();
}

void CQXPropertySheetBase::OnCancel()
{
    for (CWekPropertyPage* page : m_pages)
        page->OnCancel();
    CWekBaseDialog::OnCancel();
}

} // namespace kav
