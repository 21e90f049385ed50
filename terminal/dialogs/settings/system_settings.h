#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/property_sheet.h"

#include <functional>
#include <vector>

KAV_DIALOGS_BEGIN_EXPORTS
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

/// Pages that the layers above add after the two general pages, such as the real-time commentary's; set at start-up.
std::function<std::vector<CQXPropertyPageBase*>()>
SetMoreSystemSettingsPages(std::function<std::vector<CQXPropertyPageBase*>()> pages);

/// The sheet's pages in their order: colours, fonts, the two general pages, the pages set above, external programs,
/// common indicators, indicator combinations, keyboard.
void AddSystemSettingsPages(CSystemSetProSheet& sheet);

/// Builds the sheet with its pages, opens the page `pageId` (a position or a page number) and runs it.
DialogResult ShowSystemSettings(QWidget* parent, int pageId);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
