#pragma once

#include "uikit/dialogs/property_sheet.h"

namespace kav {

class CQXPropertyPageBase;

/// "系统设置": the sheet of settings pages. OK, Apply and Cancel go to every page.
class CSystemSetProSheet : public CQXPropertySheetBase {
    Q_OBJECT

public:
    explicit CSystemSetProSheet(const QString& caption, QWidget* parent = nullptr);

    /// Opens the page at that position, or else the page with that number; neither: nothing.
    void SetStartPage(int n);
    CQXPropertyPageBase* FindPage(int templateId) const;
    CQXPropertyPageBase* GetActivePage() const;
};

/// Builds the sheet with its pages, opens the page `pageId` (a position or a page number) and runs it.
DialogResult ShowSystemSettings(QWidget* parent, int pageId);

} // namespace kav
