/*
 * Requests one share's day bars from the simulator's download stream and compares the packets with
 * the bars the live market reports. DayRequest lays out the request by hand, and
 * DownloadStream::Start turns it into a stream whose Next yields the data, then an end mark, then
 * an empty packet. Each case names its dates and the slice of bars that must come back.
 */
#include "comm/request_type.h"
#include "platform/bytes.h"
#include "tests/support/temp_home.h"
#include "tools/market/sample_writer.h"
#include "tools/quotesim/download_answers.h"
#include "tools/quotesim/live_market.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Stands for an open limit. Given as both start and end it asks for the whole history, which is
// answered with operation 1 where a range gets 8.
constexpr std::uint32_t kWhole = 0xFFFFFFFF;

// The head takes 20 bytes, with the number 9 at offset 4, where the answer must repeat it. The
// start date follows at 26, the end date at 30 and the code at 46.
QByteArray DayRequest(const StockCode& code, std::uint32_t start, std::uint32_t end)
{
    ByteWriter out;
    out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(9).Zeros(12);
    out.U16(1).U32(16).U32(start).U32(end).Zeros(8).U32(1);
    code.Write(out);
    return out.Take();
}

// The stored part of an answer goes out as the file holds it, and the days in memory in place of theirs.
TEST(DownloadStream, AStocksDayBarsGoAsTheMarketHasThemWholeOrInARange)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 2, .dayCount = 30}));
    constexpr StockCode kShare{0x1101, "600000"};
    const LiveMarket market;
    const std::vector<KLineRecord> bars = market.Bars(kShare, BarKind::Day);
    // The cases index up to bars[12], so a shorter history has to stop the test here.
    ASSERT_GE(bars.size(), 20u);

    struct Case {
        std::uint32_t start;
        std::uint32_t end;
        size_t first;
        size_t last; ///< past the end
        std::uint16_t operation;
    };
    // Both dates are included: from bars[5] to bars[12] are 8 bars, the slice 5 to 13. A start
    // after the last bar is no error and gives a packet without bars.
    const Case cases[] = {
        {kWhole, kWhole, 0, bars.size(), 1},
        {bars[5].date, bars[12].date, 5, 13, 8},
        {bars[10].date, kWhole, 10, bars.size(), 8}, // up to the live day
        {bars.back().date + 1, kWhole, 0, 0, 8},
    };
    for (const Case& asked : cases) {
        std::optional<DownloadStream> stream =
            DownloadStream::Start(market, DayRequest(kShare, asked.start, asked.end));
        ASSERT_TRUE(stream);
        const QByteArray answer = stream->Next().Make();
        ByteReader in(answer);
        EXPECT_EQ(in.At(4).U32(), 9u);
        EXPECT_EQ(in.At(16).U16(), asked.operation);
        const quint32 length = in.At(22).U32();
        // The bars begin at offset 26, right after their length at 22, and fill the rest of the
        // packet.
        ASSERT_EQ(qsizetype(length), answer.size() - 26) << asked.start;
        const std::vector<KLineRecord> sent =
            KLineRecord::ReadFileRecords(QByteArrayView(answer).sliced(26)).value_or(std::vector<KLineRecord>());
        EXPECT_EQ(sent,
                  std::vector(bars.begin() + std::ptrdiff_t(asked.first), bars.begin() + std::ptrdiff_t(asked.last)))
            << asked.start << "-" << asked.end;
        EXPECT_EQ(ByteReader(stream->Next().Make()).At(16).U16(), 0x1000) << "the end of the run";
        EXPECT_TRUE(stream->Next().IsEmpty());
    }
}

} // namespace
} // namespace kav
