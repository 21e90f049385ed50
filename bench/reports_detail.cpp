#include "bench/support/comparison.h"
#include "comm/records/packet_body.h"
#include "comm/records/ticks.h"
#include "platform/bytes.h"
#include "reports/detail/detail_window.h"
#include "tests/foundation/support/sample_markets.h"

#include <algorithm>
#include <chrono>

namespace kav {
namespace {

constexpr QSize kScreen(1920, 1080);

/// The trade detail of one stock over a day of about `count` trades, at its last page. The day fills its last page,
/// so that every page turned is a whole one.
class DayOfTrades {
public:
    explicit DayOfTrades(int count)
    {
        m_window.setFixedSize(kScreen);
        m_window.show();
        m_window.ShowPage({PageKind::TradeDetail, 0, SampleMarkets::kPufa});
        Deliver(Ticks(1));
        const int page = m_window.GetActiveGrid()->Pages().RowsPerPage();
        Deliver(Ticks(std::max(count / page, 1) * page));
    }

    double Turn(QImage& picture)
    {
        CQXGridTable& grid = *m_window.GetActiveGrid();
        const auto start = std::chrono::steady_clock::now();
        grid.OnPageKey(Qt::Key_PageUp);
        m_window.render(&picture);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int PageCount() const { return m_window.GetActiveGrid()->Pages().PageCount(); }

private:
    static std::vector<TickRecord> Ticks(int count)
    {
        std::vector<TickRecord> ticks;
        quint32 volume = 0;
        for (int i = 0; i < count; ++i) {
            // The same spread of prices and volumes, and four trades a minute, on any day, whatever its length: the
            // texts of a page cost alike.
            const int step = (i * 7919) % 200;
            volume += 100 * (1 + step % 37);
            ticks.push_back({.minute = qint16(i / 4 % 240),
                             .second = quint8(i % 60),
                             .price = 10'000 + step - 100,
                             .volume = volume,
                             .bid = 10'000 + step - 101,
                             .ask = 10'000 + step - 99});
        }
        return ticks;
    }

    void Deliver(const std::vector<TickRecord>& ticks)
    {
        CQXGridTable& grid = *m_window.GetActiveGrid();
        const QByteArray request = grid.BuildPageRequest(NextRequestId()).at(0);
        ByteReader in(request);
        grid.OnCommData(Answer(BuildRecordList(RequestHead::Read(in), ticks)));
    }

    CTableBaseWndDetail m_window;
};

double Median(std::vector<double>& times)
{
    std::ranges::nth_element(times, times.begin() + times.size() / 2);
    return times[times.size() / 2];
}

} // namespace

// Both days are paged by turns, so that a burst of other work on the machine falls on both alike.
KAV_BENCHMARK("detail.page", DetailPage)
{
    constexpr int kTurns = 401;
    const SampleMarkets markets;
    DayOfTrades longDay(30'000);
    DayOfTrades shortDay(300);
    if (longDay.PageCount() < 10 || shortDay.PageCount() < 2)
        return {};
    QImage picture(kScreen, QImage::Format_RGB32);
    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < kTurns; ++i) {
        ours.push_back(longDay.Turn(picture));
        reference.push_back(shortDay.Turn(picture));
    }
    return {.ours = Median(ours), .reference = Median(reference)};
}

} // namespace kav
