#include "dialogs/programs/extern_program_page.h"

#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/run_log.h"
#include "platform/gui/desktop.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace kav {
namespace {

enum : int {
    kListId = 10140,
    kAddId = 10009,
    kDeleteId = 10071,
    kUpId = 10072,
    kDownId = 10073,
    kBrowseId = 10074,
    kTitleId = 10141,
    kCommandId = 10142,
    kParametersId = 10062,
    kFolderId = 10143,
    kIdentifierId = 10144,
    kTradingDialogId = 10296,
    kTradingPathId = 10430,
    kTradingBrowseId = 10431,
    kTradingDownloadId = 10438,
    kChooseDialogId = 11456,
    kChooseAddId = 10064,
};

QString TooManyText()
{
    return QString("最多只可以定义%1条！\t\n（建议您删除目前不常使用的快捷设置）").arg(kMaxExternPrograms);
}

/// The separator of the stored form cannot be typed into a field.
QLineEdit* FieldEdit(int id)
{
    auto* edit = SetControlId(new QLineEdit, id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[^;\\r\\n]*"), edit));
    return edit;
}

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString FolderOf(const QString& path)
{
    const QString plain = QDir::fromNativeSeparators(path);
    const int slash = plain.lastIndexOf('/');
    return slash < 0 ? QString() : NativePath(plain.left(slash));
}

QString FileNameOf(const QString& path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).fileName();
}

bool IsPlaceholder(const QString& text)
{
    return text.isEmpty() || text == kUntitled || text == kNoneText;
}

} // namespace

CDlgAddExpPro::CDlgAddExpPro(QWidget* parent)
    : CQXPropertyPageBase(TemplateId, "外部程序", parent), m_list(SetControlId(new QListWidget, kListId)),
      m_title(FieldEdit(kTitleId)), m_command(FieldEdit(kCommandId)), m_parameters(FieldEdit(kParametersId)),
      m_folder(FieldEdit(kFolderId)), m_identifier(FieldEdit(kIdentifierId))
{
    auto* add = SetControlId(new QPushButton("添加(&A)"), kAddId);
    auto* remove = SetControlId(new QPushButton("删除(&R)"), kDeleteId);
    auto* up = SetControlId(new QPushButton("上移(&U)"), kUpId);
    auto* down = SetControlId(new QPushButton("下移(&D)"), kDownId);
    auto* browse = SetControlId(new QPushButton("浏览(&B)"), kBrowseId);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, remove, up, down})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(buttons);

    auto* command = new QHBoxLayout;
    command->addWidget(m_command, 1);
    command->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow("标题:", m_title);
    form->addRow("命令行:", command);
    form->addRow("参数:", m_parameters);
    form->addRow("起始目录:", m_folder);
    form->addRow("标识:", m_identifier);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(form);

    for (const ExternProgramItem& item : ReadExternPrograms()) {
        m_items.push_back(item);
        m_list->addItem(item.title);
    }
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgAddExpPro::ShowSelected);
    for (QLineEdit* edit : {m_title, m_command, m_parameters, m_folder})
        connect(edit, &QLineEdit::textEdited, this, &CDlgAddExpPro::OnFieldEdited);
    connect(m_identifier, &QLineEdit::textEdited, this, &CDlgAddExpPro::OnFieldEdited);
    connect(add, &QPushButton::clicked, this, &CDlgAddExpPro::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CDlgAddExpPro::OnDelete);
    connect(up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(browse, &QPushButton::clicked, this, &CDlgAddExpPro::OnBrowse);
    for (QLineEdit* edit : {m_title, m_command, m_parameters, m_folder, m_identifier})
        edit->installEventFilter(this);
    if (!m_items.empty())
        m_list->setCurrentRow(0);
}

bool CDlgAddExpPro::eventFilter(QObject* watched, QEvent* event)
{
    // A placeholder is taken whole, so that what is typed replaces it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (IsPlaceholder(edit->text()) && !edit->text().isEmpty())
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return CQXPropertyPageBase::eventFilter(watched, event);
}

void CDlgAddExpPro::SetFields(const ExternProgramItem& item)
{
    m_showing = true;
    m_title->setText(item.title);
    m_command->setText(item.commandLine);
    m_parameters->setText(item.parameters);
    m_folder->setText(item.startFolder);
    m_identifier->setText(item.identifier);
    m_showing = false;
}

void CDlgAddExpPro::ShowSelected()
{
    const int row = m_list->currentRow();
    SetFields(row >= 0 && row < int(m_items.size()) ? m_items[row] : ExternProgramItem{});
}

void CDlgAddExpPro::OnFieldEdited()
{
    const int row = m_list->currentRow();
    if (m_showing || row < 0 || row >= int(m_items.size()))
        return;
    ExternProgramItem& item = m_items[row];
    const bool retitled = item.title != m_title->text();
    item.title = m_title->text();
    item.commandLine = m_command->text();
    item.parameters = m_parameters->text();
    item.startFolder = m_folder->text();
    item.identifier = m_identifier->text();
    if (retitled && !item.title.isEmpty())
        m_list->item(row)->setText(item.title);
    item.UpdateKindFlags();
}

void CDlgAddExpPro::OnAdd()
{
    if (m_items.size() >= size_t(kMaxExternPrograms)) {
        ShowMessageBox(this, TooManyText());
        return;
    }
    ExternProgramItem item;
    item.InitDefault();
    m_items.push_back(item);
    m_list->addItem(item.title);
    m_list->setCurrentRow(m_list->count() - 1);
    m_title->setFocus();
    m_title->selectAll();
}

void CDlgAddExpPro::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_items.size()))
        return;
    const ExternProgramItem& item = m_items[row];
    if (item.IsComplete() &&
        ShowMessageBox(this, "您确定要删除条目“" + item.title + "”吗？", "提示",
                       {.buttons = MessageButtons::YesNo, .icon = MessageIcon::Question}) != DialogResult::Yes)
        return;
    m_items.erase(m_items.begin() + row);
    delete m_list->takeItem(row);
    if (m_items.empty()) {
        m_list->setCurrentRow(-1);
        SetFields({});
        for (QLineEdit* edit : {m_title, m_command, m_parameters, m_folder, m_identifier})
            edit->clear();
        return;
    }
    m_list->setCurrentRow(std::min(row, int(m_items.size()) - 1));
    ShowSelected();
}

void CDlgAddExpPro::OnMove(int step)
{
    const int row = m_list->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= int(m_items.size()))
        return;
    std::swap(m_items[row], m_items[other]);
    m_list->item(row)->setText(m_items[row].title);
    m_list->item(other)->setText(m_items[other].title);
    m_list->setCurrentRow(other);
}

void CDlgAddExpPro::OnBrowse()
{
    const QString path = ChooseFileToOpen(this, "浏览", QString(),
                                          "Execute Files (*.exe *.bat *.com *.cmd *.sh);;QX Interface DLL Files "
                                          "(*.dll);;All Files (*)");
    if (!path.isEmpty())
        ApplyChosenFile(path);
}

void CDlgAddExpPro::ApplyChosenFile(const QString& path)
{
    if (m_list->currentRow() < 0)
        OnAdd();
    if (m_list->currentRow() < 0)
        return;
    m_command->setText(NativePath(path));
    if (IsPlaceholder(m_title->text())) {
        m_title->setText(FileNameOf(path));
        m_title->setFocus();
    }
    if (m_folder->text().isEmpty() || m_folder->text() == kNoneText)
        m_folder->setText(FolderOf(path));
    OnFieldEdited();
}

void CDlgAddExpPro::OnOK()
{
    OnFieldEdited();
    WriteExternPrograms(m_items);
}

CTransactions::CTransactions(QWidget* parent)
    : CWekBaseDialog(kTradingDialogId, parent), m_path(SetControlId(new QLineEdit, kTradingPathId))
{
    setWindowTitle("委托交易程序");
    auto* browse = SetControlId(new QPushButton("浏览..."), kTradingBrowseId);
    auto* download = SetControlId(new QPushButton("下载券商交易软件"), kTradingDownloadId);
    // The broker's page is a setting: without one the button has nowhere to go.
    const QString site = GetProfileString("交易软件", "下载地址");
    download->setEnabled(!site.isEmpty());
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    ok->setDefault(true);

    auto* path = new QHBoxLayout;
    path->addWidget(m_path, 1);
    path->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(download);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("券商交易程序:"));
    layout->addLayout(path);
    layout->addLayout(buttons);
    m_path->setMinimumWidth(m_path->fontMetrics().averageCharWidth() * 48);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFileToOpen(this, "浏览", QString(), "执行程序(*.exe);;全部文件(*)");
        if (!file.isEmpty())
            m_path->setText(NativePath(file));
    });
    connect(download, &QPushButton::clicked, this, [site] {
        if (!OpenUrl(site))
            LogError(log_module::kProgram, "券商交易软件的下载地址不是网址，没有打开：" + site);
    });
    connect(ok, &QPushButton::clicked, this, &CTransactions::accept);
    connect(cancel, &QPushButton::clicked, this, &CTransactions::reject);
}

QString CTransactions::GetPath() const
{
    return m_path->text().trimmed();
}

void CTransactions::OnOK()
{
    const QString path = GetPath();
    if (path.size() < 5 || !path.endsWith(".exe", Qt::CaseInsensitive) || !IsStorableField(path)) {
        ShowMessageBox(this, "文件类型不符!请选择券商交易软件(.exe)", "提示", {.icon = MessageIcon::Information});
        return;
    }
    CWekBaseDialog::OnOK();
}

CDlgseldealPro::CDlgseldealPro(QWidget* parent)
    : CWekBaseDialog(kChooseDialogId, parent), m_list(SetControlId(new QListWidget, kListId))
{
    setWindowTitle("交易程序选择");
    auto* add = SetControlId(new QPushButton("添加"), kChooseAddId);
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CDlgseldealPro::OnAdd);
    connect(ok, &QPushButton::clicked, this, &CDlgseldealPro::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgseldealPro::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgseldealPro::accept);
    Fill();
}

void CDlgseldealPro::Fill()
{
    m_items = ReadExternPrograms();
    m_list->clear();
    for (const ExternProgramItem& item : m_items)
        m_list->addItem(item.title);
    if (!m_items.empty())
        m_list->setCurrentRow(0);
}

void CDlgseldealPro::OnAdd()
{
    if (m_list->count() >= kMaxExternPrograms) {
        ShowMessageBox(this, TooManyText());
        return;
    }
    CTransactions choose(this);
    if (choose.DoModal() == DialogResult::Ok)
        AddTradingProgram(choose.GetPath());
}

void CDlgseldealPro::AddTradingProgram(const QString& path)
{
    ExternProgramItem item;
    item.commandLine = NativePath(path);
    item.startFolder = FolderOf(path);
    item.identifier = kNoneText;
    item.title = QFileInfo(QDir::fromNativeSeparators(path)).completeBaseName();
    item.flags = ExternProgramItem::Trading;
    if (!WriteExternProgramUnderTitle(item))
        return;
    Fill();
}

void CDlgseldealPro::OnOK()
{
    const int row = m_list->currentRow();
    if (row >= 0 && row < int(m_items.size()))
        StartTradingProgram(this, m_items[row]);
    CWekBaseDialog::OnOK();
}

bool StartTradingProgram(QWidget* owner, const ExternProgramItem& item)
{
    if (RunExternProgram(item))
        return true;
    ShowMessageBox(owner, "未找到委托下单程序，请重新设置：\n    系统设置中的外部程序", "警告",
                   {.icon = MessageIcon::Information});
    return false;
}

void RunTradingCommand(QWidget* owner)
{
    const int keys = CountExternProgramKeys();
    if (keys == 0) {
        CTransactions choose(owner);
        if (choose.DoModal() != DialogResult::Ok)
            return;
        ExternProgramItem item;
        item.commandLine = NativePath(choose.GetPath());
        item.startFolder = FolderOf(choose.GetPath());
        item.title = QFileInfo(QDir::fromNativeSeparators(choose.GetPath())).completeBaseName();
        item.flags = ExternProgramItem::Trading;
        WriteExternProgram(Command::PlaceOrder, item);
        item.Normalize();
        // The program that the user has just chosen.
        if (!RunExternProgram(item))
            ShowMessageBox(owner, "未找到委托下单程序，请重新设置：\n\t系统设置->外部程序", "警告",
                           {.icon = MessageIcon::Information});
        return;
    }
    if (keys == 1) {
        const std::vector<ExternProgramItem> items = ReadExternPrograms();
        if (items.empty()) {
            ShowMessageBox(owner, "无法获取程序，请重新设置：\n    系统设置中的外部程序", "警告");
            return;
        }
        StartTradingProgram(owner, items.front());
        return;
    }
    CDlgseldealPro choose(owner);
    choose.DoModal();
}

} // namespace kav
