/*
 * Lets the user pick an export format and a file name, and leaves the writing to the caller. One
 * table of formats supplies the tabs, the default name, the picker's filter and the extensions
 * that OK accepts. Since a caller may offer only some formats, a tab index is first turned into a
 * flag through m_formats and then into a table row by TabOfFlag. OnOK completes the name and
 * stores it before the dialog closes.
 */
#include "download/export/data_output.h"

#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/trees/folder_dialog.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace kav {
namespace {

// `extension` includes the dot, which mid(1) cuts off where the bare form is needed.
struct FormatTab {
    int flag;
    const char* text;
    const char* extension;
    const char* filter;
};

constexpr FormatTab kFormatTabs[] = {
    {CDataOutput::Text, "文本文件", ".txt", "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||"},
    {CDataOutput::Excel, "Excel文件", ".xls", "Excel Files(*.xls)|*.xls|All Files(*.*)|*.*||"},
    {CDataOutput::Picture, "图形文件", ".bmp", "Bitmap Files(*.bmp)|*.bmp|All Files(*.*)|*.*||"},
};

// Null for a flag without a row, including the 0 that SelectedFormat gives when no tab fits;
// callers test for it.
const FormatTab* TabOfFlag(int flag)
{
    for (const FormatTab& tab : kFormatTabs) {
        if (tab.flag == flag)
            return &tab;
    }
    return nullptr;
}

void LogTabError()
{
    LogError("Corvel", "DataOutput", "文件输出TAB选择出错");
}

} // namespace

CDataOutput::CDataOutput(QWidget* parent, int formats) : CWekBaseDialog(464, parent)
{
    setWindowTitle("导出文件");
    auto* grid = new QGridLayout(this);
    m_tabs = new QTabBar(this);
    for (const FormatTab& tab : kFormatTabs) {
        // The flag is pushed together with its tab, so both share an index: formats 0x5 gives text
        // at 0 and picture at 1.
        if (formats & tab.flag) {
            m_tabs->addTab(tab.text);
            m_formats.push_back(tab.flag);
        }
    }
    grid->addWidget(m_tabs, 0, 0, 1, 3);
    auto* hint =
        new QLabel("将当前屏幕数据导出到一个格式化文本文件中，可以在其它排版软件或统计软件(如Excel)中进行处理。", this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 1, 0, 1, 3);
    grid->addWidget(new QLabel("输入文件名:", this), 2, 0);
    m_name = new QLineEdit(DefaultName(0), this);
    m_name->setMinimumWidth(300);
    grid->addWidget(m_name, 2, 1);
    QPushButton* browse = CreateButton("浏览...", 1603);
    grid->addWidget(browse, 2, 2);
    grid->addLayout(CreateOkCancelRow(), 3, 0, 1, 3);
    connect(browse, &QPushButton::clicked, this, &CDataOutput::Browse);
    // Connected after the tabs are added, because a QTabBar already reports a change for its first
    // tab. Switching tabs replaces whatever name was typed.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= int(m_formats.size())) {
            LogTabError();
            return;
        }
        m_selected = index;
        m_name->setText(DefaultName(index));
    });
}

CDataOutput::~CDataOutput()
{
    // The tab bar is a child widget, destroyed after m_formats; a late signal must not reach the
    // lambda that reads it.
    m_tabs->disconnect(this);
}

QString CDataOutput::DefaultName(int index) const
{
    const FormatTab* tab = index >= 0 && index < int(m_formats.size()) ? TabOfFlag(m_formats[size_t(index)]) : nullptr;
    return GetProgramDirectory() + "KAV" + (tab ? tab->extension : ".txt");
}

int CDataOutput::SelectedFormat() const
{
    return m_selected >= 0 && m_selected < int(m_formats.size()) ? m_formats[size_t(m_selected)] : 0;
}

void CDataOutput::Browse()
{
    // The picker offers the chosen tab's extension and filter; cancelling it leaves the name as it
    // was.
    const FormatTab* tab = TabOfFlag(SelectedFormat());
    if (!tab) {
        LogTabError();
        return;
    }
    CWekFileDialogBase dialog(false, QString(tab->extension).mid(1), "KAV", tab->filter, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.GetPathName().isEmpty()) {
        m_fileName = dialog.GetPathName();
        m_name->setText(m_fileName);
    }
}

// A failed check returns before the base OnOK, so the dialog stays open for another try.
void CDataOutput::OnOK()
{
    QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        ShowMessageBox(this, "请输入文件名", "提示");
        return;
    }
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) {
        const QString extension = name.mid(dot + 1);
        // An extension from another tab passes too, in upper or lower case. The format still comes
        // from the tab, not from the name.
        const bool known = std::ranges::any_of(kFormatTabs, [&](const FormatTab& tab) {
            return extension.compare(QString(tab.extension).mid(1), Qt::CaseInsensitive) == 0;
        });
        if (!known) {
            ShowMessageBox(this, "请输入合法文件名", "提示");
            return;
        }
    } else {
        const FormatTab* tab = TabOfFlag(SelectedFormat());
        if (!tab) {
            LogTabError();
            return;
        }
        name = GetProgramDirectory() + "KAV" + tab->extension;
    }
    // A name that is not a whole path goes below the program folder, not below whatever folder the program runs in.
    if (QDir::isRelativePath(QDir::fromNativeSeparators(name)) && !name.contains(':'))
        name = GetProgramDirectory() + name;
    m_fileName = name;
    CWekBaseDialog::OnOK();
}

} // namespace kav
