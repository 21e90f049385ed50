/*
 * Tests the reservation dialog and its helpers for contacts and line lists. In the dialog tests
 * the server route is replaced by one that keeps the packets sent. Showing the dialog sends the
 * list request, Deliver feeds the sample service's answers back through OnCommData, and accept
 * checks the contacts before it sends a reservation. Messages come up as boxes after accept has
 * returned, so Settle has to run before a test reads them.
 */
#include "comm/sender.h"
#include "foundation/settings/app_profile.h"
#include "infoservice/service/reservation_dlg.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tools/quotesim/info_service_answers.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/edit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kav {
namespace {

/// A quote connection to the sample server: each request is answered at once.
struct Route : RecordingRoute {

    /// The function numbers of the information requests sent.
    std::vector<int> Functions() const
    {
        // The function number is the 16-bit value at byte 28 of the packet; the tests meet 20105
        // for the list and 20100 for a reservation.
        std::vector<int> functions;
        for (const QByteArray& packet : sent)
            functions.push_back(ByteReader(packet).At(24 + 4).I16());
        return functions;
    }
    /// Answers what was sent and forgets it.
    void Deliver(CDlgKVZiXunInfo& dialog)
    {
        // The packets are taken out before the first answer is handled. A request that the dialog
        // sends while it handles one lands in the emptied list, so it neither disturbs this loop
        // nor gets lost.
        for (const QByteArray& packet : std::exchange(sent, {}))
            dialog.OnCommData(Answer(AnswerInfoServiceFunction(packet)));
    }
};

/// Closes the message boxes and the dialog's posted messages as they come.
void Settle()
{
    // The timer runs inside the event loop of a modal box as well, which is what lets the box end
    // without a user.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(5);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ReservationDialog : public ::testing::Test {
protected:
    TempHome home;
    Route route;
    // Declared after the route it points to, so it is destroyed before it.
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
};

TEST(ReservationChecks, PhoneAndEmail)
{
    // Digits, blanks and hyphens are accepted, and the minimum counts characters, not digits:
    // seven blanks pass.
    EXPECT_TRUE(IsValidPhoneNumber("0571-88 123456", 7));
    EXPECT_TRUE(IsValidPhoneNumber("       ", 7));
    EXPECT_FALSE(IsValidPhoneNumber("", 7));
    EXPECT_FALSE(IsValidPhoneNumber("123456", 7));
    EXPECT_FALSE(IsValidPhoneNumber("0571a88123456", 7));
    // Two characters are enough before the "@", one is not. The part behind it needs a dot with
    // text around it and no second "@".
    EXPECT_TRUE(IsValidEmailAddress("ab@c.de"));
    EXPECT_FALSE(IsValidEmailAddress("a@cc.de"));
    EXPECT_FALSE(IsValidEmailAddress("ab@cde"));
    EXPECT_FALSE(IsValidEmailAddress("ab@c.d@e"));
    EXPECT_FALSE(IsValidEmailAddress("abc@."));
    EXPECT_FALSE(IsValidEmailAddress(""));
}

TEST(ReservationChecks, LineListFileSkipsCommentsAndIsCreatedOnlyWhenMissing)
{
    TempHome home;
    // The process id keeps test runs at the same time from sharing the file.
    const QString path = QDir::temp().filePath("kav-line-list-%1.txt").arg(QCoreApplication::applicationPid());
    QFile::remove(path);
    QStringList lines;
    // False means that the file was missing; the default text is written to it for the next call,
    // which then loads it and ignores its own default.
    EXPECT_FALSE(LoadLineListFile(lines, path, "默认\r\n"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(LoadLineListFile(lines, path, "x"));
    EXPECT_EQ(lines, QStringList{"默认"});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToGbk(u";注释\r\n；全角注释\r\n一行\r\n"));
    file.close();
    EXPECT_TRUE(LoadLineListFile(lines, path, "x"));
    EXPECT_EQ(lines, QStringList{"一行"});

    // An existing file that cannot be read is left as it is.
    file.setPermissions(QFileDevice::WriteOwner);
    // An account that may read every file still opens it here, so the check runs only where the
    // permission really holds.
    if (!file.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(LoadLineListFile(lines, path, "默认"));
        // Reading is allowed again only to show that the content was not replaced by the default.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(ToGbk(u"一行")));
    }
    file.close();

    // An empty file is as good as a missing one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    // The default is written again, so the next call loads it although its own default is empty.
    EXPECT_FALSE(LoadLineListFile(lines, path, "默认"));
    EXPECT_TRUE(LoadLineListFile(lines, path, ""));
    EXPECT_EQ(lines, QStringList{"默认"});
    QFile::remove(path);
}

TEST_F(ReservationDialog, FillsTheTreeRefusesBadContactsAndReserves)
{
    CDlgKVZiXunInfo dialog;
    dialog.show();
    ASSERT_EQ(route.Functions(), std::vector<int>{20105});
    route.Deliver(dialog);
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.Tree()->currentItem(), dialog.Tree()->topLevelItem(0));
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(dialog.Description()->toPlainText().startsWith("名称: 盘后解盘回访 \n说明: 专人电话回访"))
        << dialog.Description()->toPlainText().toStdString();
    EXPECT_TRUE(dialog.RefreshButton()->isHidden());
    EXPECT_EQ(dialog.Description()->GetTextColor(), Rgb(0, 0, 255)) << "the connected status's blue stays";
    EXPECT_EQ(dialog.Description()->GetBackColor(), Rgb(247, 247, 255));
    EXPECT_EQ(dialog.Description()->GetLimitText(), 1024);
    EXPECT_TRUE(dialog.Help()->isHidden()) << "the help box is off by default";
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(2));
    EXPECT_TRUE(dialog.Description()->toPlainText().endsWith("说明: 没有说明"));

    // A short phone number with a good address, then a good number with an address without a dot.
    // Each accept must give its own message, in this order, and send nothing.
    dialog.Phone()->setText("12345");
    dialog.Email()->setText("ab@x.cn");
    dialog.accept();
    dialog.Phone()->setText("0571-1234567");
    dialog.Email()->setText("ab@xcn");
    dialog.accept();
    Settle();
    EXPECT_TRUE(route.sent.empty());
    ASSERT_EQ(dialog.Messages().size(), 2);
    EXPECT_EQ(dialog.Messages()[0], "请填写必要的联系电话,以便我们的工作人员及时与你联系");
    EXPECT_EQ(dialog.Messages()[1], "请填写正确的邮箱地址,以便我们的工作人员及时与你联系");

    // The address passes the check, and its ";" and "," go out as blanks.
    dialog.Email()->setText("ab@x.cn;c,d");
    dialog.accept();
    ASSERT_EQ(route.Functions(), std::vector<int>{20100});
    const QByteArray request = route.sent.front();
    EXPECT_TRUE(request.contains("ab@x.cn c d"));
    EXPECT_TRUE(request.contains("0571-1234567"));
    route.Deliver(dialog);
    Settle();
    EXPECT_EQ(dialog.Messages().back(), "预约成功,我们的工作人员将尽快与您联系");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ReservationDialog, PresetSelectsItsItemOrNothingAndNoConnectionSendsNothing)
{
    for (const auto& [preset, selected] : {std::pair{12, 1}, {99, -1}}) {
        // A new dialog for each pair, with the preset set before show(), which sends the list
        // request. Number 12 is the second item; 99 is not in the list and leaves nothing
        // selected, not even the first item.
        CDlgKVZiXunInfo dialog;
        dialog.SetPresetReservation(preset);
        dialog.show();
        route.Deliver(dialog);
        QTreeWidgetItem* current = dialog.Tree()->currentItem();
        EXPECT_EQ(current ? dialog.Tree()->indexOfTopLevelItem(current) : -1, selected) << preset;
        dialog.hide();
    }

    // Without a connection, show() sends no request, puts a red status into the description and
    // offers the refresh button.
    route.online = false;
    CDlgKVZiXunInfo dialog;
    dialog.show();
    EXPECT_TRUE(route.sent.empty());
    EXPECT_EQ(dialog.Description()->toPlainText(), "无法连接到服务器...");
    EXPECT_EQ(dialog.Description()->GetTextColor(), Rgb(255, 0, 0));
    EXPECT_FALSE(dialog.RefreshButton()->isHidden());
}

TEST_F(ReservationDialog, TheHelpBoxShowsTheProfilesTextInItsColour)
{
    ASSERT_TRUE(WriteProfileInt("KV_ZXINFO_HELP", "YYKH_OPEN", 1));
    // The profile holds the backslashes as characters; the dialog turns the written-out "\r\n"
    // into a line break.
    ASSERT_TRUE(WriteProfileString("KV_ZXINFO_HELP", "YYKH_INFO", "预约请留电话\\r\\n工作日回访"));
    // Red is the low byte: 0x0080FF gives red 0xFF = 255, green 0x80 = 128 and blue 0.
    ASSERT_TRUE(WriteProfileString("KV_ZXINFO_HELP", "YYKH_COLOR", "0X0080FF"));
    CDlgKVZiXunInfo dialog;
    dialog.show();
    CText& help = *dialog.Help();
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.isReadOnly());
    EXPECT_EQ(help.GetWindowText(), "预约请留电话\n工作日回访");
    EXPECT_EQ(help.GetTextColor(), Rgb(255, 128, 0)) << "red in the low byte";
    EXPECT_EQ(help.GetBackColor(), Rgb(247, 247, 255));
    EXPECT_FALSE(dialog.Description()->isReadOnly());
}

TEST_F(ReservationDialog, AListWithoutRowsLeavesTheTreeEmptyAndRefreshShown)
{
    CDlgKVZiXunInfo dialog;
    dialog.show();
    // Drops the request made by show(), so that only the one from the refresh button is counted
    // below.
    route.sent.clear();
    // Three columns, no rows, then the column names, separated by the character 0x01.
    const QString text = QString("3,0,l_reservation_no,vc_reservation_name,vc_comments,").replace(',', QChar(0x01));
    dialog.OnCommData(Answer(BuildInfoServiceAnswer({.function = 20105, .owner = dialog.Owner()}, text)));
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.RefreshButton()->isHidden());
    dialog.RefreshButton()->click();
    EXPECT_EQ(route.Functions(), std::vector<int>{20105});
}

TEST_F(ReservationDialog, AnAnswerForAnotherWindowOrARefusalIsHandledAsSuch)
{
    CDlgKVZiXunInfo dialog;
    CDlgKVZiXunInfo other;
    dialog.show();
    const QByteArray list = AnswerInfoServiceFunction(route.sent.front());
    // The answer carries the owner from the first dialog's request, so the second one must leave
    // it alone.
    other.OnCommData(Answer(list));
    EXPECT_EQ(other.Tree()->topLevelItemCount(), 0);
    route.Deliver(dialog);

    dialog.Phone()->setText("0571-1234567");
    dialog.Email()->setText("ab@x.cn");
    // The item's user data is the number that gets reserved. The service does not know 99 and
    // refuses, and its refusal is shown as the message.
    dialog.Tree()->topLevelItem(0)->setData(0, Qt::UserRole, 99);
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
    dialog.accept();
    route.Deliver(dialog);
    Settle();
    EXPECT_EQ(dialog.Messages().back(), "没有此预约项目");
}

} // namespace
} // namespace kav
