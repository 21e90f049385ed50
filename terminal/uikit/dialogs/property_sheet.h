#pragma once

#include "uikit/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QWidget>

#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
class QTabWidget;

namespace kav {

/// A page of a property sheet. Its plain push buttons get the kit's look when it is first shown.
class CWekPropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit CWekPropertyPage(const QString& caption = {}, QWidget* parent = nullptr);

    QString GetCaption() const { return windowTitle(); }
    /// The sheet's OK, Apply and Cancel reach every page.
    virtual void OnOK() {}
    virtual void OnCancel() {}
    /// Becoming the page on top; false keeps the previous page.
    virtual bool OnSetActive() { return true; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_skinned = false;
};

/// The base of the property sheets: pages on tabs, the kit's buttons, and help under "[sheet-page]" in
/// "HelpID.cfg". A modeless sheet shows only its tabs and pages.
class CQXPropertySheetBase : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CQXPropertySheetBase(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    /// The sheet takes the page; a null page is left out.
    void AddPage(CWekPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CWekPropertyPage* GetPage(int index) const;
    CWekPropertyPage* GetActivePage() const;
    /// The page's place among the tabs; -1 for a page the sheet does not hold.
    int IndexOfPage(const CWekPropertyPage* page) const;
    void SetActivePage(int index);
    /// Cuts a sheet taller or wider than its screen's free area down to it; its pages then scroll, and the buttons
    /// stay in sight. A sheet that fits gets its whole size. Runs before the first show.
    void FitToScreen();
    /// "[sheet-page]", or "[sheet]" without a page; empty for a sheet without a caption.
    QString GetHelpMarker() const;
    void ShowHelp() override;
    /// The Apply button: gives every page its OnOK. A sheet whose pages can refuse overrides it; false keeps the sheet
    /// open on OK.
    virtual bool Apply();
    QTabWidget* Tabs() const { return m_tabs; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    QTabWidget* m_tabs;
    QWidget* m_buttons;
    std::vector<CWekPropertyPage*> m_pages;
    int m_firstPage;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
