#include "bench/support/comparison.h"
#include "grid/control/grid_ctrl.h"
#include "infoservice/news/dyn_news.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kav {
namespace {

constexpr int kRows = 30;
constexpr int kColumns = 18;

/// The quote report as it stands on a 1366x768 screen: thirty rows of eighteen figures.
class Report : public CQXGridCtrl {
public:
    Report()
    {
        SetColumnCount(kColumns);
        SetRowCount(kRows + 1);
        SetFixedRowCount(1);
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 0; column < kColumns; ++column)
                SetItemText(row, column, QString::number((row * 7919 + column * 104729) % 50000 / 100.0, 'f', 2));
        }
        setFixedSize(1366, 640);
        show();
    }
};

} // namespace

// One tick of the ticker, which moves its line a pixel and paints it, against a repaint of the report.
KAV_BENCHMARK("ticker.scroll", TickerScroll)
{
    QDir().mkpath(ProgramPath("Setting"));
    QFile news(ProgramPath("Setting/dynnews.ini"));
    news.open(QIODevice::WriteOnly);
    for (int line = 0; line < 30; ++line)
        news.write(ToGbk(
            QString("[%1]\r\nt=09:%2\r\nx=第%1条快讯：两市成交温和放大，权重板块护盘。\r\n").arg(line).arg(line + 10)));
    news.close();
    CWekDynNews ticker;
    ticker.setFixedSize(800, 24);
    ticker.show();
    Report report;
    QImage tickerPicture(ticker.size(), QImage::Format_RGB32);
    QImage reportPicture(report.size(), QImage::Format_RGB32);
    return MeasureInTurns(
        [&] {
            ticker.Scroll();
            ticker.render(&tickerPicture);
        },
        [&] { report.render(&reportPicture); });
}

} // namespace kav
