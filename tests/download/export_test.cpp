/*
 * Checks the export of daily bars from the text builder up to the dialog, then the dialog that
 * picks an output file and the server panel. The export dialog works in two steps: its start
 * button opens a request and puts it into a waiting state, and OnAnswer with the matching request
 * head writes the file and ends the wait. The tests play the server by building that answer
 * themselves, or pass a rebuilt request to the local store. An answer that doesn't fit leaves the
 * dialog waiting.
 */
#include "comm/records/kline.h"
#include "datastore/answers/local_answers.h"
#include "datastore/kline_files.h"
#include "download/export/data_output.h"
#include "download/export/day_export.h"
#include "download/manager/srv_manager.h"
#include "drawbase/view/main_host.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace kav {
namespace {

// The bars run from oldest to newest and hold prices as whole numbers of thousandths, so a close
// of 10250 prints as 10.2500 with a unit of 1000.
std::vector<KLineRecord> Bars()
{
    return {{.date = 20061130, .open = 10000, .high = 10500, .low = 9900, .close = 10200, .amount = 55, .volume = 7},
            {.date = 20061201, .open = 10200, .high = 10300, .low = 10100, .close = 10250, .amount = 66, .volume = 8},
            {.date = 20061204, .open = 10250, .high = 10400, .low = 10000, .close = 10300, .amount = 77, .volume = 9}};
}

TEST(DayExport, WritesTheNewestBarFirstWithATabBeforeEachLineEnd)
{
    // Both ends of the range count: the bar of December 1 is on the first day and is written, the
    // one of November 30 is left out.
    const QString text = BuildDayExportText(Bars(), 20061201, 20061231, 1000);
    EXPECT_EQ(text, " 日  期  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t\r\n"
                    "2006-12-04\t10.2500\t10.4000\t10.0000\t10.3000\t9\t77\t\r\n"
                    "2006-12-01\t10.2000\t10.3000\t10.1000\t10.2500\t8\t66\t\r\n");
    // Each line ends with one line break, so a count of 1 means the header stands alone.
    EXPECT_EQ(BuildDayExportText(Bars(), 20070101, 20071231, 1000).count("\r\n"), 1) << "the header only";
    EXPECT_TRUE(BuildDayExportText(Bars(), 20061204, 20061204, 0).contains("\t10.3000\t")) << "no unit is 1000";
}

// The dialog is used three times in a row: without a chart host, with one, and with a file that
// can't be written. Each start needs an answer that carries the request id of that start.
TEST(DayExport, TheDialogAsksForTheWholeHistoryAndWritesTheFileOfItsAnswer)
{
    const TempHome home;
    const StockRecord stock{.stockCode = {0x1101, "600000"}, .name = "浦发银行"};
    CZubDownKeshData dialog;
    // Without a chart host the answer is not taken.
    dialog.SetStock(&stock);
    dialog.show();
    dialog.StartButton()->click();
    // Everything in this answer fits the request, so the missing host is the one reason why the
    // dialog goes on waiting.
    dialog.OnAnswer(Answer(BuildKLineAnswer({.type = RequestType::DayKLine,
                                             .requestId = dialog.RequestId(),
                                             .owner = dialog.Owner(),
                                             .stock = stock.stockCode},
                                            Bars())));
    ASSERT_TRUE(dialog.IsWaiting());
    dialog.close();
    // The host is not handed to the dialog; that it exists is enough for answers to be taken, so
    // it has to live until the end of the test.
    const CWekMainHost host;
    dialog.SetStock(&stock);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "导出 [ 600000 浦发银行 ] ");
    EXPECT_EQ(dialog.FolderEdit()->text(), GetProgramDirectory() + "export/");
    // This date lies before the earliest day that the export covers. The check for 2006-11-30
    // below shows that the start is moved up to December 1.
    dialog.FirstPicker()->setDate(QDate(2006, 1, 1));
    dialog.LastPicker()->setDate(QDate(2006, 12, 31));
    // The second kind writes the file with the .xls ending that is read back below.
    dialog.Kinds()->setCurrentIndex(1);
    dialog.StartButton()->click();
    ASSERT_TRUE(dialog.IsWaiting());
    EXPECT_FALSE(dialog.StartButton()->isEnabled());

    // The request is built again from the dialog's owner and request id, which gives its layout
    // without catching what the button sent.
    const QByteArray request = BuildDayExportRequest(dialog.Owner(), dialog.RequestId(), stock.stockCode);
    ASSERT_EQ(request.size(), 44);
    EXPECT_EQ(ByteReader(request).At(28).U16(), 32000);
    EXPECT_EQ(ByteReader(request).At(30).U16(), 16);

    const RequestHead head{.type = RequestType::DayKLine,
                           .requestId = dialog.RequestId(),
                           .owner = dialog.Owner(),
                           .stock = stock.stockCode};
    // The cast brings the sum back to one byte, so an id of 255 goes on to 0. Only the id differs
    // from the right head, which makes it the cause of the refusal.
    const RequestHead stale{.type = RequestType::DayKLine,
                            .requestId = std::uint8_t(dialog.RequestId() + 1),
                            .owner = dialog.Owner(),
                            .stock = stock.stockCode};
    dialog.OnAnswer(Answer(BuildKLineAnswer(stale, Bars())));
    EXPECT_TRUE(dialog.IsWaiting()) << "an answer to another request";
    dialog.OnAnswer(Answer(BuildKLineAnswer(head, Bars())));
    EXPECT_FALSE(dialog.IsWaiting());
    EXPECT_EQ(dialog.StatusText(), "导出数据完成！");
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    // The file is written in GBK, so it has to be decoded before its Chinese header can be
    // compared.
    const QString text = FromGbk(*ReadFile(GetProgramDirectory() + "export/600000_DAY.xls"));
    EXPECT_TRUE(text.startsWith(" 日  期  \t"));
    EXPECT_FALSE(text.contains("2006-11-30")) << "a range before 2006-12-01 starts there";

    // A file that cannot be written is told, and the dialog can start again.
    ASSERT_TRUE(RemoveFile(GetProgramDirectory() + "export/600000_DAY.xls"));
    // A folder under the file's own name makes the write fail whatever rights the user has. The
    // old file must go first, because a folder can't be made where a file stands.
    ASSERT_TRUE(MakeFolder(GetProgramDirectory() + "export/600000_DAY.xls/x"));
    dialog.StartButton()->click();
    // The id is read after the second click, so the answer belongs to the new request and not to
    // the finished one.
    const RequestHead again{.type = RequestType::DayKLine,
                            .requestId = dialog.RequestId(),
                            .owner = dialog.Owner(),
                            .stock = stock.stockCode};
    test::ModalAnswerer user(DialogResult::Ok);
    dialog.OnAnswer(Answer(BuildKLineAnswer(again, Bars())));
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    EXPECT_TRUE(dialog.StatusText().startsWith("文件不能够保存"));
}

TEST(DayExport, WithoutAServerTheStoreAnswersAndWithoutDataTheDialogSaysSo)
{
    const TempHome home;
    const SampleMarkets markets;
    const StockRecord stock = *GetStockRecord(SampleMarkets::kPufa);
    // The bars go into the store's file in the temporary home, where the local request finds them.
    ASSERT_TRUE(SaveKLineFile({.code = stock.stockCode}, Bars()));
    const CWekMainHost host;
    CZubDownKeshData dialog;
    dialog.SetStock(&stock);
    dialog.show();
    EXPECT_EQ(dialog.FirstPicker()->date(), QDate(2006, 12, 1)) << "the whole history by default";
    EXPECT_EQ(dialog.LastPicker()->date(), QDate::currentDate());

    // Takes the place of a connection: it starts the dialog, rebuilds its request and lets the
    // store answer straight into OnAnswer. If the store has nothing, the callback doesn't run. A
    // failed ASSERT inside leaves just the lambda, not the test.
    const auto askStore = [&] {
        dialog.StartButton()->click();
        ASSERT_TRUE(dialog.IsWaiting());
        const QByteArray request = BuildDayExportRequest(dialog.Owner(), dialog.RequestId(), stock.stockCode);
        DispatchLocalRequest(request, LocalReadMode::Everything,
                             [&](const QByteArray& answer) { dialog.OnAnswer(Answer(answer, true)); });
    };
    askStore();
    EXPECT_FALSE(dialog.IsWaiting());
    EXPECT_EQ(dialog.StatusText(), "导出数据完成！");
    // A missing file gives an empty text here, so the check fails with a message instead of
    // reading a value that isn't there.
    const QString text = FromGbk(ReadFile(dialog.OutputPath()).ValueOr({}));
    EXPECT_TRUE(text.contains("2006-12-04\t10.2500")) << qPrintable(text);

    // No bars at all: the store has no answer, and the dialog waits with its controls off until it is closed.
    ASSERT_TRUE(RemoveFile(GetKLineFilePath({.code = stock.stockCode})));
    // With the earlier export gone, the last check can tell that no new file was written.
    ASSERT_TRUE(RemoveFile(dialog.OutputPath()));
    // This one is here to catch message boxes; its empty list of texts shows that the dialog
    // brought up none.
    test::ModalAnswerer user;
    askStore();
    ProcessEvents();
    EXPECT_TRUE(dialog.IsWaiting());
    EXPECT_TRUE(user.Texts().isEmpty());
    EXPECT_EQ(dialog.StatusText(), "正在获取数据...");
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    const RequestHead head{.type = RequestType::DayKLine,
                           .requestId = dialog.RequestId(),
                           .owner = dialog.Owner(),
                           .stock = stock.stockCode};
    // Unlike the silent store, this answer arrives and its head fits, yet without bars it neither
    // ends the wait nor creates a file.
    dialog.OnAnswer(Answer(BuildKLineAnswer(head, {})));
    EXPECT_TRUE(dialog.IsWaiting()) << "an answer without bars exports nothing";
    EXPECT_FALSE(FileExists(dialog.OutputPath()));
}

// The flags decide which tabs exist, and the tab in front decides the ending of the default name.
// With three formats, tab 1 is the Excel one.
TEST(DataOutput, OffersTheFlaggedFormatsAndChecksTheName)
{
    const TempHome home;
    {
        CDataOutput picture(nullptr, CDataOutput::Picture);
        ASSERT_EQ(picture.Tabs()->count(), 1);
        EXPECT_EQ(picture.Tabs()->tabText(0), "图形文件");
        EXPECT_EQ(picture.NameEdit()->text(), GetProgramDirectory() + "KAV.bmp");
    }
    CDataOutput dialog(nullptr, CDataOutput::Text | CDataOutput::Excel | CDataOutput::Picture);
    dialog.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dialog.NameEdit()->text(), GetProgramDirectory() + "KAV.xls");
    {
        test::ModalAnswerer user(DialogResult::Ok);
        // The name has an ending, but not that of the chosen format, so accepting it brings up the
        // message.
        dialog.NameEdit()->setText("report.doc");
        dialog.accept();
        EXPECT_EQ(user.Texts(), QStringList{"请输入合法文件名"});
    }
    dialog.NameEdit()->setText("mine");
    dialog.accept();
    EXPECT_EQ(dialog.FileName(), GetProgramDirectory() + "KAV.xls") << "a name without a dot is not kept";
    EXPECT_EQ(dialog.SelectedFormat(), CDataOutput::Excel);

    CDataOutput text(nullptr, CDataOutput::Text);
    // The ending is compared without regard to case. A relative name, with or without a folder, is
    // put under the program directory; an absolute path is kept as typed.
    text.NameEdit()->setText("day.TXT");
    text.accept();
    EXPECT_EQ(text.FileName(), GetProgramDirectory() + "day.TXT");
    text.NameEdit()->setText("export/day.txt");
    text.accept();
    EXPECT_EQ(text.FileName(), GetProgramDirectory() + "export/day.txt");
    text.NameEdit()->setText("/data/out/day.txt");
    text.accept();
    EXPECT_EQ(text.FileName(), "/data/out/day.txt");
}

TEST(SrvManager, ClosingThePanelEmptiesItsSlot)
{
    CSrvManager* panel = CSrvManager::Show();
    ASSERT_EQ(CSrvManager::Current(), panel);
    EXPECT_EQ(panel->windowTitle(), "后台系统管理/操作");
    // Apart from the two buttons that close the panel, each button has to be disabled.
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        if (button->text() != "确定" && button->text() != "取消")
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    }
    panel->accept();
    // The slot is empty as soon as accept returns, before events are handled. The old pointer is
    // not used after this, and a new Show can fill the slot.
    EXPECT_EQ(CSrvManager::Current(), nullptr);
    ProcessEvents();
    EXPECT_NE(CSrvManager::Show(), nullptr);
    CSrvManager::Current()->reject();
    ProcessEvents();
}

} // namespace
} // namespace kav
