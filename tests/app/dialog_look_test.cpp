#include "app/application.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "bars/main_menu.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_table.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tools/market/sample_writer.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/support/menu.h"
#include "views/page/cut_page.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kav {
namespace {

// Commands whose window cannot be looked at here: the exit, a browser started outside, and two questions that stay
// open until they are answered (their own tests answer them).
const std::set<CommandId> kNotRun{Command::Exit, Command::HomePage, Command::HelpTopics, Command::ConnectInfoService};

/// What a user would frown at in a window: a part of it off the screen, a control cut off by its parent, a text
/// that does not fit its control, two controls over each other.
QStringList Frowns(QWidget& window)
{
    QStringList found;
    const auto name = [](const QWidget* widget) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        return QString("%1 \"%2\"").arg(widget->metaObject()->className(), text.left(24));
    };
    const QRect screen = window.screen()->availableGeometry();
    if (!screen.contains(window.frameGeometry()))
        found << QString("the window (%1x%2 at %3,%4) leaves the screen of %5x%6")
                     .arg(window.frameGeometry().width())
                     .arg(window.frameGeometry().height())
                     .arg(window.frameGeometry().x())
                     .arg(window.frameGeometry().y())
                     .arg(screen.width())
                     .arg(screen.height());
    // Controls of the window itself: what lies inside a list, a scrolled area or a control of its own draws there.
    const auto isControl = [&](const QWidget* widget) {
        for (const QWidget* parent = widget->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget()) {
            if (qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QScrollArea*>(parent) ||
                qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
                !parent->isVisible())
                return false;
        }
        return widget->isVisible() && widget->width() > 0 && widget->height() > 0;
    };
    const auto isLeaf = [](const QWidget* widget) {
        return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
               qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
               qobject_cast<const QAbstractSpinBox*>(widget);
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!isControl(widget) || widget->isWindow() || qobject_cast<QMenu*>(widget))
            continue;
        QWidget* parent = widget->parentWidget();
        if (!parent->rect().contains(widget->geometry()) && isLeaf(widget))
            found << QString("%1 at %2,%3 %4x%5 is cut off by its parent of %6x%7")
                         .arg(name(widget))
                         .arg(widget->x())
                         .arg(widget->y())
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(parent->width())
                         .arg(parent->height());
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool text = (label && !label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull()) ||
                          (button && !button->text().isEmpty());
        // A push button's hint holds a least width of the style's; its text needs its own width and a margin.
        const auto* push = qobject_cast<const QPushButton*>(widget);
        const int needs = push ? push->fontMetrics().horizontalAdvance(QString(push->text()).remove('&')) + 4
                               : widget->sizeHint().width();
        if (text && needs > widget->width() + 2)
            found << QString("%1 needs %2 pixels and has %3").arg(name(widget)).arg(needs).arg(widget->width());
    }
    // Leaves side by side under one parent do not lie over each other.
    QList<QWidget*> parents = window.findChildren<QWidget*>();
    parents << &window;
    for (QWidget* parent : parents) {
        if (parent != &window && !isControl(parent))
            continue;
        std::vector<QWidget*> leaves;
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->isWindow() && isLeaf(widget) && isControl(widget))
                leaves.push_back(widget);
        }
        for (std::size_t i = 0; i < leaves.size(); ++i)
            for (std::size_t j = i + 1; j < leaves.size(); ++j) {
                const QRect common = leaves[i]->geometry().intersected(leaves[j]->geometry());
                if (common.width() > 2 && common.height() > 2)
                    found << QString("%1 lies over %2").arg(name(leaves[i]), name(leaves[j]));
            }
    }
    return found;
}

/// The whole terminal on a small market, without a server, on the screen its test names.
class DialogLook : public testing::Test {
protected:
    void SetUp() override
    {
        m_screen = qEnvironmentVariable("KAV_LOOK_SCREEN");
        if (m_screen.isEmpty())
            GTEST_SKIP() << "runs on the screens that its own entries of the test list give it";
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 20, .dayCount = 40}));
        RemoveFile(GetSettingFile("Communication.ini"));
        m_app = std::make_unique<CCorvelApp>();
        ASSERT_TRUE(m_app->InitInstance({}) && QTest::qWaitForWindowActive(&Window()));
    }

    void TearDown() override
    {
        m_app.reset();
        ProcessEvents();
        DestroyAllMarketTables();
    }

    CMainFrame& Window() const { return m_app->MainFrame(); }
    CViewCutPage& View() const { return *Window().Pages().GetActiveChildFrame()->GetCurrentCutPage(); }

    TempHome m_home;
    std::unique_ptr<CCorvelApp> m_app;
    QString m_screen;
};

void CollectCommands(const MenuItems& items, std::vector<std::pair<CommandId, QString>>& commands, const QString& path)
{
    for (const MenuItem& item : items) {
        CollectCommands(item.children, commands, path + "/" + item.text);
        if (item.command != 0 && item.enabled && !item.run && item.children.empty())
            commands.emplace_back(item.command, path + "/" + item.text);
    }
}

// Every window that an entry of the main menus opens, on the report and on a chart, fits the screen and shows its
// controls and their texts whole. With $KAV_SCREENSHOTS each window's picture is kept.
TEST_F(DialogLook, EveryWindowOfTheMenusFitsTheScreenAndShowsItsTextsWhole)
{
    std::map<QString, QStringList> frowns;
    std::set<QString> looked;
    int windows = 0;
    const auto look = [&](QWidget& window, const QString& where) {
        const QString kind = window.metaObject()->className() + QString(" ") + window.windowTitle();
        if (!looked.insert(kind).second)
            return;
        ++windows;
        (void)Screenshot(window, QString("dialog-%1-%2").arg(m_screen).arg(windows));
        for (const QString& frown : Frowns(window))
            frowns[kind + " (" + where + ")"] << frown;
    };
    QString where;
    // A window that a command shows is looked at and closed as soon as it is there; menus are closed unread.
    QTimer closer;
    closer.callOnTimeout([&] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            look(*modal, where);
            // A question whether to stop is answered yes, so that the window that asked it goes.
            if (auto* yes = qobject_cast<CMessageBox*>(modal)
                                ? FindControl<QAbstractButton>(modal, static_cast<int>(DialogResult::Yes))
                                : nullptr)
                yes->click();
            else
                test::DismissWindow(*modal);
        }
    });
    const StockCode stock{0x1101, "600000"};
    for (const PageParam& page : {View().GetPageParam(), PageParam{.kind = PageKind::StockKLine, .stock = stock}}) {
        ASSERT_TRUE(View().OpenPage(page));
        std::vector<std::pair<CommandId, QString>> commands;
        for (const MenuItem& menu : ResolveMenu(BuildMainMenu(kGroupDomestic), &View()))
            CollectCommands(menu.children, commands, menu.text);
        for (const auto& [command, path] : commands) {
            if (kNotRun.contains(command))
                continue;
            where = path;
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            View().OpenPage(page);
            closer.start(2);
            Window().RouteCommand(command);
            ProcessEvents();
            // A window that stays open beside the main window; closing it may ask a question, which is closed too.
            QList<QPointer<QWidget>> opened;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!before.contains(window) && window->isVisible() && qobject_cast<QDialog*>(window))
                    opened << window;
            }
            for (const QPointer<QWidget>& window : opened) {
                if (window) {
                    look(*window, where);
                    window->close();
                }
            }
            ProcessEvents();
            closer.stop();
        }
    }
    std::printf("%s: %d windows looked at\n", qPrintable(m_screen), windows);
    EXPECT_GT(windows, 20);
    for (const auto& [window, list] : frowns)
        ADD_FAILURE() << window.toStdString() << ":\n  " << list.join("\n  ").toStdString();
}

} // namespace
} // namespace kav
