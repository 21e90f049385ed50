/*
 * Drives CustomStockSync through logins, adds, removals, uploads and downloads, with a scripted
 * service in place of the web and a temporary home for the stored list. A test writes the local
 * list with BlockFileOp, hands the sync a script of replies, presses the dialog answers in advance
 * and then calls one operation. WaitForService has to come before the checks on calls, dialog
 * texts or the stored list, because a request can outlast the call that started it. The checks
 * then compare four traces: requests made, texts shown, codes stored and refreshes signalled. A
 * fixture without a service stands for a guest.
 */
#include "foundation/blocks/block_files.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "watch/custom/custom_stock_sync.h"

#include <gtest/gtest.h>

#include <mutex>

namespace kav {
namespace {

using test::ModalAnswerer;

/// The web service as a script: each call takes the next reply and records what it was asked.
class ScriptedService final : public CustomStockService {
public:
    explicit ScriptedService(QStringList replies) : m_replies(std::move(replies)) {}

    // The four overrides differ only in the word they record, so a test reads the order of
    // requests straight from Calls(), for example "sel", "clear", "add 600000".
    QString UploadStocks(const std::vector<StockCode>& stocks) override { return Take("add", stocks); }
    QString DeleteStocks(const std::vector<StockCode>& stocks) override { return Take("del", stocks); }
    QString ClearStocks() override { return Take("clear", {}); }
    QString DownloadStocks() override { return Take("sel", {}); }

    QStringList Calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    // The call is recorded before its reply is looked up, so a request beyond the end of the
    // script still shows in Calls(). It gets a null string, which equals the scripted "" that
    // tests use for a service that did not answer. Only the code is recorded, not the market.
    QString Take(const QString& operation, const std::vector<StockCode>& stocks)
    {
        const std::lock_guard lock(m_mutex);
        QString call = operation;
        for (const StockCode& stock : stocks)
            call += ' ' + stock.GetTrimmedCode();
        m_calls += call;
        return m_replies.isEmpty() ? QString() : m_replies.takeFirst();
    }

    // Guards both lists below; mutable because the const Calls() locks it too.
    mutable std::mutex m_mutex;
    QStringList m_replies;
    QStringList m_calls;
};

class CustomStocks : public testing::Test {
protected:
    // Installs a new script in place of the earlier one. The returned pointer shares ownership
    // with the sync, so the test can read the calls afterwards, and its record starts empty.
    std::shared_ptr<ScriptedService> Serve(QStringList replies)
    {
        auto service = std::make_shared<ScriptedService>(std::move(replies));
        m_sync.SetService(service);
        return service;
    }

    // Reads the stored block and not the sync's own view, so a check on it proves that a change
    // was written.
    static std::vector<StockCode> Stored() { return ReadBlockCodes(kSelfBlockName); }

    // Members are built in this order and destroyed in reverse: the home exists before the sync
    // and outlives it, and the counter is zero before the signal is connected to it.
    const TempHome m_home;
    const SampleMarkets m_markets;
    CustomStockSync m_sync;
    int m_refreshes = 0;
    QMetaObject::Connection m_counter =
        QObject::connect(&m_sync, &CustomStockSync::Refreshed, [this] { ++m_refreshes; });
};

TEST_F(CustomStocks, AGuestChangesTheListQuietlyAndByMarketAndCode)
{
    // Has the code of kPingan under another market, so both must fit in the list side by side and
    // removing one must leave the other.
    const StockCode sameCodeElsewhere(0x1100, "000001");
    m_sync.LoadAtLogin();
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(m_sync.Add({SampleMarkets::kPingan, sameCodeElsewhere}), CustomStockOutcome::Changed);
    EXPECT_EQ(m_sync.Add({SampleMarkets::kPingan}), CustomStockOutcome::Unchanged);
    EXPECT_EQ(m_sync.Remove(sameCodeElsewhere), CustomStockOutcome::Changed);
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kPingan});
    EXPECT_EQ(m_sync.Stocks(), Stored());
    // The login gave one, so the two adds and the removal gave two between them, fewer than one
    // per call.
    EXPECT_EQ(m_refreshes, 3); // no message box: nothing was sent anywhere

    std::vector<StockCode> stocks;
    // Leaves room for exactly two: 278 stored plus two makes 280, and the next add finds the list
    // full. The block is replaced without another LoadAtLogin, so Add has to count what is stored
    // now.
    for (int i = 0; i < kMaxCustomStocks - 2; ++i)
        stocks.emplace_back(0x1101, QString::number(601000 + i));
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = stocks}));
    EXPECT_EQ(m_sync.Add({SampleMarkets::kPufa, SampleMarkets::kBeer}), CustomStockOutcome::Changed);
    EXPECT_EQ(m_sync.Add({SampleMarkets::kMoutai}), CustomStockOutcome::Full);
    EXPECT_EQ(Stored().size(), std::size_t(kMaxCustomStocks));
}

// The page's add: 279 stocks take one more, 280 none, not even a listed one; a listed stock is not listed twice, but
// the service is given it again.
TEST_F(CustomStocks, ThePagesAddStopsAt280AndGivesTheServiceAListedStockAgain)
{
    std::vector<StockCode> stocks;
    // Codes run from 601000 to 601278, clear of kPufa's 600000, so the later add really is a new
    // stock.
    for (int i = 0; i < kMaxCustomStocks - 1; ++i)
        stocks.emplace_back(0x1101, QString::number(601000 + i));
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = stocks}));
    // Comes before Serve on purpose: with a service in place the login would send its own request
    // and use up a scripted reply.
    m_sync.LoadAtLogin();
    const auto service = Serve({"1", "1"});
    EXPECT_EQ(m_sync.AddFromPage(stocks.front()), CustomStockOutcome::Unchanged);
    m_sync.WaitForService();
    EXPECT_EQ(service->Calls(), QStringList{"add 601000"});
    EXPECT_EQ(Stored().size(), std::size_t(kMaxCustomStocks - 1));

    EXPECT_EQ(m_sync.AddFromPage(SampleMarkets::kPufa), CustomStockOutcome::Changed);
    m_sync.WaitForService();
    EXPECT_EQ(Stored().size(), std::size_t(kMaxCustomStocks));
    EXPECT_EQ(m_sync.AddFromPage(SampleMarkets::kPufa), CustomStockOutcome::Full);
    EXPECT_EQ(m_sync.AddFromPage(SampleMarkets::kBeer), CustomStockOutcome::Full);
    m_sync.WaitForService();
    // Still two calls after four adds: the two that answered Full sent nothing.
    EXPECT_EQ(service->Calls(), QStringList({"add 601000", "add 600000"}));
    EXPECT_EQ(Stored().size(), std::size_t(kMaxCustomStocks));
}

TEST_F(CustomStocks, OnlyAWellFormedListReplacesTheLocalOne)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kMoutai}}));
    // The number after & is the market in decimal: 4353 is 0x1101, the market given to the 601000
    // codes in these tests. The unlisted 999999 is left out without spoiling the rest of the
    // reply.
    EXPECT_EQ(ParseStockListReply("600000&4353|000001&4609|999999&4353|"),
              (std::vector{SampleMarkets::kPufa, SampleMarkets::kPingan}));
    // An empty list is a valid answer and differs from no answer: it may replace the local list,
    // while the replies below yield no value at all.
    EXPECT_EQ(ParseStockListReply("empty"), std::vector<StockCode>());
    for (const char* broken : {"", "0", "<html><body>502 Bad Gateway</body></html>", "600000&SH"})
        EXPECT_FALSE(ParseStockListReply(broken)) << broken;

    // Three broken answers at login keep the local list and leave the retry to a timer.
    ModalAnswerer user(DialogResult::Ok);
    // One unusable reply for each of the three attempts; a fourth request would show as another
    // "sel".
    const auto service = Serve({"<html>error</html>", "", "0"});
    m_sync.LoadAtLogin();
    m_sync.WaitForService();
    EXPECT_EQ(service->Calls(), (QStringList{"sel", "sel", "sel"}));
    EXPECT_EQ(user.Texts(), QStringList{"请稍后手动同步自选股"});
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kMoutai});
    EXPECT_TRUE(m_sync.IsRetryPending());

    // The user's login after the start-up download of the same user leaves the retry to the timer: no second
    // round of requests, no second notice.
    const auto atLogin = Serve({"<html>error</html>", "", "0"});
    m_sync.LoadAtLogin();
    m_sync.WaitForService();
    EXPECT_TRUE(atLogin->Calls().isEmpty());
    // The same answerer is still recording, so a single text covers both logins.
    EXPECT_EQ(user.Texts(), QStringList{"请稍后手动同步自选股"});
    EXPECT_TRUE(m_sync.IsRetryPending());
}

TEST_F(CustomStocks, ADownloadReplacesTheLocalListOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kPufa}}));
    // No has to come first: it leaves kPufa stored, so the Yes round meets the same mismatch with
    // the service's kPingan.
    for (const DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
        ModalAnswerer user;
        // Answers are queued in the order the boxes appear. Only Yes leads to a second box, the
        // success notice, which needs its own Ok.
        user.Press(answer);
        if (answer == DialogResult::Yes)
            user.Press(DialogResult::Ok);
        const auto service = Serve({"000001&4609"});
        m_sync.Download();
        m_sync.WaitForService();
        EXPECT_EQ(service->Calls(), QStringList{"sel"});
        EXPECT_EQ(user.Texts().value(0), "软件中自选股和服务器不一致,是否要覆盖?");
        // value(1) gives a null string when there was no second box, which is what the No round
        // expects.
        EXPECT_EQ(user.Texts().value(1), answer == DialogResult::Yes ? "恭喜,下载配置文件成功" : QString());
        EXPECT_EQ(Stored(), std::vector{answer == DialogResult::Yes ? SampleMarkets::kPingan : SampleMarkets::kPufa});
    }

    // The service holds no list and the user takes that: the local list is emptied, and nobody is congratulated.
    ModalAnswerer user;
    // The Yes round left kPingan stored, so the empty list of the service is a real difference and
    // the question appears. One answer is enough, as no notice follows.
    user.Press(DialogResult::Yes);
    Serve({"EMPTY"});
    m_sync.Download();
    m_sync.WaitForService();
    EXPECT_EQ(user.Texts(), QStringList{"软件中自选股和服务器不一致,是否要覆盖?"});
    EXPECT_TRUE(Stored().empty());
}

TEST_F(CustomStocks, ALocalListOfMoreThan280IsNeverSynchronisedEitherWay)
{
    // The two sides of the limit: 281 is refused with a notice, 280 still gets to the overwrite
    // question.
    for (const int count : {kMaxCustomStocks + 1, kMaxCustomStocks}) {
        std::vector<StockCode> stocks;
        for (int i = 0; i < count; ++i)
            stocks.emplace_back(0x1101, QString::number(601000 + i));
        ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = stocks}));
        for (const bool download : {true, false}) {
            ModalAnswerer user;
            // Over the limit there is only a notice to close. At the limit the question is
            // declined, so the list keeps its size for the next direction.
            user.Press(count > kMaxCustomStocks ? DialogResult::Ok : DialogResult::No);
            const auto service = Serve({"000001&4609"});
            download ? m_sync.Download() : m_sync.Upload();
            m_sync.WaitForService();
            // The service's list is fetched first even when the local one is too long, but an
            // upload stops there and never reaches "clear".
            EXPECT_EQ(service->Calls(), QStringList{"sel"});
            EXPECT_EQ(user.Texts().value(0), count > kMaxCustomStocks ? "自选股数量超过280,请删除部分后再同步"
                                                                      : "软件中自选股和服务器不一致,是否要覆盖?")
                << count << (download ? " down" : " up");
            EXPECT_EQ(Stored().size(), std::size_t(count));
        }
    }
}

TEST_F(CustomStocks, ALoginTakesTheServicesListWithinThreeAttemptsElseKeepsTheLocalOneQuietly)
{
    struct Case {
        QStringList replies;
        std::vector<StockCode> stored;
        bool retry;
        QStringList told;
    };
    // In turn: a good list on the third and last attempt, an empty list accepted at once, and
    // three failures that keep kMoutai, start the retry and tell the user.
    const Case cases[] = {
        {{"", "0", "000001&4609"}, {SampleMarkets::kPingan}, false, {}},
        {{"EMPTY"}, {}, false, {}},
        {{"", "0", ""}, {SampleMarkets::kMoutai}, true, {"请稍后手动同步自选股"}},
    };
    for (const Case& test : cases) {
        // Each case needs its own sync, since a failed login leaves a retry pending that makes a
        // further login of the same user send nothing. The fixture's counter listens to m_sync
        // only, hence the local one.
        CustomStockSync sync;
        int refreshes = 0;
        QObject::connect(&sync, &CustomStockSync::Refreshed, [&refreshes] { ++refreshes; });
        // Restores the starting list, which the earlier cases have replaced or emptied.
        ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kMoutai}}));
        ModalAnswerer user;
        if (!test.told.isEmpty())
            user.Press(DialogResult::Ok);
        // The script works on a copy, so test.replies is still whole when its last reply is looked
        // up in the log below.
        sync.SetService(std::make_shared<ScriptedService>(test.replies));
        sync.LoadAtLogin();
        sync.WaitForService();
        EXPECT_EQ(Stored(), test.stored) << qPrintable(test.replies.join(','));
        EXPECT_EQ(sync.IsRetryPending(), test.retry) << qPrintable(test.replies.join(','));
        EXPECT_EQ(user.Texts(), test.told) << qPrintable(test.replies.join(','));
        // Only a list taken from the service is news to the windows.
        EXPECT_EQ(refreshes, test.retry ? 0 : 1) << qPrintable(test.replies.join(','));
        // The last reply is logged under the line that readers of the log know it by.
        const QByteArray logged =
            ToGbk(QString("Corvel 行：1371 \r\n\t\t\t描述：初始化时返回的strRet值：%1\r\n").arg(test.replies.last()));
        // The cases share one home, so the search must tell their lines apart: the line break
        // right after the reply keeps the empty reply from matching another case's line.
        EXPECT_TRUE(ReadFile(GetSettingFile("runlog.dat")).ValueOr({}).contains(logged))
            << qPrintable(test.replies.join(','));
    }
}

TEST_F(CustomStocks, AnUploadFollowsOnlyAConfirmedClearAndFailuresAreNeverCongratulated)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kPufa}}));
    {
        ModalAnswerer user;
        user.Press(DialogResult::Yes).Press(DialogResult::Ok);
        // The second reply refuses the clear. Adding anyway would mix the local list into the old
        // one, so no "add" may follow.
        const auto service = Serve({"000001&4609", "0"});
        m_sync.Upload();
        m_sync.WaitForService();
        EXPECT_EQ(service->Calls(), (QStringList{"sel", "clear"}));
        EXPECT_EQ(user.Texts(), (QStringList{"软件中自选股和服务器不一致,是否要覆盖?", "请稍后重试或已经添加"}));
    }
    {
        ModalAnswerer user;
        user.Press(DialogResult::Yes).Press(DialogResult::Ok);
        // Download, clear and add each get a usable reply, and only then does the success text
        // appear.
        const auto service = Serve({"000001&4609", "1", "1"});
        m_sync.Upload();
        m_sync.WaitForService();
        EXPECT_EQ(service->Calls(), (QStringList{"sel", "clear", "add 600000"}));
        EXPECT_EQ(user.Texts().value(1), "恭喜,上传配置文件成功");
    }
    {
        ModalAnswerer user(DialogResult::Ok);
        // An empty reply is reported as a timeout, unlike the "0" above, which gets the other
        // failure text.
        const auto service = Serve({""});
        EXPECT_EQ(m_sync.Add({SampleMarkets::kBeer}), CustomStockOutcome::Changed);
        m_sync.WaitForService();
        EXPECT_EQ(user.Texts(), QStringList{"发送超时，请稍后重试"});
        EXPECT_EQ(Stored(), (std::vector{SampleMarkets::kPufa, SampleMarkets::kBeer})); // kept, and shown at once
    }
}

TEST_F(CustomStocks, AChangeThatTheServiceMissedGoesToItWholeAtTheNextLogin)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kPufa}}));
    for (const QString& missed : {"", "0"}) { // away, or refusing
        {
            ModalAnswerer user(DialogResult::Ok);
            Serve({missed});
            EXPECT_EQ(m_sync.Add({SampleMarkets::kBeer}), CustomStockOutcome::Changed);
            m_sync.WaitForService();
            // Asked of the class and not of m_sync: the mark does not belong to one sync object.
            // The login below depends on it, so the test stops here if it is missing.
            ASSERT_TRUE(CustomStockSync::IsUploadPending()) << qPrintable(missed);
        }
        // Back with its older list, it is given the local one instead of its own coming over it.
        const auto service = Serve({"1", "1"});
        // With an upload pending the login skips "sel" altogether; the two replies confirm the
        // clear and the add of the whole list.
        m_sync.LoadAtLogin();
        m_sync.WaitForService();
        EXPECT_EQ(service->Calls(), (QStringList{"clear", "add " + SampleMarkets::kPufa.GetTrimmedCode() + ' ' +
                                                              SampleMarkets::kBeer.GetTrimmedCode()}));
        EXPECT_EQ(Stored(), (std::vector{SampleMarkets::kPufa, SampleMarkets::kBeer}));
        EXPECT_FALSE(CustomStockSync::IsUploadPending());
        ModalAnswerer quiet;
        Serve({"1"});
        // Also takes the list back to kPufa alone, so that the next round's add of kBeer is a
        // change again.
        ASSERT_EQ(m_sync.Remove(SampleMarkets::kBeer), CustomStockOutcome::Changed);
        m_sync.WaitForService();
        EXPECT_FALSE(CustomStockSync::IsUploadPending()) << "a change that the service took";
    }
}

TEST_F(CustomStocks, TheServiceHearsOfARemovalAlsoOfAStockThatTheLocalListNoLongerHolds)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kPufa}}));
    ModalAnswerer quiet;
    const auto service = Serve({"1"});
    // Unchanged speaks of the local list only; the request goes out regardless, and without a
    // local change nothing is refreshed.
    EXPECT_EQ(m_sync.Remove(SampleMarkets::kBeer), CustomStockOutcome::Unchanged);
    m_sync.WaitForService();
    EXPECT_EQ(service->Calls(), QStringList{"del " + SampleMarkets::kBeer.GetTrimmedCode()});
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kPufa});
    EXPECT_EQ(m_refreshes, 0);
}

TEST_F(CustomStocks, AnAddOfNothingOnlyRefreshesAndOneOfListedStocksStillReachesTheService)
{
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {SampleMarkets::kPufa}}));
    ModalAnswerer quiet;
    const auto service = Serve({"1"});
    // Must leave the single scripted reply unused, because the next add needs it to succeed.
    EXPECT_EQ(m_sync.Add({}), CustomStockOutcome::Unchanged);
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_TRUE(service->Calls().isEmpty());

    EXPECT_EQ(m_sync.Add({SampleMarkets::kPufa}), CustomStockOutcome::Unchanged);
    m_sync.WaitForService();
    EXPECT_EQ(service->Calls(), QStringList{"add " + SampleMarkets::kPufa.GetTrimmedCode()});
    EXPECT_EQ(m_refreshes, 2); // once the service took it
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kPufa});
}

} // namespace
} // namespace kav
