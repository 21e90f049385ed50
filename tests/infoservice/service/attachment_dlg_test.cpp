/*
 * Runs the attachment window against servers on this machine, from its connection to the opened
 * file. The window connects by itself, asks the desktop whether a program exists for the file,
 * requests the file at once or on "下载", and then opens it or waits for "打开"-style confirmation
 * through its open button. The fixture replaces the opener with one that records paths, so no
 * program starts. Tests take the raw request from the server and build the answer out of it; some
 * hand that answer straight to the window, others let the server send it. Where the desktop's
 * reply matters, a script named xdg-mime is put first on the PATH.
 */
#include "comm/connection/comm_data_manager.h"
#include "comm/sender.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "infoservice/service/attachment_dlg.h"
#include "infoview/info/info_tools.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/support/fake_quote_server.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/sample_writer.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/hyperlink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kPufa{0x1101, "600000"};

/// The answer that the server gives to a request: its head and body echoed, then the file.
QByteArray AnswerOf(const QByteArray& request, const QByteArray& file, std::optional<quint32> owner = {})
{
    // The answer repeats the head of the request, so it carries the owner of the window that
    // asked; another owner makes it an answer for some other window. The request must be one that
    // ParseInfoRequest can read, since its result is used unchecked.
    ByteReader in(request);
    RequestHead head = RequestHead::Read(in);
    if (owner)
        head.owner = *owner;
    return BuildInfoAnswer(head, {*ParseInfoRequest(request), file});
}

// Fixture that holds the home, the server and the list of opened paths. The members are public to
// the tests' lambdas through this, and the opener set in SetUp writes into the list until TearDown
// takes it away.
class Attachment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every kind of connection goes to the test's server, which keeps what it is sent.
        ASSERT_TRUE(WriteLoopbackServers(server.Port()));
        // The section and the key belong together with the last argument in Open, which names the
        // same section and the key with %s in place of its beginning.
        home.WriteText("Setting/infopath.ini", "[甲]\r\n上证F10资讯路径=$jys/%s.txt;%s;html\r\n");
        SetAttachmentOpener([this](const QString& path) { opened.push_back(path); });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it must be gone before the fixture is. The files
        // handed to it are still on the disk and are removed here.
        SetAttachmentOpener({});
        for (const QString& path : opened)
            QFile::remove(path);
    }
    QPointer<CDlgDownloadAttachFile> Open(const QString& fileName)
    {
        // The window deletes itself when it is done, so tests hold it in a QPointer and read null
        // as "closed". A plain pointer would dangle.
        QPointer<CDlgDownloadAttachFile> window =
            OpenInfoAttachment(fileName, InfoTitleRecord{.date = 20261228, .title = "年报", .textLength = 64}, kPufa,
                               {"%sF10资讯路径", "甲"});
        ProcessEvents();
        return window;
    }
    /// Waits for the window's own connection, presses "下载" when the window waits for it, and gives back the request
    /// that the server got.
    QByteArray Request(CDlgDownloadAttachFile& window)
    {
        EXPECT_TRUE(WaitFor([&] { return window.StatusText() == "链接成功..."; })) << "the window's own connection";
        // When the desktop names a program, the window sends its request unasked, and it may be
        // here already. The button is pressed just when nothing has arrived and the window allows
        // it, which keeps one request per window.
        if (server.received.isEmpty() && window.DownloadButton()->isEnabled())
            window.DownloadButton()->click();
        EXPECT_TRUE(WaitFor([&] { return !server.received.isEmpty(); }));
        // Taking the request out leaves the list ready for the next wait; after a failed wait the
        // result is empty.
        return server.received.isEmpty() ? QByteArray() : server.received.takeFirst();
    }

    const TempHome home;
    FakeQuoteServer server;
    QStringList opened;
};

TEST_F(Attachment, ArrivingWithAutomaticOpeningItIsOpenedAndTheWindowGoes)
{
    QPointer<CDlgDownloadAttachFile> window = Open("report.pdf");
    ASSERT_TRUE(window);
    const QByteArray request = Request(*window);
    ASSERT_EQ(request.size(), 420);
    ByteReader head(request);
    EXPECT_EQ(RequestHead::Read(head).type, RequestType::InfoAttachment);
    // Another window's answer and an answer cut short are not taken.
    window->OnAnswer(Answer(AnswerOf(request, "other", window->Owner() + 1)));
    EXPECT_TRUE(opened.isEmpty());
    // Six bytes are missing at the end, so the answer is addressed to the right window but
    // incomplete. It must leave an error in the status and open nothing.
    QByteArray cut = AnswerOf(request, "%PDF-1.4 whole");
    cut.chop(6);
    window->OnAnswer(Answer(cut));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->StatusText(), "接收数据(出错)...");

    // The server's answer comes on the window's own connection.
    server.received.clear();
    // From here the server itself answers, so the file travels over the window's connection
    // instead of being passed to OnAnswer. The list was cleared first so that Request picks up the
    // second window's request.
    server.reply = [](const QByteArray& request) { return AnswerOf(request, "%PDF-1.4 whole"); };
    window = Open("report.pdf");
    ASSERT_TRUE(window->AutoOpen()->isChecked());
    Request(*window);
    ASSERT_TRUE(WaitFor([&] { return opened.size() == 1; }));
    EXPECT_TRUE(opened[0].endsWith(".pdf"));
    EXPECT_EQ(*ReadFile(opened[0]), "%PDF-1.4 whole");
    // The stored file must carry no execute permission for owner, group or others, whatever its
    // content.
    EXPECT_FALSE(QFile(opened[0]).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
}

TEST_F(Attachment, WithoutAutomaticOpeningItWaitsForOpen)
{
    QPointer<CDlgDownloadAttachFile> window = Open("table.xls");
    // The box is ticked by default, so it has to be cleared before the answer arrives; otherwise
    // the file would open and the window would close.
    window->AutoOpen()->setChecked(false);
    const QByteArray request = Request(*window);
    EXPECT_FALSE(window->DownloadButton()->isEnabled());
    EXPECT_FALSE(window->OpenButton()->isEnabled());
    EXPECT_EQ(window->StatusText(), "链接成功...");
    // While the answer comes, the bar writes the share of it that is there in place of the status.
    window->OnConnectionEvent(CommEvent{.received = 90, .total = 200});
    EXPECT_EQ(window->StatusText(), "");
    // 90 of 200 bytes are 45 percent. The status text is empty at the same time because both share
    // the bar.
    EXPECT_EQ(window->ProgressText(), "45%");
    window->OnAnswer(Answer(AnswerOf(request, "a\tb")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->StatusText(), "");
    EXPECT_EQ(window->ProgressText(), "100%");
    ProcessEvents();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->OpenButton()->isEnabled());
    window->OpenButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(".xls"));
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
}

TEST_F(Attachment, TheWindowsOwnConnectionsEventsShowInTheBar)
{
    QPointer<CDlgDownloadAttachFile> window = Open("table.xls");
    ASSERT_TRUE(window);
    // It connects to the server of its own accord, and lets go of the connection when it goes.
    EXPECT_TRUE(WaitFor([&] { return window->StatusText() == "链接成功..."; }));
    ASSERT_EQ(server.logIns, 1);
    // Of the four events just Connected enables the download button. It stands last so that the
    // window is left in the connected state that the next check compares against.
    const struct {
        CommEventCode code;
        const char* text;
        bool download;
    } rows[] = {
        {CommEventCode::Closed, "断开链接...", false},
        {CommEventCode::Connecting, "建立链接...", false},
        {CommEventCode::Failed, "链接错误...", false},
        {CommEventCode::Connected, "链接成功...", true},
    };
    for (const auto& row : rows) {
        window->OnConnectionEvent(CommEvent{.code = row.code});
        EXPECT_EQ(window->StatusText(), row.text) << row.text;
        EXPECT_EQ(window->DownloadButton()->isEnabled(), row.download) << row.text;
    }
    // The program's connections are not the window's.
    emit GetCommDataManager().EventOccurred(ConnectionKind::Quote, CommEvent{.code = CommEventCode::Closed});
    // The Closed event above was emitted for the quote connection through the shared manager. Had
    // the window listened there, the status would now read "断开链接...".
    EXPECT_EQ(window->StatusText(), "链接成功...");
    ASSERT_EQ(server.sockets.size(), 1u);
    QPointer<QTcpSocket> link = server.sockets[0];
    window->OnExit();
    // The server's socket may be deleted on disconnection or merely change its state, so either
    // one counts as let go.
    EXPECT_TRUE(WaitFor([&] { return !link || link->state() != QAbstractSocket::ConnectedState; }));
}

TEST_F(Attachment, ProgramsAndScriptsAreNeverOpened)
{
    // The last extension decides, so "a.pdf.js" counts as a script in spite of the "pdf" in it,
    // and a name without an extension is refused as well.
    for (const char* name : {"setup.exe", "run.sh", "start.desktop", "x.bat", "noextension", "a.pdf.js"}) {
        EXPECT_FALSE(IsOpenableAttachment(name)) << name;
        // The reply comes later through the callback. The optional tells "not answered yet" from
        // an answer of false, which a plain bool could not.
        std::optional<bool> found;
        QObject context;
        HasOpenCommand(name, &context, [&](bool has) { found = has; });
        ASSERT_TRUE(WaitFor([&] { return found.has_value(); })) << name;
        EXPECT_FALSE(*found) << name;
        server.received.clear();
        QPointer<CDlgDownloadAttachFile> window = Open(name);
        // The file is still requested and delivered; the refusal falls at opening. The window
        // closes all the same, without a path reaching the opener.
        window->OnAnswer(Answer(AnswerOf(Request(*window), "#!/bin/sh\nrm -rf ~\n")));
        EXPECT_TRUE(opened.isEmpty()) << name;
        EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
    }
    for (const char* name : {"a.PDF", "b.doc", "c.htm", "d.txt", "e.png"})
        EXPECT_TRUE(IsOpenableAttachment(name)) << name;
}

TEST_F(Attachment, AKindThatTheDesktopOpensIsAskedForAtOnce)
{
    // A desktop whose query names a program for PDF files only.
    const QString bin = home.Path("bin");
    QDir().mkpath(bin);
    // The third argument of the query is the MIME type. The script prints a program for PDF and
    // nothing for other types, and exits with 0 both times, so an empty output has to mean that
    // there is no program.
    home.WriteText("bin/xdg-mime", "#!/bin/sh\n[ \"$3\" = application/pdf ] && echo reader.desktop\nexit 0\n");
    QFile::setPermissions(bin + "/xdg-mime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Putting the folder first makes the script win over an installed xdg-mime, while the other
    // tools stay reachable.
    qputenv("PATH", (bin + ":").toUtf8() + path);

    std::optional<bool> pdf;
    std::optional<bool> xls;
    QObject context;
    HasOpenCommand("a.pdf", &context, [&](bool found) { pdf = found; });
    HasOpenCommand("b.xls", &context, [&](bool found) { xls = found; });
    EXPECT_TRUE(WaitFor([&] { return pdf && xls; }));
    EXPECT_EQ(pdf, true);
    EXPECT_EQ(xls, false);

    // The file comes without "下载" being pressed.
    QPointer<CDlgDownloadAttachFile> window = Open("report.pdf");
    EXPECT_TRUE(WaitFor([&] { return !server.received.isEmpty(); }));
    EXPECT_EQ(window->CheckText(), "已经检测到相应软件,您可以直接下载阅读此文件.");
    window = Open("table.xls");
    server.received.clear();
    ProcessEvents();
    EXPECT_TRUE(WaitFor([&] {
        return window->CheckText() == "未安装相应的软件,请到相关网站下载并安装." &&
               window->StatusText() == "链接成功...";
    }));
    // Another round of events gives an unwanted request the chance to arrive before the list is
    // checked. The user can still fetch the file by hand, as the enabled button shows.
    ProcessEvents();
    EXPECT_TRUE(server.received.isEmpty());
    EXPECT_TRUE(window->DownloadButton()->isEnabled());
    // The name shows blue and the missing program red, both on the light background.
    EXPECT_EQ(window->NameLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(window->NameLabel()->palette().color(QPalette::Window), QColor(247, 247, 255));
    EXPECT_EQ(window->CheckLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Without a reader for PDF files the result links to the page of the settings that offers one.
    home.WriteText("bin/xdg-mime", "#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(WriteProfileString("SETURL", "ReaderUrl", "https://reader.example/get"));
    std::vector<QString> links;
    // The hook collects the targets instead of opening them. It is declared after the list that it
    // writes to and so is destroyed before it.
    const ScopedHook opener(&CHyperLink::SetOpener, [&](const QString& target, bool) {
        links.push_back(target);
        return true;
    });
    // This window still shows table.xls. The reader's address is set by now, yet a click must
    // yield no link, because the link is meant for PDF files.
    QTest::mouseClick(window->CheckLabel(), Qt::LeftButton);
    EXPECT_TRUE(links.empty()) << "no link for a file that is no PDF";
    window = Open("manual.pdf");
    EXPECT_TRUE(WaitFor([&] { return window->CheckText() == "未安装相应的软件,请到相关网站下载并安装."; }));
    QTest::mouseClick(window->CheckLabel(), Qt::LeftButton);
    EXPECT_EQ(links, std::vector<QString>{"https://reader.example/get"});
    // The PATH belongs to the whole process and TearDown leaves it alone, so the test puts it back
    // for those that follow.
    qputenv("PATH", path);
}

// A desktop that is slow to answer leaves the window live: its connection comes up and it repaints meanwhile, and
// the file is asked for once the answer names a program.
TEST_F(Attachment, TheWindowStaysLiveWhileTheDesktopIsAsked)
{
    const QString bin = home.Path("bin");
    QDir().mkpath(bin);
    const QString go = home.Path("go");
    home.WriteText("bin/xdg-mime",
                   QString("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\necho reader.desktop\n").arg(go));
    QFile::setPermissions(bin + "/xdg-mime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":").toUtf8() + path);

    QPointer<CDlgDownloadAttachFile> window = Open("report.pdf");
    ASSERT_TRUE(window);
    bool ticked = false;
    // A timer of zero fires as soon as the event loop turns. If the window blocked while waiting
    // for the script, the flag would stay false.
    QTimer::singleShot(0, window, [&] { ticked = true; });
    EXPECT_TRUE(WaitFor([&] { return ticked; }));
    EXPECT_TRUE(window->CheckText().isEmpty()) << "the desktop has not answered yet";
    EXPECT_TRUE(server.received.isEmpty()) << "nothing is asked for before the answer";

    home.WriteText("go", "");
    EXPECT_TRUE(WaitFor([&] { return window->CheckText() == "已经检测到相应软件,您可以直接下载阅读此文件."; }));
    EXPECT_TRUE(WaitFor([&] { return !server.received.isEmpty(); }));
    EXPECT_EQ(window->StatusText(), "链接成功...");

    // A window closed while the desktop is asked ends the query, and its answer goes nowhere.
    QFile::remove(go);
    window = Open("other.pdf");
    ASSERT_TRUE(window);
    ProcessEvents();
    // The "go" file was removed above, so the query for this window is still waiting when the
    // window is told to leave.
    window->OnExit();
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
    // Creating the file lets a script that is still looping come to its end.
    home.WriteText("go", "");

    // A desktop that does not answer within its time has no program for the file.
    QFile::remove(go);
    std::optional<bool> found;
    QObject context;
    HasOpenCommand("late.pdf", &context, [&](bool has) { found = has; });
    // Nothing creates "go" this time, so the callback can come just from the query's own time
    // limit. That limit has to be shorter than the time WaitFor allows.
    EXPECT_TRUE(WaitFor([&] { return found.has_value(); }));
    EXPECT_EQ(found, false);
    home.WriteText("go", "");
    qputenv("PATH", path);
}

TEST_F(Attachment, AnAnswerOfAnotherKindClosesTheWindow)
{
    QPointer<CDlgDownloadAttachFile> window = Open("report.pdf");
    QByteArray answer = AnswerOf(Request(*window), "x");
    // Overwriting the first byte changes the kind of the answer while the owner and the rest stay
    // right. Unlike the answer cut short, which leaves an error on show, this one closes the
    // window.
    answer[0] = char(0x03);
    window->OnAnswer(Answer(answer));
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Attachment, ALinkedFileGoesWithItsHeaderLineOverPlainHttpAndAFailedTransferIsLogged)
{
    QByteArray asked;
    // This web server hides the fixture's server of the same name. It keeps the text of all
    // requests and answers "/moved" with a redirection to a file that it would serve.
    const LoopbackWebServer server([&](const QByteArray& request, QTcpSocket* client) {
        asked += request;
        if (request.contains("/moved"))
            client->write("HTTP/1.1 302 Found\r\nLocation: /r.txt\r\nContent-Length: 0\r\n\r\n");
        else
            client->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd");
    });
    ASSERT_TRUE(server.IsListening());
    // The link is the address followed by fields parted by "&", the title among them. Each fetch
    // waits until its window has gone, so the checks after it see the finished result.
    const auto fetch = [](const QString& address) {
        QPointer<CDlgDownloadAttachFile> window = OpenAttachLink(address + "&QXINFOQXURL&年报&0");
        EXPECT_TRUE(window);
        EXPECT_TRUE(WaitFor([&] { return !window; })) << address.toStdString();
    };
    // The log is stored in GBK and must be converted before Chinese text can be found in it. A log
    // that cannot be read counts as empty.
    const auto log = [] { return FromGbk(ReadFile(GetSettingFile("runlog.dat")).ValueOr({})); };

    fetch(server.Address("r.txt"));
    // The whole text is one header line: "User-Agent:HttpClient" stands inside the value of Accept
    // and is no header of its own.
    EXPECT_TRUE(asked.contains("\r\nAccept:   */*   User-Agent:HttpClient   \r\n")) << asked.toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(".TXT"));
    // A move of the server ends silently.
    fetch(server.Address("moved"));
    // The count stays at 1, so the redirection was not followed to "/r.txt", and the log has no
    // entry for it either.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(log().contains("GetFromWeb"));

    // Nobody listens on the port: the transfer cannot be made.
    quint16 closed = 0;
    {
        // Listening without a port number gets a free one from the system. The probe closes at the
        // end of the block, and a connection to that port is then refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = probe.serverPort();
    }
    fetch(QString("http://127.0.0.1:%1/r.txt").arg(closed));
    EXPECT_TRUE(log().contains("模块：Corvel  文件：DlgDownloadAttachFile 行："));
    EXPECT_TRUE(log().contains("描述：CZubReplaceText::GetFromWeb other Exception: ")) << log().toStdString();

    // Anything but plain HTTP is refused with a box.
    QStringList boxes;
    QTimer answer;
    // The box is modal and holds up the call that shows it, so a timer has to find and close it.
    // Each box found adds its text, and the comparison below therefore also proves that there was
    // one.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->close();
        }
    });
    answer.start(10);
    fetch("https://127.0.0.1/r.txt");
    EXPECT_EQ(boxes, QStringList{"URL出错!"});
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
} // namespace kav
