/*
 * Checks how bars are corrected: the upload packet, the conversion of futures codes, date and
 * price texts, the server correction dialog, and the maintenance dialog that edits the bars of an
 * open chart. In the last, ShowBar loads a bar into the edits, typing marks it as changed, and
 * EditBar writes it back to the chart, which drops invalid bars and redraws. Each edit ends the
 * showing of its bar, so a test calls ShowBar again before the next one.
 */
#include "chart/kline/cut_tech_analysis.h"
#include "comm/answer.h"
#include "comm/records/kline.h"
#include "datastore/store_paths.h"
#include "download/dialogs/server_correction.h"
#include "download/maintain/data_maintain.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(DataMaintain, UploadCarriesTheBarsAfterA20ByteHead)
{
    const std::vector<KLineRecord> bars(3, KLineRecord{.date = 20050307, .close = 1000});
    const QByteArray packet = BuildUploadPacket({0x1101, "600000"}, 16, bars);
    ByteReader in(packet);
    EXPECT_EQ(in.At(0).U16(), 0x0C01);
    // The length leaves out the first 20 bytes. It covers 20 more bytes of head and three bars of
    // 40 bytes, 20 + 120 = 140, which is why the first bar starts at offset 40.
    EXPECT_EQ(in.At(4).U32(), 140u);
    EXPECT_EQ(in.At(16).U16(), 0xFFFF);
    EXPECT_EQ(in.At(18).U16(), 4);
    EXPECT_EQ(in.At(28).U16(), 3);
    EXPECT_EQ(in.At(30).U16(), 16);
    EXPECT_EQ(in.At(34).Bytes(6), "600000");
    EXPECT_EQ(in.At(40).U32(), 20050307u);
    EXPECT_EQ(packet.size() % 8, 0);
    EXPECT_EQ(packet.size(), 160) << "20 + 140 bytes, already a whole number of 8-byte units";
    // The count is a 16-bit field that ends at 65535. One bar more gives an empty packet instead
    // of a count that wraps to 0.
    EXPECT_TRUE(BuildUploadPacket({0x1101, "600000"}, 16, std::vector<KLineRecord>(65536)).isEmpty())
        << "more bars than the count holds";
}

// The short form keeps the product letters and the two digits of the month. Some codes get an A at
// the end: SR605 does and SR705 does not, so the year matters, and CF605 shows that the product
// does too. Codes without letters, and markets outside the rule, give no result.
TEST(DataMaintain, FuturesCodesTakeTheirShortForm)
{
    struct Case {
        MarketType market;
        const char* code;
        const char* converted; ///< null: not converted
    };
    const Case cases[] = {
        {0x4200, "CU0605", "CU05"},  {0x4300, "SR605", "SR05A"},  {0x4300, "SR705", "SR05"},
        {0x4300, "WS605", "WS05A"},  {0x4300, "CF605", "CF05"},   {0x4100, "A0605", "A05A"},
        {0x4100, "C0605", "C05"},    {0x4100, "AX605", "A05"},    {0x4100, "0605", nullptr},
        {0x4500, "IF0612", "IF12"},  {0x4400, "AU0612", "AU12"},  {0x4401, "AU0612", nullptr},
        {0x4610, "ST0605", "ST05"},  {0x4600, "X", nullptr},      {0x4200, "0605", nullptr},
        {0x4700, "CU0605", nullptr}, {0x1101, "600000", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<StockCode> out = ConvertFuturesCode(StockCode(c.market, c.code));
        if (!c.converted) {
            EXPECT_FALSE(out) << c.code << " of " << c.market;
            // There is no code to compare for these cases, so the checks below would read an empty
            // optional.
            continue;
        }
        ASSERT_TRUE(out) << c.code << " of " << c.market;
        EXPECT_EQ(out->GetTrimmedCode(), c.converted) << c.code << " of " << c.market;
        EXPECT_EQ(out->marketType, c.market);
    }
}

TEST(DataMaintain, DatesArePrintedByPeriod)
{
    // A minute bar packs its time as year, month, day, hour and minute with two digits each, and
    // the year counts from 1990: 15 gives 2005 and 25 gives 2015.
    EXPECT_EQ(FormatBarDateText(1503070930, Period::Minute1), "2005年03月07日-09:30");
    EXPECT_EQ(FormatBarDateText(2503070930, Period::Minute5), "2015年03月07日-09:30");
    EXPECT_EQ(FormatBarDateText(20050307, Period::Day), "2005年03月07日");
    // A weekly bar gets an empty text, although its date has the same form as that of a daily bar.
    EXPECT_EQ(FormatBarDateText(20050307, Period::Week), "");
}

TEST(ServerCorrection, PricesAreRoundedToTheUnitAndAmountsInThousands)
{
    // 8.03 has no exact binary form, so its product with 1000 can fall just below 8030, and
    // cutting it off would lose a unit.
    EXPECT_EQ(PriceToUnits(8.03, 1000), 8030) << "not 8029";
    EXPECT_EQ(PriceToUnits(10.5, 1000), 10500);
    // A unit of 0 counts as 1, and the half is rounded up.
    EXPECT_EQ(PriceToUnits(10.5, 0), 11);
    EXPECT_EQ(LeadingNumber("10.5元"), 10.5);
    EXPECT_EQ(LeadingNumber("abc"), 0.0);
    EXPECT_EQ(std::int32_t(LeadingNumber("123456") * 0.001), 123);
}

// The bar of the correction dialog: prices in the stock's unit, the amount in thousands and the volume as typed, both
// cut off; until a stock is chosen, its send only moves the focus to the code.
TEST(ServerCorrection, TheBarOfItsEditsAndASendWithoutAStock)
{
    const SampleMarkets markets;
    auto* dialog = new CUpdatePanHouData(nullptr, DownloadKind::ModifyDay);
    // The order of the edits is date, open, high, low, close, volume and amount. The samples
    // include a number with text after it and a text without any number.
    const QStringList typed = {"20240105", "10.5", "10.8元", "x", "10.07", "1234.9", "123456"};
    for (int edit = 0; edit < int(typed.size()); ++edit)
        dialog->Edits()[size_t(edit)]->setText(typed[edit]);
    // The focus is put on another edit first, so that its move to the code edit can be seen.
    dialog->Edits()[1]->setFocus();
    dialog->Send();
    EXPECT_FALSE(dialog->HasStock());
    EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit*>()) << "the code edit, made first";

    const StockRecord* stock = GetStockRecord(SampleMarkets::kPufa, Fallback::None);
    ASSERT_NE(stock, nullptr);
    dialog->ChooseStock(*stock);
    const int unit = GetPriceUnit(SampleMarkets::kPufa);
    const KLineRecord bar = dialog->BarOfEdits();
    EXPECT_EQ(bar.date, 20240105u);
    EXPECT_EQ(bar.open, 10.5 * unit);
    EXPECT_EQ(bar.high, 10.8 * unit);
    EXPECT_EQ(bar.low, 0) << "a text without a number gives 0";
    // The expected value uses whole numbers only, 1007 * 1000 / 100 = 10070, so it has no rounding
    // error of its own.
    EXPECT_EQ(bar.close, 1007 * unit / 100) << "not one unit short";
    EXPECT_EQ(bar.volume, 1234u);
    EXPECT_EQ(bar.amount, 123);
    dialog->close();
}

/// A day chart of a sample stock with 30 bars, and the maintenance dialog on it.
class MaintainDialog : public ChartTest {
protected:
    MaintainDialog()
    {
        // The chart gets its bars as an answer addressed to it, before the dialog opens on it.
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = std::uint8_t(NextRequestId(0)),
                               .owner = chart.GetOwnerValue(),
                               .stock = kStock};
        chart.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(30))));
        dialog = slot.Reset(new CDataMaintainDlg(&chart, &page));
    }
    // The dialog goes first, while the page that it was given still exists in the base class.
    ~MaintainDialog() override { slot.Reset(); }

    void Type(int edit, const QString& text)
    {
        QLineEdit* box = dialog->Edits()[size_t(edit)];
        // Setting a text by code does not emit textEdited in Qt, so the signal is sent by hand to
        // make the dialog take it as typing.
        box->setText(text);
        emit box->textEdited(text);
    }

    static constexpr StockCode kStock = SampleMarkets::kPufa;
    // Has to stand before the chart, whose initializer looks up the stock in these markets.
    SampleMarkets markets;
    CCutTechAnalysis& chart =
        page.Open<CCutTechAnalysis>(page.GetPageRect(), &page, *GetStockRecord(kStock), CCutTechAnalysis::Options());
    DialogSlot<CDataMaintainDlg> slot;
    // Not an owner; the slot holds the dialog, and this pointer is of no use once the slot is
    // empty.
    CDataMaintainDlg* dialog = nullptr;
};

TEST_F(MaintainDialog, EditsInsertsAndDeletesBarsAndTheFileComesBack)
{
    ASSERT_EQ(chart.GetBaseBars().size(), 30u);
    // A copy, because the edits below change the chart's own bars.
    const std::vector<KLineRecord> before = chart.GetBaseBars();
    dialog->ShowBar(5);
    EXPECT_EQ(dialog->Edits()[0]->text(), QString::number(before[5].date));
    EXPECT_EQ(dialog->DateText(), QString::asprintf("%04u年%02u月%02u日", before[5].date / 10000,
                                                    before[5].date / 100 % 100, before[5].date % 100));

    // Nothing changed, nothing saved.
    dialog->EditBar(CDataMaintainDlg::Edit::Replace);
    EXPECT_EQ(chart.GetBaseBars()[5].close, before[5].close);
    dialog->ShowBar(5);
    Type(4, "8.03");
    dialog->EditBar(CDataMaintainDlg::Edit::Replace);
    EXPECT_EQ(chart.GetBaseBars()[5].close, 8030) << "the price is rounded to the unit";
    EXPECT_EQ(dialog->ShownIndex(), -1);

    dialog->ShowBar(0);
    Type(4, "9");
    // Inserting puts the edited values in front of the shown bar, so the old first bar moves to
    // index 1 with its date intact.
    dialog->EditBar(CDataMaintainDlg::Edit::Insert);
    EXPECT_EQ(chart.GetBaseBars()[0].close, 9000) << "the new bar comes first";
    ASSERT_EQ(chart.GetBaseBars().size(), 31u);
    EXPECT_EQ(chart.GetBaseBars()[0].close, 9000);
    EXPECT_EQ(chart.GetBaseBars()[1].date, before[0].date) << "the old bars move back by one";
    dialog->ShowBar(0);
    dialog->EditBar(CDataMaintainDlg::Edit::Delete);
    ASSERT_EQ(chart.GetBaseBars().size(), 30u);
    EXPECT_EQ(chart.GetBaseBars()[0].date, before[0].date);

    const QString path = home.Path("kept.day");
    ASSERT_TRUE(dialog->SaveKLineFile(path));
    // The file has no head: 30 bars of 40 bytes are 1200 bytes.
    EXPECT_EQ(FileSize(path), 30 * 40);
    dialog->DeleteAllKLine();
    EXPECT_TRUE(chart.GetBaseBars().empty());
    ASSERT_TRUE(dialog->LoadKLineFile(path));
    ASSERT_EQ(chart.GetBaseBars().size(), 30u);
    EXPECT_EQ(chart.GetBaseBars()[5].close, 8030);

    // One byte more than a whole bar, so the size alone shows that the format is wrong.
    QByteArray odd(41, '\0');
    ASSERT_TRUE(SaveFile(home.Path("odd.day"), odd));
    test::ModalAnswerer user(DialogResult::Ok);
    EXPECT_FALSE(dialog->LoadKLineFile(home.Path("odd.day")));
    EXPECT_EQ(user.Texts(), QStringList{"无效的文件格式！"});
    EXPECT_EQ(chart.GetBaseBars().size(), 30u) << "the chart keeps its bars";
}

TEST_F(MaintainDialog, TheChartShowsTheEditedBarsAndDropsThoseLeftInvalid)
{
    const std::vector<KLineRecord> before = chart.GetBaseBars();
    dialog->ShowBar(4);
    Type(4, "8.5");
    dialog->EditBar(CDataMaintainDlg::Edit::Replace);
    ASSERT_EQ(chart.GetMainData().Count(), 30);
    EXPECT_EQ(chart.GetMainData().records[4].close, 8500) << "what is drawn follows the edit";

    // A bar left without a close is not taken by the chart.
    dialog->ShowBar(7);
    Type(4, "0");
    dialog->EditBar(CDataMaintainDlg::Edit::Replace);
    ASSERT_EQ(chart.GetBaseBars().size(), 29u);
    ASSERT_EQ(chart.GetMainData().Count(), 29);
    // The bar after the dropped one has moved into its place.
    EXPECT_EQ(chart.GetMainData().records[7].date, before[8].date);
    EXPECT_EQ(dialog->ShownIndex(), -1);

    // With every bar gone, nothing of the old ones is drawn.
    dialog->DeleteAllKLine();
    EXPECT_TRUE(chart.GetBaseBars().empty());
    EXPECT_EQ(chart.GetMainData().Count(), 0);
}

TEST_F(MaintainDialog, ShowsTheBarAndSavesItWithoutItsFurtherFields)
{
    std::vector<KLineRecord> bars = chart.GetBaseBars();
    bars[2].open = 10500;
    bars[2].volume = 1234;
    bars[2].amount = 56;
    // These two fields have no edit in the dialog, and saving must clear them.
    bars[2].extra = 77;
    bars[2].flags = 3;
    chart.ReplaceBaseBars(bars);
    dialog->ShowBar(2);
    EXPECT_EQ(dialog->Edits()[1]->text(), QString::number(10.5, 'f', GetPriceDecimals(kStock)));
    EXPECT_EQ(dialog->Edits()[5]->text(), "1234");
    // The amount is held in thousands but shown in full, 56 as 56000. Saving divides it again, so
    // the untouched amount is still 56.
    EXPECT_EQ(dialog->Edits()[6]->text(), "56000");
    Type(5, "1300");
    dialog->EditBar(CDataMaintainDlg::Edit::Replace);
    const KLineRecord& saved = chart.GetBaseBars()[2];
    EXPECT_EQ(saved.volume, 1300u);
    EXPECT_EQ(saved.amount, 56);
    ByteWriter file;
    saved.WriteFile(file);
    // The last 12 of the 40 bytes hold the further fields, which are zero after the edit.
    EXPECT_EQ(file.Data().mid(28), QByteArray(12, '\0'));
}

TEST_F(MaintainDialog, EditsNothingOnceTheChartHasOtherBars)
{
    dialog->ShowBar(3);
    Type(4, "7");
    // The dialog has to notice the new buffer itself, since neither the dates nor the number of
    // bars differ. Both the replace and the delete then do nothing.
    chart.ReplaceBaseBars(SampleDayBars(30)); // the same dates, in a new buffer
    dialog->EditBar(CDataMaintainDlg::Edit::Replace);
    EXPECT_NE(chart.GetBaseBars()[3].close, 7000);
    dialog->EditBar(CDataMaintainDlg::Edit::Delete);
    EXPECT_EQ(chart.GetBaseBars().size(), 30u);
}

TEST_F(MaintainDialog, RefusesAMissingFile)
{
    test::ModalAnswerer user(DialogResult::Ok);
    EXPECT_FALSE(dialog->LoadKLineFile(home.Path("none.day")));
    EXPECT_EQ(user.Texts(), QStringList{"文件不存在！"});
    EXPECT_EQ(chart.GetBaseBars().size(), 30u);
}

TEST_F(MaintainDialog, ClosesWhenAChartGoesAway)
{
    // Releasing the panels destroys the chart, so the fixture's reference to it must not be used
    // after this. The dialog empties its slot by itself, and the reset in the destructor finds
    // nothing left.
    page.ReleasePanels();
    ProcessEvents();
    EXPECT_FALSE(slot);
}

} // namespace
} // namespace kav
