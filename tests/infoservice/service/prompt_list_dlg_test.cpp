#include "infoservice/news/info_prompt.h"
#include "infoservice/service/prompt_list_dlg.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kav {
namespace {

QByteArray Record(quint32 number, quint32 date, quint32 time, const QString& text, const QString& path = "info/a.txt")
{
    ByteWriter out;
    out.Zeros(16).U32(number).Bytes(ToGbk(path)).PadTo(87).U32(date).U32(time).Bytes(ToGbk(text)).PadTo(283);
    out.U32(0).PadTo(InfoPromptRecord::kSize);
    return out.Take();
}

TEST(PromptList, TextOfARecord)
{
    EXPECT_EQ(PromptListText(Record(1, 20071105, 93005, "[要闻]开盘")), "2007年11月05日09:30:05  [要闻]开盘");
    EXPECT_TRUE(PromptListText(QByteArray(200, '\0')).isEmpty());
}

TEST(PromptList, ListsTheWholeRingNewestFirstAfterItWraps)
{
    TempHome home;
    const QString folder = QDir(home.Path()).filePath("prompts/");
    QDir().mkpath(folder);
    for (int i = 1; i <= kPromptListSize + 3; ++i)
        ASSERT_TRUE(SavePromptRecord(folder, Record(i, 20240105, 90000 + i, QString("第%1条").arg(i))));

    CZubPrompList dialog(nullptr, folder);
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), kPromptListSize);
    EXPECT_TRUE(dialog.List()->topLevelItem(0)->text(0).endsWith(QString("第%1条").arg(kPromptListSize + 3)));
    EXPECT_TRUE(dialog.List()->topLevelItem(kPromptListSize - 1)->text(0).endsWith("第4条"));
    EXPECT_EQ(dialog.windowTitle(), "信息列表");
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
    EXPECT_FALSE(dialog.isVisible());
    SetPromptListActions({});
}

} // namespace
} // namespace kav
