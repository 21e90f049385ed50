#pragma once

#include "download/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
class QLineEdit;
class QTabBar;

namespace kav {

/// "导出文件": the format and the file for exporting what a page shows. The caller writes the file.
class CDataOutput : public CWekBaseDialog {
    Q_OBJECT

public:
    enum Format : int { Text = 0x1, Excel = 0x2, Picture = 0x4 };

    CDataOutput(QWidget* parent, int formats);
    ~CDataOutput() override;

    /// After OK: the whole path, and the format as an index into the tabs shown.
    const QString& FileName() const { return m_fileName; }
    int SelectedIndex() const { return m_selected; }
    /// The format flag of the chosen tab.
    int SelectedFormat() const;

    QTabBar* Tabs() const { return m_tabs; }
    QLineEdit* NameEdit() const { return m_name; }

protected:
    void OnOK() override;

private:
    QString DefaultName(int index) const;
    void Browse();

    QString m_fileName;
    int m_selected = 0;
    std::vector<int> m_formats;
    QTabBar* m_tabs;
    QLineEdit* m_name;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
