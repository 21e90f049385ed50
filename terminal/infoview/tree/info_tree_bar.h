#pragma once

#include "infoview/export.h"

#include <QWidget>

#include <functional>

KAV_INFOVIEW_BEGIN_EXPORTS
class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

class COrvinCoolOutBarCtrl;
class PageFrame;

/// The information tree: one branch for each section of "InfoTree.ini", one leaf for each of its entries. A double
/// click runs the entry's link from the page in front. The server's changes to the tree rebuild it. The bar's pages
/// are the folders of an outlook bar; the tree is the first, its window id 4.
class CDlgToolBarInfoTree : public QWidget {
    Q_OBJECT

public:
    /// The bar's number among the main window's bars.
    static constexpr int kBarType = 0x1005;

    explicit CDlgToolBarInfoTree(QWidget* parent = nullptr);

    /// Rebuilds the pages from the file; false when it cannot be read.
    bool BuildPages(const QString& path);
    /// Pages count from 1; false for one that the bar does not have.
    bool ShowPage(int page);
    /// The window of a folder by its id; null when no folder has it.
    QWidget* FindFolder(int id) const;
    QTreeWidget* Tree() const { return m_tree; }
    COrvinCoolOutBarCtrl* Folders() const { return m_pages; }
    /// Runs the link of an entry of the tree, as a double click does; false for a branch.
    bool OpenItem(QTreeWidgetItem* item);

    /// The page in front, whose links the entries run from.
    static void SetFrameSource(std::function<PageFrame*()> source);

private:
    COrvinCoolOutBarCtrl* m_pages;
    QTreeWidget* m_tree;
};

/// The program's one bar: null until `create` asks for it.
CDlgToolBarInfoTree* GetInfoTreeBar(QWidget* mainWindow, bool create);
/// The window of that id among the bar's folders: 4 is the tree of the information. Null without the bar.
QWidget* GetInfoTreeBarFolder(int id);
/// Makes the bar when there is none, and shows or hides it.
CDlgToolBarInfoTree* ShowInfoTreeBar(QWidget* mainWindow, bool show);
/// Shows it when hidden, hides it when shown, and selects the page.
void ToggleInfoTreeBar(QWidget* mainWindow, int page = 1);
/// After the server changed "InfoTree.ini".
void RebuildInfoTreeBar();

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
