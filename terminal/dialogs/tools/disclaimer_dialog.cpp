/*
 * Shows the disclaimer page in a dialog whose check box decides whether it comes up at the start.
 * The constructor reads the stored choice and loads the page, and OnOK writes the choice back.
 * ShowDisclaimerOnce builds the dialog once a run and consults the same stored choice before
 * showing it.
 */
#include "dialogs/tools/disclaimer_dialog.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

namespace kav {
namespace {

enum : int { kDialogId = 10223, kShowAtStart = 2001, kPageView = 10001 };

constexpr char kSection[] = "CDlgLimit";
constexpr char kKey[] = "StartUp";

} // namespace

CDlgLimit::CDlgLimit(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_showAtStart(SetControlId(new QCheckBox("程序启动时显示"), kShowAtStart)),
      m_page(SetControlId(new QTextBrowser, kPageView))
{
    m_showAtStart->setChecked(ShownAtStart());
    const QString path = GetSettingFile("免责条款.htm");
    if (!path.isEmpty() && FileExists(path))
        m_page->setSource(QUrl::fromLocalFile(ResolvePath(path)));
    const QString title = m_page->documentTitle();
    setWindowTitle(title.isEmpty() ? QString("免责条款") : title);
    const int em = fontMetrics().averageCharWidth();
    m_page->setMinimumSize(em * 70, fontMetrics().height() * 22);

    auto* row = new QHBoxLayout;
    row->addWidget(m_showAtStart);
    row->addStretch();
    row->addWidget(CreateOkButton());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addLayout(row);
    m_page->setFocus();
}

bool CDlgLimit::ShownAtStart()
{
    // The stored value is inverted: 0 means show and 1 means do not, so a profile without the key
    // gives the default 0 and the page is shown.
    return GetProfileInt(kSection, kKey, 0) == 0;
}

void CDlgLimit::OnOK()
{
    WriteProfileInt(kSection, kKey, m_showAtStart->isChecked() ? 0 : 1);
    CWekBaseDialog::OnOK();
}

void ShowDisclaimerOnce()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    static DialogSlot<CDlgLimit> slot;
    CDlgLimit* dialog = slot.Reset(new CDlgLimit(QApplication::activeWindow()));
    if (!CDlgLimit::ShownAtStart())
        return;
    // Moved only after it is shown, as rect() may not have its laid-out size before that.
    dialog->ShowWindow();
    if (const QScreen* screen = dialog->screen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

} // namespace kav
