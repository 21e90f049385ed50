/*
 * Drives the lists, trees, folder and file dialogs, outlook bar, command tool bar and hyperlink as
 * a user would, and checks what they report and draw. Most tests build a control, show it, attach
 * a signal spy and then send mouse, key or menu events, so a spy counts only what happens after it
 * was attached. Drawing is checked by grabbing the widget and reading pixels at places worked out
 * from its own rectangles. Folder contents load in the background, so those tests wait for a
 * condition before they look. Modal menus and warnings need an answerer set up before the event
 * that brings them.
 */
#include "platform/gui/commands.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/bars/command_tool_bar.h"
#include "uikit/bars/outlook_bar.h"
#include "uikit/lists/drag_list_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "uikit/support/gdi_set.h"
#include "uikit/text/hyperlink.h"
#include "uikit/trees/check_tree.h"
#include "uikit/trees/folder_dialog.h"
#include "uikit/trees/folder_tree.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(ListCtrlBaseTest, CheckListKeysToggleAndReportEachRow)
{
    CWekListCtrlBase list;
    list.SetListStyle(ListKind::CheckList);
    list.SetColumns({"名称"});
    // The number after the text is the row's data. Marked items come back as text and data
    // together, so row 2 is later expected as 行2 with 102.
    for (int row = 0; row < 3; ++row)
        list.InsertItem(row, QString("行%1").arg(row), 100 + row);
    list.show();
    std::vector<std::pair<int, bool>> reports;
    QObject::connect(&list, &CWekListCtrlBase::CheckToggled,
                     [&](int row, bool checked) { reports.emplace_back(row, checked); });

    // Space acts on the row that holds the selection mark, so the mark is set first.
    list.SetSelectionMark(1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{1, true}}));
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A ticks all three rows and reports each of them, even row 1, which was ticked already:
    // 1 + 3 = 4.
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_TRUE(list.GetCheck(0) && list.GetCheck(1) && list.GetCheck(2));
    EXPECT_EQ(list.GetMarkedItems().size(), 3u);
    QTest::keyClick(&list, Qt::Key_A, Qt::ShiftModifier);
    // Shift+A unticks the rows and again reports each one: 4 + 3 = 7.
    EXPECT_EQ(reports.size(), 7u);
    EXPECT_TRUE(list.GetMarkedItems().empty());

    // A click anywhere on a row of the check list toggles it, once, after the left-button report.
    QSignalSpy notes(&list, &CWekListCtrlBase::Notify);
    const QRect second = list.visualItemRect(list.topLevelItem(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(list.GetCheck(2));
    ASSERT_FALSE(notes.isEmpty());
    // The spy's first entry must be the left-button code; a toggle reported before it would fail
    // here.
    EXPECT_EQ(notes.first().at(0).toInt(), ListCode::LeftButton);
    EXPECT_EQ(list.GetMarkedItems(), (std::vector<NamedValue>{{"行2", 102}}));
}

TEST(ListCtrlBaseTest, BoxListTogglesOnlyOnTheBox)
{
    CWekListCtrlBase list;
    list.SetListStyle(ListKind::CheckBoxList);
    list.SetColumns({"名称"});
    list.InsertItem(0, "一个很长的名称");
    list.resize(300, 120);
    list.show();
    const QRect row = list.visualItemRect(list.topLevelItem(0));
    // A point near the right end of the row is still on the item but far from the box at its left,
    // so it must not toggle.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.right() - 20, row.center().y()));
    EXPECT_FALSE(list.GetCheck(0));
    // Where the box stands depends on the style in use, so the style is asked for it. The option
    // needs the row's rectangle and the check indicator feature, or the answer would not describe
    // this row's box.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = row;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(list.GetCheck(0));
}

TEST(ListCtrlBaseTest, SelectionReportsFollowTheKind)
{
    struct Case {
        ListKind kind;
        int code;
        QVariant value;
    };
    // The kind decides both the code and the value. A plain list sends 1 with the text. The keyed
    // one packs the row's data above the code: data 7 gives 7 * 65536 + 4 = 458756. The shaded one
    // sends 21 with the data itself.
    for (const Case& c : {Case{ListKind::Plain, 1, "乙"}, Case{ListKind::KeyedText, (7 << 16) + 4, "乙"},
                          Case{ListKind::Shaded, 21, qint64(7)}}) {
        CWekListCtrlBase list;
        list.SetListStyle(c.kind);
        list.SetColumns({"名称"});
        list.InsertItem(0, "甲", 3);
        list.InsertItem(1, "乙", 7);
        QSignalSpy notes(&list, &CWekListCtrlBase::Notify);
        list.SetSelectionMark(1);
        // Moving the mark once must give exactly one report; the spy came after the rows, so
        // filling the list does not count.
        ASSERT_EQ(notes.size(), 1) << static_cast<int>(c.kind);
        EXPECT_EQ(notes[0][0].toInt(), c.code);
        EXPECT_EQ(notes[0][1], c.value);
    }
}

TEST(ListCtrlBaseTest, OnlyTheShadedKindsShadeTheirOddRows)
{
    for (const auto& [kind, shaded] : {std::pair{ListKind::Shaded, true}, std::pair{ListKind::ShadedData, true},
                                       std::pair{ListKind::Plain, false}, std::pair{ListKind::CheckList, false}}) {
        CWekListCtrlBase list;
        list.SetListStyle(kind);
        list.SetColumns({"名称"});
        for (int row = 0; row < 3; ++row)
            list.InsertItem(row, "", row);
        list.resize(200, 120);
        list.show();
        const QImage picture = list.viewport()->grab().toImage();
        // Reads the row four pixels from its right end at half height. The rows have empty texts,
        // so no letter can cover the sampled background.
        const auto colourOf = [&](int row) {
            const QRect place = list.visualItemRect(list.topLevelItem(row));
            return picture.pixelColor(place.right() - 4, place.center().y());
        };
        // Rows count from 0, so of the three only the middle one is odd. Rows 0 and 2 keep another
        // background in every kind.
        EXPECT_EQ(colourOf(1) == QColor(240, 240, 255), shaded) << int(kind);
        EXPECT_NE(colourOf(0), QColor(240, 240, 255)) << int(kind);
        EXPECT_NE(colourOf(2), QColor(240, 240, 255)) << int(kind);
    }
}

TEST(ListCtrlBaseTest, ADragOutDropsOnlyWhenItsLastMoveWentBothWays)
{
    struct Case {
        QPoint lastMove; ///< before the release, which comes at (400, 300)
        bool escape;
        bool dropped;
    };
    for (const Case& c : {Case{{390, 290}, false, true}, Case{{400, 290}, false, false}, Case{{390, 300}, false, false},
                          Case{{390, 290}, true, false}}) {
        CWekListCtrlBase list;
        list.SetListStyle(ListKind::DragOut);
        list.SetColumns({"名称"});
        list.InsertItem(0, "甲", 3);
        list.resize(200, 100);
        list.show();
        const QPoint row = list.visualItemRect(list.topLevelItem(0)).center();
        // A full click on the row comes before the spies exist, so nothing it reports is mixed
        // into the counts of the drag.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
        QSignalSpy outside(&list, &CWekListCtrlBase::DraggedOut);
        QSignalSpy drops(&list, &CWekListCtrlBase::DroppedOut);
        // Builds the move by hand so that it carries the held left button and may lie outside the
        // list. It is sent straight to the viewport, as a widget that holds the mouse would get
        // it.
        const auto move = [&](QPoint to) {
            QMouseEvent event(QEvent::MouseMove, to, list.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                              {});
            QApplication::sendEvent(list.viewport(), &event);
        };
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, row);
        // The first move stays inside the 200 by 100 list and starts the drag; the next two lie
        // outside, which makes the two reports expected below.
        move(row + QPoint(3, 3));
        move({300, 200});
        move(c.lastMove);
        EXPECT_EQ(list.cursor().shape(), Qt::BitmapCursor) << "the list's own drag cursor";
        if (c.escape)
            QTest::keyClick(&list, Qt::Key_Escape);
        // The release is at (400, 300). From (390, 290) both coordinates change by 10, so the row
        // drops. From (400, 290) only y changes and from (390, 300) only x, so neither drops. The
        // last case differs from the first by Escape alone, which cancels the drop.
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, {400, 300});
        EXPECT_EQ(outside.size(), 2) << "each move outside is reported";
        EXPECT_EQ(drops.size(), c.dropped ? 1 : 0) << c.lastMove.x() << "," << c.lastMove.y() << c.escape;
        EXPECT_EQ(list.cursor().shape(), Qt::ArrowCursor) << "the arrow again";
    }
}

TEST(ListCtrlBaseTest, AnOwnerDrawnRowEndsATooWideTextInDotsAndFramesTheSelection)
{
    const QFontMetrics metrics(QApplication::font());
    EXPECT_EQ(CWekListCtrlBase::CutText(metrics, "ABC", 1000), "ABC");
    const QString cut =
        CWekListCtrlBase::CutText(metrics, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", metrics.horizontalAdvance("ABCDEFGHIJ"));
    // Ten letters fit and each counts one byte, so 10 - 4 leaves six before the dots.
    EXPECT_EQ(cut, "ABCDEF...") << "the prefix that fits, four bytes shorter";
    // Three characters fit, which are six bytes at two each; four bytes less leaves one character.
    EXPECT_EQ(CWekListCtrlBase::CutText(metrics, "上证指数成分股", metrics.horizontalAdvance("上证指")), "上...")
        << "two Chinese characters are four bytes";
    EXPECT_EQ(CWekListCtrlBase::CutText(metrics, "上证指数成分股", 1), "上...") << "at least one character";

    CWekListCtrlBase list;
    list.SetListStyle(ListKind::Plain);
    list.SetOwnerDraw(true);
    list.SetColumns({"名称"});
    list.InsertItem(0, "甲乙");
    list.resize(200, 100);
    list.show();
    list.SetSelectionMark(0);
    list.topLevelItem(0)->setSelected(true);
    const QImage picture = list.viewport()->grab().toImage();
    const QRect row = list.visualItemRect(list.topLevelItem(0));
    // With owner drawing the selected row gets a grey frame only: the top and left edges have its
    // colour, while a point just inside the right edge still shows the list's base colour.
    EXPECT_EQ(picture.pixelColor(row.left() + 1, row.top()), QColor(218, 218, 218)) << "the selection frame";
    EXPECT_EQ(picture.pixelColor(row.left(), row.center().y()), QColor(218, 218, 218));
    EXPECT_EQ(picture.pixelColor(row.right() - 2, row.center().y()), list.palette().color(QPalette::Base))
        << "no selection fill";
}

TEST(DragListBoxTest, DroppingMovesTheRowWithItsData)
{
    CDragListBoxEx list;
    for (int row = 0; row < 3; ++row)
        list.AddString(QString("项%1").arg(row), 10 + row);
    // The second number is the place to insert before, counted while the row is still in the list.
    // Putting row 0 before row 1, or row 1 before itself, therefore changes nothing.
    list.Dropped(0, 1);
    list.Dropped(1, 1);
    EXPECT_EQ(list.GetText(0), "项0");
    // Place 3 is behind the last of three rows, so row 0 goes to the end and the others move up.
    // Its data 10 travels with it, and the current row becomes 2, where it landed.
    list.Dropped(0, 3);
    EXPECT_EQ((QStringList{list.GetText(0), list.GetText(1), list.GetText(2)}), (QStringList{"项1", "项2", "项0"}));
    EXPECT_EQ(list.GetItemData(2), 10);
    EXPECT_EQ(list.GetItemData(0), 11);
    EXPECT_EQ(list.currentRow(), 2);

    // A drop below the last row lands at the end; on the lower half of a row, after it.
    list.resize(200, 200);
    list.show();
    const QRect first = list.visualItemRect(list.item(0));
    // The result is a place to insert, from 0 to the number of rows, so 3 here means after the
    // last row and is not a row index.
    EXPECT_EQ(list.DropRowAt({5, 190}), 3);
    EXPECT_EQ(list.DropRowAt({5, first.top() + 1}), 0);
    EXPECT_EQ(list.DropRowAt({5, first.bottom()}), 1);
}

TEST(DragListBoxTest, RowsAreALineHighAndARowWithoutDataIsNotDrawn)
{
    CDragListBoxEx list;
    // In the indicator mode used below, data 0 marks a row as having none. It is also made the
    // current row, so a selection frame would show up in the pixel count.
    list.AddString("空", 0);
    list.AddString("指标", 5);
    list.SetMode(DragListMode::IndicatorList);
    list.resize(200, 100);
    list.setCurrentRow(0);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QFontMetrics metrics(list.font());
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), metrics.height() + metrics.leading());
    const QImage shown = list.viewport()->grab().toImage();
    // The sample is taken near the bottom of the list, away from the rows, as the reference for an
    // undrawn pixel.
    const QColor background = shown.pixelColor(150, 90);
    const QRect empty = list.visualItemRect(list.item(0));
    // Counts the pixels of the row that differ from the background; a single one would show that
    // something was painted.
    int drawn = 0;
    for (int y = empty.top(); y <= empty.bottom(); ++y)
        for (int x = empty.left(); x <= empty.right(); ++x)
            drawn += shown.pixelColor(x, y) != background;
    EXPECT_EQ(drawn, 0) << "not even the selection frame";
    // The indicator row shows the shared picture before its text.
    const QRect row = list.visualItemRect(list.item(1));
    // Counts only the first 16 pixel columns of the row, where the picture stands, so the text
    // after it cannot make this pass.
    int picture = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x < row.left() + 16; ++x)
            picture += shown.pixelColor(x, y) != background;
    EXPECT_GT(picture, 0);
}

TEST(DragListBoxTest, ApplyModeAsksBeforeLeavingTheSelectedRow)
{
    CDragListBoxEx list;
    list.SetMode(DragListMode::ApplyBeforeLeaving);
    for (int row = 0; row < 3; ++row)
        list.AddString(QString("列%1").arg(row), 1);
    list.show();
    QSignalSpy applied(&list, &CDragListBoxEx::ApplyRequested);
    const auto click = [&](int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    };
    // The first click finds no earlier choice to leave and the second stays on the same row, so
    // neither asks to apply.
    click(0);
    click(0);
    EXPECT_TRUE(applied.isEmpty());
    click(2);
    ASSERT_EQ(applied.size(), 1);
    // The request names the row being left, 0, and not the clicked row 2.
    EXPECT_EQ(applied[0][0].toInt(), 0);
}

TEST(CheckTreeTest, ABoxClickTicksTheSubtreeAndNotifies)
{
    CNotifyTreeCtrl tree;
    QTreeWidgetItem* root = tree.InsertItem("日线");
    QTreeWidgetItem* market = tree.InsertItem("上海", root);
    QTreeWidgetItem* leaf = tree.InsertItem("A股", market);
    QTreeWidgetItem* other = tree.InsertItem("分钟线");
    tree.expandAll();
    tree.show();
    QSignalSpy changed(&tree, &CNotifyTreeCtrl::CheckChanged);

    // The box is found through the style, as its offset within the row depends on it; a click
    // beside it would only select.
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualItemRect(root);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(CNotifyTreeCtrl::GetCheck(root) && CNotifyTreeCtrl::GetCheck(market) &&
                CNotifyTreeCtrl::GetCheck(leaf));
    EXPECT_FALSE(CNotifyTreeCtrl::GetCheck(other));
    // Three items were ticked, but one click on the box gives one report for the whole subtree.
    ASSERT_EQ(changed.size(), 1);

    // The text only selects; Space changes the subtree without a report.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(root).center() + QPoint(20, 0));
    EXPECT_TRUE(CNotifyTreeCtrl::GetCheck(root));
    tree.setCurrentItem(root);
    QTest::keyClick(tree.viewport(), Qt::Key_Space);
    // Space reaches down to the leaf as the click did, yet the count of reports stays at 1, so an
    // owner that listens only for the signal does not learn of it.
    EXPECT_FALSE(CNotifyTreeCtrl::GetCheck(leaf));
    EXPECT_EQ(changed.size(), 1);

    // A new text is no click on the box.
    leaf->setText(0, "B股");
    EXPECT_FALSE(CNotifyTreeCtrl::GetCheck(leaf));

    // The subtree at any depth, never the item itself.
    tree.SetSubtreeCheck(root, true);
    // The root is still unticked from the Space key above, which lets this tell the item itself
    // from the items below it.
    EXPECT_FALSE(CNotifyTreeCtrl::GetCheck(root));
    EXPECT_TRUE(CNotifyTreeCtrl::GetCheck(market) && CNotifyTreeCtrl::GetCheck(leaf));
    EXPECT_EQ(changed.size(), 1);
}

TEST(FolderDialogTest, OkReturnsTheChosenFolder)
{
    TempHome home;
    const QString folder = QFileInfo(home.Write("数据/日线/x.txt", "x")).path();
    // The dialog keeps the address of this string and fills it when the choice is accepted, so the
    // string must outlive the dialog.
    QString chosen;
    CFolderBrowseDlg dialog(nullptr, &chosen, folder);
    dialog.show();
    const auto* newFolder = FindControl<QPushButton>(&dialog, 26117);
    ASSERT_TRUE(newFolder);
    EXPECT_EQ(newFolder->text(), "新建文件夹(&N)");
    EXPECT_FALSE(newFolder->isVisible() || newFolder->isEnabled()) << "hidden and disabled";
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 26116)->text(), dialog.GetFolder());
    // The start folder is selected in the tree before any input, and the edit field and the
    // returned folder agree with it. Paths are compared with native separators because the dialog
    // gives them in that form.
    EXPECT_EQ(dialog.Tree()->SelectedPath(), QDir::toNativeSeparators(folder));
    EXPECT_EQ(dialog.GetFolder(), QDir::toNativeSeparators(folder));
    QTest::keyClick(&dialog, Qt::Key_Return);
    // Return on the dialog acts as its OK button, which is what writes the string.
    EXPECT_EQ(chosen, QDir::toNativeSeparators(folder));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FolderDialogTest, OnlyAFolderThatHoldsFoldersOffersToOpen)
{
    TempHome home;
    const QString full = QFileInfo(home.Write("数据/日线/x.txt", "x")).path();
    const QString empty = QFileInfo(home.Write("空/x.txt", "x")).path();
    CShellFolderTree tree;
    tree.FillRoot(full);
    const QAbstractItemModel& model = *tree.model();
    // The tree hands out its model as the general type, but only the file system model can look up
    // an index by path, hence the cast.
    const auto index = [&](const QString& path) { return static_cast<const QFileSystemModel&>(model).index(path); };
    // 数据 holds 日线, so it can be opened; 日线 and 空 hold just a file each and must not offer it.
    EXPECT_TRUE(model.hasChildren(index(QFileInfo(full).path())));
    EXPECT_FALSE(model.hasChildren(index(full))) << "a file is no folder";
    EXPECT_FALSE(model.hasChildren(index(empty)));

    // A right click selects the folder under it, without a menu.
    tree.resize(400, 600);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QModelIndex parent = index(QFileInfo(full).path());
    tree.expand(parent);
    // Expanding starts a read of the folder, and the child has a valid rectangle only when its row
    // has arrived; without this wait the click could go to an empty rectangle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.visualRect(index(full)).isValid(); }, 5000));
    // The parent is made current before the spy is attached, so the one report counted can only
    // come from the right click.
    tree.setCurrentIndex(parent);
    QSignalSpy selected(&tree, &CShellFolderTree::PathSelected);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualRect(index(full)).center());
    EXPECT_EQ(tree.SelectedPath(), QDir::toNativeSeparators(full));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QDir::toNativeSeparators(full));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(FolderDialogTest, TheFileListNamesTypesInChineseAndShowsWholeDates)
{
    TempHome home;
    const QString file = home.Write("页面/盘面.qte", "x");
    const QString folder = QFileInfo(file).path();
    home.Write("页面/子目录/x.txt", "x");
    CWekFileDialogBase dialog(true, "qte", {}, "页面文件|*.qte|所有文件|*.*||");
    dialog.setDirectory(folder);
    dialog.show();
    // This is the object name that Qt's own file dialog gives its detail list.
    auto* list = dialog.findChild<QTreeView*>("treeView");
    ASSERT_TRUE(list);
    const QAbstractItemModel& model = *list->model();
    // Finds a row by its shown name, or gives -1 while the name is not there. The wait below
    // relies on that, since the folder's entries arrive later than the dialog.
    const auto row = [&](const QString& name) {
        for (int at = 0; at < model.rowCount(list->rootIndex()); ++at) {
            if (model.index(at, 0, list->rootIndex()).data().toString() == name)
                return at;
        }
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return row("子目录") >= 0 && row("盘面.qte") >= 0; }));
    // Reads a cell as shown. Columns follow the file system model: 2 is the type and 3 the date of
    // the last change.
    const auto text = [&](const QString& name, int column) {
        return model.index(row(name), column, list->rootIndex()).data().toString();
    };
    EXPECT_EQ(text("子目录", 2), "文件夹");
    EXPECT_EQ(text("盘面.qte", 2), "QTE 文件");
    const QString date = QFileInfo(file).lastModified().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(text("盘面.qte", 3), date);
    // The date column holds its text, and the dialog all columns.
    EXPECT_GE(list->header()->sectionSize(3), list->fontMetrics().horizontalAdvance(date));
    EXPECT_GE(list->viewport()->width(), list->header()->length()) << "no column behind the scroll bar";
}

/// Forty sibling folders below 数据, each with a file; gives the last of them.
QString WriteFortyFolders(const TempHome& home)
{
    QString folder;
    // The number is padded to two digits, so names sort in number order: 目录00 comes first and
    // 目录39, the folder returned, comes last.
    for (int i = 0; i < 40; ++i)
        folder = QFileInfo(home.Write(QString("数据/目录%1/x.txt").arg(i, 2, 10, QChar('0')), "x")).path();
    return folder;
}

TEST(FolderDialogTest, TheStartFolderIsScrolledIntoViewOnceItsParentsHaveLoaded)
{
    // Many folders sort before it in a short tree, and they are read only after the dialog was made.
    TempHome home;
    const QString folder = WriteFortyFolders(home);
    CFolderBrowseDlg dialog(nullptr, nullptr, folder);
    dialog.resize(300, 200);
    dialog.show();
    const CShellFolderTree& tree = *dialog.Tree();
    // True only when the current row lies wholly inside the viewport; a row that is cut off at the
    // edge does not count.
    const auto shown = [&] {
        const QModelIndex current = tree.currentIndex();
        return current.isValid() && tree.viewport()->rect().contains(tree.visualRect(current));
    };
    const auto& model = static_cast<const QFileSystemModel&>(*tree.model());
    EXPECT_TRUE(WaitFor([&] { return model.rowCount(model.index(QFileInfo(folder).path())) == 40; }));
    // The rows are sorted a moment after they arrive, later still on a busy machine.
    EXPECT_TRUE(WaitFor([&] { return shown(); }));
    EXPECT_EQ(tree.SelectedPath(), QDir::toNativeSeparators(folder));
}

TEST(FolderDialogTest, TheTreeStaysWhereTheUserScrolledWhenAnotherFolderOpens)
{
    TempHome home;
    const QString folder = WriteFortyFolders(home);
    // 目录00 exists already; this gives it a subfolder, so that opening it later adds a row to the
    // tree.
    const QString first = QFileInfo(home.Write("数据/目录00/子/x.txt", "x")).path();
    CFolderBrowseDlg dialog(nullptr, nullptr, folder);
    dialog.resize(300, 200);
    dialog.show();
    CShellFolderTree& tree = *dialog.Tree();
    auto& model = static_cast<QFileSystemModel&>(*tree.model());
    const QModelIndex parent = model.index(QFileInfo(folder).path());
    EXPECT_TRUE(WaitFor([&] { return model.rowCount(parent) == 40; }));
    // The chosen folder, one of the last, is scrolled into view once its parents are in.
    QScrollBar& bar = *tree.verticalScrollBar();
    // The scroll to the chosen folder has to happen before the wheel turns, or it would come later
    // and undo the user's scrolling.
    ASSERT_TRUE(WaitFor([&] { return bar.value() > 0; }));

    // The wheel takes the view up to the first folder, which the user opens.
    const QPoint centre = tree.viewport()->rect().center();
    // Each event is one notch upwards (120). The loop ends at the top, and the limit of 20 keeps
    // it from running on if the view does not move.
    for (int turn = 0; turn < 20 && bar.value() > 0; ++turn) {
        QWheelEvent wheel(centre, tree.viewport()->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree.viewport(), &wheel);
    }
    const QModelIndex opened = model.index(QFileInfo(first).path());
    tree.scrollTo(opened);
    // Taken after the scroll to the opened folder, so any later difference comes from opening it.
    const int scrolled = bar.value();
    tree.expand(opened);
    // The only row is 子; the file beside it in 目录00 is not counted.
    EXPECT_TRUE(WaitFor([&] { return model.rowCount(opened) == 1; }));
    // A late scroll could follow the loading, so the test allows it some time; comparing at once
    // might pass before the view jumped.
    QTest::qWait(300);
    EXPECT_EQ(bar.value(), scrolled);
    EXPECT_EQ(tree.SelectedPath(), QDir::toNativeSeparators(folder)) << "the choice stays";
}

TEST(FolderDialogTest, FileFiltersReadTheCallersForm)
{
    // The caller's form is name and pattern in turn, split by bars and ended by two. Semicolons
    // between patterns become spaces, so *.txt;*.csv turns into (*.txt *.csv) after the name.
    EXPECT_EQ(CWekFileDialogBase::NameFilters("文本文件|*.txt|全部|*.txt;*.csv||"),
              (QStringList{"文本文件 (*.txt)", "全部 (*.txt *.csv)"}));
    // Its patterns are not named twice.
    EXPECT_EQ(CWekFileDialogBase::NameFilters("文本文件(*.txt)|*.txt||"), QStringList{"文本文件(*.txt)"});
}

// A shown bar of 160 by 300 with three folders, each holding a tree. Animation is off, so a switch
// has its final layout at once, and the connection is made last, so the list of notes starts empty
// for every test.
class OutlookBarTest : public testing::Test {
protected:
    OutlookBarTest()
    {
        for (const char* name : {"行情", "资讯", "功能"})
            trees.push_back(new QTreeWidget), bar.AddFolderBar(name, trees.back(), 0, &bar);
        bar.resize(160, 300);
        bar.show();
        bar.SetAnimated(false);
        QObject::connect(&bar, &COrvinCoolOutBarCtrl::Notify,
                         [this](int code, int value) { notes.emplace_back(code, value); });
    }

    COrvinCoolOutBarCtrl bar;
    std::vector<QTreeWidget*> trees;
    // Code and value of each report in the order sent; a switch of folder gives {5, new index}.
    std::vector<std::pair<int, int>> notes;
};

TEST_F(OutlookBarTest, AHeaderClickShowsThatFolder)
{
    EXPECT_FALSE(trees[0]->isVisible()) << "adding places and shows nothing";
    bar.SetSelFolder(1);
    // The headers above the content start a pixel above the client area.
    EXPECT_EQ(bar.GetFolderRect(0), QRect(0, -1, 160, 22));
    // Headers are 22 pixels high. Folder 1 starts at 21 and ends where the content begins, 21 + 22
    // = 43. Folder 2 is pushed to the bottom, 300 - 22 = 278, which leaves 278 - 43 = 235 rows for
    // the content.
    EXPECT_EQ(bar.GetFolderRect(1), QRect(0, 21, 160, 22));
    EXPECT_EQ(bar.GetFolderRect(2), QRect(0, 278, 160, 22));
    EXPECT_EQ(bar.GetInsideRect(), QRect(0, 43, 160, 278 - 43));
    EXPECT_EQ(bar.MaximizeBox(1), QRect(160 - 21, 26, 14, 14));
    // The point lies left of the header's middle, well away from the maximise box at its right
    // end, which would do something else.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.GetFolderRect(2).center() - QPoint(30, 0));
    EXPECT_EQ(bar.GetSelFolder(), 2);
    EXPECT_TRUE(trees[2]->isVisible());
    EXPECT_FALSE(trees[1]->isVisible());
    EXPECT_EQ(trees[2]->geometry(), bar.GetInsideRect());
    // The switch made by code and the one made by a click are reported alike, with 5 and the index
    // of the new folder.
    EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{5, 1}, {5, 2}}));
    EXPECT_EQ(bar.GetFolderChild(), trees[2]);
}

TEST_F(OutlookBarTest, ItAsksForRoomForItsHeadersAndTheSelectedFoldersWindow)
{
    EXPECT_EQ(COrvinCoolOutBarCtrl().sizeHint(), QSize(160, 240));
    trees[0]->setMinimumSize(300, 400);
    // The room a window needs is the larger of its hint and its minimum in each direction. With a
    // minimum height of 400 and three headers of 22, the bar has to ask for at least 466.
    const QSize tree = trees[0]->sizeHint().expandedTo(trees[0]->minimumSize());
    ASSERT_EQ(bar.GetSelFolder(), 0);
    EXPECT_GE(bar.sizeHint().width(), tree.width()) << "the bar does not squeeze the window of its folder";
    EXPECT_GE(bar.sizeHint().height(), tree.height() + 3 * COrvinCoolOutBarCtrl::kHeaderHeight);
}

TEST_F(OutlookBarTest, SwitchingSlidesTheHeadersIntoPlace)
{
    bar.SetAnimated(true);
    const QRect before = bar.GetFolderRect(2);
    bar.SetSelFolder(2);
    ASSERT_TRUE(bar.IsSliding());
    // The report is sent when the slide begins, so an owner that reads rectangles while handling
    // it may still get the old places.
    EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{5, 2}})) << "the owner hears at once";
    EXPECT_LT(bar.GetFolderRect(2).top(), bar.rect().bottom()) << "the header starts from where it stood";
    // Just after the switch the header has not moved yet; it travels from here to its new place.
    EXPECT_EQ(bar.GetFolderRect(2), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.IsSliding(); }, 2000));
    // All three headers end up stacked at the top, so the third starts at 2 * 22 - 1 = 43 and the
    // content runs down to the bar's last row.
    EXPECT_EQ(bar.GetFolderRect(2).top(), 2 * COrvinCoolOutBarCtrl::kHeaderHeight - 1);
    EXPECT_EQ(trees[2]->geometry(), bar.GetInsideRect());
    EXPECT_EQ(bar.GetInsideRect().bottom(), bar.rect().bottom());
}

TEST_F(OutlookBarTest, MaximisedKeepsTheSelectedFolder)
{
    bar.SetSelFolder(1);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.MaximizeBox(1).center());
    ASSERT_TRUE(bar.IsMaximized());
    EXPECT_EQ(bar.GetFolderRect(1).top(), -1);
    EXPECT_EQ(bar.GetFolderRect(0), bar.GetFolderRect(1)) << "every folder has the one slot";
    EXPECT_EQ(bar.GetInsideRect().top(), COrvinCoolOutBarCtrl::kHeaderHeight);
    // All folders now share one rectangle, so a search for the first match would find folder 0;
    // the click must stay with the selected folder.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.GetFolderRect(1).center() - QPoint(30, 0));
    EXPECT_EQ(bar.GetSelFolder(), 1);
    EXPECT_EQ(trees[1]->geometry(), bar.GetInsideRect());
}

TEST_F(OutlookBarTest, TheContextMenuActsOnTheLastFolderHitAndGreysOpenWhereItWouldDoNothing)
{
    // Folders without a window of their own leave their content area to the bar: empty space there.
    COrvinCoolOutBarCtrl plain;
    for (const char* name : {"行情", "资讯", "功能"})
        plain.AddFolder(name, 0);
    plain.resize(160, 300);
    plain.show();
    plain.SetAnimated(false);
    plain.SetSelFolder(0);
    // Sends a right click at a point of the bar, checks the menu that comes, and picks the entry
    // with the given text. An empty choice closes the menu without using it.
    const auto rightClick = [&](QPoint at, bool openEnabled, const QString& choice) {
        // The answer is prepared before the event is sent, because the menu is modal and would
        // otherwise wait for input.
        test::ModalAnswerer user;
        user.Do<QMenu>([&](QMenu& menu) {
            ASSERT_EQ(menu.actions().size(), 2);
            EXPECT_EQ(menu.actions()[0]->text(), "打开");
            EXPECT_EQ(menu.actions()[0]->isEnabled(), openEnabled) << at.x() << "," << at.y();
            for (QAction* action : menu.actions()) {
                if (!choice.isEmpty() && action->text() == choice) {
                    // The entry is made active and confirmed with Return, so it runs as it would
                    // from the keyboard, and a disabled entry is not triggered directly.
                    menu.setActiveAction(action);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(&menu, &enter);
                    return;
                }
            }
            menu.close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, plain.mapToGlobal(at));
        QApplication::sendEvent(&plain, &event);
    };
    // Empty space before any folder was hit: the commands have no folder to act on.
    rightClick(plain.GetInsideRect().center(), true, "最大化");
    EXPECT_FALSE(plain.IsMaximized());
    EXPECT_EQ(plain.GetSelFolder(), 0);
    rightClick(plain.GetFolderRect(0).center(), false, {});   // the selected folder
    rightClick(plain.GetFolderRect(2).center(), true, {});    // another one
    // The point is over no header, so the command goes to folder 2, the last one hit, and opens
    // it.
    rightClick(plain.GetInsideRect().center(), true, "打开"); // empty space: the folder hit before
    EXPECT_EQ(plain.GetSelFolder(), 2);
    rightClick(plain.GetInsideRect().center(), false, "最大化"); // now the selected one
    ASSERT_TRUE(plain.IsMaximized());
    // While maximised the second entry reads 还原 instead of 最大化 and brings the normal layout back.
    rightClick(plain.GetFolderRect(2).center(), false, "还原"); // maximised: always grey
    EXPECT_FALSE(plain.IsMaximized());
}

TEST_F(OutlookBarTest, ARightClickInAFoldersWindowBringsNoMenuOfTheBar)
{
    bar.SetSelFolder(1);
    ASSERT_TRUE(trees[1]->isVisible());
    {
        // Any menu that came would be unanswered, and fail the test.
        test::ModalAnswerer user;
        // The event goes to the tree's viewport, where a real click would land. Qt passes an
        // unaccepted context menu event on to the parent widgets, so the bar could still receive
        // it from there.
        QWidget* inside = trees[1]->viewport();
        const QPoint at = inside->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, inside->mapToGlobal(at));
        QApplication::sendEvent(inside, &event);
    }
    EXPECT_FALSE(bar.IsMaximized());
    EXPECT_EQ(bar.GetSelFolder(), 1);
    // The headers keep their menu.
    test::ModalAnswerer user;
    user.Choose("打开");
    const QPoint header = bar.GetFolderRect(2).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, header, bar.mapToGlobal(header));
    QApplication::sendEvent(&bar, &event);
    EXPECT_EQ(bar.GetSelFolder(), 2);
}

TEST_F(OutlookBarTest, HeadersCarryTheBoxedGlyphWithItsKeyColourLeftTransparent)
{
    // Three pixels, all in the key colour. The middle one is painted black below, so one drawing
    // shows both a skipped and a copied pixel.
    QPixmap glyph(3, 1);
    glyph.fill(COrvinCoolOutBarCtrl::kGlyphKey.ToQColor());
    QImage target(3, 1, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        QPainter painter(&target);
        QPixmap marked = glyph;
        // The painter is a temporary that ends with this statement, so the pixmap is finished
        // before it is drawn.
        QPainter(&marked).fillRect(1, 0, 1, 1, Qt::black);
        COrvinCoolOutBarCtrl::DrawTransparentBitmap(painter, marked, 0, 0, COrvinCoolOutBarCtrl::kGlyphKey);
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::red)) << "the key colour lets the picture below show";
    EXPECT_EQ(target.pixelColor(1, 0), QColor(Qt::black));

    bar.SetSelFolder(0);
    const QImage picture = bar.grab().toImage();
    const QRect header = bar.GetFolderRect(0);
    // The glyph stands at the right of the header inside its frames: 21 pixels wide, its box from x 1 and y 5.
    const QPoint glyphAt(header.left() + header.width() - 1 - 21, header.top() + 2);
    EXPECT_EQ(picture.pixelColor(glyphAt + QPoint(1, 5)), QColor(Qt::black)) << "the box's corner";
    EXPECT_EQ(picture.pixelColor(glyphAt + QPoint(7, 8)), QColor(Qt::black)) << "the plus's upright while all show";
    EXPECT_EQ(picture.pixelColor(glyphAt + QPoint(0, 5)), GetGdiSet().face.ToQColor()) << "transparent beside it";
}

/// Keeps what the bar sends, as the main tool bar hands it to the page.
class RecordingToolBar : public CCommandToolBarCtrl {
public:
    // Keeps the id and answers 1, as for a command that was taken. The base is not called, so no
    // main window is needed.
    int SendCommand(int commandId) override
    {
        sent.push_back(commandId);
        return 1;
    }
    // Notes the index and still lets the base do its part, so the buttons are made as usual.
    int OnAddButton(int index) override
    {
        added.push_back(index);
        return CCommandToolBarCtrl::OnAddButton(index);
    }
    std::vector<int> sent;
    std::vector<int> added;
};

TEST(CommandToolBarTest, APressSendsTheCommandAtOnceAndItsClickDoesNotSendItAgain)
{
    RecordingToolBar bar;
    // The ids are filled in before the bar is created, as its buttons are made from them, one for
    // each id and in this order.
    bar.GetCommandIds() = {30001, 30002};
    bar.SetCommandTexts({{30001, "选择股票\n股票"}, {30002, QString(100, QChar(u'长'))}});
    EXPECT_TRUE(bar.CreateBar(28598, ":/kav/uikit/glyphs.svg", {16, 16}, {24, 24}));
    EXPECT_EQ(GetControlId(&bar), 28598);
    EXPECT_EQ(bar.added, (std::vector{0, 1}));
    bar.show();
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(bar.actions().at(0)));
    ASSERT_TRUE(button);
    // Watches the action and not the bar, so the button's own click can be told apart from the
    // command sent on the press.
    QSignalSpy clicked(bar.actions().at(0), &QAction::triggered);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(bar.sent, std::vector{30001}) << "sent before the release";
    EXPECT_TRUE(button->isDown()) << "the button took the press first";
    EXPECT_EQ(clicked.size(), 0);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1) << "the button's own click follows on release";
    QCoreApplication::processEvents();
    // The release triggers the action, but the press has already sent this command, so it must not
    // go out twice. Pending events are run first so that a delayed second send would be seen.
    EXPECT_EQ(bar.sent, std::vector{30001});
    // A click that no press began, as from the menu of the buttons that do not fit, sends the command.
    bar.actions().at(1)->trigger();
    EXPECT_EQ(bar.sent, (std::vector{30001, 30002}));

    // Gives the command id of the button under the point, not its index, and -1 where there is
    // none.
    EXPECT_EQ(bar.ButtonFromPoint(button->geometry().center()), 30001);
    EXPECT_EQ(bar.ButtonFromPoint({-5, -5}), -1);
    bar.sent.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, {bar.width() - 1, bar.height() - 1});
    EXPECT_TRUE(bar.sent.empty()) << "a press between buttons sends nothing";
    // A command's text holds the long form, a line feed and the short form; the tip is the part
    // before the line feed.
    EXPECT_EQ(bar.LoadToolTipText(30001), "选择股票");
    EXPECT_EQ(bar.actions().at(0)->toolTip(), "选择股票") << "the button's tip is the long text";
    EXPECT_EQ(bar.LoadToolTipText(30002), QString(79, QChar(u'长'))) << "no line feed: the whole text, cut to 79";
}

TEST(CommandToolBarTest, SendCommandGoesToTheMainWindowAndGivesZeroWithoutOne)
{
    CCommandToolBarCtrl bar;
    EXPECT_EQ(bar.SendCommand(30001), 0);

    // A main window that also takes commands. The bar is not its child, so the bar has to find it
    // among the open windows. The answer of true becomes the 1 returned by the send.
    struct MainWindow : QMainWindow, CommandTarget {
        bool ExecuteCommand(CommandId id) override
        {
            taken.push_back(id);
            return true;
        }
        bool UpdateCommand(CommandState&) override { return false; }
        std::vector<int> taken;
    } window;
    EXPECT_EQ(bar.SendCommand(30001), 1);
    EXPECT_EQ(window.taken, std::vector{30001});
}

TEST(CommandToolBarTest, ANarrowBarMovesButtonsToItsExtensionInsteadOfCuttingTheirTexts)
{
    QMainWindow window;
    auto* bar = new CCommandToolBarCtrl;
    window.addToolBar(bar);
    // Twelve commands, far more than a window 300 pixels wide can show with a text beside each
    // icon.
    for (int command = 30001; command <= 30012; ++command)
        bar->GetCommandIds().push_back(command);
    bar->LoadButtons(":/kav/uikit/glyphs.svg", {16, 16}, {24, 24});
    for (QAction* action : bar->actions())
        action->setIconText("分时走势");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Buttons in the extension are hidden and skipped; each visible one must have at least the
    // width it asks for. Some must show and some must not, so the test fails if all are squeezed
    // in or none remains.
    const auto check = [bar] {
        int shown = 0;
        for (QAction* action : bar->actions()) {
            const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (!button || !button->isVisible())
                continue;
            ++shown;
            EXPECT_GE(button->width(), button->sizeHint().width()) << "a squeezed button cuts its text";
            EXPECT_GE(button->height(), 24);
        }
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, 12) << "the rest wait in the extension";
    };
    check();
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A change of style only posts the request for a new layout; without running the events the
    // old sizes would be measured.
    ProcessEvents(); // the layout that the new style asks for
    check();
}
TEST(HyperLinkTest, OpensWebAddressesAndRefusesPrograms)
{
    // Results up to kLastFailure are failures and larger ones successes. These calls come before
    // the opener is replaced below, and a program is refused with 5, with or without the file
    // scheme.
    EXPECT_EQ(CHyperLink::GotoURL("/usr/bin/xterm"), 5);
    EXPECT_EQ(CHyperLink::GotoURL("file:///usr/bin/xterm"), 5);
    EXPECT_LE(CHyperLink::GotoURL("/usr/bin/xterm", true), CHyperLink::kLastFailure)
        << "a local file must be a document the program has";

    std::vector<QString> opened;
    // Replaces what opens a target, so no browser starts: web addresses succeed and everything
    // else fails. The lambda refers to the list above, which therefore has to be declared first.
    const ScopedHook opener(&CHyperLink::SetOpener, [&](const QString& target, bool) {
        opened.push_back(target);
        return target.startsWith("http");
    });
    // A link without a text shows its target, one without a target opens its text.
    CHyperLink link;
    link.SetURL("https://example.com/news");
    EXPECT_EQ(link.text(), "https://example.com/news");
    EXPECT_EQ(link.toolTip(), "https://example.com/news");
    // The label is exactly as large as its one line of text, so the empty space beside it is not
    // part of the link.
    EXPECT_EQ(link.size(), link.fontMetrics().size(Qt::TextSingleLine, link.text()));
    CHyperLink named("https://example.com/quotes");
    EXPECT_EQ(named.GetURL(), "https://example.com/quotes");
    link.show();
    EXPECT_GT(CHyperLink::GotoURL("https://example.com/x"), CHyperLink::kLastFailure);
    QTest::mouseClick(&link, Qt::LeftButton);
    // Only an opened target marks the link as visited, and that changes its text colour.
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(85, 26, 139));
    // The second colour is the one for visited links. It shows at once, because this link has been
    // visited already.
    link.SetColours(Rgb(1, 2, 3), Rgb(4, 5, 6));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(4, 5, 6));

    // A failure warns with the text of its code.
    CHyperLink bad("C:\\Windows\\calc.exe");
    QSignalSpy failed(&bad, &CHyperLink::OpenFailed);
    bad.show();
    // The warning is modal, so its answer has to be ready before the click.
    test::ModalAnswerer user(DialogResult::Ok);
    QTest::mouseClick(&bad, Qt::LeftButton);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(),
              "Unable to open hyperlink:\n\nThe operating system denied\naccess to the specified file.");
    // The warning shows the same text that the signal carries, and the failed link stays
    // unvisited.
    EXPECT_EQ(user.Texts(), QStringList{failed[0][0].toString()});
    EXPECT_FALSE(bad.IsVisited());
    // A missing local document gives 2, and a web address that could not be opened gives 31.
    EXPECT_EQ(CHyperLink::OpenFailure("/no/such/notice.htm", true), 2);
    EXPECT_EQ(CHyperLink::OpenFailure("https://example.com", false), 31);
    EXPECT_EQ(CHyperLink::OpenErrorText(26), "A sharing violation occurred. ");
    // A code without a text of its own is named by its number, as with 4 here.
    EXPECT_EQ(CHyperLink::OpenErrorText(4), "Unknown Error (4) occurred.");
}

} // namespace
} // namespace kav
