#pragma once

#include "uikit/dialogs/base_dialog.h"

#include <vector>

class QTabWidget;

namespace kav {

class CQXPropertyPageBase;

/// "系统设置": the sheet of settings pages. OK and Cancel go to every page.
class CSystemSetProSheet : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CSystemSetProSheet(const QString& caption, QWidget* parent = nullptr);

    /// The sheet takes the page; a null page is left out.
    void AddPage(CQXPropertyPageBase* page);
    /// Opens the page at that position, or else the page with that number; neither: nothing.
    void SetStartPage(int n);
    CQXPropertyPageBase* FindPage(int templateId) const;
    CQXPropertyPageBase* GetActivePage() const;
    int GetPageCount() const { return int(m_pages.size()); }

    /// "[sheet-page]" in "HelpID.cfg".
    void ShowHelp() override;

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    QTabWidget* m_tabs;
    std::vector<CQXPropertyPageBase*> m_pages;
};

/// Builds the sheet with its pages, opens the page `pageId` (a position or a page number) and runs it.
DialogResult ShowSystemSettings(QWidget* parent, int pageId);

} // namespace kav
