#pragma once

#include "views/export.h"

#include "uikit/dialogs/base_dialog.h"
#include "views/config/page_config.h"

#include <functional>

KAV_VIEWS_BEGIN_EXPORTS
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kav {

/// What the page dialog asks of the open pages.
struct NewPageDialogHooks {
    /// Whether a frame shows the page of that name.
    std::function<bool(const QString& name)> isOpen;
    /// Whether the open page of that name may close: not when it is the last page.
    std::function<bool(const QString& name)> canClose;
    /// Writes the open page of that name back and closes it; false when it is the last page and stays.
    std::function<bool(const QString& name)> closeOpen;
    /// The page that the active frame shows; it is not offered for opening.
    QString activePage;
};

/// The one dialog for a new page, saving the page under another name and opening or deleting a user page. The caller
/// acts on the entry after OK.
class CWekDlgNewPage : public CWekBaseDialog {
    Q_OBJECT

public:
    enum Mode { NewPage = 0, SaveAs = 1, OpenPage = 2 };
    static constexpr int kShortHeight = 148;
    static constexpr int kHotKeyLength = 6;

    CWekDlgNewPage(Mode mode, NewPageDialogHooks hooks, QWidget* parent = nullptr);
    ~CWekDlgNewPage() override;

    /// Fills the controls from the entry; call before the dialog runs.
    void SetEntry(const CPageEntry& entry);
    const CPageEntry& GetEntry() const { return m_entry; }
    Mode GetMode() const { return m_mode; }

    /// Empty when the entry may be taken, else what the user is told, and the control that gets the focus.
    static QString CheckEntry(const CPageEntry& entry, bool open, bool* hotKeyField = nullptr);

    QComboBox& NameBox() const { return *m_name; }
    QLineEdit& HotKeyEdit() const { return *m_hotKey; }
    QPushButton& OkButton() const { return *m_ok; }
    QPushButton& DeleteButton() const { return *m_delete; }
    /// The picture of the mode: a new page, saving, or opening.
    QLabel& ModeIcon() const { return *m_icon; }
    /// The picture of each mode, in the program's artwork.
    static QString ModeIconPath(Mode mode);

    /// The checks of the mode; the dialog stays open after a refusal.
    void OnOK() override;
    /// Deletes the selected page after asking; true when it went.
    bool DeleteSelected();

private:
    void FillPageList();
    void OnSelectionChanged();
    void OnNameEdited(const QString& text);
    void Exchange();

    Mode m_mode;
    NewPageDialogHooks m_hooks;
    CPageEntry m_entry;
    QComboBox* m_name;
    QLineEdit* m_hotKey;
    QLineEdit* m_description;
    QGroupBox* m_options;
    QCheckBox* m_noSave;
    QCheckBox* m_noResize;
    QLineEdit* m_tabName;
    QPushButton* m_ok;
    QPushButton* m_delete;
    QLabel* m_icon;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
