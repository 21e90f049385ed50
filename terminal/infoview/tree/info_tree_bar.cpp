#include "infoview/tree/info_tree_bar.h"

#include "comm/info/info_tree.h"
#include "infoview/links/link_spec.h"
#include "platform/ini.h"
#include "uikit/bars/outlook_bar.h"
#include "uikit/support/control_id.h"

#include <QColor>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kav {
namespace {

QPointer<CDlgToolBarInfoTree> g_bar;

std::function<PageFrame*()>& FrameSource()
{
    static std::function<PageFrame*()> source;
    return source;
}

enum Role { kLinkRole = Qt::UserRole, kSectionRole, kKeyRole };

/// The window id of the tree among the bar's folders.
constexpr int kTreeFolder = 4;
/// The outlook bar's own control id within the bar.
constexpr int kFoldersId = 32800;

/// The server writes its entries as lines "number|name|colour|view|reservation|link|title" under numbered keys: the
/// tree shows their names and colours, and runs their links. Any other entry is its own link.
struct TreeEntry {
    QString text;
    QString link;
    QColor color;
};
TreeEntry ReadTreeEntry(const QString& section, const IniDocument::Entry& entry)
{
    constexpr int kName = 1;
    constexpr int kColor = 2;
    constexpr int kLink = 5;
    const QStringList fields = entry.value.split('|');
    if (section != kInfoTreeSection || fields.size() <= kLink)
        return {entry.key, entry.value.trimmed(), {}};
    // "%06X" of a stored colour, 0x00BBGGRR.
    bool ok = false;
    const uint bgr = fields[kColor].trimmed().toUInt(&ok, 16);
    const QColor color = ok ? QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF) : QColor();
    return {fields[kName].trimmed(), ServerEntryLink(entry.value.trimmed()), color};
}

} // namespace

CDlgToolBarInfoTree::CDlgToolBarInfoTree(QWidget* parent)
    : QWidget(parent, Qt::Tool), m_pages(new COrvinCoolOutBarCtrl), m_tree(new QTreeWidget)
{
    setWindowTitle("资讯树");
    m_pages->Create(this, kFoldersId);
    SetControlId(m_tree, kTreeFolder);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_pages->AddFolderBar("资讯", m_tree, kTreeFolder, m_pages);
    m_pages->SetSelFolder(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    resize(260, 480);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenItem(item); });
}

void CDlgToolBarInfoTree::SetFrameSource(std::function<PageFrame*()> source)
{
    FrameSource() = std::move(source);
}

bool CDlgToolBarInfoTree::BuildPages(const QString& path)
{
    const IniFile file(path);
    m_tree->clear();
    // Until a provider or the server gives entries, the tree says so in place of standing empty.
    const auto sayEmpty = [this] {
        auto* note = new QTreeWidgetItem(m_tree, {"暂无资讯条目"});
        note->setFlags(Qt::NoItemFlags);
    };
    if (!file.Exists()) {
        sayEmpty();
        return false;
    }
    for (const QString& section : file.Sections()) {
        auto* branch = new QTreeWidgetItem(m_tree, {section == kInfoTreeSection ? QString("系统信息") : section});
        for (const IniDocument::Entry& entry : file.Entries(section)) {
            if (entry.key == kMenuSeparatorKey || entry.value.trimmed().isEmpty())
                continue;
            const TreeEntry shown = ReadTreeEntry(section, entry);
            auto* leaf = new QTreeWidgetItem(branch, {shown.text});
            if (shown.color.isValid())
                leaf->setForeground(0, shown.color);
            leaf->setData(0, kLinkRole, shown.link);
            leaf->setData(0, kSectionRole, section);
            leaf->setData(0, kKeyRole, entry.key);
        }
    }
    if (m_tree->topLevelItemCount() == 0)
        sayEmpty();
    m_tree->expandAll();
    return true;
}

bool CDlgToolBarInfoTree::ShowPage(int page)
{
    if (page < 1 || page > m_pages->GetFolderCount())
        return false;
    m_pages->SetSelFolder(page - 1);
    return true;
}

QWidget* CDlgToolBarInfoTree::FindFolder(int id) const
{
    for (int folder = 0; folder < m_pages->GetFolderCount(); ++folder) {
        if (m_pages->GetFolderData(folder) == id)
            return m_pages->GetFolderChild(folder);
    }
    return nullptr;
}

bool CDlgToolBarInfoTree::OpenItem(QTreeWidgetItem* item)
{
    if (!item || item->data(0, kLinkRole).toString().isEmpty())
        return false;
    PageFrame* frame = FrameSource() ? FrameSource()() : nullptr;
    return frame && ExecuteLinkSpec(*frame, item->data(0, kLinkRole).toString(), item->data(0, kKeyRole).toString(),
                                    item->data(0, kSectionRole).toString());
}

CDlgToolBarInfoTree* GetInfoTreeBar(QWidget* mainWindow, bool create)
{
    if (!g_bar && create) {
        g_bar = new CDlgToolBarInfoTree(mainWindow);
        g_bar->BuildPages(InfoTreePath());
        // Docked at the left edge of the main window: the pages give it their width rather than lie beneath it.
        if (auto* window = qobject_cast<QMainWindow*>(mainWindow)) {
            auto* dock = new QDockWidget(g_bar->windowTitle(), window);
            dock->setObjectName("InfoTreeBar");
            dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
            dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
            g_bar->setWindowFlags(Qt::Widget);
            dock->setWidget(g_bar);
            window->addDockWidget(Qt::LeftDockWidgetArea, dock);
            dock->hide();
        }
    }
    return g_bar;
}

QWidget* GetInfoTreeBarFolder(int id)
{
    return g_bar ? g_bar->FindFolder(id) : nullptr;
}

namespace {

/// The dock that holds the bar in a main window, else the bar itself.
QWidget* InfoTreeBarWindow(CDlgToolBarInfoTree* bar)
{
    auto* dock = qobject_cast<QDockWidget*>(bar->parentWidget());
    return dock ? static_cast<QWidget*>(dock) : bar;
}

} // namespace

CDlgToolBarInfoTree* ShowInfoTreeBar(QWidget* mainWindow, bool show)
{
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(mainWindow, true);
    InfoTreeBarWindow(bar)->setVisible(show);
    return bar;
}

void ToggleInfoTreeBar(QWidget* mainWindow, int page)
{
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(mainWindow, true);
    ShowInfoTreeBar(mainWindow, InfoTreeBarWindow(bar)->isHidden())->ShowPage(page);
}

void RebuildInfoTreeBar()
{
    if (g_bar)
        g_bar->BuildPages(InfoTreePath());
}

} // namespace kav
