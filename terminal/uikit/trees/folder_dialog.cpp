#include "uikit/trees/folder_dialog.h"

#include "uikit/support/control_id.h"
#include "uikit/trees/folder_tree.h"

#include <QApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr char kModifiedFormat[] = "yyyy-MM-dd HH:mm";

/// The columns of the platform's file list: name, size, type, date.
enum FileListColumn { SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

class FileColumnTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != TypeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        if (index.column() == DateColumn)
            return info.lastModified().toString(kModifiedFormat);
        if (files->isDir(source))
            return QStringLiteral("文件夹");
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + " 文件";
    }
};

constexpr int kFolderDialogHelp = 26114;
constexpr int kTreeId = 26115;
constexpr int kFolderFieldId = 26116;
constexpr int kNewFolderId = 26117;

} // namespace

void UseProgramFileColumns(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileColumnTexts(&dialog));
    if (auto* list = dialog.findChild<QTreeView*>("treeView")) {
        const QFontMetrics metrics = list->fontMetrics();
        QHeaderView* header = list->header();
        header->resizeSection(TypeColumn, metrics.horizontalAdvance("QTE 文件") + metrics.height());
        header->resizeSection(DateColumn, metrics.horizontalAdvance("0000-00-00 00:00") + metrics.height());
        // Wide enough for every column, the date last, beside the list of places.
        int columns = 0;
        for (int column = 0; column < header->count(); ++column)
            columns += header->sectionSize(column);
        const int wanted = columns + metrics.averageCharWidth() * 24;
        if (dialog.width() < wanted)
            dialog.resize(wanted, dialog.height());
    }
}

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filters)
{
    QFileDialog dialog(parent, title, folder, filters);
    UseProgramFileColumns(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

CFolderBrowseDlg::CFolderBrowseDlg(QWidget* parent, QString* result, const QString& startFolder)
    : CWekBaseDialog(kFolderDialogHelp, parent), m_result(result), m_tree(new CShellFolderTree(this)),
      m_folder(new QLineEdit(this))
{
    setWindowTitle("浏览文件夹");
    SetControlId(m_tree, kTreeId);
    SetControlId(m_folder, kFolderFieldId);
    m_folder->setReadOnly(true);
    m_folder->setEnabled(false);
    // The dialog's button for a new folder stays hidden and disabled, and does nothing.
    QPushButton* newFolder = CreateButton("新建文件夹(&N)", kNewFolderId);
    newFolder->setEnabled(false);
    newFolder->hide();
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

QString BrowseForFolder(const QString& title, unsigned, QWidget* owner, const QString& start)
{
    if (!owner) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->inherits("QMainWindow")) {
                owner = window;
                break;
            }
        }
    }
    QString folder;
    CFolderBrowseDlg browse(owner, &folder, start);
    browse.setWindowTitle(title);
    if (browse.DoModal() != DialogResult::Ok || folder.isEmpty())
        return {};
    if (!folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder;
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
    UseProgramFileColumns(*this);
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
