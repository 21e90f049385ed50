/*
 * Tests the screening window from its request packets to the rows it shows. A condition file
 * supplies tabs, names and descriptions; selecting a condition sends a request, which a recording
 * route keeps instead of a server. The tests play the server by handing packets to OnCommData,
 * where the owner value decides whether the window takes them. A screening answer creates the rows
 * and leads to a quote request, whose answer fills in prices. Route, active host and home
 * directory must be in place before a window is built, since building it already sends the first
 * request.
 */
#include "comm/containers.h"
#include "comm/request_batch.h"
#include "comm/sender.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/recording_route.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/tabs/tab_ctrl.h"
#include "views/config/page_config.h"
#include "views/page_frame.h"
#include "watch/alarms/server_condition_dlg.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace kav {
namespace {

struct Route : RecordingRoute {
    Route() : RecordingRoute(true) {}

    /// The condition names of the screening requests sent.
    QStringList Conditions() const
    {
        // The type is the first 16 bits of a packet and the name stands in the 32 bytes from
        // offset 24. Splitting at the first zero removes the padding; a name that fills the whole
        // field has no zero and is taken entire.
        QStringList names;
        for (const QByteArray& packet : sent) {
            if (ByteReader(packet).U16() == 0x0408)
                names << FromGbk(packet.mid(24, 32).split('\0').front());
        }
        return names;
    }
};

class Frame : public QWidget, public CWekMainHost {
public:
    QWidget* GetFrameWindow() override { return this; }
};

QByteArray ScreeningAnswer(std::uint32_t owner, std::uint8_t requestId, std::span<const StockCode> stocks,
                           int length = -1)
{
    // The owner stands at offset 4, the block length at 48 and the stocks from 56, 8 bytes each.
    // The length also counts 4 bytes besides the stocks, so three stocks give 4 + 3 * 8 = 28. A
    // negative argument means this derived value; another one lets a test claim a length that does
    // not match the data.
    ByteWriter out;
    out.U16(0x0408).U8(requestId).U8(0).U32(owner).PadTo(48);
    out.U32(length < 0 ? quint32(4 + stocks.size() * 8) : quint32(length)).U32(0);
    for (const StockCode& code : stocks)
        code.Write(out);
    return out.Take();
}

TEST(ScreeningRequest, LayoutAndALongNameCutAt32Bytes)
{
    const QByteArray request = ScreeningRequest{"涨幅大于3%", 7, 0x12345678}.Pack();
    ASSERT_EQ(request.size(), 64);
    ByteReader in(request);
    EXPECT_EQ(in.U16(), 0x0408);
    EXPECT_EQ(in.U8(), 7);
    EXPECT_EQ(in.At(4).U32(), 0x12345678u);
    EXPECT_EQ(in.At(16).U16(), 64);
    // Four Chinese characters take 8 bytes in GBK and "3%" takes 2, so 11 bytes cover the name and
    // its closing zero.
    EXPECT_EQ(request.mid(24, 11), ToGbk(QString("涨幅大于3%")) + '\0');

    const QString forty(40, 'x');
    const QByteArray cut = ScreeningRequest{forty, 1, 1}.Pack();
    ASSERT_EQ(cut.size(), 64);
    // A name that is cut fills the field without a closing zero, so a reader must stop at 32
    // bytes. The 8 bytes behind it must stay zero, which shows that the name does not run over.
    EXPECT_EQ(cut.mid(24, 32), QByteArray(32, 'x'));
    EXPECT_EQ(cut.mid(56), QByteArray(8, '\0'));
}

TEST(ScreeningAnswer, BlockLengthGivesTheStocks)
{
    const StockCode three[] = {SampleMarkets::kPufa, SampleMarkets::kMoutai, SampleMarkets::kPingan};
    // The count is (length - 4) / 8, so a length of 4 means no stocks and 28 means three.
    EXPECT_TRUE(ParseScreeningAnswer(ScreeningAnswer(1, 1, {}, 4)).empty());
    EXPECT_EQ(ParseScreeningAnswer(ScreeningAnswer(1, 1, three, 28)).size(), 3u);
    // A length beyond the answer is bounded by what came.
    EXPECT_EQ(ParseScreeningAnswer(ScreeningAnswer(1, 1, three, 4 + 8 * 1000)).size(), 3u);
    // An answer that ends before the length field at offset 48 gives an empty list rather than a
    // read past its end.
    EXPECT_TRUE(ParseScreeningAnswer(QByteArray(20, '\0')).empty());
}

class ServerScreening : public testing::Test {
protected:
    ServerScreening()
    {
        // The middle section must not become a tab, and the entry with nothing after its equals
        // sign is still listed as a condition. The windows read this file, so it is written before
        // a test builds one.
        home.WriteText("Setting/condition.ini", "[强势股]\n涨幅大于3%=今日涨幅大于3%的股票\n空的=\n"
                                                "[说明]\n来源=服务器\n"
                                                "[弱势股]\n跌幅大于3%=今日跌幅大于3%的股票\n");
    }

    TempHome home;
    SampleMarkets markets;
    // The route and the frame are declared before the hooks that point at them. Members are
    // destroyed in reverse order, so the hooks go first.
    Route route;
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    Frame frame;
    ScopedHook<std::function<CWekMainHost*()>> host{SetActiveHostQuery, [this]() -> CWekMainHost* { return &frame; }};
};

TEST_F(ServerScreening, TabsConditionsAndTheFirstRequest)
{
    // The window receives the address of the pointer that holds it and sets that pointer to null
    // when it is destroyed, so the holder never keeps a dangling one.
    ZubDlgSrvCondition* slot = nullptr;
    slot = new ZubDlgSrvCondition(nullptr, &slot);
    ASSERT_EQ(slot->Tabs()->count(), 2);
    EXPECT_EQ(slot->Tabs()->tabText(0), "强势股");
    EXPECT_EQ(slot->Tabs()->tabText(1), "弱势股");
    ASSERT_EQ(slot->Conditions()->count(), 2);
    // The first condition is selected on opening, so one request has gone out without a click.
    EXPECT_EQ(route.Conditions(), QStringList{"涨幅大于3%"});
    EXPECT_EQ(slot->Description()->toPlainText(), "今日涨幅大于3%的股票");

    // A condition without a description sends nothing and leaves the box as it was.
    slot->Conditions()->setCurrentRow(1);
    EXPECT_EQ(route.Conditions().size(), 1);
    EXPECT_EQ(slot->Description()->toPlainText(), "今日涨幅大于3%的股票");

    // Changing the tab selects that tab's first condition, which sends its request at once.
    slot->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(route.Conditions().back(), "跌幅大于3%");

    delete slot;
    EXPECT_EQ(slot, nullptr);
}

TEST_F(ServerScreening, CloseEscapeAndTheWindowsOwnCloseDestroyIt)
{
    // Each way of closing gets a fresh window, because the one before has been destroyed.
    for (const auto& shut : std::vector<std::function<void(ZubDlgSrvCondition&)>>{
             [](ZubDlgSrvCondition& window) {
                 for (QPushButton* button : window.findChildren<QPushButton*>())
                     if (button->text() == "关闭")
                         button->click();
             },
             [](ZubDlgSrvCondition& window) { QTest::keyClick(&window, Qt::Key_Escape); },
             [](ZubDlgSrvCondition& window) { window.close(); }}) {
        ZubDlgSrvCondition* slot = nullptr;
        slot = new ZubDlgSrvCondition(nullptr, &slot);
        slot->show();
        shut(*slot);
        // The window is deleted through a posted event. No event loop runs here, so that event has
        // to be delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(slot, nullptr);
        // Does nothing when the pointer is null, and frees the window if the expectation above
        // failed.
        delete slot;
    }
}

TEST_F(ServerScreening, AnswerFillsRowsAndQuotesUpdateThem)
{
    ZubDlgSrvCondition window(nullptr, nullptr);
    // The answers below share this id, so the owner value alone makes the window refuse the one
    // meant for another window.
    const std::uint8_t id = NextRequestId(0);
    const StockCode stocks[] = {SampleMarkets::kPufa, StockCode(0x1101, "699999"), SampleMarkets::kMoutai};
    // Drops the request that the constructor sent, so that what is recorded from here on comes
    // from the answers.
    route.sent.clear();
    // A block of 4 bytes names no stock, and no quotes are asked for.
    window.OnCommData(Answer(ScreeningAnswer(window.Owner(), id, {}, 4)));
    EXPECT_EQ(window.Results()->topLevelItemCount(), 0);
    // Another window's answer is not this one's.
    window.OnCommData(Answer(ScreeningAnswer(window.Owner() + 1, id, stocks)));
    EXPECT_EQ(window.Results()->topLevelItemCount(), 0);
    window.OnCommData(Answer(ScreeningAnswer(window.Owner(), id, stocks)));
    ASSERT_EQ(window.Results()->topLevelItemCount(), 2); // the unknown code is left out
    EXPECT_EQ(window.Results()->topLevelItem(0)->text(0), "600000");
    EXPECT_EQ(window.Results()->topLevelItem(1)->text(1), GetStockRecord(SampleMarkets::kMoutai)->name);
    // The row counts only the stocks shown: the third stock of the answer stands in row 1 because
    // the unknown one got no row.
    EXPECT_EQ(window.FindRowOfStock(SampleMarkets::kMoutai), 1);
    // The quotes are asked for under the window's owner value.
    const auto isQuotes = [](const QByteArray& p) { return ByteReader(p).U16() == 0x0201; };
    // The quote request does not go out within OnCommData itself, so the test has to wait for it.
    ASSERT_TRUE(WaitFor([&] { return std::ranges::any_of(route.sent, isQuotes); }));
    const auto quotes = std::ranges::find_if(route.sent, isQuotes);
    ASSERT_NE(quotes, route.sent.end());
    EXPECT_EQ(ByteReader(*quotes).At(4).U32(), window.Owner());
    // One request for both rows, and the only one.
    EXPECT_EQ(ByteReader(*quotes).At(16).U16(), 2);
    EXPECT_EQ(std::ranges::count_if(route.sent, isQuotes), 1);

    const StockRecord* pufa = GetStockRecord(SampleMarkets::kPufa);
    ByteWriter answer;
    // The count of records stands at offset 16 and the records start at 20. Each takes 144 bytes:
    // 8 for the code, 24 zeros, four prices of 4 bytes and 96 zeros.
    answer.U16(0x0201).U8(NextRequestId(0)).U8(0).U32(window.Owner()).PadTo(16).U16(2).U16(0);
    // A previous close of 1000 would give a last price of 1100, hence +10.00%. The second stock
    // gets a last price of 0, which stands for no latest price.
    for (const auto& [code, last] :
         {std::pair{SampleMarkets::kPufa, pufa->prevClose * 11 / 10}, {SampleMarkets::kMoutai, 0}}) {
        code.Write(answer);
        answer.Zeros(24);
        answer.I32(pufa->prevClose).I32(last).I32(last).I32(last).Zeros(112 - 16);
    }
    window.OnCommData(Answer(answer.Take()));
    const QTreeWidgetItem* row = window.Results()->topLevelItem(0);
    EXPECT_EQ(row->text(4), "+10.00%");
    EXPECT_FALSE(row->text(2).isEmpty());
    // Without a latest price the change is shown as a price, not a percentage.
    EXPECT_FALSE(window.Results()->topLevelItem(1)->text(4).contains('%'));
    // Shown, the change keeps its column beside the open price, however wide the list.
    window.show();
    EXPECT_EQ(window.Results()->columnWidth(4), 60);
    Screenshot(window, "server-screening");
}

/// The page in front, which hands out a page for a view id (none the first time when asked to) and keeps the stocks
/// that it is given.
class PageDesk : public QWidget, public PageFrame, public DragDataReceiver {
public:
    int GetFrameViewId() const override { return 0; }
    const CPageEntry& GetPageEntry() const override { return m_entry; }
    CViewCutPage* GetCurrentCutPage() const override { return nullptr; }
    bool IsActiveFrame() const override { return true; }
    void ActivateFrame() override {}
    PageFrame* GetViewById(int viewId, bool open) override
    {
        asked.push_back(viewId);
        // The flag is read and cleared in one step, so only one request fails. With open false the
        // exchange is not reached and the flag stays set.
        return open && !std::exchange(failOnce, false) ? this : nullptr;
    }
    QWidget* GetFrameWindow() override { return this; }
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        // Drops of another kind are accepted too but leave no trace in opened.
        if (kind == DragKind::Stock)
            opened.push_back(data.stock);
        return 1;
    }

    std::vector<int> asked;
    std::vector<StockCode> opened;
    bool failOnce = false;

private:
    CPageEntry m_entry;
};

TEST_F(ServerScreening, EveryPressOpensTheRowSelectedBeforeIt)
{
    PageDesk desk;
    // Replaces the fixture's host for this test, so that opening a stock reaches the desk.
    ScopedHook<std::function<CWekMainHost*()>> front{SetActiveHostQuery, [&]() -> CWekMainHost* { return &desk; }};
    ZubDlgSrvCondition window(nullptr, nullptr);
    const StockCode stocks[] = {SampleMarkets::kPufa, SampleMarkets::kMoutai};
    window.OnCommData(Answer(ScreeningAnswer(window.Owner(), NextRequestId(0), stocks)));
    ASSERT_EQ(window.Results()->topLevelItemCount(), 2);
    window.show();
    // The click goes to the viewport at the row's centre, so the row must exist and the window
    // must be shown and laid out first.
    const auto press = [&](int row) {
        const QRect place = window.Results()->visualItemRect(window.Results()->topLevelItem(row));
        QTest::mousePress(window.Results()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseRelease(window.Results()->viewport(), Qt::LeftButton, {}, place.center());
    };
    press(0); // nothing was selected
    EXPECT_TRUE(desk.opened.empty());
    desk.failOnce = true;
    press(0); // the selected row: asked twice for the page, since the first answer gave none
    EXPECT_EQ(desk.asked, (std::vector<int>{-1, -1}));
    press(1); // the row selected before the press
    // The second press on row 0 opened 600000. The press on row 1 opened it again, because row 0
    // was still the selected one when the button went down.
    EXPECT_EQ(desk.opened, (std::vector<StockCode>{SampleMarkets::kPufa, SampleMarkets::kPufa}));
    const QRect second = window.Results()->visualItemRect(window.Results()->topLevelItem(1));
    // Row 1 is selected by now, so the double click opens its stock.
    QTest::mouseDClick(window.Results()->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_FALSE(desk.opened.empty());
    EXPECT_EQ(desk.opened.back(), SampleMarkets::kMoutai);
}

TEST_F(ServerScreening, DescriptionTakesThePlaceOfTheResults)
{
    ZubDlgSrvCondition window(nullptr, nullptr);
    // A child widget counts as visible only when its window is shown, so the checks below need
    // this.
    window.show();
    EXPECT_TRUE(window.Results()->isVisible());
    window.ToggleDescription();
    EXPECT_TRUE(window.Description()->isVisible());
    EXPECT_FALSE(window.Results()->isVisible());
    // Resizing lays the window out again, which must not bring the results back over the
    // description.
    window.resize(700, 420);
    EXPECT_TRUE(window.Description()->isVisible());
}

} // namespace
} // namespace kav
