#include "bench/support/comparison.h"
#include "grid/control/grid_ctrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace kav {
namespace {

constexpr int kPageRows = 50;
constexpr int kColumns = 20;
constexpr int kColumnWidth = 90;
constexpr QSize kScreen(1920, 1080);

QString CellText(int row, int column)
{
    return (row % 2 ? '+' : '-') + QString::number((row * 37 + column * 101) % 50000 / 100.0, 'f', 2);
}

class PagedGrid : public CQXGridCtrl {
public:
    explicit PagedGrid(int stocks)
    {
        SetPaged(true);
        SetColumnCount(kColumns);
        SetFixedRowCount(1);
        SetDefaultRowHeight((kScreen.height() - GetFixedRowHeight()) / kPageRows);
        for (int column = 0; column < kColumns; ++column)
            SetColumnWidth(column, kColumnWidth);
        setFixedSize(kScreen);
        show();
        BuildPages(stocks + 1);
    }

    double MeasureTurn()
    {
        QImage picture(kScreen, QImage::Format_RGB32);
        return MeasureSeconds([&] {
            OnPageKey(Qt::Key_PageDown);
            render(&picture);
        });
    }

protected:
    void SetRowRange(PageRange page) override
    {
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
        return role == Qt::DisplayRole ? QVariant(CellText(index.row() + 1, index.column())) : QVariant();
    }
};

} // namespace

KAV_BENCHMARK("grid.page", GridPageTurn)
{
    TextModel model;
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(kScreen.height() / (kPageRows + 1));
    view.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    view.setFixedSize(kScreen);
    view.show();
    QImage picture(kScreen, QImage::Format_RGB32);
    QScrollBar& bar = *view.verticalScrollBar();
    return {.ours = PagedGrid(10000).MeasureTurn(), .reference = MeasureSeconds([&] {
                                                        bar.setValue((bar.value() + kPageRows) % bar.maximum());
                                                        view.render(&picture);
                                                    })};
}

KAV_BENCHMARK("grid.page.long-list", GridPageLongList)
{
    return {.ours = PagedGrid(10000).MeasureTurn(), .reference = PagedGrid(500).MeasureTurn()};
}

} // namespace kav
