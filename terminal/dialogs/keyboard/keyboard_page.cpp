/*
 * Shows the actions with their hot keys and typed words, edits them one at a time and keeps whole
 * sets as template files. The page works on m_entries, a copy of the hot-key table's list in the
 * same order as the visible lines. EditSelected passes a copy of one entry to CKeySet and changes
 * only m_entries; SaveTemplate applies them to the table and then writes the file. LoadTemplate
 * goes the other way, from file to table to list, and so replaces unsaved edits.
 */
#include "dialogs/keyboard/keyboard_page.h"

#include "dialogs/small/public_input.h"
#include "drawbase/settings/public_data.h"
#include "foundation/settings/data_paths.h"
#include "platform/gui/virtual_keys.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace kav {
namespace {

// The little keyboard of the page's icon.
constexpr QColor kKeyboardFrame(0x50, 0x50, 0x50);
constexpr QColor kKeyboardFill(0xF0, 0xF0, 0xF0);
constexpr QColor kKeyboardSpace(0x90, 0x90, 0x90);
constexpr QColor kKeyboardKeys(0x20, 0x40, 0x90);

enum : int {
    kKeySetDialogId = 30852,
    kActionId = 10186,
    kKeyId = 10036,
    kWordId = 10037,
    kTemplatesId = 10219,
    kSaveId = 10060,
    kDeleteId = 10057,
    kSaveAsId = 10213,
    kListId = 10158,
    kSetId = 10070,
};

/// The mark at the head of every line of the key list: a small key cap.
QIcon KeyCapImage()
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(kKeyboardFrame);
    painter.setBrush(kKeyboardFill);
    painter.drawRoundedRect(QRectF(1.5, 2.5, 12, 11), 2, 2);
    painter.fillRect(QRect(4, 10, 7, 2), kKeyboardSpace);
    painter.setPen(kKeyboardKeys);
    painter.drawLine(5, 5, 5, 8);
    painter.drawLine(5, 7, 9, 5);
    painter.drawLine(6, 7, 9, 9);
    return QIcon(image);
}

// The name recorded here is the one OnInitDialog looks for when the page is next made.
void RecordTemplate(const QString& name)
{
    GetPublicData()->Style().SaveStyleTemplates({.hotKeys = name});
}

} // namespace

// The file names are used whole, extension included, as template names. A folder that does not
// exist gives an empty list.
QStringList ListHotKeyTemplates()
{
    const QDir folder(GetDataPath(DataPathKind::Keyboard));
    return folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Holds a reference to the caller's entry, which must outlive the dialog. The entry is written
// only in OnOK, so cancelling leaves it as it was.
CKeySet::CKeySet(HotKeyEntry& entry, QWidget* parent)
    : CWekBaseDialog(kKeySetDialogId, parent), m_entry(entry),
      m_key(SetControlId(new CWekEdit(entry.key.GetText()), kKeyId)),
      m_word(SetControlId(new CWekEdit(entry.typedText), kWordId))
{
    setWindowTitle("定义键盘");
    auto* form = new QFormLayout;
    form->addRow(SetControlId(new QLabel(entry.name), kActionId));
    form->addRow("快键:", m_key);
    form->addRow("键盘精灵:", m_word);
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    ok->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_key->setMinimumWidth(m_key->fontMetrics().averageCharWidth() * 28);
    // The filter sees the field's keys before the field does, so a combination can be caught
    // instead of being typed.
    m_key->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &CKeySet::accept);
    connect(cancel, &QPushButton::clicked, this, &CKeySet::reject);
}

bool CKeySet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_key && PreTranslateMessage(event))
        return true;
    return CWekBaseDialog::eventFilter(watched, event);
}

// Builds the text from the modifiers in the fixed order Ctrl, Shift, Alt, then the key's name:
// Ctrl and Alt with a key named F5 give "Ctrl+Alt+F5". Alt alone does not qualify, and keys
// without a name are left to the field.
bool CKeySet::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const QString name = HotKeyKey::VirtualKeyName(ToVirtualKey(*key));
    if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) || name.isEmpty())
        return false; // plain typing edits the field
    // Qt sends ShortcutOverride ahead of the key press. Accepting it keeps an application shortcut
    // with the same keys from taking the press; the text is set only when the press itself
    // arrives.
    if (event->type() == QEvent::KeyPress) {
        QString prefix;
        if (modifiers & Qt::ControlModifier)
            prefix += "Ctrl+";
        if (modifiers & Qt::ShiftModifier)
            prefix += "Shift+";
        if (modifiers & Qt::AltModifier)
            prefix += "Alt+";
        m_key->setText(prefix + name);
    }
    event->accept();
    return true;
}

// The key is parsed from the field's text, whether it was caught or typed by hand; the word is
// taken as it stands.
void CKeySet::OnOK()
{
    m_entry.key = HotKeyKey::Parse(m_key->text());
    m_entry.typedText = m_word->text();
    CWekBaseDialog::OnOK();
}

CKeyboardSet::CKeyboardSet(QWidget* parent)
    : CQXPropertyPageBase(TemplateId, "自定义键盘", parent), m_templates(SetControlId(new QComboBox, kTemplatesId)),
      m_list(SetControlId(new QTreeWidget, kListId))
{
    auto* save = SetControlId(new QPushButton("保存(&S)"), kSaveId);
    auto* remove = SetControlId(new QPushButton("删除(&D)"), kDeleteId);
    auto* saveAs = SetControlId(new QPushButton("另存为(&V)..."), kSaveAsId);
    auto* set = SetControlId(new QPushButton("设置..."), kSetId);

    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({"页面名称", "快键", "键盘精灵"});
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * 60);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("当前使用的："));
    top->addWidget(m_templates, 1);
    top->addWidget(save);
    top->addWidget(remove);
    top->addWidget(saveAs);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(set);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel("键列表："));
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    // The sheet makes its pages as it opens.
    OnInitDialog();
    // Connected only after the lists are filled, so opening the page shows the hot-key table as it
    // is and reads no template file.
    connect(m_templates, &QComboBox::currentIndexChanged, this, &CKeyboardSet::LoadTemplate);
    // The lambdas keep the button's checked state, which clicked passes along, from arriving as
    // askName.
    connect(save, &QPushButton::clicked, this, [this] { SaveTemplate(); });
    connect(saveAs, &QPushButton::clicked, this, [this] { SaveTemplate(true); });
    connect(remove, &QPushButton::clicked, this, &CKeyboardSet::DeleteTemplate);
    connect(set, &QPushButton::clicked, this, &CKeyboardSet::EditSelected);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CKeyboardSet::EditSelected);
}

int CKeyboardSet::OnInitDialog()
{
    FillList();
    const QString current = GetPublicData()->Style().LoadStyleTemplates().hotKeys;
    const QSignalBlocker quiet(m_templates);
    m_templates->addItems(ListHotKeyTemplates());
    // The recorded name is matched without regard to case. When no file matches, the combo stays
    // on its first name.
    for (int index = 0; index < m_templates->count(); ++index) {
        if (m_templates->itemText(index).compare(current, Qt::CaseInsensitive) == 0)
            m_templates->setCurrentIndex(index);
    }
    return 1;
}

// Sizes the columns on the first showing only, when the list has its laid-out width; later
// showings keep widths the user has dragged.
void CKeyboardSet::showEvent(QShowEvent* event)
{
    CQXPropertyPageBase::showEvent(event);
    if (m_sized)
        return;
    // The columns share the list's width, less room for the scroll bar: 40, 30 and 30 in a hundred.
    m_sized = true;
    // A viewport of 520 leaves 500, shared out as 200, 150 and 150. The lower bound keeps a very
    // narrow list from giving negative widths.
    const int width = std::max(0, m_list->viewport()->width() - 20);
    m_list->setColumnWidth(0, width * 4 / 10);
    m_list->setColumnWidth(1, width * 3 / 10);
    m_list->setColumnWidth(2, width * 3 / 10);
}

// Takes a fresh copy of the table's entries and builds one line for each. Row and index in
// m_entries must stay equal, since EditSelected uses one for the other.
void CKeyboardSet::FillList()
{
    m_entries = GetHotKeyTable().FillHotKeyList();
    m_list->clear();
    // Made on first use and then shared by all lines; a pixmap needs the running GUI application,
    // so it cannot be a constant at file level.
    static const QIcon mark = KeyCapImage();
    for (const HotKeyEntry& entry : m_entries) {
        auto* line = new QTreeWidgetItem({entry.name, entry.key.GetText(), entry.typedText});
        line->setIcon(0, mark);
        m_list->addTopLevelItem(line);
    }
    if (!m_entries.empty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

QStringList CKeyboardSet::TemplateNames() const
{
    QStringList names;
    for (int index = 0; index < m_templates->count(); ++index)
        names += m_templates->itemText(index);
    return names;
}

void CKeyboardSet::LoadTemplate()
{
    const QString name = m_templates->currentText();
    if (name.isEmpty())
        return;
    // The choice is recorded before the file is read, so it stands even if reading fails.
    RecordTemplate(name);
    // A file that cannot be read leaves the table as far as it was read, and the list shows that.
    if (const QString path = GetHotKeyTemplatePath(name); !path.isEmpty())
        LoadSaveHotKeyFile(path, 1);
    FillList();
}

// Returns false when no name is given or the name is refused, otherwise what SaveHotKeyTemplate
// reports. In the first two cases neither the table nor the recorded name has changed.
bool CKeyboardSet::SaveTemplate(bool askName)
{
    QString name = askName ? QString() : m_templates->currentText();
    if (name.isEmpty()) {
        name = PromptForText(this, "请输入名称...", "键盘名称：", {}, TemplateNames());
        if (name.isEmpty())
            return false;
        // The name is the file's: one that is no plain file name is refused.
        if (GetHotKeyTemplatePath(name).isEmpty()) {
            ShowMessageBox(this, "键盘名称不能用作文件名：" + name, "错误", {.icon = MessageIcon::Information});
            return false;
        }
        // Without the blocker the new index would call LoadTemplate, whose FillList would
        // overwrite m_entries before they are applied below.
        const QSignalBlocker quiet(m_templates);
        m_templates->addItem(name);
        m_templates->setCurrentIndex(m_templates->count() - 1);
    }
    RecordTemplate(name);
    // SaveHotKeyTemplate gets only the name, so the edited entries have to be in the table before
    // it is called.
    GetHotKeyTable().ApplyHotKeyList(m_entries);
    return SaveHotKeyTemplate(name);
}

void CKeyboardSet::DeleteTemplate()
{
    const int index = m_templates->currentIndex();
    if (index < 0)
        return;
    // The path is taken before the name leaves the combo, because afterwards the same index stands
    // for the next template or for none.
    const QString path = GetHotKeyTemplatePath(m_templates->itemText(index));
    {
        // Another name becomes current on removal; with signals blocked it is not loaded, so the
        // table and the key list stay as they are.
        const QSignalBlocker quiet(m_templates);
        m_templates->removeItem(index);
    }
    if (!path.isEmpty())
        QFile::remove(path);
}

void CKeyboardSet::EditSelected()
{
    // Without a current line the index is -1, and the check below ends the call.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= int(m_entries.size()))
        return;
    // The dialog works on a copy, which goes into m_entries only after OK. Entry and line are then
    // changed together; the table follows at the next SaveTemplate.
    HotKeyEntry edited = m_entries[row];
    CKeySet dialog(edited, this);
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    m_entries[row] = edited;
    QTreeWidgetItem* line = m_list->topLevelItem(row);
    line->setText(1, edited.key.GetText());
    line->setText(2, edited.typedText);
}

// Saving also applies the edits to the hot-key table. When the combo shows no name, SaveTemplate
// asks for one.
void CKeyboardSet::OnOK()
{
    SaveTemplate();
}

} // namespace kav
