#include "dialogs/small/prompt_dialogs.h"

#include "uikit/text/chat_text.h"

#include "foundation/system/program_icon.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimerEvent>

namespace kav {
namespace {

enum : int {
    kCountdownDialog = 10153,
    kNoMoreBox = 10316,
    kCountdownIcon = 10487,
    kCountdownText = 10477,
    kAgreementDialog = 9972,
    kAgreementText = 1309,
    kIconDialog = 10156,
    kIconPath = 10036,
    kBrowse = 10064,
    kExport = 10070,
};

constexpr int kSecond = 1000;
constexpr int kExportedIconSide = 256;

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace

CCountdownPromptDlg::CCountdownPromptDlg(const QString& message, int waitMilliseconds, QWidget* parent)
    : CWekBaseDialog(kCountdownDialog, parent), m_message(message), m_wait(waitMilliseconds),
      m_text(SetControlId(new QLabel, kCountdownText)),
      m_noMore(SetControlId(new QCheckBox("下次不再提示。"), kNoMoreBox))
{
    setWindowTitle("关闭提示");
    auto* icon = SetControlId(new QLabel, kCountdownIcon);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32));
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 40);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_noMore);
    layout->addLayout(ButtonRow({CreateOkButton("确定"), CreateCancelButton("取消")}));
    // Each click flips the flag, as the box shows it.
    connect(m_noMore, &QCheckBox::clicked, this, [this] { m_noMorePrompt = m_noMorePrompt ? 0 : 1; });
}

QString CCountdownPromptDlg::GetShownText() const
{
    return m_text->text();
}

void CCountdownPromptDlg::ShowText()
{
    m_text->setText(m_message + QString("等待时间: %1 秒").arg(m_secondsLeft));
}

void CCountdownPromptDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_secondsLeft = m_wait / kSecond;
    ShowText();
    if (!m_timer.isActive())
        m_timer.start(kSecond, this);
}

void CCountdownPromptDlg::Tick()
{
    if (--m_secondsLeft < 0)
        return;
    ShowText();
    if (m_secondsLeft == 0) {
        m_timer.stop();
        OnOK();
    }
}

void CCountdownPromptDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        Tick();
    else
        CWekBaseDialog::timerEvent(event);
}

CDlgAgreement::CDlgAgreement(QWidget* parent)
    : CWekBaseDialog(kAgreementDialog, parent), m_text(SetControlId(new CChatRichEd, kAgreementText))
{
    setWindowTitle("和约");
    m_text->setReadOnly(true);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setMinimumSize(m_text->fontMetrics().averageCharWidth() * 60, m_text->fontMetrics().height() * 16);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(ButtonRow({CreateOkButton("同意"), CreateCancelButton("取消")}));
}

DialogResult CDlgAgreement::ShowAgreement(const QString& caption, const QString& text)
{
    if (!caption.isEmpty())
        m_caption = caption;
    if (!text.isEmpty())
        m_agreement = text;
    return DoModal();
}

void CDlgAgreement::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    m_text->setPlainText(m_agreement);
    m_text->setFocus();
}

CDlgChangeIcon::CDlgChangeIcon(QWidget* parent)
    : CWekBaseDialog(kIconDialog, parent), m_path(SetControlId(new QLineEdit, kIconPath))
{
    setWindowTitle("更改图标");
    auto* note = new QLabel("选择一个图标文件，“更改”把程序复制一份并换上这个图标；“导出”把程序的图标写成图标文件。");
    note->setWordWrap(true);
    m_path->setMinimumWidth(m_path->fontMetrics().averageCharWidth() * 44);
    QPushButton* browse = CreateButton("...", kBrowse);
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance("...") * 3);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    QPushButton* exportButton = CreateButton("导出", kExport);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(pathRow);
    layout->addLayout(ButtonRow({exportButton, CreateOkButton("更改"), CreateCancelButton("关闭")}));
    connect(browse, &QPushButton::clicked, this, &CDlgChangeIcon::Browse);
    connect(exportButton, &QPushButton::clicked, this, &CDlgChangeIcon::ExportIcon);
}

void CDlgChangeIcon::SetIconPath(const QString& path)
{
    m_path->setText(path);
}

QString CDlgChangeIcon::GetIconPath() const
{
    return m_path->text().trimmed();
}

QString CDlgChangeIcon::ExportPath()
{
    return ProgramFolder() + "kavicon.ico";
}

QString CDlgChangeIcon::CopyPath()
{
    return ProgramFolder() + "NewSollen.exe";
}

void CDlgChangeIcon::Browse()
{
    CWekFileDialogBase dialog(true, "*.ico", {}, "图标文件(*.ico)|*.ico|全部文件|*.*||", this);
    if (dialog.exec() == QDialog::Accepted)
        SetIconPath(dialog.GetPathName());
}

bool CDlgChangeIcon::ExportIcon()
{
    const QString target = ExportPath();
    // A program without icon resources of its own gives the icon that its windows show.
    bool written = ExportProgramIcon(target, QCoreApplication::applicationFilePath());
    if (!written && !QApplication::windowIcon().isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QApplication::windowIcon().pixmap(kExportedIconSide).save(&buffer, "PNG");
        written = ExportIconImage(target, png, kExportedIconSide);
    }
    if (written)
        ShowMessageBox(this, QString("成功导出图标到文件：%1!").arg(target), "导出成功",
                       {.icon = MessageIcon::Warning});
    else
        ShowMessageBox(this, "导出失败", "失败", {.icon = MessageIcon::Error});
    return written;
}

QString CDlgChangeIcon::ChangeMessage(int result, const QString& copy, const QString& icon)
{
    switch (IconResult(result)) {
    case IconResult::Replaced: return QString("更改成功，更改后的文件是：%1!").arg(copy);
    case IconResult::MissingPath: return "更改失败：参数不合法！";
    case IconResult::ProgramNotWritable: return QString("更改失败：%1文件不存在或不能打开!").arg(copy);
    case IconResult::IconNotReadable: return QString("更改失败：%1文件不存在或不能打开!").arg(icon);
    case IconResult::NoResourceSection: return QString("更改失败：%1文件不合法(无资源段)!").arg(copy);
    case IconResult::NoGroupIcons: return QString("更改失败：%1文件不合法(无组图标)!").arg(copy);
    case IconResult::OutOfMemory: return "更改失败：内存不足!";
    case IconResult::NoIconImages: return QString("更改失败：%1文件不合法(无图标)!").arg(copy);
    case IconResult::NoMainIcon: return QString("更改失败：%1文件不合法(无主图标)!").arg(copy);
    case IconResult::ImageCountDiffers: return QString("更改失败：%1文件不合法(与要求的组图标分类数不一对)!").arg(icon);
    case IconResult::ImageTooLarge: return QString("更改失败：%1文件不合法(图标数据长度不一至)!").arg(icon);
    }
    return "未知的返回";
}

QString CDlgChangeIcon::ChangeIcon()
{
    const QString source = QCoreApplication::applicationFilePath();
    const QString copy = CopyPath();
    // An earlier copy is never overwritten.
    if (FileExists(copy) || !QFile::copy(source, copy)) {
        const QString text = QString("不能将文件%1复制到%2").arg(source, copy);
        ShowMessageBox(this, text, "失败", {.icon = MessageIcon::Error});
        return text;
    }
    const QString icon = GetIconPath();
    const QString text = ChangeMessage(int(ReplaceExeIcon(copy, icon)), copy, icon);
    ShowMessageBox(this, text, "更改提示", {.icon = MessageIcon::Warning});
    return text;
}

void CDlgChangeIcon::OnOK()
{
    // The dialog stays open for another try.
    ChangeIcon();
}

} // namespace kav
