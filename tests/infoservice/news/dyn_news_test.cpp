#include "datastore/info/info_config.h"
#include "datastore/info/info_index.h"
#include "infoservice/news/dyn_news.h"
#include "platform/bytes.h"
#include "tests/support/temp_home.h"

#include <QCursor>
#include <QMenu>
#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(Ticker, SettingsKeepTheirRecordAndAtMost27Columns)
{
    DynNewsSettings settings = DynNewsSettings::Read({});
    EXPECT_EQ(settings.flags, 0x0902);
    EXPECT_EQ(settings.period, 80);
    EXPECT_EQ(settings.columns, (std::vector<int>{10047, 10049, 10050, 10057, 10052, 10051, 10048}));
    const QByteArray record = settings.Write();
    ASSERT_EQ(record.size(), DynNewsSettings::kSize);
    EXPECT_EQ(QByteArray(record.constData() + 154, 12), QByteArray("10047;10049;"));

    // Thirty five-digit columns fill the 27 slots to the last byte, without a terminator, and read back as 27.
    settings.columns.clear();
    for (int id = 10000; id < 10030; ++id)
        settings.columns.push_back(id);
    settings.blockName = QString(40, QChar('x'));
    settings.floating = QRect(QPoint(10, 20), QPoint(309, 45));
    const DynNewsSettings back = DynNewsSettings::Read(settings.Write());
    EXPECT_EQ(back.columns.size(), 27u);
    EXPECT_EQ(back.columns.back(), 10026);
    EXPECT_EQ(back.blockName.size(), 31);
    EXPECT_EQ(back.floating, settings.floating);
    EXPECT_EQ(DynNewsSettings::Read(QByteArray(315, '\1')).flags, 0x0902); // another size keeps the defaults
}

TEST(Ticker, ScrollsTheNewsLinesAndReloadsThemWhenTheFileComes)
{
    const TempHome home;
    home.WriteText("Setting/dynnews.ini", "[a]\r\nt=09:30\r\nx=开盘\r\n[b]\r\nonly=one\r\n[c]\r\nt=10:00\r\nx=快讯\r\n"
                                          "l=http://127.0.0.1/n\r\n[d]\r\nt=1\r\nx=2\r\nl=file:///bin/sh\r\n");
    CWekDynNews ticker;
    ticker.resize(600, ticker.height());
    ticker.show();
    ASSERT_EQ(ticker.Items().size(), 3u);
    EXPECT_EQ(ticker.Items()[0].text, "09:30 开盘");
    EXPECT_EQ(ticker.Items()[0].link, "");
    EXPECT_EQ(ticker.Items()[1].link, "http://127.0.0.1/n");
    EXPECT_EQ(ticker.Settings().step, 1);

    // One pixel a tick, round again past the end, unless the pointer rests on an item.
    QCursor::setPos(ticker.mapToGlobal(QPoint(-50, -50)));
    const int before = ticker.Offset();
    ticker.Scroll();
    EXPECT_EQ(ticker.Offset(), before + 1);
    for (int tick = 0; tick <= ticker.Length(); ++tick)
        ticker.Scroll();
    EXPECT_LE(ticker.Offset(), ticker.Length());

    QStringList opened;
    SetDynNewsOpener([&](const QString& link) { opened << link; });
    for (int x = 0; x < 600; x += 4)
        ticker.OpenAt(QPoint(x, 5));
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_FALSE(opened.contains("file:///bin/sh"));
    opened.removeDuplicates();
    EXPECT_EQ(opened, QStringList{"http://127.0.0.1/n"});
    SetDynNewsOpener(nullptr);

    home.WriteText("Setting/dynnews.ini", "[a]\r\nt=11:00\r\nx=新\r\n");
    ByteWriter answer;
    answer.U16(0x0505).Zeros(222).Text(QString("DYNNEWS.INI"), 32);
    ticker.OnFileAnswer(answer.Data());
    ASSERT_EQ(ticker.Items().size(), 1u);
    EXPECT_EQ(ticker.Items()[0].text, "11:00 新");
    ticker.OnFileAnswer(QByteArray(100, '\0')); // too short: nothing
    EXPECT_EQ(ticker.Items().size(), 1u);
}

TEST(Ticker, AnnouncementsAreWrittenBackOnlyWhenTheyWereRead)
{
    const TempHome home;
    const QString file = GetFavoritesDir("实时解盘") + "当前实时公告.fav";
    InfoIndexRecord record;
    record.item.title = "公告一";
    ASSERT_TRUE(AddToInfoIndexFile(record, file));
    {
        DynNewsSettings off = DynNewsSettings::Read({});
        off.flags = DynNewsSettings::SingleLine | DynNewsSettings::NewsItems;
        off.Save();
        const CWekDynNews ticker;
        EXPECT_TRUE(ticker.Items().empty());
    }
    EXPECT_EQ(LoadInfoIndexFile(file).size(), 1u); // left as it was
    DynNewsSettings::Read({}).Save();
    {
        const CWekDynNews ticker;
        ASSERT_EQ(ticker.Items().size(), 1u);
        EXPECT_EQ(ticker.Items()[0].text, "公告一");
    }
    EXPECT_EQ(LoadInfoIndexFile(file).size(), 1u);

    // The menu switches the sources, and they stay switched.
    {
        CWekDynNews ticker;
        const std::unique_ptr<QMenu> menu(ticker.BuildMenu(nullptr));
        EXPECT_EQ(menu->actions().size(), 2); // the sources, and the announcement that is held
        ticker.RunMenuCommand(CWekDynNews::ToggleAnnouncements);
        EXPECT_TRUE(ticker.Items().empty());
    }
    EXPECT_EQ(DynNewsSettings::Load().flags, DynNewsSettings::SingleLine | DynNewsSettings::NewsItems);
}

} // namespace
} // namespace kav
