#include "dialogs/tabs/tab_set_dialog.h"

#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/markets/market_table.h"
#include "foundation/markets/market_type.h"
#include "foundation/system/damaged_files.h"
#include "platform/ini.h"
#include "reports/report_tabs.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/text/edit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace kav {
namespace {

// The icons of the tree: a card for a tab, a folder for a group.
constexpr QColor kCardChosen(0xF0, 0xC0, 0x40);
constexpr QColor kCard(0xC8, 0x90, 0x20);
constexpr QColor kCardEdge(0x70, 0x48, 0x00);
constexpr QColor kFolder(0x40, 0x80, 0xC0);
constexpr QColor kFolderEdge(0x10, 0x30, 0x60);

enum : int {
    kManageDialogId = 30863,
    kTreeId = 10305,
    kChosenId = 10366,
    kCategoryId = 10367,
    kAddId = 10009,
    kRemoveId = 1218,
    kRemoveAllId = 1219,
    kUpId = 10010,
    kDownId = 10011,
    kPropertiesId = 10005,
    kRestoreId = 10417,
    kNewId = 10418,
    kNewDialogId = 10282,
    kNameId = 10419,
    kPropertyDialogId = 30868,
    kTagId = 10008,
    kMarketId = 10407,
    kPopupId = 10010,
};

constexpr int kDataRole = Qt::UserRole;
constexpr int kDefinitionRole = Qt::UserRole + 1;
constexpr int kNoMarket = -1;
constexpr char kStyleSection[] = "股票风格";

const std::pair<const char*, const char*> kCategoryNames[] = {
    {"1000", "沪深股票"}, {"2000", "香港股市"}, {"4000", "国内期货"}, {"5000", "国际指数"}, {"8000", "外汇市场"},
};

struct MarketClass {
    MarketType group;
    const char* name;
    const char* market;
    const char* popup;
};

constexpr MarketClass kClasses[] = {
    {0x1000, "股票", "1101", "1"}, {0x2000, "港股", "2300", "2"},  {0x4000, "期货", "4100", "4"},
    {0x5000, "外盘", "5100", "8"}, {0x8000, "外汇", "8100", "10"},
};

const std::pair<const char*, int> kPopups[] = {
    {"外汇", 0x10}, {"外盘", 0x8},    {"期货", 0x4},  {"港股", 0x2},         {"沪深股票", 0x1},
    {"板块", 0x20}, {"自选股", 0x40}, {"排名", 0x80}, {"自定义菜单", 0x100}, {"市场一级", 0x200},
};

QString UserTabFile()
{
    return GetReportTabUsrIniPath();
}

QString ShippedTabFile()
{
    return GetReportTabIniPath();
}

QString MarketDigits(MarketType type)
{
    return QString("%1").arg(type, 4, 16, QChar('0'));
}

/// The sub-types that tabs can show, by market group.
std::vector<MarketSubtype> TabSubtypes(MarketType group)
{
    std::vector<MarketSubtype> subtypes;
    for (const MarketTable* table : CollectGroupTables(group)) {
        // The table under 0x1400 offers no tabs.
        if (table->GetMarketType() == kMarketLongName)
            continue;
        for (const MarketSubtype& subtype : table->Subtypes()) {
            if (!subtype.name.trimmed().isEmpty() && subtype.count > 0)
                subtypes.push_back(subtype);
        }
    }
    return subtypes;
}

QString SubtypeName(MarketType type)
{
    for (const MarketClass& marketClass : kClasses) {
        if ((type & 0xF000) != marketClass.group)
            continue;
        for (const MarketSubtype& subtype : TabSubtypes(marketClass.group)) {
            if (subtype.type == type)
                return subtype.name.trimmed();
        }
    }
    return {};
}

QTreeWidgetItem* Node(QTreeWidgetItem* parent, const QString& text, int data)
{
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kDataRole, data);
    return item;
}

void AddSubtypes(QTreeWidgetItem* parent, MarketType group)
{
    for (const MarketSubtype& subtype : TabSubtypes(group))
        Node(parent, subtype.name.trimmed(), subtype.type);
}

/// The tree's two images: a tab for the items that can be added, a stack of cards for the system blocks.
QIcon TreeImage(bool systemBlock)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (systemBlock) {
        for (int card = 0; card < 3; ++card) {
            const QRect rect(1 + card * 2, 7 - card * 3, 10, 7);
            painter.fillRect(rect, card == 2 ? kCardChosen : kCard);
            painter.setPen(kCardEdge);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    } else {
        painter.fillRect(QRect(2, 5, 12, 9), kFolder);
        painter.fillRect(QRect(2, 2, 6, 4), kFolder);
        painter.setPen(kFolderEdge);
        painter.drawRect(QRect(2, 5, 11, 8));
    }
    return QIcon(image);
}

void SetTreeImages(QTreeWidgetItem& item, const QIcon& image)
{
    item.setIcon(0, image);
    for (int child = 0; child < item.childCount(); ++child)
        SetTreeImages(*item.child(child), image);
}

void AddNames(QTreeWidgetItem* parent, const QStringList& names)
{
    for (const QString& name : names)
        Node(parent, name, kNoMarket);
}

} // namespace

QString TabCategoryName(const QString& section)
{
    for (const auto& [code, name] : kCategoryNames) {
        if (section == code)
            return name;
    }
    return section;
}

QString TabCategorySection(const QString& name)
{
    for (const auto& [code, shown] : kCategoryNames) {
        if (name == shown)
            return code;
    }
    return name;
}

CNewTabDlg::CNewTabDlg(QWidget* parent)
    : CWekBaseDialog(kNewDialogId, parent), m_edit(SetControlId(new CWekEdit, kNameId))
{
    setWindowTitle("Dialog");
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    m_edit->setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 30);
    connect(ok, &QPushButton::clicked, this, &CNewTabDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewTabDlg::reject);
}

void CNewTabDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_edit->setFocus();
    m_edit->selectAll();
}

QString CNewTabDlg::GetName() const
{
    return m_edit->text();
}

ZubTabPropertySet::ZubTabPropertySet(const QString& title, const QString& definition, QWidget* parent)
    : CWekBaseDialog(kPropertyDialogId, parent), m_title(title), m_definition(definition),
      m_tags(SetControlId(new QComboBox, kTagId)), m_markets(SetControlId(new QComboBox, kMarketId)),
      m_popups(SetControlId(new QComboBox, kPopupId))
{
    setWindowTitle(title + "属性设置");
    for (const auto& [text, tag] : {std::pair{"自选股", 300}, std::pair{"板块股", 200}, std::pair{"分类股", 8100}})
        m_tags->addItem(text, tag);
    for (const MarketClass& marketClass : kClasses) {
        for (const MarketSubtype& subtype : TabSubtypes(marketClass.group)) {
            if (m_markets->findText(subtype.name.trimmed()) < 0)
                m_markets->addItem(subtype.name.trimmed(), int(subtype.type));
        }
    }
    auto* form = new QFormLayout;
    form->addRow("页面标志:", m_tags);
    form->addRow("市场类别:", m_markets);
    form->addRow("弹出菜单:", m_popups);
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const QStringList fields = definition.split(';');
    int tag = 200;
    QString marketName;
    QString popupName;
    if (fields.size() >= 3) {
        tag = fields[1].isEmpty() ? 200 : fields[1].toInt();
        if (!fields[2].contains(','))
            marketName = SubtypeName(MarketType(fields[2].toUInt(nullptr, 16)));
    }
    if (fields.size() >= 5) {
        for (const auto& [text, value] : kPopups) {
            if (QString::number(value, 16) == fields[4].trimmed())
                popupName = text;
        }
    }
    m_tags->setCurrentIndex(std::max(m_tags->findData(tag), 0));
    m_markets->setCurrentIndex(m_markets->count() > 0 ? std::max(m_markets->findText(marketName), 0) : -1);
    FillPopups(popupName);
    // A new page tag offers its own pop-up menus, with the definition's one chosen again where it is offered.
    connect(m_tags, &QComboBox::currentIndexChanged, this, [this, popupName] { FillPopups(popupName); });
    connect(m_popups, &QComboBox::activated, this, [this] {
        if (m_markets->count() > 0 && m_markets->currentIndex() < 0)
            ShowMessageBox(this, "请选择市场类别!");
    });
    connect(ok, &QPushButton::clicked, this, &ZubTabPropertySet::accept);
    connect(cancel, &QPushButton::clicked, this, &ZubTabPropertySet::reject);
}

void ZubTabPropertySet::FillPopups(const QString& select)
{
    const int tag = m_tags->currentData().toInt();
    m_popups->clear();
    m_popups->addItem(QString(), 0);
    for (const auto& [text, value] : kPopups) {
        const bool block = value == 0x20;
        const bool own = value == 0x40;
        if ((tag == 200 && block) || (tag == 300 && own) || (tag != 200 && tag != 300 && !block && !own))
            m_popups->addItem(text, value);
    }
    m_popups->setCurrentIndex(std::max(m_popups->findText(select), 0));
}

void ZubTabPropertySet::OnOK()
{
    if (m_tags->currentIndex() < 0) {
        ShowMessageBox(this, "请选择页面标志!");
        return;
    }
    if (m_markets->currentIndex() < 0)
        return;
    m_definition = QString("82;%1;%2;%3;")
                       .arg(m_tags->currentData().toInt())
                       .arg(MarketDigits(MarketType(m_markets->currentData().toInt())), m_title);
    if (const int popup = m_popups->currentData().toInt(); popup != 0)
        m_definition += QString::number(popup, 16) + ';';
    CWekBaseDialog::OnOK();
}

CZubTabManageSet::CZubTabManageSet(QWidget* parent)
    : CWekBaseDialog(kManageDialogId, parent), m_tree(SetControlId(new QTreeWidget, kTreeId)),
      m_chosen(SetControlId(new QListWidget, kChosenId)), m_categories(SetControlId(new QComboBox, kCategoryId)),
      m_properties(SetControlId(new QPushButton("TAB属性"), kPropertiesId)),
      m_restore(SetControlId(new QPushButton("还原"), kRestoreId)), m_new(SetControlId(new QPushButton("新建"), kNewId))
{
    setWindowTitle("定义常用TAB页");
    m_tree->setHeaderHidden(true);
    const int width = m_tree->fontMetrics().averageCharWidth() * 28;
    m_tree->setMinimumSize(width, m_tree->fontMetrics().height() * 20);
    m_chosen->setMinimumWidth(width);
    auto* add = SetControlId(new QPushButton("添加(&A) ->"), kAddId);
    auto* remove = SetControlId(new QPushButton("<- 删除(&R)"), kRemoveId);
    auto* removeAll = SetControlId(new QPushButton("<- 全部删除(&S)"), kRemoveAllId);
    auto* up = SetControlId(new QPushButton("上移(&U)"), kUpId);
    auto* down = SetControlId(new QPushButton("下移(&D)"), kDownId);
    auto* ok = new QPushButton("确认");
    auto* cancel = new QPushButton("取消");

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* button : {add, remove, removeAll, up, down, m_properties})
        middle->addWidget(button);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("已选择的TAB页："));
    right->addWidget(m_chosen, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(middle);
    body->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_categories, 1);
    bottom->addWidget(m_restore);
    bottom->addWidget(m_new);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, &CZubTabManageSet::AddSelected);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &CZubTabManageSet::AddSelected);
    connect(remove, &QPushButton::clicked, this, &CZubTabManageSet::RemoveSelected);
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, &CZubTabManageSet::RemoveSelected);
    connect(removeAll, &QPushButton::clicked, this, &CZubTabManageSet::RemoveAll);
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(m_properties, &QPushButton::clicked, this, &CZubTabManageSet::EditSelected);
    connect(m_restore, &QPushButton::clicked, this, &CZubTabManageSet::RestoreDefaults);
    connect(m_new, &QPushButton::clicked, this, &CZubTabManageSet::NewCategory);
    connect(m_categories, &QComboBox::activated, this, [this] {
        m_category = m_categories->currentText();
        LoadChosen();
    });
    // "TAB属性" acts on the chosen list: it wakes when the list takes the focus and sleeps when the tree does.
    m_tree->installEventFilter(this);
    m_chosen->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &CZubTabManageSet::accept);
    connect(cancel, &QPushButton::clicked, this, &CZubTabManageSet::reject);
}

CZubTabManageSet::~CZubTabManageSet()
{
    m_tree->removeEventFilter(this);
    m_chosen->removeEventFilter(this);
}

void CZubTabManageSet::SetTabLines(const QStringList& lines)
{
    m_lines = lines;
    m_listMode = true;
}

QString CZubTabManageSet::GetCategory() const
{
    return m_category;
}

QString CZubTabManageSet::Section() const
{
    return TabCategorySection(m_category);
}

void CZubTabManageSet::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    if (m_listMode) {
        m_categories->hide();
        m_restore->hide();
        m_new->hide();
    } else {
        FillCategories();
    }
    BuildTree();
    LoadChosen();
    m_properties->setEnabled(false);
}

bool CZubTabManageSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_tree || watched == m_chosen))
        m_properties->setEnabled(watched == m_chosen);
    return CWekBaseDialog::eventFilter(watched, event);
}

void CZubTabManageSet::FillCategories()
{
    const auto fill = [this](const QString& path) {
        m_categories->clear();
        QStringList names;
        for (const QString& section : IniFile(path).Sections()) {
            if (section != kStyleSection)
                names += TabCategoryName(section);
        }
        names.sort();
        m_categories->addItems(names);
    };
    const auto find = [this] {
        for (int index = 0; index < m_categories->count(); ++index) {
            if (!m_category.isEmpty() && m_categories->itemText(index).startsWith(m_category))
                return index;
        }
        return -1;
    };
    const bool user = !IniFile(UserTabFile()).Sections().isEmpty();
    fill(user ? UserTabFile() : ShippedTabFile());
    int found = find();
    if (found < 0 && user) {
        fill(ShippedTabFile());
        found = find();
    }
    if (found < 0 && m_categories->count() > 0)
        found = 0;
    m_categories->setCurrentIndex(found);
    if (found >= 0)
        m_category = m_categories->itemText(found);
}

void CZubTabManageSet::BuildTree()
{
    m_tree->clear();
    QTreeWidgetItem* all = Node(nullptr, "全部", kNoMarket);
    QTreeWidgetItem* blocks = Node(nullptr, "所有板块", kNoMarket);
    QTreeWidgetItem* system = Node(nullptr, "系统板块", kNoMarket);
    QTreeWidgetItem* own = Node(nullptr, kSelfBlockName, kNoMarket);
    m_tree->addTopLevelItems({all, blocks, system, own});
    const QStringList files = BlockListOp(BlockListKind::Files);
    AddNames(all, {kSelfBlockName, "系统板块"});
    for (const MarketClass& marketClass : kClasses)
        AddSubtypes(all, marketClass.group);
    AddNames(all, files);
    AddNames(blocks, QStringList{kSelfBlockName, "系统板块"} + files);
    const IniFile definitions(GetBlockDefinitionPath(true));
    for (const QString& section : definitions.Sections()) {
        if (section != kUserBlockSection)
            AddNames(Node(system, section, kNoMarket), definitions.Keys(section));
    }
    AddNames(own, BlockListOp(BlockListKind::User));
    for (const MarketClass& marketClass : kClasses) {
        QTreeWidgetItem* root = Node(nullptr, marketClass.name, marketClass.group);
        m_tree->addTopLevelItem(root);
        AddSubtypes(root, marketClass.group);
    }
    const QIcon tab = TreeImage(false);
    for (int root = 0; root < m_tree->topLevelItemCount(); ++root)
        SetTreeImages(*m_tree->topLevelItem(root), tab);
    SetTreeImages(*system, TreeImage(true));
}

void CZubTabManageSet::AddEntry(const QString& title, const QString& definition)
{
    auto* entry = new QListWidgetItem(title);
    entry->setData(kDefinitionRole, definition);
    m_chosen->addItem(entry);
}

void CZubTabManageSet::LoadChosen(bool shippedOnly)
{
    m_chosen->clear();
    std::vector<std::pair<QString, QString>> tabs;
    if (m_listMode) {
        for (const QString& line : m_lines) {
            const int equals = int(line.indexOf('='));
            if (equals >= 0)
                tabs.emplace_back(line.left(equals), line.mid(equals + 1));
        }
    } else {
        const QString section = Section();
        std::vector<IniDocument::Entry> entries;
        if (!shippedOnly)
            entries = IniFile(UserTabFile()).Entries(section);
        if (entries.empty())
            entries = IniFile(ShippedTabFile()).Entries(section);
        for (const IniDocument::Entry& entry : entries)
            tabs.emplace_back(entry.key, entry.value);
    }
    for (const auto& [key, definition] : tabs) {
        if (definition.split(';').size() < 3)
            continue;
        QString title = key;
        if (title.contains("市场名")) {
            if (const std::optional<ReportTabItem> item = ParseTabEntry(key, definition))
                title = item->name;
        }
        AddEntry(title, definition);
    }
    m_chosen->setCurrentRow(m_chosen->count() > 0 ? 0 : -1);
}

QString CZubTabManageSet::DefinitionFor(const QTreeWidgetItem& item) const
{
    const QString text = item.text(0);
    if (text == "所有板块" || text == "板块分类")
        return {};
    for (const MarketClass& marketClass : kClasses) {
        if (text.contains(marketClass.name))
            return {};
    }
    const MarketClass* chosen = nullptr;
    for (const MarketClass& marketClass : kClasses) {
        if (!chosen && m_category.contains(marketClass.name))
            chosen = &marketClass;
    }
    if (!chosen) {
        const MarketType group = MarketType(Section().toUInt(nullptr, 16) & 0xF000);
        for (const MarketClass& marketClass : kClasses) {
            if (marketClass.group == group)
                chosen = &marketClass;
        }
    }
    const QString market = chosen ? chosen->market : "1101";
    const QString name = chosen ? chosen->name : "";
    const QString popup = chosen ? QString(";") + chosen->popup : QString();
    const int data = item.data(0, kDataRole).toInt();
    if (text == "全部")
        return "82;8100;" + market + ";" + name + popup;
    if (text == kSelfBlockName)
        return "82;300;;40";
    if (text == "系统板块")
        return "82;200;" + market + ";" + name + ";20";
    if (data == kNoMarket)
        return "82;200;" + market + ";" + text;
    return "82;8100;" + MarketDigits(MarketType(data)).right(4) + ";" + name;
}

void CZubTabManageSet::AddSelected()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    const QString definition = DefinitionFor(*item);
    if (definition.isEmpty())
        return;
    // A tab is known by its whole title: one that only begins like the item's is another tab.
    const QString text = item->text(0);
    for (int row = 0; row < m_chosen->count(); ++row) {
        if (m_chosen->item(row)->text() == text) {
            m_chosen->setCurrentRow(row);
            return;
        }
    }
    AddEntry(text, definition);
    m_chosen->setCurrentRow(m_chosen->count() - 1);
}

void CZubTabManageSet::RemoveSelected()
{
    const int row = m_chosen->currentRow();
    if (row < 0)
        return;
    delete m_chosen->takeItem(row);
    // The place one past the removed one, else the last entry.
    m_chosen->setCurrentRow(row + 1 < m_chosen->count() ? row + 1 : m_chosen->count() - 1);
}

void CZubTabManageSet::RemoveAll()
{
    m_chosen->clear();
}

void CZubTabManageSet::MoveSelected(int step)
{
    const int row = m_chosen->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= m_chosen->count())
        return;
    m_chosen->insertItem(other, m_chosen->takeItem(row));
    m_chosen->setCurrentRow(other);
}

void CZubTabManageSet::EditSelected()
{
    QListWidgetItem* entry = m_chosen->currentItem();
    if (!entry) {
        ShowMessageBox(this, "请选择要设置的Tab");
        return;
    }
    ZubTabPropertySet properties(entry->text(), entry->data(kDefinitionRole).toString(), this);
    if (properties.DoModal() == DialogResult::Ok)
        entry->setData(kDefinitionRole, properties.GetDefinition());
}

void CZubTabManageSet::RestoreDefaults()
{
    if (m_categories->currentIndex() >= 0)
        LoadChosen(true);
}

void CZubTabManageSet::NewCategory()
{
    CNewTabDlg ask(this);
    if (ask.DoModal() != DialogResult::Ok)
        return;
    const QString name = ask.GetName();
    int index = -1;
    for (int i = 0; i < m_categories->count() && index < 0; ++i) {
        if (m_categories->itemText(i).startsWith(name))
            index = i;
    }
    if (index < 0) {
        // The list stays in the order of its names.
        m_categories->addItem(name);
        m_categories->model()->sort(0);
        index = m_categories->findText(name);
    }
    m_categories->setCurrentIndex(index);
    m_category = m_categories->itemText(index);
    LoadChosen();
}

void CZubTabManageSet::OnOK()
{
    if (m_listMode) {
        m_lines.clear();
        for (int row = 0; row < m_chosen->count(); ++row)
            m_lines += m_chosen->item(row)->text() + '=' + m_chosen->item(row)->data(kDefinitionRole).toString();
        CWekBaseDialog::OnOK();
        return;
    }
    const QString section = Section();
    if (section.isEmpty())
        return;
    const IniFile tabs(UserTabFile());
    const Status saved = tabs.Edit([&](IniDocument& file) {
        // An empty list still stands for the category: its section stays, with no tabs.
        if (!file.HasSection(section))
            file.Set(section, "-", {});
        file.ClearSection(section);
        for (int row = 0; row < m_chosen->count(); ++row)
            file.Set(section, m_chosen->item(row)->text(), m_chosen->item(row)->data(kDefinitionRole).toString());
    });
    // The dialog stays open with the user's choice, so that nothing is lost while he sees why.
    if (!saved) {
        ReportUnsavedFile(tabs.Path(), saved.Reason());
        ShowMessageBox(this, "常用TAB页未能保存：" + saved.Reason(), "提示", {.icon = MessageIcon::Warning});
        return;
    }
    CWekBaseDialog::OnOK();
}

bool EditReportTabSet(QWidget* owner, const QString& setName)
{
    CZubTabManageSet dialog(owner);
    dialog.SetCategory(TabCategoryName(setName));
    return dialog.DoModal() == DialogResult::Ok;
}

std::optional<QStringList> EditTabLines(QWidget* owner, const QStringList& lines)
{
    CZubTabManageSet dialog(owner);
    dialog.SetTabLines(lines);
    if (dialog.DoModal() != DialogResult::Ok)
        return std::nullopt;
    return dialog.GetTabLines();
}

} // namespace kav
