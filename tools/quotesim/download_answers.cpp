/*
 * Answers a download request with a run of packets, handed out one at a time as the caller asks
 * for them. The constructor reads the request once and either puts finished packets into m_ready
 * or fills the queues of stocks and markets. Next then works the queues off, stocks before
 * markets, and ends the run with a closing packet. K-line answers are handed over unmade, so that
 * reading files and merging bars happens only when the maker is run.
 */
#include "tools/quotesim/download_answers.h"

#include "comm/request_type.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"

namespace kav {
namespace {

// The values look like bits, but a request carries one of them: they are compared whole, not
// tested as flags.
enum Operation : std::uint16_t {
    kDownload = 1,
    kModify = 2,
    kTodayFiles = 4,
    kMerge = 8,
    kDelete = 16,
    kList = 128,
    kEndOfRun = 0x1000,
};

// As a start or an end it leaves that side of the range open.
constexpr std::uint32_t kWhole = 0xFFFFFFFF;
constexpr int kMarketNameSize = 64;
constexpr int kFileNameSize = 256;
constexpr int kItemsOffset = 46;

/// What the list calls the markets whose folders the store names by their number.
constexpr std::pair<MarketType, const char*> kListNames[] = {
    {kMarketLongName, "板块指数-长名称"}, {kMarketHongKongWarrant, "港股-权证"}, {kMarketOpenFund, "开放式基金"},
    {kMarketBlockIndex, "板块指数"},      {kMarketHongKongFutures, "港股-期货"}, {kMarketWorldIndex, "国际指数"},
};

QString ListName(MarketType market)
{
    const auto named = std::ranges::find(kListNames, market, &std::pair<MarketType, const char*>::first);
    return named == std::end(kListNames) ? GetMarketClassName(market) : QString(named->second);
}

std::optional<BarKind> KindOf(std::uint32_t period)
{
    switch (period) {
    case 16: return BarKind::Day;
    case 48: return BarKind::Minute5;
    case 192: return BarKind::Minute1;
    default: return std::nullopt;
    }
}

/// One stock's bars of a download, made from its file and the days in memory as they were when it was its turn.
struct KLineAnswerMaker {
    quint32 owner;
    StockCode code;
    std::uint32_t period;
    std::uint32_t start;
    std::uint32_t end;
    LiveMarket::BarSources sources;

    QByteArray operator()() const
    {
        // A file that can't be read counts as empty, so the days in memory still go out.
        const QByteArray stored = ReadFile(sources.path).ValueOr({});
        std::vector<KLineRecord> bars = sources.Merge(ReadKLineFile(sources.path).value_or(std::vector<KLineRecord>()));
        const auto inRange = [this](const KLineRecord& bar) {
            return (start == kWhole || bar.date >= start) && (end == kWhole || bar.date <= end);
        };
        std::erase_if(bars, std::not_fn(inRange));
        // The whole history replaces the file; a part of it goes into what the client has.
        const std::uint16_t operation = start == kWhole ? kDownload : kMerge;
        constexpr qsizetype kHeadSize = 4 + 4 + StockCode::kSize + 2 + 2 + 2 + 4;
        ByteWriter out;
        out.Reserve(kHeadSize + qsizetype(bars.size()) * KLineRecord::kFileSize);
        out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(owner);
        code.Write(out);
        out.U16(operation).U16(std::uint16_t(period)).Zeros(2).U32(quint32(bars.size() * KLineRecord::kFileSize));
        // Where the file is just its bars, those that go out from it go as they are stored, in one piece.
        const auto [first, count] = StoredRun(stored, bars);
        // With days 1 to 5 stored and 3 to 6 asked, StoredRun gives {2, 3}: three records are
        // copied from the third on, and only day 6 is written bar by bar.
        out.Bytes(QByteArrayView(stored).sliced(first * KLineRecord::kFileSize, count * KLineRecord::kFileSize));
        for (const KLineRecord& bar : std::span(bars).subspan(size_t(count)))
            bar.WriteFile(out);
        return out.Take();
    }

    /// Where in the stored file the bars begin, and how many of them, from the first, follow one another there.
    static std::pair<qsizetype, qsizetype> StoredRun(const QByteArray& stored, const std::vector<KLineRecord>& bars)
    {
        if (bars.empty() || !KLineRecord::IsPlainFile(stored))
            return {0, 0};
        const std::optional<std::vector<KLineRecord>> records = KLineRecord::ReadFileRecords(stored);
        if (!records)
            return {0, 0};
        // If the first bar is not in the file, this is the end, the run has length 0 and the
        // caller's slice is empty but still within bounds.
        const auto first = std::ranges::find(*records, bars.front().date, &KLineRecord::date);
        // Records are compared, not just their dates, so a bar that the merge changed ends the run
        // and is written from memory.
        const auto [inFile, inBars] = std::ranges::mismatch(first, records->end(), bars.begin(), bars.end());
        return {first - records->begin(), inBars - bars.begin()};
    }
};

} // namespace

QByteArray BuildDownloadNotice(quint32 owner)
{
    // A missing and an empty text file mean the same: no notice.
    const Result<QByteArray> text = ReadFile(GetSettingFile("DownloadNotice.txt"));
    if (!text || text->isEmpty())
        return {};
    ByteWriter out;
    out.U16(quint16(RequestType::Notice)).Zeros(2).U32(owner).Zeros(8).U32(quint32(text->size())).Bytes(*text);
    return out.Take();
}

bool IsSinkRequest(QByteArrayView request)
{
    const auto type = RequestType(ByteReader(request).U16());
    return type == RequestType::ForwardData || type == RequestType::UploadKLine;
}

std::optional<DownloadStream> DownloadStream::Start(const LiveMarket& market, QByteArrayView request)
{
    // The constructor takes the type for granted, so it is tested here.
    if (RequestType(ByteReader(request).U16()) != RequestType::DataDownload)
        return std::nullopt;
    return DownloadStream(market, request);
}

// Keeps a pointer to the market, which must outlive the stream because Next still asks it for the
// sources of bars. List and modify requests are settled here and never reach the items.
DownloadStream::DownloadStream(const LiveMarket& market, QByteArrayView request) : m_market(&market)
{
    ByteReader in(request);
    m_owner = in.At(4).U32();
    m_operation = in.At(20).U16();
    m_period = in.At(22).U32();
    m_start = in.At(26).U32();
    m_end = in.At(30).U32();
    if (m_operation == kList) {
        ByteWriter out(Head(kList));
        // A market without stocks has nothing to download.
        std::vector<MarketTable*> tables = CollectMarketTables();
        std::erase_if(tables, [](const MarketTable* table) { return table->GetStockCount() == 0; });
        // Counted after the empty markets are gone, so it matches the entries that follow.
        out.Zeros(4).U32(quint32(tables.size()));
        for (const MarketTable* table : tables)
            out.U16(table->GetMarketType()).Text(ListName(table->GetMarketType()), kMarketNameSize);
        m_ready.push_back({out.Take(), {}});
        if (QByteArray notice = BuildDownloadNotice(m_owner); !notice.isEmpty())
            m_ready.push_back({std::move(notice), {}});
        m_ended = true;
        return;
    }
    // Nothing is sent for it but the end of the run.
    if (m_operation == kModify) {
        m_ready.push_back({Head(kEndOfRun).Take(), {}});
        m_ended = true;
        return;
    }
    const quint32 count = in.At(42).U32();
    in.Seek(kItemsOffset);
    for (ByteReader item : in.RecordsUpTo(count, StockCode::kSize)) {
        const StockCode code = StockCode::Read(item);
        // An item with a code names one stock and is replaced by the market's own form of it; a
        // code that the market does not have is dropped. An empty one stands for its whole market.
        if (!code.IsEmpty()) {
            if (std::optional<StockCode> known = market.Find(code))
                m_stocks.push_back(*known);
            continue;
        }
        if (m_operation == kTodayFiles) {
            m_todayMarkets.push_back(code.marketType & 0xFFF0);
            continue;
        }
        for (const StockCode& stock : market.Codes()) {
            // The lowest four bits of the type are left out of the comparison, so 0x11 and 0x12
            // both belong to 0x10.
            if ((stock.marketType & 0xFFF0) == (code.marketType & 0xFFF0))
                m_stocks.push_back(stock);
        }
    }
}

ByteWriter DownloadStream::Head(std::uint16_t operation) const
{
    // The eight zeros stand where an answer on one stock has its code.
    ByteWriter out;
    out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(m_owner).Zeros(8).U16(operation);
    return out;
}

PendingAnswer DownloadStream::KLineAnswer(const StockCode& code) const
{
    const std::optional<BarKind> kind = KindOf(m_period);
    std::optional<LiveMarket::BarSources> sources = kind ? m_market->SourcesOfBars(code, *kind) : std::nullopt;
    // The maker holds copies of what it needs from the stream, so it can run after the stream has
    // moved on.
    return {.made = {},
            .make = KLineAnswerMaker{m_owner, code, m_period, m_start, m_end,
                                     sources ? std::move(*sources) : LiveMarket::BarSources{}}};
}

QByteArray DownloadStream::DeletedAnswer(const StockCode& code) const
{
    ByteWriter out;
    out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(m_owner);
    code.Write(out);
    return out.U16(kDelete).Take();
}

std::vector<QByteArray> DownloadStream::TodayFiles(MarketType market) const
{
    const MarketTable* table = FindMarketTableExact(market);
    // At least 1, so a market without stocks still gets one blank record in each sized file; three
    // stocks make a real file of 3 * 112 = 336 bytes.
    const int stocks = std::max(table ? table->GetStockCount() : 0, 1);
    const QString base = GetMarketClassName(market) + '-';
    const QString extension = '.' + QString::number(market, 16);
    // Each stock's records begin with its code; the sizes are whole numbers of records.
    const std::pair<const char*, int> files[] = {{"real", 112},      {"bourseinfo", 0}, {"trend", 244},
                                                 {"stockinfo", 712}, {"initinfo", 32},  {"other", 0},
                                                 {"cdp", 40}};
    std::vector<QByteArray> answers;
    for (const auto& [kind, recordSize] : files) {
        QByteArray data;
        if (recordSize == 0) {
            data = QByteArray(24, '\0');
        } else {
            for (int i = 0; i < stocks; ++i) {
                ByteWriter record;
                if (table && i < table->GetStockCount())
                    table->GetStockAt(i)->stockCode.Write(record);
                data += record.PadTo(recordSize).Take();
            }
        }
        ByteWriter out(Head(kTodayFiles));
        out.Zeros(4).U32(quint32(data.size())).Text(base + kind + extension, kFileNameSize).Bytes(data);
        answers.push_back(out.Take());
    }
    return answers;
}

PendingAnswer DownloadStream::Next()
{
    // Each pass adds at least one packet, so one pass is enough; a market adds seven, which later
    // calls hand out before the next one is begun.
    while (m_ready.empty() && !m_ended) {
        if (!m_stocks.empty()) {
            const StockCode code = m_stocks.front();
            m_stocks.pop_front();
            if (m_operation == kDelete)
                m_ready.push_back({DeletedAnswer(code), {}});
            else
                m_ready.push_back(KLineAnswer(code));
        } else if (!m_todayMarkets.empty()) {
            for (QByteArray& file : TodayFiles(m_todayMarkets.front()))
                m_ready.push_back({std::move(file), {}});
            m_todayMarkets.pop_front();
        } else {
            // Sent once, when both queues are empty; m_ended keeps later calls from repeating it.
            m_ready.push_back({Head(kEndOfRun).Take(), {}});
            m_ended = true;
        }
    }
    // Reached only after the end of the run: from then on the caller gets a blank answer.
    if (m_ready.empty())
        return {};
    PendingAnswer next = std::move(m_ready.front());
    m_ready.pop_front();
    return next;
}

} // namespace kav
