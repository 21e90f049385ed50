#include "views/config/new_page_dialog.h"

#include "foundation/codes/pinyin.h"
#include "uikit/dialogs/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr char kForbidden[] = "\\/:*\"<>|";
constexpr int kSpellingBytes = 4;

void Tell(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, text, "提示", {.icon = MessageIcon::Warning});
}

QString HotKeyOf(const QString& name)
{
    if (name.isEmpty())
        return {};
    const PinyinField initials = MakePinyinInitials(name);
    QString key;
    for (int index = 0; index < kSpellingBytes && initials[index] != 0; ++index)
        key += QChar(initials[index]);
    return key;
}

} // namespace

CWekDlgNewPage::CWekDlgNewPage(Mode mode, NewPageDialogHooks hooks, QWidget* parent)
    : CWekBaseDialog(0, parent), m_mode(mode), m_hooks(std::move(hooks)), m_name(new QComboBox),
      m_hotKey(new QLineEdit), m_description(new QLineEdit), m_options(new QGroupBox("其他选项：")),
      m_noSave(new QCheckBox("页面关闭时，不自动保存。")), m_noResize(new QCheckBox("不允拆分窗口大小拖动。")),
      m_tabName(new QLineEdit), m_icon(new QLabel)
{
    setWindowTitle(mode == SaveAs ? "页面另保存为..." : mode == OpenPage ? "打开页面" : "新建页面");
    m_name->setEditable(mode != OpenPage);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMinimumWidth(200);
    m_hotKey->setMaxLength(kHotKeyLength);

    auto* fields = new QFormLayout;
    fields->addRow("名称：", m_name);
    fields->addRow("键盘精灵：", m_hotKey);
    fields->addRow("描述：", m_description);
    auto* options = new QFormLayout(m_options);
    options->addRow(m_noSave);
    options->addRow(m_noResize);
    options->addRow("报价分类名：", m_tabName);
    m_options->setVisible(mode == SaveAs);

    m_ok = CreateOkButton("确定");
    QPushButton* cancel = CreateCancelButton("取消");
    m_delete = CreateButton("删除", 3);
    m_delete->setVisible(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    constexpr int kIconSize = 32;
    m_icon->setPixmap(QIcon(ModeIconPath(mode)).pixmap(kIconSize, kIconSize));
    m_icon->setAlignment(Qt::AlignTop);
    auto* top = new QHBoxLayout;
    top->addWidget(m_icon);
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_options);

    if (mode == OpenPage) {
        m_hotKey->setReadOnly(true);
        m_description->setReadOnly(true);
        FillPageList();
        connect(m_name, &QComboBox::currentIndexChanged, this, &CWekDlgNewPage::OnSelectionChanged);
        connect(m_delete, &QPushButton::clicked, this, &CWekDlgNewPage::DeleteSelected);
    } else {
        connect(m_name, &QComboBox::editTextChanged, this, &CWekDlgNewPage::OnNameEdited);
        // Letters are typed as capitals, as the page list shows them.
        connect(m_name->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            if (const QString upper = text.toUpper(); upper != text) {
                const int cursor = m_name->lineEdit()->cursorPosition();
                m_name->lineEdit()->setText(upper);
                m_name->lineEdit()->setCursorPosition(cursor);
            }
        });
    }
    m_name->setFocus();
    if (m_name->lineEdit())
        m_name->lineEdit()->selectAll();
}

CWekDlgNewPage::~CWekDlgNewPage() = default;

QString CWekDlgNewPage::ModeIconPath(Mode mode)
{
    switch (mode) {
    case SaveAs: return ":/kav/uikit/page_save.svg";
    case OpenPage: return ":/kav/uikit/page_open.svg";
    case NewPage: break;
    }
    return ":/kav/uikit/page_new.svg";
}

void CWekDlgNewPage::SetEntry(const CPageEntry& entry)
{
    m_entry = entry;
    if (m_mode != OpenPage)
        m_name->setEditText(entry.name);
    m_hotKey->setText(entry.hotKey);
    m_description->setText(entry.description);
    m_noSave->setChecked(entry.notOverwritable);
    m_noResize->setChecked(entry.noResize == 1);
    m_tabName->setText(entry.fixedTabName);
}

void CWekDlgNewPage::FillPageList()
{
    QStringList names;
    for (const QString& name : GetPageConfig().GetPageNames()) {
        CPageEntry entry;
        if (GetPageConfig().ReadPageEntry(name, entry) != PageSource::None && entry.showInMainMenu &&
            name.compare(m_hooks.activePage, Qt::CaseInsensitive) != 0)
            names += name;
    }
    names.sort(Qt::CaseInsensitive);
    m_name->addItems(names);
    // Without a page to choose there is nothing to open and nothing to delete.
    m_ok->setEnabled(!names.isEmpty());
    m_delete->setVisible(!names.isEmpty());
    if (!names.isEmpty()) {
        m_name->setCurrentIndex(0);
        OnSelectionChanged();
    }
}

void CWekDlgNewPage::OnSelectionChanged()
{
    CPageEntry entry;
    if (GetPageConfig().ReadPageEntry(m_name->currentText(), entry) == PageSource::User) {
        m_hotKey->setText(entry.hotKey);
        m_description->setText(entry.description);
    }
}

void CWekDlgNewPage::OnNameEdited(const QString& text)
{
    m_hotKey->setText(HotKeyOf(text));
}

void CWekDlgNewPage::Exchange()
{
    m_entry.name = m_name->currentText().trimmed();
    m_entry.hotKey = m_hotKey->text();
    m_entry.description = m_description->text();
    if (m_mode == NewPage) {
        m_entry.notOverwritable = m_noSave->isChecked();
        // Another value than 1 leaves the layout free; the dialog keeps it unless the box is ticked.
        m_entry.noResize = m_noResize->isChecked() ? 1 : (m_entry.noResize == 1 ? 0 : m_entry.noResize);
        m_entry.fixedTabName = m_tabName->text();
    }
}

QString CWekDlgNewPage::CheckEntry(const CPageEntry& entry, bool open, bool* hotKeyField)
{
    if (hotKeyField)
        *hotKeyField = false;
    if (entry.name.isEmpty())
        return "页面名称不能为空，请输入。";
    if (std::ranges::any_of(QString(kForbidden), [&](QChar c) { return entry.name.contains(c); }))
        return QString("页面名称不能包含下列任何字符之一:\r") + kForbidden;
    // Names become file and section names: a name that cannot be one is refused as well.
    if (!IsValidPageName(entry.name))
        return QString("页面名称不能包含下列任何字符之一:\r") + kForbidden + "[]";
    if (entry.hotKey.isEmpty()) {
        if (hotKeyField)
            *hotKeyField = true;
        return "键盘精灵不能为空，请输入。";
    }
    if (QString list; CheckSystemPageName(entry.name, &list))
        return QString("\r\n1、抱歉！\" %1 \"是系统页面名称，请换一个名称。\r\n\r\n2、%2").arg(entry.name, list);
    if (open)
        return "该页面已经打开,无法产生";
    return {};
}

void CWekDlgNewPage::OnOK()
{
    Exchange();
    if (m_mode == OpenPage) {
        CWekBaseDialog::OnOK();
        return;
    }
    bool hotKeyField = false;
    const bool open = m_hooks.isOpen && m_hooks.isOpen(m_entry.name);
    if (const QString refusal = CheckEntry(m_entry, open, &hotKeyField); !refusal.isEmpty()) {
        Tell(this, refusal);
        if (hotKeyField)
            m_hotKey->setFocus();
        else
            m_name->setFocus();
        return;
    }
    CWekBaseDialog::OnOK();
}

bool CWekDlgNewPage::DeleteSelected()
{
    const QString name = m_name->currentText();
    if (m_name->currentIndex() < 0 || name.isEmpty())
        return false;
    // A page that is open is written back and closed first, so that what the user is asked about is the page as
    // its file now holds it; the configuration loses it only after a yes.
    if (m_hooks.isOpen && m_hooks.isOpen(name) &&
        (!m_hooks.canClose || !m_hooks.canClose(name) || !m_hooks.closeOpen || !m_hooks.closeOpen(name))) {
        Tell(this, "当前页面不能删除!");
        return false;
    }
    if (!AskYesNo(this, QString("您确定删除页面\" %1 \"吗？").arg(name), "提示", MessageIcon::Question,
                  DialogResult::No))
        return false;
    CPageEntry entry;
    const PageSource source = GetPageConfig().ReadPageEntry(name, entry);
    if (entry.notOverwritable) {
        Tell(this, "系统页面，不能删除!");
        return false;
    }
    // A page of the built-in groups is never deleted, and so keeps its key.
    if (source == PageSource::User && !entry.IsBuiltIn())
        RegisterPageHotKey(entry, true);
    // A page that cannot be opened went from the file when it was read.
    if (source != PageSource::None && !GetPageConfig().DeletePageByName(name))
        return false;
    m_name->removeItem(m_name->currentIndex());
    if (m_name->count() == 0) {
        m_ok->setEnabled(false);
        m_delete->setEnabled(false);
        m_hotKey->clear();
        m_description->clear();
    } else {
        m_name->setCurrentIndex(0);
        OnSelectionChanged();
    }
    return true;
}

} // namespace kav
