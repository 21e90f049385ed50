#pragma once

#include "uikit/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QFileDialog>

KAV_UIKIT_BEGIN_EXPORTS
class QLineEdit;

namespace kav {

class CShellFolderTree;

/// "浏览文件夹": picks a folder in the tree of the machine's folders.
class CFolderBrowseDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    /// `result`, when given, receives the chosen folder on OK.
    explicit CFolderBrowseDlg(QWidget* parent = nullptr, QString* result = nullptr, const QString& startFolder = {});

    QString GetFolder() const;
    CShellFolderTree* Tree() const { return m_tree; }

protected:
    void OnOK() override;

private:
    QString* m_result;
    CShellFolderTree* m_tree;
    QLineEdit* m_folder;
};

/// The folder browser with the given title, owned by `owner` (else the program's main window) and opened at `start`:
/// the chosen folder with a separator at its end, empty when the user cancels. `flags` are the callers' browse flags,
/// which the tree of folders does not need.
QString BrowseForFolder(const QString& title, unsigned flags = 0, QWidget* owner = nullptr, const QString& start = {});

/// Shows a file dialog's type and date columns in Chinese and at a width that holds them: the platform's own texts
/// are English, and its dates are cut off in the column that it gives them.
void UseProgramFileColumns(QFileDialog& dialog);
/// The file to open, chosen in the program's own dialog; empty when the user cancels.
QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filters);

/// The terminal's file open and save dialog; the filter is "name|*.ext|name|*.ext||" as the callers write it.
class CWekFileDialogBase : public QFileDialog {
    Q_OBJECT

public:
    CWekFileDialogBase(bool open, const QString& defaultExtension, const QString& fileName, const QString& filter,
                       QWidget* parent = nullptr);

    /// The chosen file; empty when the dialog was cancelled.
    QString GetPathName() const;
    /// "名称|*.txt|全部|*.*||" as Qt's name filters.
    static QStringList NameFilters(const QString& filter);
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
