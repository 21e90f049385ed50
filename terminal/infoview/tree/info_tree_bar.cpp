#include "infoview/tree/info_tree_bar.h"

#include "infoview/links/link_spec.h"
#include "platform/ini.h"

#include <QHeaderView>
#include <QPointer>
#include <QTabWidget>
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

enum Role { kLinkRole = Qt::UserRole, kSectionRole };

} // namespace

CDlgToolBarInfoTree::CDlgToolBarInfoTree(QWidget* parent)
    : QWidget(parent, Qt::Tool), m_pages(new QTabWidget(this)), m_tree(new QTreeWidget(m_pages))
{
    setWindowTitle("资讯树");
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_pages->addTab(m_tree, "资讯");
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
    if (!file.Exists())
        return false;
    for (const QString& section : file.Sections()) {
        auto* branch = new QTreeWidgetItem(m_tree, {section});
        for (const IniDocument::Entry& entry : file.Entries(section)) {
            if (entry.key == kMenuSeparatorKey || entry.value.trimmed().isEmpty())
                continue;
            auto* leaf = new QTreeWidgetItem(branch, {entry.key});
            leaf->setData(0, kLinkRole, entry.value.trimmed());
            leaf->setData(0, kSectionRole, section);
        }
    }
    m_tree->expandAll();
    return true;
}

bool CDlgToolBarInfoTree::ShowPage(int page)
{
    if (page < 1 || page > m_pages->count())
        return false;
    m_pages->setCurrentIndex(page - 1);
    return true;
}

bool CDlgToolBarInfoTree::OpenItem(QTreeWidgetItem* item)
{
    if (!item || item->data(0, kLinkRole).toString().isEmpty())
        return false;
    PageFrame* frame = FrameSource() ? FrameSource()() : nullptr;
    return frame && ExecuteLinkSpec(*frame, item->data(0, kLinkRole).toString(), item->text(0),
                                    item->data(0, kSectionRole).toString());
}

CDlgToolBarInfoTree* GetInfoTreeBar(QWidget* mainWindow, bool create)
{
    if (!g_bar && create) {
        g_bar = new CDlgToolBarInfoTree(mainWindow);
        g_bar->BuildPages(InfoTreePath());
    }
    return g_bar;
}

void ToggleInfoTreeBar(QWidget* mainWindow)
{
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(mainWindow, true);
    bar->setVisible(bar->isHidden());
    bar->ShowPage(1);
}

void RebuildInfoTreeBar()
{
    if (g_bar)
        g_bar->BuildPages(InfoTreePath());
}

} // namespace kav
