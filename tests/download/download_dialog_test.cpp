/*
 * Runs the download dialog against a quote server started as a child process, and checks the files
 * it stores, the ranges it records and how a run ends or is stopped. Further tests cover the dates
 * sent for each kind, the folders, the forwarding of answers to other servers, and what the main
 * window sees when a download goes. Answers, file writes and the removal of windows come through
 * the event loop, so the tests wait on a visible state before they check the rest. Hidden mode and
 * the data folders are static settings, which the tests that change them put back.
 */
#include "comm/connection/frames.h"
#include "comm/connection/server_sites.h"
#include "comm/dispatch/frame_services.h"
#include "comm/records/init_data.h"
#include "download/dialogs/data_download.h"
#include "download/dialogs/download_folders.h"
#include "download/forwarding/data_to_srv.h"
#include "foundation/commands/command_id.h"
#include "foundation/pages/drag_data.h"
#include "foundation/settings/app_profile.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/gui/commands.h"
#include "platform/paths.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/trees/check_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

/// A sample market served on loopback, and an empty program folder of the terminal that knows the server.
class DownloadDialog : public testing::Test {
protected:
    static constexpr int kStocks = 6;

    /// Each run takes a free port, so that tests and test runs side by side do not meet on one.
    void StartServer(int stocks = kStocks)
    {
        // The same number goes to both programs, because the site file copied at the end and the
        // listening server have to agree on it.
        const quint16 port = FreePort();
        ASSERT_NE(port, 0);
        ASSERT_EQ(
            QProcess::execute(ExecutableFolder() + "kav-sample", {server.path(), QString("--stocks=%1").arg(stocks),
                                                                  "--days=40", QString("--port=%1").arg(port)}),
            0);
        quotesim.start(ExecutableFolder() + "kav-quotesim", {"--home", server.path(), QString("--port=%1").arg(port)});
        // The server's first output is taken as the sign that it is up; a server silent for ten
        // seconds fails here with its error text.
        ASSERT_TRUE(quotesim.waitForReadyRead(10000)) << quotesim.readAllStandardError().toStdString();
        const Result<QByteArray> sites = ReadFile(server.filePath("Setting/Communication.ini"));
        ASSERT_TRUE(sites);
        // This copy is how a dialog finds the server, so StartServer has to come before the dialog
        // is made. A test that leaves it out has a terminal without a server.
        home.Write("Setting/Communication.ini", *sites);
    }
    void TearDown() override
    {
        quotesim.kill();
        // Waiting after the kill makes sure that the process has gone before its folder is
        // removed. For a test that started no server both calls do nothing.
        quotesim.waitForFinished();
    }

    static quint16 FreePort()
    {
        // Without a port given, the system picks a free one. The probe closes on return, which
        // frees the number for the server; 0 tells that listening failed.
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
    }

    static QTreeWidgetItem* FindMarket(CDataDownload& dialog, const QString& name)
    {
        // The tree has no root until the server's markets have come. Null then means "not yet",
        // which lets the tests poll this method in WaitFor.
        QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == name)
                return root->child(i);
        }
        return nullptr;
    }

    static QStringList DayFiles(const QString& folder)
    {
        // Gives bare names sorted by name, to be joined to the folder again, and an empty list for
        // a folder that does not exist.
        return QDir(ResolvePath(folder)).entryList({"*.day"}, QDir::Files);
    }

    // Members go in reverse order, so the process object is destroyed before the folders that it
    // worked with.
    QTemporaryDir server;
    TempHome home;
    QProcess quotesim;
};

TEST_F(DownloadDialog, DownloadsAWholeMarketIntoTheStoreAndRecordsTheRange)
{
    StartServer();
    // The notice has to lie in the server's folder before the dialog connects, since its text is
    // awaited below.
    ASSERT_TRUE(SaveFile(server.filePath("Setting/DownloadNotice.txt"), "Maintenance at 20:00"));
    DialogSlot<CDataDownload> slot;
    CDataDownload* dialog = slot.Reset(new CDataDownload);
    ASSERT_TRUE(WaitFor([&] { return FindMarket(*dialog, "国内股票-上证证券") != nullptr; }))
        << dialog->StatusText().toStdString();
    EXPECT_EQ(dialog->Tree()->topLevelItem(0)->text(0), "所有品种");
    // Every market has a name, and none of them is empty.
    const QTreeWidgetItem* root = dialog->Tree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        bool number = false;
        // A row whose whole text reads as a hexadecimal number counts as a market without a name:
        // "1100" would be caught, "国内股票-上证证券" does not parse.
        root->child(i)->text(0).toUInt(&number, 16);
        EXPECT_FALSE(number) << root->child(i)->text(0).toStdString();
    }
    // The server's notice opens in the notice window over the dialog, which goes on meanwhile.
    ASSERT_TRUE(WaitFor([&] { return dialog->NoticeWindow() != nullptr; }));
    EXPECT_EQ(dialog->NoticeWindow()->Text(), "Maintenance at 20:00");
    EXPECT_TRUE(dialog->NoticeWindow()->isVisible());

    dialog->Tree()->SetCheck(FindMarket(*dialog, "国内股票-上证证券"), true);
    dialog->StartButton()->click();
    // The one button starts and stops: during the run it offers the stop, and the kind of data
    // cannot be changed under the run.
    EXPECT_EQ(dialog->StartButton()->text(), "&S终止");
    EXPECT_FALSE(dialog->KindList()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return dialog->StatusText() == "顺利完成"; })) << dialog->StatusText().toStdString();
    EXPECT_EQ(dialog->StartButton()->text(), "&B开始");

    const QString folder = home.Path("data/国内股票-上证证券/day/");
    const QStringList files = DayFiles(folder);
    EXPECT_GE(files.size(), 3);
    for (const QString& name : files) {
        // A daily bar takes 40 bytes, so a whole file is a multiple of that: 120 bytes are three
        // bars, while 130 would end in a bar cut short.
        const qint64 size = FileSize(folder + name);
        EXPECT_TRUE(size > 0 && size % 40 == 0) << name.toStdString() << " " << size;
    }
    // The profile key holds the market type in decimal: 0x1100 is 4352. The dialog keeps the same
    // range in memory under the type itself.
    EXPECT_GT(GetProfileString("datadownload", "4352-e").toLongLong(), 0);
    EXPECT_EQ(dialog->Ranges().count(0x1100), 1u);

    // Checking a market whose range is known turns to the smart supplement, from the end of that range.
    dialog->Tree()->SetCheck(FindMarket(*dialog, "国内股票-上证证券"), false);
    // The signal is emitted by hand in place of a user's click. The uncheck comes first, so that
    // the check after it is a new one and looks up the range that the run has just recorded.
    emit dialog->Tree()->CheckChanged(FindMarket(*dialog, "国内股票-上证证券"), false);
    emit dialog->Tree()->CheckChanged(FindMarket(*dialog, "国内股票-上证证券"), true);
    EXPECT_TRUE(dialog->SmartSupplement()->isChecked());
    EXPECT_FALSE(dialog->FullSupplement()->isChecked());
}

TEST_F(DownloadDialog, AManyStockRunEndsOnlyWhenEveryFileIsWhole)
{
    // The files are written several at once: the end of the run waits for all of them.
    StartServer(400);
    DialogSlot<CDataDownload> slot;
    CDataDownload* dialog = slot.Reset(new CDataDownload);
    ASSERT_TRUE(WaitFor([&] { return FindMarket(*dialog, "国内股票-深证证券") != nullptr; }));
    dialog->Tree()->SetCheck(FindMarket(*dialog, "国内股票-深证证券"), true);
    dialog->StartButton()->click();
    // The run over 400 stocks gets a limit of its own, since it writes far more files than the
    // other runs.
    ASSERT_TRUE(WaitFor([&] { return dialog->StatusText() == "顺利完成"; }, 60s)) << dialog->StatusText().toStdString();
    EXPECT_EQ(dialog->ProgressValue(), dialog->Progress()->maximum());

    const QString served = server.filePath("data/国内股票-深证证券/day/");
    const QString folder = home.Path("data/国内股票-深证证券/day/");
    const QStringList files = DayFiles(served);
    ASSERT_GE(files.size(), 100);
    // The names served were filtered by *.day and the stored ones are not, so a leftover with
    // another ending makes the lists differ. Both come sorted by name and can be compared as they
    // are.
    EXPECT_EQ(QDir(ResolvePath(folder)).entryList(QDir::Files), files) << "no scratch file is left";
    // The server's live day stands in for the last bar of its files.
    for (const QString& name : files) {
        // A file that cannot be read becomes an empty array here, and so shows up below as a wrong
        // size under its name.
        const QByteArray got = ReadFile(folder + name).ValueOr({});
        const QByteArray sent = ReadFile(served + name).ValueOr({});
        ASSERT_EQ(got.size(), sent.size()) << name.toStdString();
        // The last 40 bytes are left out on both sides: of a file of 1600 bytes, the first 1560
        // have to match.
        EXPECT_EQ(got.chopped(40), sent.chopped(40)) << name.toStdString();
    }
    // What the dialog shows after the end is the end, not a file that a late refresh would bring back.
    QTest::qWait(200);
    EXPECT_EQ(dialog->StatusText(), "顺利完成");
    EXPECT_TRUE(dialog->CurrentItemText().isEmpty());
}

TEST_F(DownloadDialog, StopEndsTheRunAndLeavesWholeFilesWhileAnotherDialogGoesOn)
{
    StartServer();
    // The count is static, so the test compares with the value found at its start and not with
    // fixed numbers.
    const int before = CDataDownload::OpenDialogCount();
    DialogSlot<CDataDownload> first;
    DialogSlot<CDataDownload> second;
    CDataDownload* stopped = first.Reset(new CDataDownload);
    CDataDownload* going = second.Reset(new CDataDownload);
    EXPECT_EQ(CDataDownload::OpenDialogCount(), before + 2);
    ASSERT_TRUE(
        WaitFor([&] { return FindMarket(*stopped, "国内股票-深证证券") && FindMarket(*going, "国内股票-上证证券"); }));

    // The two dialogs take different markets, so neither run writes to the folder or the profile
    // key that the other is judged by.
    going->Tree()->SetCheck(FindMarket(*going, "国内股票-上证证券"), true);
    stopped->Tree()->SetCheck(FindMarket(*stopped, "国内股票-深证证券"), true);
    going->StartButton()->click();
    stopped->StartButton()->click();
    // The second click on the same button is the stop. It comes straight after the start, and the
    // status has to change at once, without a wait.
    stopped->StartButton()->click();
    EXPECT_EQ(stopped->StatusText(), "用户终止");
    EXPECT_EQ(stopped->StartButton()->text(), "&B开始");
    ASSERT_TRUE(WaitFor([&] { return going->StatusText() == "顺利完成"; }));
    // Writes already under way are let finish first; the pause then gives late answers of the
    // stopped run time to arrive and do harm.
    stopped->WaitForWrites();
    QTest::qWait(300);
    EXPECT_EQ(stopped->StatusText(), "用户终止") << "no answer of the stopped run counts";
    // 4608 is 0x1200, the Shenzhen market that the stopped run asked for. A range recorded here
    // would make a later smart supplement skip days that never came.
    EXPECT_TRUE(GetProfileString("datadownload", "4608-e").isEmpty()) << "a stopped run records no range";
    const QString folder = home.Path("data/国内股票-深证证券/day/");
    // The stop may have left no file at all, which passes; a file that is there has to end on a
    // whole bar.
    for (const QString& name : DayFiles(folder))
        EXPECT_EQ(FileSize(folder + name) % 40, 0) << name.toStdString();

    stopped->reject();
    ProcessEvents();
    EXPECT_EQ(CDataDownload::OpenDialogCount(), before + 1);
    going->reject();
}

TEST_F(DownloadDialog, WithoutAServerItAsksForNothing)
{
    // StartServer is not called, so the terminal's folder names no server and the click can only
    // report the missing connection.
    DialogSlot<CDataDownload> slot;
    CDataDownload* dialog = slot.Reset(new CDataDownload);
    dialog->StartButton()->click();
    EXPECT_EQ(dialog->StatusText(), "没有连接服务器，请关闭重新打开!");
    EXPECT_EQ(dialog->Tree()->topLevelItemCount(), 0);
}

TEST_F(DownloadDialog, OnAScreenShorterThanItTheDialogIsCutDownToItAndItsControlsScroll)
{
    for (const int scale : {1, 3}) {
        DialogSlot<CDataDownload> slot;
        CDataDownload* dialog = slot.Reset(new CDataDownload);
        // A font three times as large makes the dialog taller than the test's screen, as a scale factor of 2 does on
        // a screen of 768 rows.
        QFont font = dialog->font();
        // The size comes from QFontInfo because a font set in points gives -1 as its own pixel
        // size. It is applied before the window is shown, so that the first layout already reckons
        // with it.
        font.setPixelSize(QFontInfo(font).pixelSize() * scale);
        dialog->setFont(font);
        dialog->ShowWindow();
        // The available area leaves out what the desktop keeps for itself, and the frame geometry
        // includes the title bar, so the whole window is measured against the room it really has.
        const QRect area = dialog->screen()->availableGeometry();
        EXPECT_LE(dialog->frameGeometry().height(), area.height()) << "scale " << scale;
        EXPECT_LE(dialog->frameGeometry().width(), area.width()) << "scale " << scale;
        auto* scroller = dialog->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        // The range of the scroll bars follows from the layout, which needs the event loop to
        // settle before it is read.
        QCoreApplication::processEvents();
        // Scrolling to the progress bar below works only for a widget inside the scrolled one.
        ASSERT_TRUE(scroller->widget()->isAncestorOf(dialog->Progress()));
        // A maximum above 0 means that there is something to scroll: expected at three times the
        // font size, and not at the plain size.
        EXPECT_EQ(scroller->verticalScrollBar()->maximum() > 0, scale == 3) << "scale " << scale;
        if (scale == 1)
            EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << "no scroll bars where the screen has room";
        // The bottom of the dialog is in reach.
        auto* progress = dialog->findChild<QProgressBar*>();
        scroller->ensureWidgetVisible(progress);
        // After the scrolling, the lower edge of the bar is taken into the dialog's own
        // coordinates, where it must not lie below the dialog's height.
        const QPoint bottom = progress->mapTo(dialog, QPoint(0, progress->height()));
        EXPECT_LE(bottom.y(), dialog->height()) << "scale " << scale;
        dialog->reject();
    }
}

TEST_F(DownloadDialog, AStockIsAddedOnceAndTheRootChangesNoRange)
{
    StartServer();
    // The codes dropped below are looked up in the code table, which these sample markets fill:
    // 600000 is in it, 699999 is not.
    const SampleMarkets codeTable;
    DialogSlot<CDataDownload> slot;
    CDataDownload* dialog = slot.Reset(new CDataDownload);
    ASSERT_TRUE(WaitFor([&] { return FindMarket(*dialog, "国内股票-上证证券") != nullptr; }));
    QTreeWidgetItem* root = dialog->Tree()->topLevelItem(0);
    const int markets = root->childCount();

    EXPECT_EQ(dialog->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kPufa)), 1);
    dialog->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kPufa));
    dialog->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock({0x1101, "699999"}));
    ASSERT_EQ(root->childCount(), markets + 1) << "once, and no stock that the code table lacks";
    // A dropped stock goes to the end under the root, so its index is the number of children
    // counted before the drops.
    QTreeWidgetItem* stock = root->child(markets);
    EXPECT_EQ(stock->text(0), "600000");
    EXPECT_TRUE(CNotifyTreeCtrl::GetCheck(stock));

    emit dialog->Tree()->CheckChanged(root, true);
    EXPECT_TRUE(dialog->Ranges().empty()) << "the root is no market";
    EXPECT_TRUE(dialog->FullSupplement()->isChecked());

    // The added stock was the only checked item. Without it the start is refused and the button
    // does not turn into the stop.
    dialog->Tree()->SetCheck(stock, false);
    dialog->StartButton()->click();
    EXPECT_EQ(dialog->StatusText(), "没有选中要下载的项!");
    EXPECT_EQ(dialog->StartButton()->text(), "&B开始");
}

TEST(DownloadFolders, TodayFolderGetsItsSeparatorAndTheAfterCloseFolderStaysAsTyped)
{
    const TempHome home;
    DialogSlot<CDataDownload> slot;
    CDataDownload* download = slot.Reset(new CDataDownload);
    CDataDownPath folders;
    // Neither folder exists yet and neither path ends in a separator, so what differs afterwards
    // is the work of ApplyDownloadFolders.
    folders.todayFolder = home.Path("today");
    folders.afterCloseFolder = home.Path("after");
    folders.noToday = false;
    folders.swapBytes = true;
    ApplyDownloadFolders(*download, folders);
    EXPECT_EQ(CDataDownload::TodayDataFolder(), home.Path("today") + "/");
    EXPECT_TRUE(FolderExists(home.Path("today")));
    EXPECT_EQ(CDataDownload::AfterCloseDataFolder(), home.Path("after"));
    EXPECT_FALSE(FolderExists(home.Path("after")));
    EXPECT_FALSE(download->NoTodayData());
    EXPECT_TRUE(download->SwapBytes());

    folders.forward = true;
    ApplyDownloadFolders(*download, folders);
    EXPECT_NE(download->Forwarder(), nullptr);
    folders.forward = false;
    ApplyDownloadFolders(*download, folders);
    // The forwarding dialog goes through the event loop, so Forwarder() is asked only after the
    // events have run.
    ProcessEvents();
    EXPECT_EQ(download->Forwarder(), nullptr) << "OK without the forward box removes the forwarding dialog";
    // The folders are static and would outlive this dialog, so they are emptied for the tests that
    // follow.
    CDataDownload::SetDataFolders({}, {});
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST(DownloadKinds, EachKindSendsThePickersDatesOrTheWholeRange)
{
    const QDate start(2005, 3, 7);
    const QDate end(2005, 3, 9);
    struct Row {
        DownloadKind kind;
        bool full;
        std::uint32_t start;
        std::uint32_t end;
    };
    constexpr std::uint32_t kWhole = 0xFFFFFFFF;
    // Minute kinds send years since 1990, month, day, hour and minute in one number: 7 March 2005
    // at 00:00 is 15 03 07 00 00, and the last day runs to 24:00, giving 15 03 09 24 00. Day kinds
    // send 20050307. A full download replaces both dates by kWhole; the delete kinds keep the
    // picker's dates even so, and the last two kinds send the whole range without being asked for
    // it.
    const Row rows[] = {
        {DownloadKind::Minute1, false, 1503070000, 1503092400},
        {DownloadKind::Minute5, false, 1503070000, 1503092400},
        {DownloadKind::Day, false, 20050307, 20050309},
        {DownloadKind::Minute1, true, kWhole, kWhole},
        {DownloadKind::Minute5, true, kWhole, kWhole},
        {DownloadKind::Day, true, kWhole, kWhole},
        {DownloadKind::DeleteMinute1, true, 1503070000, 1503092400},
        {DownloadKind::DeleteMinute5, true, 1503070000, 1503092400},
        {DownloadKind::DeleteDay, true, 20050307, 20050309},
        {DownloadKind::TodayData, false, kWhole, kWhole},
        {DownloadKind::HistoryTrend, false, kWhole, kWhole},
    };
    for (const Row& row : rows) {
        const CDataDownload::RequestDates dates = CDataDownload::DatesToSend(row.kind, row.full, start, end);
        EXPECT_EQ(dates.start, row.start) << int(row.kind) << " " << row.full;
        EXPECT_EQ(dates.end, row.end) << int(row.kind) << " " << row.full;
    }
}

TEST(DownloadKinds, TheServerKindsShowOnlyInManagerMode)
{
    const TempHome home;
    for (const bool manager : {false, true}) {
        // The flag is set before the dialog is made, so that its list of kinds is filled under the
        // mode being tested.
        SetHiddenModeFlag(manager);
        DialogSlot<CDataDownload> slot;
        CDataDownload* dialog = slot.Reset(new CDataDownload);
        EXPECT_EQ(dialog->KindList()->count(), manager ? 11 : 3);
        EXPECT_EQ(dialog->KindList()->currentText(), "日线");
        dialog->reject();
        ProcessEvents();
    }
    SetHiddenModeFlag(false);
}

TEST(DataForwarding, EachTargetGetsTheAnswerWithItsPasswordAndAMaskedRow)
{
    const QByteArray answer("\x03\x04answer", 8);
    const QByteArray packet = BuildForwardPacket(answer, 12345, DownloadOperation::Merge);
    // 20 bytes of head come before the answer and 8 after it, so an answer of 8 bytes makes a
    // packet of 36. The password stands at byte 4 and the answer begins at byte 20.
    ASSERT_EQ(packet.size(), 28 + answer.size());
    EXPECT_EQ(ByteReader(packet).At(0).U16(), 0x0406);
    EXPECT_EQ(ByteReader(packet).At(4).I32(), 12345);
    EXPECT_EQ(ByteReader(packet).At(18).U16(), 8);
    EXPECT_EQ(ByteReader(packet).At(20).Bytes(answer.size()), answer);

    const TempHome home;
    DialogSlot<CDataDownload> slot;
    CDataDownload* download = slot.Reset(new CDataDownload);
    auto* forward = new CDataToSrv(download);
    EXPECT_TRUE(forward->AddTarget({"a", "127.0.0.1", 17741}, 12345));
    EXPECT_FALSE(forward->AddTarget({"b", "127.0.0.1", 17741})) << "the same address and port";
    EXPECT_EQ(forward->List()->topLevelItem(0)->text(0), "******") << "the password is not shown";
    EXPECT_EQ(forward->CountConnectedTargets(), 0);
    // The result counts the targets that the answer went to. This one has been added but not
    // connected, so it gets nothing and its row says why.
    EXPECT_EQ(forward->ForwardAnswer(answer, DownloadOperation::Download), 0);
    EXPECT_EQ(forward->TargetState(0), "没有连接！");

    // A server list of another place: its current server first, then the others, up to where it starts again.
    for (const auto& [name, port] : {std::pair{"行情一", 17751}, {"行情二", 17752}, {"行情三", 17753}})
        ASSERT_TRUE(CServerSiteList::WriteServerEntry({name, "127.0.0.1", quint16(port)}));
    ASSERT_TRUE(CServerSiteList::SaveServer("行情二", ConnectionKind::Quote));
    const QString other = home.Path("lists/servers.ini");
    ASSERT_TRUE(SaveFile(other, ReadFile(CServerSiteList::GetIniPath()).ValueOr({})));
    // With the program's own list gone, the targets can only come from the path given. The last
    // load in this test relies on the same removal to find nothing.
    ASSERT_TRUE(RemoveFile(CServerSiteList::GetIniPath()));
    ASSERT_EQ(forward->LoadTargets(other), 3);
    EXPECT_EQ(forward->LoadedPath(), other);
    QStringList ports;
    for (int row = 0; row < forward->TargetCount(); ++row)
        ports << forward->List()->topLevelItem(row)->text(2);
    // 行情二 was saved as the current server, so the order starts there and wraps round: second,
    // third, first. The target added by hand on port 17741 is gone.
    EXPECT_EQ(ports, QStringList({"17752", "17753", "17751"}));

    // Enter drops the targets and keeps their rows, whose buttons then do nothing.
    forward->accept();
    EXPECT_EQ(forward->TargetCount(), 0);
    EXPECT_EQ(forward->List()->topLevelItemCount(), 3);
    forward->List()->setCurrentItem(forward->List()->topLevelItem(0));
    forward->ConnectTarget(0);
    forward->SetPassword(0, 7);
    // Row 0 has no target behind it any more, so the password 7 goes nowhere and the cell shows
    // neither it nor the mask.
    EXPECT_EQ(forward->List()->topLevelItem(0)->text(0), "0");
    EXPECT_EQ(forward->LoadTargets(CServerSiteList::GetIniPath()), 0) << "the program's own list is empty";
    download->reject();
    ProcessEvents();
}

/// A quote server that takes forwarded answers: it lets any client in, tells it a notice for every packet that it
/// receives, and says which answer it took.
class LoopbackTarget {
public:
    LoopbackTarget()
    {
        // The system picks the port, which Port() then reports; it is 0 if the listening failed.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            // Each client has its own splitter, because received bytes need not end where a frame
            // ends and the rest has to wait for the next read. The handler shares ownership, so
            // the splitter lives as long as the connection does.
            auto frames = std::make_shared<FrameSplitter>();
            client->write(EncodeFrame(FrameKind::Challenge, QByteArray(16, 'c')));
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, frames] {
                frames->Append(client->readAll());
                // One read can bring several frames or only part of one, so frames are taken until
                // none is complete.
                while (std::optional<Frame> frame = frames->Next()) {
                    if (frame->kind == FrameKind::LogIn)
                        client->write(EncodeFrame(FrameKind::Accept, ConnectionAnswer{}.Build()));
                    else if (frame->kind == FrameKind::Data)
                        OnPacket(*client, frame->body);
                }
            });
        });
    }

    quint16 Port() const { return m_server.serverPort(); }
    // The forwarded packets, whole and in order of arrival.
    std::vector<QByteArray> packets;

private:
    void OnPacket(QTcpSocket& client, const QByteArray& packet)
    {
        packets.push_back(packet);
        // The length in the head counts GBK bytes and not characters: these 11 characters make 22.
        // The text is therefore converted before the head is written.
        const QByteArray text = ToGbk(u"目标服务器将于今晚维护");
        ByteWriter notice;
        notice.U16(quint16(RequestType::Notice)).Zeros(14).U32(quint32(text.size())).Bytes(text);
        // The notice goes out ahead of the answer, so a notice window that held up the dialog
        // would keep the answer from reaching its row.
        client.write(EncodeFrame(FrameKind::Data, notice.Take()));
        // The forwarded answer stands between the 20 bytes of the forward head and 8 at its end.
        client.write(EncodeFrame(FrameKind::Data, packet.mid(20, packet.size() - 28)));
    }

    // Declared last and so destroyed first, together with the sockets it owns, whose handlers
    // write to the packets above.
    QTcpServer m_server;
};

TEST(DataForwarding, ATargetsNoticeOpensOverTheForwardingDialogWhichGoesOnMeanwhile)
{
    const TempHome home;
    LoopbackTarget server;
    ASSERT_NE(server.Port(), 0);
    DialogSlot<CDataDownload> slot;
    CDataDownload* download = slot.Reset(new CDataDownload);
    auto* forward = new CDataToSrv(download);
    forward->ShowWindow();
    ASSERT_TRUE(forward->AddTarget({"目标", "127.0.0.1", server.Port()}, 4321));
    forward->ConnectTarget(0);
    ASSERT_TRUE(WaitFor([&] { return forward->CountConnectedTargets() == 1; }))
        << forward->TargetState(0).toStdString();
    EXPECT_EQ(forward->TargetState(0), "连接成功!");

    ByteWriter answer;
    answer.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(7);
    // This code is what the target's row names once the answer has come back from the server.
    StockCode(0x1101, "600000").Write(answer);
    answer.U16(quint16(DownloadOperation::Download)).U16(16).Zeros(2).U32(0);
    EXPECT_EQ(forward->ForwardAnswer(answer.Data(), DownloadOperation::Download), 1);
    ASSERT_TRUE(WaitFor([&] { return forward->NoticeWindow() != nullptr; }));
    EXPECT_EQ(forward->NoticeWindow()->Text(), "目标服务器将于今晚维护");
    EXPECT_TRUE(forward->NoticeWindow()->isVisible());
    const QPoint offCentre = forward->NoticeWindow()->frameGeometry().center() - forward->frameGeometry().center();
    // The horizontal and vertical distances are added, and 8 pixels in all are allowed for
    // rounding and frames.
    EXPECT_LE(offCentre.manhattanLength(), 8) << "centred over the forwarding dialog";
    ASSERT_EQ(server.packets.size(), 1u);
    EXPECT_EQ(ByteReader(server.packets[0]).At(4).I32(), 4321);
    // The dialog is not held by the notice: the target's next answer reaches its row.
    ASSERT_TRUE(WaitFor([&] { return forward->TargetState(0) == "正在补数据: 600000!"; }))
        << forward->TargetState(0).toStdString();

    // A second notice goes into the open window; the forwarding dialog may go while it shows.
    QPointer<CDlgPrompt> notice = forward->NoticeWindow();
    EXPECT_EQ(forward->ForwardAnswer(answer.Data(), DownloadOperation::Download), 1);
    // The server runs in the test's own thread, so it takes packets only while the wait lets
    // events run. The events after it carry the second notice back to the dialog.
    ASSERT_TRUE(WaitFor([&] { return server.packets.size() == 2; }));
    ProcessEvents();
    EXPECT_EQ(forward->NoticeWindow(), notice.data()) << "one window for the notices";
    forward->reject();
    ProcessEvents();
    // The QPointer turns null when its window is destroyed, which shows that the notice went with
    // the forwarding dialog.
    EXPECT_TRUE(notice.isNull());
    EXPECT_EQ(download->Forwarder(), nullptr);
    download->reject();
    ProcessEvents();
}

/// A main window that notes the commands that reach it.
class RecordingMainWindow : public QMainWindow, public CommandTarget {
public:
    bool ExecuteCommand(CommandId id) override
    {
        // Notes the command and reports it as handled.
        commands << id;
        return true;
    }
    bool UpdateCommand(CommandState&) override { return false; }
    QList<CommandId> commands;
};

// However the download before a screening ends, the main window then opens the condition picking.
TEST(ScreeningDownload, TheMainWindowHearsWhenTheDownloadHasGone)
{
    const TempHome home;
    RecordingMainWindow main;
    CDataDownload* dialog = StartConditionDownloadThread(&main);
    ASSERT_NE(dialog, nullptr);
    // The pause gives a command sent too early the time to arrive; none may come while the dialog
    // is still there.
    QTest::qWait(50);
    EXPECT_TRUE(main.commands.isEmpty());
    // The window is destroyed directly, without a finished run or a press of Cancel, and the
    // command still has to follow through the event loop.
    dialog->DestroyWindow();
    ASSERT_TRUE(WaitFor([&] { return !main.commands.isEmpty(); }));
    EXPECT_EQ(main.commands, QList<CommandId>{Command::ServiceConditionPicking});
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// "隐藏背后窗口" hides the main window while the download goes on; the dialog's close shows it again.
TEST(DownloadThread, ItsEndShowsTheMainWindowThatItsButtonHid)
{
    const TempHome home;
    QMainWindow main;
    main.show();
    // The button acts on the window recorded here, so it has to be known before the click.
    CDataDownload::RecordMainWindow(&main);
    CDataDownload* dialog = StartDownloadThread(false, &main);
    ASSERT_NE(dialog, nullptr);
    QPushButton* hide = nullptr;
    // The button is found by its caption, which the click changes, so the pointer is kept for the
    // check afterwards.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "隐藏背后窗口")
            hide = button;
    }
    ASSERT_NE(hide, nullptr);
    hide->click();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(hide->text(), "显示背后窗口");
    dialog->reject();
    // The main window has to be back as soon as reject returns, with no events run in between.
    EXPECT_TRUE(main.isVisible());
}

} // namespace
} // namespace kav
