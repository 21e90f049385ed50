#include "foundation/info/info_rights_table.h"
#include "infoservice/news/info_prompt.h"
#include "infoservice/service/prompt_list_dlg.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/quotesim/quote_server.h"
#include "uikit/lists/list_ctrl_base.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace kav {
namespace {

QByteArray Record(quint32 number, quint32 date, quint32 time, const QString& text, const QString& path = "info/a.txt",
                  quint32 columnKey = 0)
{
    ByteWriter out;
    out.Zeros(16).U32(number).Bytes(ToGbk(path)).PadTo(87).U32(date).U32(time).Bytes(ToGbk(text)).PadTo(283);
    out.U32(columnKey).PadTo(InfoPromptRecord::kSize);
    return out.Take();
}

TEST(PromptList, TextOfARecord)
{
    EXPECT_EQ(PromptListText(Record(1, 20071105, 93005, "[要闻]开盘")), "2007年11月05日09:30:05  [要闻]开盘");
    EXPECT_TRUE(PromptListText(QByteArray(200, '\0')).isEmpty());
}

TEST(PromptList, ListsTheSlotsBelowTheNextOneNewestFirst)
{
    TempHome home;
    const QString folder = QDir(home.Path()).filePath("prompts/");
    QDir().mkpath(folder);
    const auto listed = [&] {
        CZubPrompList dialog(nullptr, folder);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "信息列表");
        QStringList texts;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            texts << dialog.List()->topLevelItem(i)->text(0);
        return texts;
    };
    // A full ring brings "LIST" back to 0: the records stay in the file, the list shows none of them.
    for (int i = 1; i <= kPromptListSize; ++i)
        ASSERT_TRUE(SavePromptRecord(folder, Record(i, 20240105, 90000 + i, QString("第%1条").arg(i))));
    EXPECT_TRUE(listed().isEmpty());

    // Past the wrap only the slots below "LIST" are listed, newest first, a record written out of order included.
    for (int i = kPromptListSize + 1; i <= kPromptListSize + 3; ++i)
        ASSERT_TRUE(SavePromptRecord(folder, Record(i, 20240105, 90000 + i, QString("第%1条").arg(i))));
    ASSERT_TRUE(SavePromptRecord(folder, Record(99, 20231231, 150000, "去年的")));
    const QStringList texts = listed();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].endsWith(QString("第%1条").arg(kPromptListSize + 3)));
    EXPECT_TRUE(texts[2].endsWith(QString("第%1条").arg(kPromptListSize + 1)));
    EXPECT_TRUE(texts[3].endsWith("去年的"));

    CZubPrompList dialog(nullptr, folder);
    dialog.show();
    EXPECT_FALSE(dialog.List()->topLevelItem(0)->icon(0).pixmap(16, 16).isNull());
    // Without an active page nothing is listed.
    CZubPrompList pageless(nullptr, folder, false);
    pageless.show();
    EXPECT_EQ(pageless.List()->topLevelItemCount(), 0);
}

TEST(PromptList, AColumnIsCoveredOnlyWhereAnActiveTableFlagsIt)
{
    const InfoRightsTable saved = GetInfoRightsTable();
    struct Case {
        bool active;
        std::optional<int> flag;
        bool unflagged;
    };
    for (const Case& c : {Case{false, 1, true}, Case{true, 1, false}, Case{true, 0, true}, Case{true, {}, true}}) {
        InfoRightsTable table;
        table.SetActive(c.active);
        if (c.flag)
            table.SetWindowFlag(12, *c.flag);
        GetInfoRightsTable() = table;
        EXPECT_EQ(WindowFlagMap::IsUnflagged(12), c.unflagged) << c.active << c.flag.value_or(-1);
    }
    GetInfoRightsTable() = saved;
}

TEST(PromptList, TheSampleServersPromptsCarryWhenTheyWereSent)
{
    TempHome home;
    const QString folder = QDir(home.Path()).filePath("prompts/");
    QDir().mkpath(folder);
    const QDateTime sent(QDate(2026, 12, 29), QTime(9, 30, 5));
    // By their texts alone the ninth would stand above the tenth.
    for (const int n : {9, 10})
        ASSERT_TRUE(SavePromptRecord(
            folder, QuoteServer::BuildInfoPrompt(n, "info\\a.txt", QString("第%1条").arg(n), 0, 0, sent.addSecs(n))));
    CZubPrompList dialog(nullptr, folder);
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "2026年12月29日09:30:15  第10条");
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(0), "2026年12月29日09:30:14  第9条");

    // Without a time of its own a prompt is dated when it is built.
    const QDate today = QDate::currentDate();
    const QByteArray now = QuoteServer::BuildInfoPrompt(1, "a.txt", "x");
    EXPECT_TRUE(PromptListText(now).startsWith(today.toString("yyyy年MM月dd日")) || QDate::currentDate() != today);
}

TEST(PromptList, AnItemOpensByItsNameAndClosesTheList)
{
    TempHome home;
    const QString folder = QDir(home.Path()).filePath("prompts/");
    QDir().mkpath(folder);
    ASSERT_TRUE(SavePromptRecord(folder, Record(7, 20240105, 90000, "[要闻]开盘", "news/0105/morning.txt")));
    QString opened;
    SetPromptListActions({.open = [&opened](const QString& name) { opened = name; }});
    CZubPrompList dialog(nullptr, folder);
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    dialog.OnItemDblClk(dialog.List()->topLevelItem(0));
    EXPECT_EQ(opened, "morning");
    EXPECT_EQ(CDlgAutoInfoPrompt::LastPromptNumber(), 7u);
    EXPECT_FALSE(dialog.isVisible());
    SetPromptListActions({});
}

TEST(PromptList, AColumnTheGradeDoesNotCoverOffersTheUpgradeInstead)
{
    TempHome home;
    const QString folder = QDir(home.Path()).filePath("prompts/");
    QDir().mkpath(folder);
    constexpr quint32 kColumn = 12;
    ASSERT_TRUE(SavePromptRecord(folder, Record(31, 20240105, 90000, "[研报]晨会", "news/0105/report.txt", kColumn)));
    QString opened;
    int upgrades = 0;
    SetPromptListActions({.open = [&opened](const QString& name) { opened = name; }, .upgrade = [&] { ++upgrades; }});
    const InfoRightsTable saved = GetInfoRightsTable();
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->findChild<QLabel*>())
            return;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                asked << label->text();
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text().startsWith("是"))
                button->click();
    });
    answer.start(10);

    CZubPrompList dialog(nullptr, folder);
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    // No rights reported: no column is flagged, so none is covered.
    GetInfoRightsTable() = {};
    dialog.OnItemDblClk(dialog.List()->topLevelItem(0));
    EXPECT_TRUE(asked.contains("您目前的级别已经不够看该条资讯，是否马上提升你的级别？"));
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    // A grade that flags the column opens the item.
    asked.clear();
    InfoRightsTable covered;
    covered.SetActive(true);
    covered.SetWindowFlag(kColumn, 1);
    GetInfoRightsTable() = covered;
    dialog.OnItemDblClk(dialog.List()->topLevelItem(0));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(opened, "report");
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(CDlgAutoInfoPrompt::LastPromptNumber(), 31u);
    GetInfoRightsTable() = saved;
    SetPromptListActions({});
}

} // namespace
} // namespace kav
