/*
 * Times one page turn of a table, painted into an off-screen picture. The paged grid refills its
 * cells for each range of rows it is handed, while Qt's table view asks a model for the texts it
 * paints. Both take their texts from one function, so the sides differ in the widget and not in
 * the content. One benchmark sets the grid against Qt's view, the other sets a long list against a
 * short one in the same grid.
 */
#include "bench/support/comparison.h"
#include "grid/control/grid_ctrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>

namespace kav {
namespace {

constexpr int kPageRows = 50;
constexpr int kColumns = 20;
constexpr int kColumnWidth = 90;
constexpr QSize kScreen(1920, 1080);

/// Spread over 0.00-499.99 alike on every page, so that a long list's later pages hold no longer texts than a short
/// list's.
QString CellText(int row, int column)
{
    // The remainder is taken on integers before the division: row 1, column 2 gives 217377, then
    // 17377, and so "+173.77".
    return (row % 2 ? '+' : '-') + QString::number((row * 7919 + column * 104729) % 50000 / 100.0, 'f', 2);
}

class PagedGrid : public CQXGridCtrl {
public:
    explicit PagedGrid(int stocks)
    {
        SetPaged(true);
        SetColumnCount(kColumns);
        SetFixedRowCount(1);
        // The header's height comes off first, so that 50 rows fit below it: a header of 30 would
        // leave 1050 / 50 = 21 pixels a row.
        SetDefaultRowHeight((kScreen.height() - GetFixedRowHeight()) / kPageRows);
        for (int column = 0; column < kColumns; ++column)
            SetColumnWidth(column, kColumnWidth);
        setFixedSize(kScreen);
        show();
        BuildPages(stocks + 1);
    }

    double MeasureTurn()
    {
        // Allocated outside the timed work, so that only the turn and its painting count.
        QImage picture(kScreen, QImage::Format_RGB32);
        return MeasureSeconds([&] {
            OnPageKey(Qt::Key_PageDown);
            render(&picture);
        });
    }

protected:
    void SetRowRange(PageRange page) override
    {
        // One row more than the page holds, because row 0 is the fixed header; the page's first
        // entry therefore goes to row 1.
        SetRowCount(page.Count() + 1);
        for (int row = 0; row < page.Count(); ++row) {
            for (int column = 0; column < kColumns; ++column)
                SetItemText(row + 1, column, CellText(page.first + row, column));
        }
    }
};

class TextModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex&) const override { return 10000; }
    int columnCount(const QModelIndex&) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles get an empty variant, which leaves fonts, colours and alignment to the
        // view's defaults.
        return role == Qt::DisplayRole ? QVariant(CellText(index.row() + 1, index.column())) : QVariant();
    }
};

} // namespace

KAV_BENCHMARK("grid.page", GridPageTurn)
{
    TextModel model;
    QTableView view;
    view.setModel(&model);
    // Lowered first, so that no larger minimum stands in the way of rows of 1080 / 51 = 21 pixels.
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(kScreen.height() / (kPageRows + 1));
    view.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    view.setFixedSize(kScreen);
    view.show();
    QImage picture(kScreen, QImage::Format_RGB32);
    QScrollBar& bar = *view.verticalScrollBar();
    return {.ours = PagedGrid(10000).MeasureTurn(), .reference = MeasureSeconds([&] {
                                                        // The remainder wraps the position back towards the
                                                        // top at the end of the list, so that repeated turns
                                                        // keep moving. It needs a list longer than the view,
                                                        // as the maximum is the divisor.
                                                        bar.setValue((bar.value() + kPageRows) % bar.maximum());
                                                        view.render(&picture);
                                                    })};
}

// The two sides do the same work, so their pages are turned by turns and each side keeps its median turn: a burst of
// other work on the machine then falls on both sides alike.
KAV_BENCHMARK("grid.page.long-list", GridPageLongList)
{
    // An odd count has one middle turn: index 400, with 400 turns on either side.
    constexpr int kTurns = 801;
    PagedGrid longList(10000);
    PagedGrid shortList(500);
    QImage picture(kScreen, QImage::Format_RGB32);
    std::vector<double> ours;
    std::vector<double> reference;
    const auto turn = [&](PagedGrid& grid, std::vector<double>& times) {
        const auto start = std::chrono::steady_clock::now();
        grid.OnPageKey(Qt::Key_PageDown);
        grid.render(&picture);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    for (int i = 0; i < kTurns; ++i) {
        turn(longList, ours);
        turn(shortList, reference);
    }
    const auto median = [](std::vector<double>& times) {
        // Reorders the times in place and settles only the middle position, which is all that is
        // read.
        std::ranges::nth_element(times, times.begin() + times.size() / 2);
        return times[times.size() / 2];
    };
    return {.ours = median(ours), .reference = median(reference)};
}

} // namespace kav
