/*
 * Opens the print preview CWekPrintWnd on a default QPrinter and checks its fields, menu, size and
 * closing. Typing in a field writes to the margins shared through GetPrintMargins, and the preview
 * then calls the draw callback, which reads them from there. The window deletes itself when
 * closed: the first test creates it with new and watches it through a QPointer, while the others
 * keep it on the stack and switch that off first.
 */
#include "uikit/print/print_frame.h"
#include "uikit/print/print_margins.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(PrintFrameTest, TypedMarginsRedrawThePagesAndEscapeTellsTheOpener)
{
    // The margins must be set before the window is made, because its constructor copies the left
    // one into the field and empties the title.
    GetPrintMargins() = {.left = 12, .top = 7, .title = "旧标题"};
    QPrinter printer;
    std::vector<int> drawnWithLeft;
    QPointer frame = new CWekPrintWnd(&printer, [&](QPrinter*) { drawnWithLeft.push_back(GetPrintMargins().left); });
    QSignalSpy closed(frame.data(), &CWekPrintWnd::PrintFrameClosed);
    EXPECT_TRUE(GetPrintMargins().title.isEmpty()) << "a new preview starts without a title";
    EXPECT_EQ(frame->LeftField()->text(), "12");
    frame->show();
    frame->Preview()->updatePreview();
    // Drawing for the first display is forced and then forgotten, so the entries that follow come
    // from typing alone.
    drawnWithLeft.clear();

    frame->LeftField()->selectAll();
    QTest::keyClicks(frame->LeftField(), "30");
    // QTest::keyClicks sends Latin-1 characters only, so the Chinese title goes in as one key
    // event that carries the whole text.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "日线");
    QApplication::sendEvent(frame->TitleField(), &typed);
    EXPECT_EQ(GetPrintMargins().left, 30);
    EXPECT_EQ(GetPrintMargins().title, "日线");
    ASSERT_FALSE(drawnWithLeft.empty());
    EXPECT_EQ(drawnWithLeft.back(), 30);
    // Letters are no number: the margin is 0, and the pages are drawn again with it.
    frame->LeftField()->selectAll();
    QTest::keyClicks(frame->LeftField(), "ab");
    EXPECT_EQ(frame->LeftField()->text(), "ab");
    EXPECT_EQ(GetPrintMargins().left, 0);
    EXPECT_EQ(drawnWithLeft.back(), 0);
    EXPECT_EQ(frame->windowTitle(), QGuiApplication::applicationDisplayName());
    // The right and bottom margins have hidden fields.
    QStringList hidden;
    // Visibility is asked while the window is open; before show() every label would count as
    // hidden.
    for (const QLabel* label : frame->findChildren<QLabel*>())
        if (!label->isVisible())
            hidden << label->text();
    EXPECT_EQ(hidden, (QStringList{"右边距:", "下边距:"}));

    QTest::keyClick(frame.data(), Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
    // Deletion on close is only posted, so it is carried out here by hand. The second look at the
    // signal count proves that destruction does not announce the closing again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
    EXPECT_EQ(closed.size(), 1);
}

TEST(PrintFrameTest, TheTitleFieldHasRoomAtTheFirstSize)
{
    QPrinter printer;
    CWekPrintWnd frame(&printer, {});
    // A window on the stack must not be deleted by Qt when it closes, so the attribute goes off
    // before anything can close it.
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    frame.show();
    QCoreApplication::processEvents();
    const QLineEdit& title = *frame.TitleField();
    // 0x65E5 is a full-width Chinese character, so the field must show a title of twelve of them.
    EXPECT_GE(title.width(), title.fontMetrics().horizontalAdvance(QString(12, QChar(0x65E5))));
    EXPECT_LE(title.geometry().right(), frame.width());
}

TEST(PrintFrameTest, InformationPagesKeepTheirMargins)
{
    QPrinter printer;
    CWekPrintWnd frame(&printer, {}, false);
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(frame.LeftField()->isEnabled());
    EXPECT_FALSE(frame.TitleField()->isEnabled());
    std::vector<bool> printedWhileOpen;
    // The slot runs inside the emit and records whether the window is open at that instant. The
    // length of the vector also counts the signals, so a single true means one request, sent
    // before the close.
    QObject::connect(&frame, &CWekPrintWnd::PrintRequested, [&] { printedWhileOpen.push_back(frame.isVisible()); });
    frame.show();
    // The menu "操作" has the bar's commands; its "打印" prints and closes the preview.
    const QMenuBar* menuBar = frame.findChild<QMenuBar*>();
    ASSERT_TRUE(menuBar);
    ASSERT_EQ(menuBar->actions().size(), 1);
    QMenu* actions = menuBar->actions().at(0)->menu();
    EXPECT_EQ(menuBar->actions().at(0)->text(), "操作");
    QStringList texts;
    for (const QAction* item : actions->actions())
        texts << item->text();
    EXPECT_EQ(texts, (QStringList{"打印", "下一页", "前一页", "放大", "缩小", "关闭"}));
    actions->actions().at(0)->trigger();
    EXPECT_EQ(printedWhileOpen, std::vector{true}) << "the print command goes out first, then the preview closes";
    EXPECT_FALSE(frame.isVisible());
}

TEST(PrintFrameTest, ThePreviewFitsOnTheScreen)
{
    QPrinter printer;
    CWekPrintWnd frame(&printer, {});
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    frame.show();
    const QSize room = frame.screen()->availableGeometry().size();
    // The test screen is narrower than the buttons and fields in one row.
    EXPECT_LE(frame.minimumSizeHint().width(), room.width());
    EXPECT_LE(frame.width(), room.width());
    EXPECT_LE(frame.height(), room.height());
}

} // namespace
} // namespace kav
