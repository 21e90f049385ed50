#include "tests/e2e/session.h"

namespace kav {
namespace {

struct Screen {
    const char* name;
    QSize size;
    const char* scale;
    const char* test;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// The pages of the day on a large screen and at a scale factor of 2. With $KAV_SCREENSHOTS their pictures are kept
// for a look; the test makes sure that each page is there and drawn.
class Look : public TerminalTest, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        SessionOptions options{.screen = GetParam().size, .scale = GetParam().scale};
        // The browser page's engine cannot start its sandbox as root, which the tests run as.
        options.environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        Begin(options);
    }

    QString Name(const char* page) const { return QString("look-%1-%2").arg(GetParam().name, page); }
    QRect Window() const { return {{0, 0}, GetParam().size}; }
    /// The bottom row of the screen holds the status bar, whose "已连接" is green.
    bool Connected(const QImage& now) const
    {
        // Thin strokes at a scale of 2 leave few pixels of the exact colour, so its shades count as well.
        const QRect statusBar(0, now.height() - now.height() / 24, now.width(), now.height() / 24);
        const QImage part = now.copy(statusBar);
        int shades = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QColor pixel = part.pixelColor(x, y);
                shades += std::abs(pixel.red() - kConnectedColour.red()) < 48 &&
                          std::abs(pixel.green() - kConnectedColour.green()) < 48 &&
                          std::abs(pixel.blue() - kConnectedColour.blue()) < 48;
            }
        return shades > 10;
    }
    int Least() const { return GetParam().size.width() * GetParam().size.height() / 8; }
    /// Waits for the title, then for a picture that differs from the last page and meets the condition.
    template <typename Condition>
    QImage Page(const char* page, const QString& title, const QImage& before, Condition condition)
    {
        EXPECT_TRUE(TitleHas(title)) << page << ": " << qPrintable(Title());
        QTest::qWait(800); // for the keyboard wizard to go and the page to be drawn, since the picture is for a look
        return ShotWhen(Name(page), [&](const QImage& now) {
            return ChangedPixels(before, now, Window()) > Least() / 4 && DrawnPixels(now, Window()) > Least() / 4 &&
                   condition(now);
        });
    }
    QImage Page(const char* page, const QString& title, const QImage& before)
    {
        return Page(page, title, before, [](const QImage&) { return true; });
    }
    /// Lines and bars are some pixels wide at a scale of 1, and twice that at 2.
    int Lines() const { return GetParam().scale[0] ? 1'200 : 600; }
    /// Waits for "已连接", then until the start-up pictures have gone and the prices are in. False where the terminal
    /// does not connect.
    bool Settled()
    {
        if (!WaitFor([&] { return Connected(desktop.Shot()); }))
            return false;
        EXPECT_TRUE(WaitFor([&] { return desktop.FindWindow("请等待...").isEmpty(); }));
        QTest::qWait(1'500);
        return true;
    }
};

TEST_P(Look, EveryPageIsDrawnOnTheWholeScreen)
{
    // The whole window is on the screen, the status bar included.
    const QRect placed = desktop.WindowGeometry(window);
    EXPECT_TRUE(Window().contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    ASSERT_TRUE(Settled()) << "no 已连接 in the status bar";
    const QImage report =
        ShotWhen(Name("report"), [&](const QImage& now) { return DrawnPixels(now, Window()) > Least(); });
    Type("81");
    const QImage ranking = Page("ranking", "综合排名", report);
    Type("600000");
    const QImage trend = Page("intraday", "技术分析-样甲银行", ranking,
                              [&](const QImage& now) { return CountPixels(now, kPriceLine, Window()) > Lines(); });
    Press("F5");
    const QImage kline = Page("kline", "技术分析-样甲银行", trend, [&](const QImage& now) {
        return CountPixels(now, kFallingBar, Window()) > 2 * Lines() &&
               CountPixels(now, kRisingBar, Window()) > Lines();
    });
    Press("F1");
    const QImage trades = Page("trades", "[F1", kline);
    Press("Escape");
    Press("F2");
    Page("prices", "[F2", trades);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

/// The menus, the tool bar and the dialogs have the same places on every screen, times the scale factor.
QPoint Scaled(const char* scale, QPoint point)
{
    return scale[0] ? point * QString(scale).toInt() : point;
}

TEST_P(Look, TheWorldIndexesTheComparisonTheOtherMarketsChartsAndTheIntradayLayoutAreDrawn)
{
    const char* scale = GetParam().scale;
    ASSERT_TRUE(Settled()) << "no 已连接 in the status bar";
    const QImage report = desktop.Shot();

    // The intraday chart with its announcements and the trades of the right column.
    Type("600000");
    const QImage trend = Page("layout-intraday", "技术分析-样甲银行", report,
                              [&](const QImage& now) { return CountPixels(now, kPriceLine, Window()) > Lines(); });

    // The comparison asks for its second stock, and draws it over the first on a percentage scale.
    // 两股对比 of 技术分析, five up from its end past 未来预测..., which an intraday chart disables: by the keys, since
    // a short screen moves the long menu up.
    ChooseMenuItem(Scaled(scale, {233, 9}), {"Up", "Up", "Up", "Up", "Up", "Return"});
    ASSERT_TRUE(HasKeys("叠加股票")) << "no choice of the second stock";
    Type("600002");
    // 是否切换到百分比坐标? Yes, once the question has the keys.
    ASSERT_TRUE(WaitFor([&] {
        const QStringList asking = desktop.FindWindowsNamed("提示");
        return !asking.isEmpty() && desktop.FocusedWindow() == asking.first();
    })) << "no question of the percentage scale";
    Press("Return");
    constexpr QColor kOverlayBar{234, 234, 0};
    const QImage compared = Page("compare", "两股对比", trend,
                                 [&](const QImage& now) { return CountPixels(now, kOverlayBar, Window()) > Lines(); });

    // The charts of a forex rate and of a futures contract, from the report.
    ReturnToReport();
    Type("eurusd");
    const QImage forex = Page("forex", "技术分析-虚构欧元", compared,
                              [&](const QImage& now) { return CountPixels(now, kPriceLine, Window()) > Lines(); });
    Type("a2511");
    const QImage futures = Page("futures", "技术分析-虚构大豆", forex,
                                [&](const QImage& now) { return CountPixels(now, kPriceLine, Window()) > Lines(); });
    // The world indexes of several regions in one report, from the quote menu of the foreign markets, which a
    // foreign stock's chart brings.
    Type("simus");
    ASSERT_TRUE(TitleHas("虚构美股"));
    const QPoint quoteMenu = Scaled(scale, {100, 9}); // 行情报价
    OpenMenu({"mousemove", QString::number(quoteMenu.x()), QString::number(quoteMenu.y()), "click", "1"});
    Click(Scaled(scale, {140, 289})); // 全球股指报价, below the three stock pickers
    Page("world-indexes", "全球指数", futures);

    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// The reports of blocks and of pairs of shares, the themes of the day and the plots of a market and of a stock, which
// lay out their own columns and cells for the room they have. Each is opened from the report, whose menus enable the
// same items on every screen.
TEST_P(Look, TheBlockPagesTheThemesTheAHReportTheStarFieldAndTheGannSquareAreDrawn)
{
    const char* scale = GetParam().scale;
    ASSERT_TRUE(Settled()) << "no 已连接 in the status bar";
    QImage last = desktop.Shot();
    const auto open = [&](const char* page, const char* title, QPoint menu, const QStringList& keys) {
        Click(Scaled(scale, {45, 71})); // the tab of 动态显示牌, the first
        EXPECT_TRUE(TitleHas("动态显示牌")) << page << ": " << qPrintable(Title());
        ChooseMenuItem(Scaled(scale, menu), keys);
        last = Page(page, title, last);
    };
    // 行情报价 ends with the stock's items and, above them, 明星观点, 今日题材, 板块与资金 and AH对照.
    open("ah", "AH", kQuoteMenuTitle, QStringList(12, "Up") << "Return");
    open("themes", "今日题材", kQuoteMenuTitle, QStringList(10, "Up") << "Return");
    // 板块与资金 > 热点板块: the block indexes, the stocks of the first, and their charts.
    open("hot-block-page", "热点板块", kQuoteMenuTitle, QStringList(11, "Up") << "Right" << "Down" << "Return");
    // 选股 > 热门板块分析: a row for each block.
    open("block-report", "热门板块分析", {287, 9}, QStringList(6, "Down") << "Return");
    // 即时分析 ends with 星空图, 江恩正方, 江恩六角 and 财务图示.
    open("star-field", "技术分析", {167, 9}, QStringList(4, "Up") << "Return");
    open("gann", "技术分析", {167, 9}, QStringList(3, "Up") << "Return");
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// The strength and interval reports over the market, which lay out a column for each of their figures.
TEST_P(Look, TheStrengthAndIntervalReportsAreDrawn)
{
    const char* scale = GetParam().scale;
    ASSERT_TRUE(Settled()) << "no 已连接 in the status bar";
    QImage last = desktop.Shot();
    // 选股: 强弱分析报表 and 区间分析报表 are the last two.
    ChooseMenuItem(Scaled(scale, {287, 9}), QStringList(8, "Down") << "Return");
    last = Page("strength-report", "强弱", last);
    EXPECT_TRUE(Goes("请等待..."));
    // The interval report asks for its dates first; its 确定 takes the last month.
    const QStringList before = desktop.FindWindowsOfClass("Kavlo");
    ChooseMenuItem(Scaled(scale, {287, 9}), QStringList(9, "Down") << "Return");
    ASSERT_TRUE(WaitFor([&] {
        const QString focused = desktop.FocusedWindow();
        return !focused.isEmpty() && !before.contains(focused);
    })) << "no choice of the dates";
    QTest::qWait(800); // for it to be drawn, since the picture is for a look
    KeepScreenshot(desktop.Shot(), Name("interval-dates"));
    Press("Return");
    last = Page("interval-report", "区间", last);
    EXPECT_TRUE(Goes("请等待..."));
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// The company information of F10 over a chart, then the information tree docked at the left of the report and the
// browser page that a double click on its column 个股研究 opens beside it.
TEST_P(Look, TheCompanyInformationTheInformationTreeAndTheBrowserPageAreDrawn)
{
    const char* scale = GetParam().scale;
    ASSERT_TRUE(Settled()) << "no 已连接 in the status bar";
    const QImage report = desktop.Shot();
    Type("600000");
    const QImage trend = Page("f10-chart", "技术分析-样甲银行", report,
                              [&](const QImage& now) { return CountPixels(now, kPriceLine, Window()) > Lines(); });
    Press("F10");
    Page("f10", "资料浏览", trend);
    Press("Escape");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << "Escape after F10: " << qPrintable(Title());
    ReturnToReport();

    const QImage before = desktop.Shot();
    Press("ctrl+F1");
    const QRect tree = QRect(Scaled(scale, {4, 126}), Scaled(scale, {254, 500})).intersected(Window());
    const QImage listed = ShotWhen(Name("information-tree"), [&](const QImage& now) {
        return ChangedPixels(before, now, tree) > 400 && DrawnPixels(now, tree) > 400;
    });
    const QPoint research = Scaled(scale, {72, 151});
    ASSERT_TRUE(desktop.Run(
        {"mousemove", QString::number(research.x()), QString::number(research.y()), "click", "--repeat", "2", "1"}));
    // A white page right of the tree, with the heading of the sample service's column on it.
    const QRect page = QRect(Scaled(scale, {270, 146}), Scaled(scale, {1000, 500})).intersected(Window());
    const QRect heading(Scaled(scale, {272, 150}), Scaled(scale, {572, 180}));
    ShotWhen(
        Name("browser"),
        [&](const QImage& now) {
            return CountPixels(now, QColor(255, 255, 255), page) > page.width() * page.height() / 2 &&
                   DarkPixels(now, heading) > 100;
        },
        30s);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Screens, Look,
                         testing::Values(Screen{"1366x768", {1366, 768}, "", "Small"},
                                         Screen{"1920x1080", {1920, 1080}, "", "FullHd"},
                                         Screen{"scale2", {2732, 1536}, "2", "ScaleFactor2"},
                                         Screen{"scale2-small", {1600, 1000}, "2", "ScaleFactor2OnASmallScreen"}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.test); });

} // namespace
} // namespace kav
