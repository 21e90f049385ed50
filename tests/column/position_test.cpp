/*
 * Checks the panel that turns the text of a web service into a level from 1 to 5, or -1 when there
 * is none. A server on the loopback address plays the service and writes its own address to the
 * profile, so it has to exist before the stock change that starts a fetch. The fetch runs in the
 * background, so a test waits until the panel has stopped fetching before it reads the level. The
 * remaining tests use the same index page to check layout, painting, clicks and the figures of the
 * table above the panel.
 */
#include "column/manager/index_units.h"
#include "column/position/market_position.h"
#include "column/quote/index_info.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/settings/app_profile.h"
#include "tests/column/column_fixture.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace kav {
namespace {

using namespace std::chrono_literals;

TEST(MarketPosition, LevelsGoInStepsOfTwentyFromTheLeadingNumber)
{
    // Each step takes in its upper end: 20 is still level 1 and 21 is level 2, while 0 belongs to
    // level 1 as well. Leading blanks are skipped and reading stops at the first character that is
    // no digit, so "55.7%" counts as 55. A number outside 0 to 100, one too large for an int, or a
    // text without a leading number gives -1.
    const std::pair<const char*, int> cases[] = {{"0", 1},
                                                 {"20", 1},
                                                 {"21", 2},
                                                 {"40", 2},
                                                 {"55", 3},
                                                 {"55.7%", 3},
                                                 {"80", 4},
                                                 {"81", 5},
                                                 {"100", 5},
                                                 {"101", -1},
                                                 {"-5", -1},
                                                 {"", -1},
                                                 {"<html>error</html>", -1},
                                                 {" 42\n", 3},
                                                 {"99999999999", -1}};
    for (const auto& [body, level] : cases)
        EXPECT_EQ(PositionLevelOfText(body), level) << body;
}

/// A web server that answers the position service with a body, or keeps silent.
class PositionServer {
public:
    // The body is copied into both handlers because they run from the event loop, long after this
    // constructor has returned. With nullopt the request is read but nothing is written back, so
    // the connection stays open and the client can only time out.
    explicit PositionServer(std::optional<QByteArray> body)
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, body] {
            QTcpSocket* client = m_server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, [client, body] {
                m_asked = client->readAll().startsWith("GET /pc/tips/position.php ");
                // The test is for a value, not for content, so an empty body would still be
                // answered. Content-Length tells the client where the body ends, since the server
                // does not close the connection.
                if (body)
                    client->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body->size()) +
                                  "\r\n\r\n" + *body);
            });
        });
        // The system picks a free port in listen(), so the address is known only after that call.
        WriteProfileString("InfoWeb", "Host", QString("127.0.0.1:%1").arg(m_server.serverPort()));
    }

    // Being static, it can be set in the inner handler without capturing the server, and it
    // outlives each server.
    static inline bool m_asked = false;

private:
    QTcpServer m_server;
};

class PositionTest : public ColumnTest {
protected:
    PositionTest()
    {
        SwitchTo(M::kShanghaiIndex);
        column->SwitchRightPanel(PanelKind::IndexKLine);
    }

    // The cast is to a reference, so it throws if another kind of panel is active; the
    // constructor's switch to the index panel has to come first.
    CCutRIndexTrend& Unit() const { return dynamic_cast<CCutRIndexTrend&>(*column->GetActivePanel()); }
    CDrawRMarketPosition& Position() const { return *Unit().GetPositionPanel(); }
};

TEST_F(PositionTest, TheTwoBottomLinesLieOnTheLastRowAndAlongTheBottomEdge)
{
    CQXView view;
    CDrawRMarketPosition panel;
    panel.MoveRect({0, 0, 200, 70}, &view);
    // The image is ten rows taller than the panel, so that row 70, the first one below its
    // rectangle, can be read too. Row 68 keeps the magenta fill, which shows that the lines start
    // no higher than the last row, 69.
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        CQXDC dc(&image);
        panel.Draw(dc, &view);
    }
    EXPECT_EQ(image.pixelColor(100, 68), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(100, 69), QColor(0x11, 0x12, 0x13));
    EXPECT_EQ(image.pixelColor(100, 70), QColor(0x1D, 0x1E, 0x1F));
}

TEST_F(PositionTest, TheIndexPageShowsTheLevelOfTheServiceBetweenTableAndTrend)
{
    EXPECT_EQ(Position().GetLevel(), -1); // no server is set
    EXPECT_FALSE(Position().IsFetching());

    const PositionServer server(QByteArray("55"));
    // The fixture already stands on the Shanghai index, and the page ignores a change to the stock
    // it shows; the other index is needed to start a fetch.
    column->OnStockChanged(*GetStockRecord(M::kShenzhenIndex));
    ASSERT_TRUE(WaitFor([&] { return !Position().IsFetching(); }));
    EXPECT_TRUE(PositionServer::m_asked);
    EXPECT_EQ(Position().GetLevel(), 3);

    // The panel stands at the middle of what the title leaves, where the index table's rectangle was asked to end.
    const Rect unit = Unit().GetRect();
    const int top = Unit().GetTitle().GetRect().bottom;
    // With a title ending at 20 and a unit ending at 500, the middle is 20 + 480 / 2 = 260 and the
    // panel takes rows 260 to 329.
    const int middle = top + (unit.bottom - top) / 2;
    EXPECT_EQ(Unit().GetIndexTable()->GetRect().top, top);
    EXPECT_EQ(Position().GetRect(), Rect(unit.left, middle, unit.right, middle + 70));
    EXPECT_TRUE(page.GetDrawList().Contains(&Position()));
    page.Shot("column_index_position");
}

TEST_F(PositionTest, TheLevelsPictureStandsBelowTheCaptionFromTheViewsLeftEdge)
{
    const PositionServer server(QByteArray("55"));
    column->OnStockChanged(*GetStockRecord(M::kShenzhenIndex));
    ASSERT_TRUE(WaitFor([&] { return !Position().IsFetching(); }));
    ASSERT_EQ(Position().GetLevel(), 3);
    const Rect r = Position().GetRect();
    QImage image(page.width(), r.bottom + 2, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    int captionHeight = 0;
    {
        CQXDC dc(&image);
        dc.SelectFont(SchemeFont(FontId::FigureText));
        // The height is measured in the caption's font because the picture's top depends on it; a
        // fixed number would tie the test to one machine's fonts.
        captionHeight = dc.GetTextExtent("大盘仓位指标").height();
        Position().Draw(dc, &page);
    }
    // The third block of five is lit, with its mark under it; the fourth is not.
    const int top = r.top + captionHeight;
    EXPECT_EQ(image.pixelColor(156, top + 40), QColor(0xD8, 0xC0, 0x20));
    EXPECT_EQ(image.pixelColor(156, top + 20), QColor(0xD8, 0xC0, 0x20));
    // Blocks are about 62 pixels apart in a picture 314 wide, so 156 + 62 = 218 falls into the
    // fourth. The x values count from the view's edge, not from the panel's left.
    EXPECT_EQ(image.pixelColor(218, top + 20), QColor(0x38, 0x38, 0x40));
    EXPECT_EQ(image.pixelColor(1, top + 1), QColor(0x0C, 0x0E, 0x12)) << "the picture starts at the view's edge";

    for (int level = 1; level <= 5; ++level) {
        // Level 1 reads picture 11495 and level 5 reads 11499. A picture that cannot be loaded has
        // size 0 by 0 and fails here.
        const QImage picture(QString(":/kav/position/%1.svg").arg(11494 + level));
        EXPECT_EQ(picture.size(), QSize(314, 44)) << level;
    }
}

TEST_F(PositionTest, AnErrorPageGivesNoLevel)
{
    // The server still answers with status 200, so it is the text alone that yields no level.
    const PositionServer server(QByteArray("<html><body>404</body></html>"));
    column->OnStockChanged(*GetStockRecord(M::kShenzhenIndex));
    ASSERT_TRUE(WaitFor([&] { return !Position().IsFetching(); }));
    EXPECT_EQ(Position().GetLevel(), -1);
}

TEST_F(PositionTest, ASilentServerLeavesThePageResponding)
{
    const PositionServer server(std::nullopt);
    // Long enough that a page that waited for the answer could not be taken for a slow machine.
    Position().SetFetchTimeout(2s);
    QElapsedTimer clock;
    clock.start();
    column->OnStockChanged(*GetStockRecord(M::kShenzhenIndex));
    // A call that waited for the answer would take the full two seconds of the timeout, twice this
    // limit.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(Position().IsFetching());

    // The page's timers run while it fetches; this one is due long before the fetch gives up.
    std::optional<bool> fetchingThen;
    // Declared after the variable the timer writes to, so it is destroyed first; if an assertion
    // leaves the test early, the pending timer goes with it and cannot write to a dead local.
    const QObject context;
    QTimer::singleShot(50ms, &context, [&] { fetchingThen = Position().IsFetching(); });
    ASSERT_TRUE(WaitFor([&] { return fetchingThen.has_value(); }));
    EXPECT_TRUE(*fetchingThen);
    ASSERT_TRUE(WaitFor([&] { return !Position().IsFetching(); }));
    EXPECT_EQ(Position().GetLevel(), -1);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST_F(PositionTest, AFallingIndexShowsItsChangeAsAFall)
{
    DeliverQuote({M::kShenzhenIndex, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = 8'900'000})});
    column->OnStockChanged(*GetStockRecord(M::kShanghaiIndex));
    DeliverQuote({M::kShanghaiIndex,
                  {},
                  QuoteRecord::Of(IndexQuoteRecord{.high = 3'010'000, .low = 2'950'000, .latest = 2'970'000})});
    const CDrawRTable& table = *Unit().GetIndexTable();
    // The latest 2'970'000 is 2970.00. A fall of 30.00 puts the previous close at 3000.00, and 30
    // / 3000 is 1.00 per cent.
    EXPECT_EQ(Value(table, "涨跌") + Value(table, "涨幅"), "-30.00-1.00%");
}

TEST_F(PositionTest, TheTitleTakesClicksTenPixelsLeftOfItAndTheSameStockChangesNothing)
{
    const Rect title = Unit().GetTitle().GetRect();
    EXPECT_TRUE(Unit().OnLButtonDown({.pos = {title.left - 5, title.top + 2}}, &page));
    EXPECT_TRUE(Unit().OnLButtonDown({.pos = {title.left - 10, title.top + 2}}, &page));
    // The margin includes its tenth pixel: left - 10 is still a hit, left - 11 is not.
    EXPECT_FALSE(Unit().OnLButtonDown({.pos = {title.left - 11, title.top + 2}}, &page));
    EXPECT_FALSE(Unit().OnStockChanged(*GetStockRecord(M::kShanghaiIndex)));
}

TEST_F(PositionTest, AClickOnTheSmallChartEnlargesItUntilTheNext)
{
    CDrawRTable& table = *Unit().GetIndexTable();
    const Rect unit = Unit().GetRect();
    const Rect shown = table.GetRect();
    // The table was given the upper half, which it fits to its rows; the position panel stands below that half.
    const int middle = shown.top + (unit.bottom - shown.top) / 2;
    const auto children = Unit().GetChildren();
    // The chart is expected as the last child; the name check stops the test if that order
    // changes.
    CQXBase* chart = children.back();
    ASSERT_EQ(chart->GetName(), "[大盘-右小图势]");
    EXPECT_EQ(chart->GetRect(), Rect(unit.left, middle + 70, unit.right, unit.bottom - 3));

    const QPoint inChart = chart->GetRect().Center();
    page.Click(inChart);
    EXPECT_TRUE(Unit().IsTrendEnlarged());
    EXPECT_FALSE(table.IsVisible());
    EXPECT_FALSE(Position().IsVisible());
    EXPECT_EQ(chart->GetRect(), Rect(unit.left, shown.top, unit.right, unit.bottom - 3));

    // The centre is taken afresh because the enlarged chart has moved up; the earlier point
    // belongs to the small rectangle.
    page.Click(chart->GetRect().Center());
    EXPECT_FALSE(Unit().IsTrendEnlarged());
    EXPECT_TRUE(table.IsVisible());
    EXPECT_TRUE(Position().IsVisible());
    EXPECT_EQ(table.GetRect(), shown);
}

} // namespace
} // namespace kav
