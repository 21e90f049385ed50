/*
 * Checks the arithmetic and the file format of the profit book, then the calculator dialog built
 * on it. The dialog test follows one stock all the way: trades are entered, the quote requests are
 * caught by a recording route, an answer built by hand is passed to OnAnswer, and the list shows
 * the resulting profit. The same book is then settled at another tax rate, saved, loaded into a
 * second dialog and finally confronted with a damaged file.
 */
#include "comm/answer.h"
#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "dialogs/tools/profit_calc.h"
#include "dialogs/tools/profit_calc_dialog.h"
#include "drawbase/channels/wizard_channel.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

TEST(ProfitCalc, TradesGiveAveragesRealisedProfitAndTheFundLeft)
{
    ProfitBook book;
    // The remaining fund is set along with the total, since trades are charged against the
    // remaining one.
    book.totalFund = book.remainingFund = 100000;
    EXPECT_EQ(book.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, true), TradeOutcome::Appended);
    EXPECT_EQ(book.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 12, 1000, true), TradeOutcome::Stored);
    ASSERT_EQ(book.records.size(), 1U);
    // The average is weighted by quantity: (10 * 1000 + 12 * 1000) / 2000 = 11. The second buy
    // joins the first one's record, hence Stored and not Appended.
    EXPECT_FLOAT_EQ(book.records[0].averageBuy, 11);
    EXPECT_EQ(book.records[0].buyQuantity, 2000);
    // 22000 bought with 220 of tax.
    EXPECT_NEAR(book.remainingFund, 100000 - 22000 - 220, 1e-3);

    ProfitBook sold;
    sold.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, true);
    EXPECT_EQ(sold.AddTrade(M::kPufa, "浦发银行", TradeSide::Sell, 11, 400, true), TradeOutcome::Stored);
    EXPECT_EQ(sold.records[0].sellQuantity, 400);
    // Tax is 10 per thousand on both sides. The 400 sold bring 4400 and cost 4000, a gain of 400,
    // less 44 and 40 of tax: 316.
    EXPECT_NEAR(sold.records[0].profit, 316, 1e-3);
    // 400 are already sold, and 601 more would make 1001 against 1000 bought. The trade is
    // refused.
    EXPECT_EQ(sold.AddTrade(M::kPufa, "浦发银行", TradeSide::Sell, 11, 601, true), TradeOutcome::OverSold);
    EXPECT_EQ(sold.AddTrade(M::kVanke, "万科Ａ", TradeSide::Sell, 11, 1, true), TradeOutcome::NoRecord);
    sold.taxRate = 0;
    // A rate written straight into the field reaches the records through Recompute. Without tax
    // the plain gain of 400 * (11 - 10) is left.
    sold.Recompute();
    EXPECT_NEAR(sold.records[0].profit, 400, 1e-3);

    // Taking back the only buy leaves nothing to keep.
    ProfitBook back;
    back.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, true);
    // The last argument false takes a trade back. With its only buy gone the record is dropped, so
    // taking the same buy back again finds nothing and is ignored.
    EXPECT_EQ(back.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, false), TradeOutcome::Removed);
    EXPECT_TRUE(back.records.empty());
    EXPECT_EQ(back.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, false), TradeOutcome::Ignored);
}

TEST(ProfitCalc, TheFloatingProfitFollowsTheLatestPriceOfTheSameStockOnly)
{
    ProfitBook book;
    book.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, true);
    book.AddTrade(M::kPufa, "浦发银行", TradeSide::Sell, 10, 400, true);
    // The same code in another market is another stock.
    EXPECT_FALSE(book.ApplyLatestPrice(StockCode(0x1201, "600000"), 12));
    EXPECT_TRUE(book.ApplyLatestPrice(M::kPufa, 10.5));
    // Of 1000 bought 400 are sold, and the 600 still held gain 10.5 - 10 each: 300. No tax is
    // taken off the floating profit.
    EXPECT_FLOAT_EQ(book.records[0].floating, 300);
}

TEST(ProfitCalc, HistoryFilesReadBackAndADamagedOneChangesNothing)
{
    ProfitBook book;
    book.totalFund = 50000;
    book.taxRate = 7.5;
    book.AddTrade(M::kPufa, "浦发银行", TradeSide::Buy, 10, 1000, true);
    book.AddTrade(M::kPufa, "浦发银行", TradeSide::Sell, 11, 400, true);
    // Taking back 100 of the 400 sold puts a reversed trade into the saved data as well.
    book.AddTrade(M::kPufa, "浦发银行", TradeSide::Sell, 11, 100, false);
    book.AddTrade(M::kVanke, QString(300, QChar(0x4E07)), TradeSide::Buy, 20, 200, true); // a name past 255 bytes
    const QByteArray file = book.Save();
    const std::optional<ProfitBook> read = ProfitBook::Load(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->records, book.records);
    EXPECT_DOUBLE_EQ(read->totalFund, 50000);
    EXPECT_FLOAT_EQ(read->taxRate, 7.5F);
    // The cuts fall near the start, in the middle and one byte before the end; each must make Load
    // return nothing instead of a partly filled book.
    for (const qsizetype cut : {qsizetype(10), file.size() / 2, file.size() - 1})
        EXPECT_FALSE(ProfitBook::Load(file.left(cut))) << cut;
    // A leg count that the file does not hold.
    QByteArray inflated = file;
    // Unlike the cut files this one keeps its full length, so the refusal has to come from its
    // content.
    inflated[inflated.size() - 4] = char(0x7F);
    EXPECT_FALSE(ProfitBook::Load(inflated));
}

// Stands in for the server route and keeps what is sent. It installs itself when made and puts the
// previous route back when destroyed, so several of them must go in the reverse order of their
// making.
class RecordingRoute : public ServerRoute {
public:
    RecordingRoute() { m_previous = SetServerRoute(this); }
    ~RecordingRoute() override { SetServerRoute(m_previous); }
    Outcome Send(QByteArrayView packet, ConnectionKind, bool) override
    {
        // The view does not own its bytes, so a copy is kept for reading after the call.
        sent.push_back(packet.toByteArray());
        return Outcome::Sent;
    }
    std::uint16_t MarketMask(ConnectionKind) const override { return 0xFFFF; }
    std::vector<QByteArray> sent;

private:
    ServerRoute* m_previous = nullptr;
};

class ProfitDialog : public test::SettingsHome {
protected:
    SampleMarkets markets;
    // Declared after the markets and therefore destroyed before them, which puts the previous
    // route back first.
    RecordingRoute route;
};

TEST_F(ProfitDialog, TradesAskForTheQuoteWhoseAnswerSetsTheFloatingProfit)
{
    CPLCalculatorDlg dialog;
    dialog.ShowWindow();
    EXPECT_EQ(dialog.TaxText(), "千分之10.0");
    {
        test::ModalAnswerer user(DialogResult::Ok);
        // No stock is chosen yet, so the trade ends in a prompt. It also sends no quote request,
        // as the count of two further down shows.
        dialog.AddTrade(true);
        EXPECT_EQ(user.Texts(), QStringList{"请选择证券代码！"});
    }
    dialog.AddStock(M::Stock(M::kPufa, "浦发银行"));
    EXPECT_EQ(dialog.windowTitle(), "浮动盈亏计算器 [ 600000 浦发银行 ] ");
    dialog.PriceEdit().setText("10");
    dialog.QuantityEdit().setText("1000");
    dialog.AddTrade(true);
    // The first trade went in as a buy; from here on trades are sells. The figures are those of
    // the book test above, so the realised profit is 316 again.
    dialog.SellButton().setChecked(true);
    dialog.PriceEdit().setText("11");
    dialog.QuantityEdit().setText("400");
    dialog.AddTrade(true);
    ASSERT_EQ(dialog.List().topLevelItemCount(), 1);
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(7), "316.00");
    // Each trade asks for the stock's quote; other windows of the program may send meanwhile.
    std::vector<QByteArray> mine;
    for (const QByteArray& packet : route.sent) {
        ByteReader in(packet);
        if (RequestHead::Read(in).owner == dialog.GetOwnerToken())
            mine.push_back(packet);
    }
    // One request for the buy and one for the sell.
    ASSERT_EQ(mine.size(), 2U);
    EXPECT_EQ(mine[1].size(), 28);
    EXPECT_EQ(mine[1][2], char(103));

    QuoteRecord quote;
    // Prices travel in thousandths: 10500 is 10.5, and the 600 shares left from a buy at 10 gain
    // 300.
    quote.fields[3] = 10500;
    // The answer carries the request number found in the sent packet and the dialog's own owner
    // token.
    const RequestHead head{.type = RequestType::RealTime, .requestId = 103, .owner = dialog.GetOwnerToken()};
    const RealTimeEntry entry{.code = M::kPufa, .quote = quote};
    dialog.OnAnswer(Answer(BuildRealTimeAnswer(head, {&entry, 1})));
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(8), "300.00");
    EXPECT_EQ(dialog.SumsText(), "316.00/300.00");
    Screenshot(dialog, "profit-calculator");

    // "&F 选择>>" opens the keyboard wizard with no key typed.
    struct Wizard : WizardChannel {
        QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key) override
        {
            opened.push_back({window, key.text()});
            return nullptr;
        }
        std::vector<std::pair<QWidget*, QString>> opened;
    } wizard;
    // The wizard is a local object, so the previous channel is put back right after the click and
    // before any assertion can leave the test.
    WizardChannel* previousWizard = SetWizardChannel(&wizard);
    FindControl<QPushButton>(&dialog, 10003)->click();
    SetWizardChannel(previousWizard);
    ASSERT_EQ(wizard.opened.size(), 1U);
    EXPECT_EQ(wizard.opened[0].first, &dialog);
    EXPECT_EQ(wizard.opened[0].second, "");

    // A new tax rate settles every row again and asks for its quote once more.
    const std::size_t before = route.sent.size();
    dialog.SetTaxRate(5);
    // At 5 per thousand the tax is 20 on the buy and 22 on the sell: 400 - 42 = 358.
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(7), "358.00");
    EXPECT_EQ(route.sent.size(), before + 1);
    // The result is the index of the record, or -1 when no record has the code.
    EXPECT_EQ(dialog.FindRecord("600000"), 0);
    EXPECT_EQ(dialog.FindRecord("600004"), -1);
    dialog.SetTaxRate(10);

    // Saved and loaded, the rows are the same.
    const QString path = home.Path("trades.ykh");
    dialog.SaveTo(path);
    CPLCalculatorDlg other;
    other.ShowWindow();
    other.LoadFrom(path);
    ASSERT_EQ(other.List().topLevelItemCount(), 1);
    // Column 8, the floating profit, is compared too, although the second dialog was handed no
    // quote answer.
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(other.List().topLevelItem(0)->text(column), dialog.List().topLevelItem(0)->text(column));

    // A damaged file is reported and leaves the open book as it was.
    ASSERT_TRUE(SaveFile(path, "damaged"));
    test::ModalAnswerer user(DialogResult::Ok);
    other.LoadFrom(path);
    EXPECT_EQ(user.Texts(), QStringList{"打开文档有误!"});
    ASSERT_EQ(other.List().topLevelItemCount(), 1);
    EXPECT_EQ(other.List().topLevelItem(0)->text(0), dialog.List().topLevelItem(0)->text(0));
}

} // namespace
} // namespace kav
