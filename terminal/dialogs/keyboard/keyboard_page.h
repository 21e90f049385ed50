#pragma once

#include "dialogs/export.h"

#include "dialogs/settings/property_page.h"
#include "drawbase/hotkeys/hot_key_table.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/text/edit.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace kav {

/// "定义键盘": the hot key and the keyboard-spirit word of one action. A key pressed with Ctrl or Shift in the
/// hot-key field becomes its text.
class CKeySet : public CWekBaseDialog {
    Q_OBJECT

public:
    CKeySet(HotKeyEntry& entry, QWidget* parent = nullptr);

    QLineEdit& KeyEdit() { return *m_key; }
    QLineEdit& WordEdit() { return *m_word; }
    /// A key of the hot-key field pressed with Ctrl or Shift becomes the field's text and goes no further; true then.
    bool PreTranslateMessage(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK() override;

private:
    HotKeyEntry& m_entry;
    CWekEdit* m_key;
    CWekEdit* m_word;
};

/// "自定义键盘": the actions with their hot keys and words, and the named templates in the Keyboard folder.
class CKeyboardSet : public CQXPropertyPageBase {
    Q_OBJECT

public:
    enum : int { TemplateId = 30851 };

    explicit CKeyboardSet(QWidget* parent = nullptr);

    /// Fills the key list and the template names, choosing the current style's template. 1.
    int OnInitDialog();

    QComboBox& Templates() { return *m_templates; }
    QTreeWidget& List() { return *m_list; }
    const std::vector<HotKeyEntry>& Entries() const { return m_entries; }

    void LoadTemplate();
    /// Saves under the shown name, asking for one when there is none; `askName` always asks.
    bool SaveTemplate(bool askName = false);
    void DeleteTemplate();
    /// Edits the selected line with CKeySet.
    void EditSelected();

    void OnOK() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    QStringList TemplateNames() const;

    std::vector<HotKeyEntry> m_entries; ///< the lines, in list order
    QComboBox* m_templates;
    QTreeWidget* m_list;
    bool m_sized = false;
};

/// The names of the hot-key templates: the files of the Keyboard folder.
QStringList ListHotKeyTemplates();

} // namespace kav
KAV_DIALOGS_END_EXPORTS
