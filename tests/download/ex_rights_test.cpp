/*
 * Drives the ex-rights list dialog and its edit dialog the way a user would, and checks the stored
 * records, the saved file, the shown rows and the notices to a receiver. The edit dialog and
 * message boxes are modal, so a test first queues its answers on a ModalAnswerer and then calls
 * Add, Change, Delete or ImportExRights, which runs into them. Records live in a process-wide map,
 * so the dialog tests clear it and use a temporary home folder. The last two tests check pure
 * calculations and need neither.
 */
#include "download/exrights/ex_rights_dialogs.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/settings/app_profile.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// Counts the ex-rights changes that the dialog tells.
class Listener : public QObject, public UpdateDataReceiver {
public:
    void OnCompileUpdateData(const CompileUpdate& update) override
    {
        // Updates with another reason are ignored, so the counts below stand for changes to
        // ex-rights records alone.
        if (update.reason == CompileUpdate::Reason::ExRights)
            ++changes;
    }
    int changes = 0;
};

const StockRecord kStock{.stockCode = {0x1101, "600000"}, .name = "浦发银行"};

/// Types a record into the edit dialog.
auto Type(QDate date, const QString& bonus, const QString& dividend = {})
{
    // The lambda copies its values because it runs later, when Add or Change opens the edit dialog
    // and the arguments of Type are long gone.
    return [=](CExRightEditDlg& edit) {
        edit.DatePicker()->setDate(date);
        edit.Bonus()->setText(bonus);
        edit.Dividend()->setText(dividend);
        edit.accept();
    };
}

TEST(ExRights, RecordsAreAddedInDateOrderSavedAndTold)
{
    const TempHome home;
    // A new home folder does not empty the map in memory, so records of an earlier test would
    // otherwise count here.
    ClearExRightsMap();
    Listener listener;
    CExRightListDlg dialog(nullptr, CExRightListDlg::Mode::Modeless, &listener);
    dialog.SetStock(&kStock);
    test::ModalAnswerer user;
    user.Do<CExRightEditDlg>(Type(QDate(2020, 6, 1), "5", "2.5"));
    dialog.Add();
    user.Do<CExRightEditDlg>(Type(QDate(2019, 6, 1), "10"));
    dialog.Add();
    user.Do<CExRightEditDlg>(Type(QDate(2019, 6, 1), "3")); // the date of a record that is there
    dialog.Add();
    user.Do<CExRightEditDlg>(Type(QDate(2018, 6, 1), "")); // no value at all
    dialog.Add();

    const ExRightsList list = GetExRightsList(kStock.stockCode);
    ASSERT_EQ(list.size(), 2u);
    // The 2019 record was added second but comes first. Its bonus is still 1.0 and not 0.3, so the
    // second entry for that date did not overwrite it.
    EXPECT_EQ(list[0].date, 20190601);
    EXPECT_FLOAT_EQ(list[0].bonusShares, 1.0f);
    EXPECT_FLOAT_EQ(list[1].dividend, 0.25f);
    EXPECT_EQ(dialog.Records()->topLevelItem(0)->text(0), "2019/06/01");
    // The date is shown whole beside its check box, in the dialog's font.
    const QAbstractItemView* view = dialog.Records();
    // The column must fit both the size hint of its contents and, measured separately, the date
    // text plus the check box indicator.
    EXPECT_GE(dialog.Records()->columnWidth(0), view->sizeHintForColumn(0));
    EXPECT_GE(dialog.Records()->columnWidth(0), dialog.Records()->fontMetrics().horizontalAdvance("2019/06/01") +
                                                    dialog.Records()->style()->pixelMetric(QStyle::PM_IndicatorWidth));
    EXPECT_EQ(dialog.Records()->topLevelItem(1)->text(1), "5");
    EXPECT_EQ(dialog.Records()->topLevelItem(1)->text(4), "2.5");
    // Four calls of Add give two notices: the repeated date and the empty record change nothing
    // and so tell nothing.
    EXPECT_EQ(listener.changes, 2);
    EXPECT_GT(FileSize(GetExRightsFilePath()), 12);
    EXPECT_FALSE(GetProfileString("LastUpdated", "exright.dat").isEmpty());

    // A future date is refused and the edit stays open until the user gives up.
    user.Do<CExRightEditDlg>([](CExRightEditDlg& edit) {
            // Three days ahead stays in the future even if midnight passes during the test. The
            // accept brings up a message that the queued No answers; the reject then closes the
            // edit, as otherwise the modal dialog would stay open.
            edit.DatePicker()->setDate(QDate::currentDate().addDays(3));
            edit.Bonus()->setText("1");
            edit.accept();
            edit.reject();
        })
        .Press(DialogResult::No);
    dialog.Add();
    EXPECT_EQ(GetExRightsList(kStock.stockCode).size(), 2u);

    // A change keeps the date; a delete asks first.
    dialog.Records()->setCurrentItem(dialog.Records()->topLevelItem(0));
    // The typed date of 2001 is ignored while the bonus of "20" is taken and stored as 2.0.
    user.Do<CExRightEditDlg>(Type(QDate(2001, 1, 1), "20"));
    dialog.Change();
    EXPECT_EQ(GetExRightsList(kStock.stockCode)[0].date, 20190601);
    EXPECT_FLOAT_EQ(GetExRightsList(kStock.stockCode)[0].bonusShares, 2.0f);
    dialog.Records()->setCurrentItem(dialog.Records()->topLevelItem(0));
    // The Ok answers the question that Delete asks. Row 0 is the 2019 record, so the one of 2020
    // is left for the next step.
    user.Press(DialogResult::Ok);
    dialog.Delete();
    EXPECT_EQ(GetExRightsList(kStock.stockCode).size(), 1u);

    // A record switched off is told, and is off until the next load.
    dialog.Records()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(GetExRightsList(kStock.stockCode)[0].kind, 0);
    // Two adds, one change, one delete and one switch-off make five; the refused future date adds
    // none.
    EXPECT_EQ(listener.changes, 5);
}

TEST(ExRights, AFileWithoutRecordsImportsNothingAndKeepsTheData)
{
    const TempHome home;
    ClearExRightsMap();
    SetExRightsList(kStock.stockCode, {{.date = 20200601, .bonusShares = 0.5f}});
    ASSERT_TRUE(SaveExRightsData());
    // The bytes are read before the import, so the comparison at the end would show even a rewrite
    // that kept the number of records.
    const QByteArray saved = *ReadFile(GetExRightsFilePath());
    CExRightListDlg dialog(nullptr, CExRightListDlg::Mode::Modeless, nullptr);
    dialog.SetStock(&kStock);
    test::ModalAnswerer user(DialogResult::Ok);
    dialog.ImportExRights(home.Write("bad.PWR", "not an ex-rights file"));
    EXPECT_EQ(user.Texts(), QStringList{"导入了 0 组除权数据!"});
    EXPECT_EQ(GetExRightsList(kStock.stockCode).size(), 1u);
    EXPECT_EQ(*ReadFile(GetExRightsFilePath()), saved);
    // The rows of the dialog and the stored records part here: the stock still has its record
    // although no row is shown.
    EXPECT_EQ(dialog.Records()->topLevelItemCount(), 0) << "the list is left empty";
}

// Setting records directly leaves no date of change in the fresh home, so an empty profile string
// at the end shows that deleting the last record wrote none.
TEST(ExRights, DeletingTheLastRecordKeepsTheDateOfTheLastChange)
{
    const TempHome home;
    ClearExRightsMap();
    SetExRightsList(kStock.stockCode, {{.date = 20200601, .bonusShares = 0.5f}});
    CExRightListDlg dialog(nullptr, CExRightListDlg::Mode::Modeless, nullptr);
    dialog.SetStock(&kStock);
    dialog.Records()->setCurrentItem(dialog.Records()->topLevelItem(0));
    test::ModalAnswerer user(DialogResult::Ok);
    dialog.Delete();
    EXPECT_EQ(user.Texts(), QStringList{"您确认要删除该项数据吗(Y/N)？"});
    EXPECT_TRUE(GetExRightsList(kStock.stockCode).empty());
    EXPECT_TRUE(GetProfileString("LastUpdated", "exright.dat").isEmpty());

    // A dropped code that the code table does not know leaves the dialog without a stock.
    DragDataInfo dropped;
    dropped.stock = {0x1101, "999999"};
    dialog.OnCompileDragData(DragKind::Stock, dropped);
    dialog.Add();
    // The one text is the delete question from before, so Add returned without bringing up
    // anything.
    EXPECT_EQ(user.Texts().size(), 1) << "no edit dialog without a stock";
}

// The list has to find its row by the stock's code, since the pointer it is given is not that of
// the code table.
TEST(ExRights, TheStockListShowsTheStockThatThePageHandsOver)
{
    const TempHome home;
    const SampleMarkets markets;
    ClearExRightsMap();
    SetExRightsList(SampleMarkets::kMoutai, {{.date = 20200601, .bonusShares = 0.5f}});
    CExRightListDlg dialog(nullptr, CExRightListDlg::Mode::WithStockList, nullptr);
    ASSERT_GT(dialog.Stocks()->topLevelItemCount(), 2);
    // The name is kept only for the failure message of the last check.
    const QString first = dialog.Stocks()->topLevelItem(0)->text(0);

    // A page hands over its own copy of the stock, not the code table's record.
    StockRecord page;
    page.CopyFrom(GetStockRecord(SampleMarkets::kMoutai));
    dialog.SetStock(&page);
    ASSERT_NE(dialog.Stocks()->currentItem(), nullptr);
    EXPECT_EQ(dialog.Stocks()->currentItem()->text(0), "贵州茅台");
    EXPECT_EQ(dialog.Records()->topLevelItemCount(), 1);

    // A stock that the list leaves out (an index) marks no other stock's row, which then stays one click away.
    page.CopyFrom(GetStockRecord(SampleMarkets::kShanghaiIndex));
    dialog.SetStock(&page);
    // Qt signals a change of the current item only when it differs. Had the row of the old stock
    // stayed current, selecting it again would do nothing and its records could not be brought
    // back.
    EXPECT_EQ(dialog.Stocks()->currentItem(), nullptr);
    EXPECT_TRUE(dialog.Stocks()->selectedItems().isEmpty());
    const QList<QTreeWidgetItem*> moutai = dialog.Stocks()->findItems("贵州茅台", Qt::MatchExactly);
    ASSERT_EQ(moutai.size(), 1);
    dialog.Stocks()->setCurrentItem(moutai.front());
    EXPECT_EQ(dialog.Records()->topLevelItemCount(), 1);

    // The first stock of the list is then one click away.
    dialog.Stocks()->setCurrentItem(dialog.Stocks()->topLevelItem(0));
    EXPECT_EQ(dialog.Records()->topLevelItemCount(), 0) << first.toStdString() << " has no records";
}

// The factor is 1 plus bonus and rights shares; the addend is rights shares times their price,
// less the dividend. The third case gives 1 + 0.2 = 1.2 and 0.2 * 5 - 0.1 = 0.9. In the last case
// a bonus of -1 would make the factor 0, and 1 is returned instead.
TEST(ExRights, DerivedTermsOfARecord)
{
    struct Case {
        ExRightsRecord record;
        float factor;
        float cash;
    };
    const Case cases[] = {
        {{.date = 1, .dividend = 0.3f}, 1.0f, -0.3f},
        {{.date = 1, .bonusShares = 0.5f}, 1.5f, 0.0f},
        {{.date = 1, .rightsShares = 0.2f, .rightsPrice = 5.0f, .dividend = 0.1f}, 1.2f, 0.9f},
        {{.date = 1, .bonusShares = -1.0f}, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.record.Factor(), c.factor);
        EXPECT_FLOAT_EQ(c.record.Addend(), c.cash);
    }
}

// Whole numbers lose the decimal point too, and the zero of 10 stays because it is not a decimal.
TEST(ExRights, ValuesShowWithoutTrailingZeros)
{
    EXPECT_EQ(FormatExRightsValue(1.5), "1.5");
    EXPECT_EQ(FormatExRightsValue(2.0), "2");
    EXPECT_EQ(FormatExRightsValue(0.125), "0.125");
    EXPECT_EQ(FormatExRightsValue(10), "10");
}

} // namespace
} // namespace kav
