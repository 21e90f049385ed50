#include "updater/window/about_dialog.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "updater/version_list.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("关于 Norvik");
    auto* text = new QPlainTextEdit(Text());
    text->setReadOnly(true);
    text->setFrameStyle(QFrame::NoFrame);
    text->setBackgroundRole(QPalette::Window);
    const QFontMetrics metrics(text->font());
    text->setMinimumSize(metrics.horizontalAdvance(QString(36, QChar(0x4E00))), metrics.lineSpacing() * 6);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

QString CAboutDlg::Text()
{
    const IniFile login(ProgramPath(kLoginIni));
    const QString installed = login.String("system", "formver");
    const QString site = login.String("URL", "URL");
    return QString("Norvik %1\nKavlo在线升级程序\n\n已安装版本：%2\n升级站点：%3\n程序文件夹：%4")
        .arg(ProductVersion(), installed.isEmpty() ? "未知" : installed, site.isEmpty() ? "未设置" : site,
             QDir::toNativeSeparators(ProgramFolder()));
}

} // namespace kav
