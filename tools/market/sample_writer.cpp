/*
 * Writes a sample market into the program's data folders: code tables, histories, the current day,
 * finance figures, blocks and server entries. WriteSampleMarket fixes the order: instruments are
 * chosen, their code tables installed, missing histories invented, block indexes summed, records
 * settled from the bars, the tables installed again, and then the files of each instrument
 * written. Tables and answers pass through the terminal's own encoders and importers. Failed
 * writes are gathered in a flag, so that later instruments are still written, and reported once at
 * the end.
 */
#include "tools/market/sample_writer.h"

#include "comm/connection/server_sites.h"
#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "datastore/answers/received_answers.h"
#include "datastore/files/intraday_file.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "tools/market/csv_import.h"
#include "tools/market/history.h"
#include "tools/market/side_files.h"
#include "tools/market/trading_day.h"

#include <algorithm>

namespace kav {
namespace {

// Invented histories end here, and a bar with this date counts as today: SettleRecord leaves it
// out of the averages, and WriteHistory runs it to the current minute instead of the full day.
constexpr int kLastDate = 20250805;
constexpr double kDayProgress = 0.7;
/// Days with minute bars and a trend. A large market gets only the last, to keep it small on disk.
constexpr int kDetailedDays = 5;
constexpr int kLargeMarket = 1000;

Result<std::vector<Instrument>> ChooseInstruments(const SampleOptions& options)
{
    if (options.csvFolder.isEmpty())
        return InventInstruments(options.shareCount);
    Result<std::vector<Instrument>> instruments = ImportCsvFolder(options.csvFolder);
    if (!instruments)
        return instruments;
    // Called for no A shares, this yields the indexes and other kinds, which fill in what the
    // folder lacks. An imported instrument with the same code wins.
    for (const Instrument& extra : InventInstruments(0)) {
        const auto codeOf = [](const Instrument& each) { return each.record.stockCode; };
        if (std::ranges::find(*instruments, codeOf(extra), codeOf) == instruments->end())
            instruments->push_back(extra);
    }
    return instruments;
}

bool InstallCodeTable(const std::vector<Instrument>& instruments, double dayProgress)
{
    std::vector<StockRecord> records;
    for (const Instrument& instrument : instruments)
        records.push_back(instrument.record);
    bool saved = true;
    for (const MarketBlock& block : GroupIntoMarkets(std::move(records), kLastDate, dayProgress)) {
        // A null table counts as a failure, but the remaining markets are still tried.
        const MarketTable* table = ImportMarketBlock(EncodeMarketBlock(block));
        saved &= table && SaveMarketFile(*table);
    }
    return saved;
}

/// Sets the figures that the code table carries about the days before the last.
void SettleRecord(Instrument& instrument)
{
    // Needs at least one bar. Of ten bars, the last being today's, bars 5 to 9 give the average
    // and bar 9 the previous close. A lone bar is kept even if it is today's, so that there is a
    // close to take.
    std::span<const KLineRecord> earlier = instrument.bars;
    if (earlier.back().date == kLastDate && earlier.size() > 1)
        earlier = earlier.first(earlier.size() - 1);
    earlier = earlier.last(std::min<size_t>(earlier.size(), 5));
    double lots = 0;
    for (const KLineRecord& bar : earlier)
        lots += double(bar.volume) / double(earlier.size());
    instrument.record.prevClose = earlier.back().close;
    instrument.record.avgVolume5 = Saturate<quint32>(lots * GetLotSizeOfStock(instrument.record.stockCode));
}

FinanceRecord InventFinance(const StockRecord& share, quint64 seed)
{
    enum Field { TotalAssets = 11172, NetProfit = 11192, NetAssetsPerShare = 11196, ReturnOnEquity = 11199 };
    Dice dice(share.stockCode, seed);
    // In units of 10,000 shares, chosen so that an average day trades between 1/25 and 1/120 of
    // them: 1,000,000 shares a day times 50 give 5000. The average comes from SettleRecord, which
    // must run first.
    const double tradable = share.avgVolume5 * dice.Between(25, 120) / 10'000;
    const double total = tradable * dice.Between(1, 1.8);
    const double price = double(share.prevClose) / GetPriceUnit(share.stockCode);
    const double earnings = price / dice.Between(8, 60);
    const double bookValue = price / dice.Between(1, 5);
    const bool bShare = IsDomesticSubtype(share.stockCode.marketType, kSubtypeBShare);
    // Derived from one another so that the ratios agree. 5000 units of 10,000 shares earning 0.5
    // each make 25 million, and 10 * 5000 * 0.5 = 25,000 is that in thousands. On the same scale,
    // the factor 25 puts total assets at two and a half times the book value.
    const std::pair<int, double> figures[] = {
        {finance_field::kTotalShares, total},
        {bShare ? finance_field::kBShares : finance_field::kTradableAShares, tradable},
        {TotalAssets, 25 * total * bookValue},
        {NetProfit, 10 * total * earnings},
        {kEarningsPerShareField, earnings},
        {NetAssetsPerShare, bookValue},
        {ReturnOnEquity, 100 * earnings / bookValue}};
    FinanceRecord record;
    for (const auto& [field, value] : figures)
        record.values[*FinanceRecord::IndexOfField(field)] = float(value);
    record.values[0] = float(earnings * dice.Between(0.8, 1.3)); // the year's expected earnings have no field id
    return record;
}

/// Goes the way of a server's answers, so that the files are just what a terminal would have kept.
void StoreToday(const TradingDay& day)
{
    const auto head = [&](RequestType type) { return RequestHead{.type = type, .stock = day.Stock()}; };
    const RealTimeEntry quote = day.Quote();
    const MinuteSeries minutes{quote.common, quote.quote, day.Minutes()};
    const std::vector<TickRecord> ticks = day.Ticks();
    SaveReceivedAnswer(BuildRealTimeAnswer(head(RequestType::RealTime), {&quote, 1}));
    SaveReceivedAnswer(BuildRecordList(head(RequestType::Ticks), ticks));
    SaveReceivedAnswer(BuildRecordList(head(RequestType::LatestTicks), ticks));
    // Minutes go straight into the intraday file of the stock's market; where there is none, they
    // are left out.
    if (CMarketIntradayFile* file = GetIntradayFile(day.Stock().marketType))
        file->WriteMinutes(day.Stock(), minutes.items);
    if (day.Stock().IsIndex())
        SaveReceivedAnswer(BuildRecordList(head(RequestType::TickSummary), day.IndexMinutes()));
}

bool WriteHistory(Instrument& instrument, int detailedDays)
{
    const StockCode& stock = instrument.record.stockCode;
    // Needs the code table to be installed, as the sub-type and its minutes are looked up by
    // market type alone.
    const MarketSubtype subtype = *GetMarketSubtype(stock.marketType);
    std::vector<KLineRecord>& bars = instrument.bars;
    std::vector<KLineRecord> minute1;
    std::vector<KLineRecord> minute5;
    // Starts at bar 1 at the earliest, since a day needs the close before it: with 3 bars and 5
    // detailed days, bars 1 and 2 are done. A single bar gives no minute data.
    for (int i = std::max(int(bars.size()) - detailedDays, 1); i < int(bars.size()); ++i) {
        const bool today = bars[i].date == kLastDate;
        const TradingDay day(stock, bars[i - 1].close, bars[i], today ? subtype.currentMinute : subtype.dayMinutes);
        // The bar of the simulated day replaces the one it was made from, so that the day file
        // matches the minute files. The next round then takes its previous close from the replaced
        // bar.
        bars[i] = day.DayBar();
        std::ranges::copy(day.MinuteBars(1), std::back_inserter(minute1));
        std::ranges::copy(day.MinuteBars(5), std::back_inserter(minute5));
        SaveReceivedAnswer(BuildDayTrend({.type = RequestType::HistoryTrend, .stock = stock}, day.Trend()));
        if (today)
            StoreToday(day);
    }
    // Having no minute bars is not a failure; the two minute files are then left out.
    return SaveKLineFile({.baseKind = BarKind::Day, .code = stock}, bars) &&
           (minute1.empty() || (SaveKLineFile({.baseKind = BarKind::Minute1, .code = stock}, minute1) &&
                                SaveKLineFile({.baseKind = BarKind::Minute5, .code = stock}, minute5)));
}

bool WriteBlocks(const std::vector<Instrument>& instruments)
{
    bool written = true;
    for (const QString trade : kBlockTrades) {
        BlockOpArgs members{.section = "行业板块", .system = true};
        for (const Instrument& instrument : instruments) {
            if (IsBlockMember(instrument, trade))
                members.stocks.push_back(instrument.record.stockCode);
        }
        written &= BlockFileOp(trade, BlockOp::Create, members) && BlockFileOp(trade, BlockOp::Replace, members);
        // The sector index of the trade lists the same members, under a block named by its code.
        for (const Instrument& sector : instruments) {
            // Matched by containing the trade, as the invented sector index is called 虚构银行 rather
            // than 银行. A trade without a sector index adds nothing here.
            if (sector.record.stockCode.marketType == kSectorIndexes && sector.record.name.contains(trade))
                written &= BlockFileOp(sector.record.GetCode(), BlockOp::Replace, {.stocks = members.stocks}) > 0;
        }
    }
    return written && WriteSystemBlocks(QStringList(std::begin(kBlockTrades), std::end(kBlockTrades)));
}

} // namespace

bool WriteLoopbackServers(quint16 port)
{
    SiteConfig site = CServerSiteList::ReadSiteInfo();
    site.marketSwitches.fill(true);
    bool written = true;
    // The kinds of server share one local address and port. The name kept in `site` is also the
    // name of the entry, which ties the two together.
    for (size_t i = 0; i < std::size(kKindInfos); ++i) {
        site.currentServers[i] = kKindInfos[i].word + QString("模拟站");
        written &= CServerSiteList::WriteServerEntry({site.currentServers[i], "127.0.0.1", port});
    }
    return written && CServerSiteList::WriteSiteCommonInfo(site);
}

Status WriteSampleMarket(const SampleOptions& options)
{
    Result<std::vector<Instrument>> instruments = ChooseInstruments(options);
    if (!instruments)
        return Failure{instruments.Reason()};

    const ScopedClock clock(ToQDate(kLastDate).endOfDay()); // some files carry the time of their writing
    bool written = InstallDefaultFiles();
    InitStockManager();
    InitLocalDataFolders();
    // Once for the price units and lots that the history needs, and again with the closes that it gave.
    const double dayProgress = options.closed ? 1 : kDayProgress;
    written &= InstallCodeTable(*instruments, dayProgress) && WriteHongKongFiles(*instruments) && WriteInfoPathFile();
    for (Instrument& instrument : *instruments) {
        if (instrument.bars.empty())
            InventHistory(instrument, kLastDate, options.dayCount, options.seed);
    }
    // Comes after all histories, whose volumes it adds up, and before SettleRecord, whose average
    // over five days must see the summed volumes.
    TradeAsMembers(*instruments);
    for (Instrument& instrument : *instruments)
        SettleRecord(instrument);
    written &= InstallCodeTable(*instruments, dayProgress);

    for (Instrument& instrument : *instruments) {
        const StockCode& stock = instrument.record.stockCode;
        // Above 1000 instruments, those of the fixed lists included, one detailed day is written
        // instead of five.
        written &= WriteHistory(instrument, instruments->size() > kLargeMarket ? 1 : kDetailedDays);
        if (IsDomesticShare(stock.marketType))
            SetFinanceRecord(stock, InventFinance(instrument.record, options.seed));
        if (!instrument.events.empty())
            SetExRightsList(stock, instrument.events);
    }
    SaveExRightsData(); // a short history has no events, and then there is no file
    // Saves in one go the finance records set in the loop above.
    written &= SaveFinanceData() && WriteBlocks(*instruments) && WriteLoopbackServers(options.port);
    CloseAllIntradayFiles();
    return written ? Status() : Failure{"could not write all files below " + ProgramFolder()};
}

} // namespace kav
