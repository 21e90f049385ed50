#include "uikit/trees/folder_dialog.h"

#include "uikit/trees/folder_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr int kFolderDialogHelp = 26114;

} // namespace

CFolderBrowseDlg::CFolderBrowseDlg(QWidget* parent, QString* result, const QString& startFolder)
    : CWekBaseDialog(kFolderDialogHelp, parent), m_result(result), m_tree(new CShellFolderTree(this)),
      m_folder(new QLineEdit(this))
{
    setWindowTitle("浏览文件夹");
    m_folder->setReadOnly(true);
    m_folder->setEnabled(false);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel("文件夹:", this));
    folderRow->addWidget(m_folder, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(folderRow);
    layout->addLayout(CreateOkCancelRow());
    connect(m_tree, &CShellFolderTree::PathSelected, m_folder, &QLineEdit::setText);
    m_tree->FillRoot(startFolder);
    resize(fontMetrics().averageCharWidth() * 48, fontMetrics().height() * 24);
}

QString CFolderBrowseDlg::GetFolder() const
{
    return m_folder->text();
}

void CFolderBrowseDlg::OnOK()
{
    if (m_result)
        *m_result = GetFolder();
    CWekBaseDialog::OnOK();
}

CWekFileDialogBase::CWekFileDialogBase(bool open, const QString& defaultExtension, const QString& fileName,
                                       const QString& filter, QWidget* parent)
    : QFileDialog(parent)
{
    // Our own widgets, so that the dialog follows the program's look and can be driven in tests.
    setOption(DontUseNativeDialog);
    setAcceptMode(open ? AcceptOpen : AcceptSave);
    setFileMode(open ? ExistingFile : AnyFile);
    setDefaultSuffix(defaultExtension);
    if (!fileName.isEmpty())
        selectFile(fileName);
    if (const QStringList filters = NameFilters(filter); !filters.isEmpty())
        setNameFilters(filters);
}

QString CWekFileDialogBase::GetPathName() const
{
    const QStringList files = selectedFiles();
    return result() == Accepted && !files.isEmpty() ? files.first() : QString();
}

QStringList CWekFileDialogBase::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        // A caller's text that names its patterns already, such as "文本文件(*.txt)", keeps its own form.
        const QString text = parts[i].trimmed();
        filters << (text.endsWith('(' + patterns + ')') ? text : QString("%1 (%2)").arg(text, patterns));
    }
    return filters;
}

} // namespace kav
