#include "reports/compare/ah_report.h"

#include "comm/records/packet_body.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"

#include <QMouseEvent>

#include <cmath>

namespace kav {
namespace {

constexpr qint64 kLargestPairFile = 1 << 20;
/// The least that a price or premium must be, in size, to count.
constexpr double kLeast = 0.000001;

constexpr ColumnId kHShareLatest = 11253;
constexpr ColumnId kHShareChange = 11257;

/// Where the user's column set has none.
constexpr ColumnId kColumns[] = {Column::RowNumber,     Column::Code,   Column::Name,      Column::Last,
                                 Column::ChangePercent, Column::Volume, Column::PrevClose, Column::HShareCode,
                                 Column::HShareName,    kHShareLatest,  kHShareChange,     Column::Premium,
                                 Column::PremiumPercent};

CGridTableAHReport::PairChartsOpener& OpenerHook()
{
    static CGridTableAHReport::PairChartsOpener opener;
    return opener;
}

/// The text with its rise or fall mark shown as a sign: the first character chooses the colour and is not drawn.
QString Signed(const QString& text)
{
    return text.startsWith('+') || text.startsWith('-') ? text.front() + text : text;
}

/// The latest price as the grid shows it: formatted with the stock's unit and decimals, without a sign, and read
/// back, so that the premium works with the prices on the screen. 0 when there is none.
double PriceOf(const RealTimeEntry& entry, const StockCode& unitOf)
{
    const StockRecord* stock = GetStockRecord(entry.code);
    const QString text =
        FormatIntNumberText(entry.quote.Latest(), stock ? stock->prevClose : 0, std::max(1, GetPriceUnit(unitOf)),
                            GetPriceDecimals(unitOf), NumberFlag::NoSign);
    bool ok = false;
    const double price = text.trimmed().toDouble(&ok);
    return ok ? price : 0;
}

} // namespace

CGridTableAHReport::PairChartsOpener CGridTableAHReport::SetPairChartsOpener(PairChartsOpener opener)
{
    return std::exchange(OpenerHook(), std::move(opener));
}

CGridTableAHReport::CGridTableAHReport(QWidget* parent) : CGridTableReport(parent) {}

void CGridTableAHReport::RefreshAfterUpdate(const PageParam& page)
{
    if (page == GetPageParam() && GetRowCount() != GetFixedRowCount())
        return;
    SetPageParam(page);
    // The rows of the page before go first: the columns are built again for the new page.
    ResetRows();
    m_columnTitles = LoadColumnMap(page);
    ViewState().sortColumn = -1;
    ViewState().sortDirection = true;
    InitGrid();
    if (!LoadPairs())
        SetRowItems({});
}

bool CGridTableAHReport::LoadPairs()
{
    // Read only: the report never writes the file.
    const Result<QByteArray> content = ReadFile(GetDataPath(DataPathKind::Setting) + "HACompare.ini", kLargestPairFile);
    if (!content || content->isEmpty())
        return false;
    // Lines end with CR LF, LF or a CR alone; a file of empty lines leaves the pairs as they are.
    QList<QByteArray> lines = QByteArray(*content).replace('\r', '\n').split('\n');
    lines.removeAll(QByteArray());
    if (lines.isEmpty())
        return false;
    std::vector<std::unique_ptr<AHPair>> pairs;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        const StockRecord* a = FindStockRecord(QString::fromLatin1(fields[0].trimmed()));
        const StockRecord* h = FindStockRecord(QString::fromLatin1(fields[1].trimmed()));
        if (a && h)
            pairs.push_back(std::make_unique<AHPair>(AHPair{*a, *h}));
    }
    // The rows point into the pairs: they go first.
    SetRowItems({});
    m_pairs = std::move(pairs);
    m_hQuotes.clear();
    std::vector<const StockRecord*> rows;
    for (const auto& pair : m_pairs)
        rows.push_back(&pair->a);
    SetRowItems(std::move(rows));
    return true;
}

const AHPair* CGridTableAHReport::FindPair(const StockCode& code) const
{
    // A code of Shanghai or Shenzhen is looked for among the A shares, one of Hong Kong among the H shares.
    const MarketType group = code.marketType & 0xF000;
    if (group != 0x1000 && group != 0x2000)
        return nullptr;
    for (const auto& pair : m_pairs) {
        if ((group == 0x1000 ? pair->a.stockCode : pair->h.stockCode) == code)
            return pair.get();
    }
    return nullptr;
}

int CGridTableAHReport::UpdatePairPrice(const RealTimeEntry& entry)
{
    if (entry.code.GetTrimmedCode().compare(kRateCode, Qt::CaseInsensitive) == 0) {
        // The unit and decimals of the record that the code table has for the code.
        const StockRecord* listed = FindStockRecord(kRateCode);
        const double rate = PriceOf(entry, listed ? listed->stockCode : entry.code);
        m_rate = rate > kLeast ? float(rate) : kDefaultRate;
        return 0;
    }
    auto* pair = const_cast<AHPair*>(FindPair(entry.code));
    if (!pair)
        return -1;
    (pair->a.stockCode == entry.code ? pair->aPrice : pair->hPrice) = float(PriceOf(entry, entry.code));
    return 1;
}

std::optional<CGridTableAHReport::Premium> CGridTableAHReport::GetPremium(const AHPair& pair) const
{
    const double a = pair.aPrice;
    const double h = pair.hPrice;
    if (a < kLeast || h < kLeast)
        return std::nullopt;
    const double dollars = a / m_rate - h;
    const double percent = dollars / h * 100;
    if (std::abs(dollars) < kLeast || std::abs(percent) < kLeast)
        return std::nullopt;
    return Premium{dollars, percent};
}

std::vector<StockCode> CGridTableAHReport::CollectVisibleStocks() const
{
    // The H shares and the rate are pushed too: the premiums follow them.
    std::vector<StockCode> codes = CQXGridTable::CollectVisibleStocks();
    const size_t shares = codes.size();
    for (size_t i = 0; i < shares; ++i) {
        if (const AHPair* pair = FindPair(codes[i]))
            codes.push_back(pair->h.stockCode);
    }
    if (const StockRecord* rate = FindStockRecord(kRateCode))
        codes.push_back(rate->stockCode);
    return codes;
}

RequestList CGridTableAHReport::BuildPageRequest(quint8 requestId)
{
    // Sorted, the rows are asked for as any report asks for them: its visible stocks are the A and H shares and the
    // rate.
    if (GetColumnObject(ViewState().sortColumn))
        return CGridTableReport::BuildPageRequest(requestId);
    // Slot 0 and slot n are left empty, for the header rows; the A shares, then their H shares, then the rate.
    const std::vector<StockCode> shown = CQXGridTable::CollectVisibleStocks();
    if (shown.empty())
        return {};
    const size_t n = shown.size() + 1;
    std::vector<StockCode> codes(2 * n + 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        codes[1 + i] = shown[i];
        if (const AHPair* pair = FindPair(shown[i]))
            codes[n + 1 + i] = pair->h.stockCode;
    }
    if (const StockRecord* rate = FindStockRecord(kRateCode))
        codes[2 * n] = rate->stockCode;
    const RequestHead head = MakeRequestHead(RequestType::RealTime, requestId, shown.front());
    return {BuildStockRequest(head, codes) + QByteArray(kBodyUnit, '\0')};
}

void CGridTableAHReport::OnCommData(const Answer& answer)
{
    const bool pushed = IsCodeListAnswer(answer);
    const bool answered = answer.head.type == RequestType::RealTime && IsOwnAnswer(answer) && IsCurrentAnswer(answer);
    // Prices and the rate first, so that the premiums of this answer use them.
    if (pushed || answered) {
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            if (UpdatePairPrice(entry) > 0 && IsHongKong(entry.code.marketType))
                m_hQuotes.insert_or_assign(entry.code, entry);
        }
    }
    CGridTableReport::OnCommData(answer);
    if (!pushed && !answered)
        return;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const StockRecord* stock = GetRowStock(row);
        if (const AHPair* pair = stock ? FindPair(stock->stockCode) : nullptr)
            UpdateHKRow(row, *pair, pushed ? CellWrite::Flash : 0);
    }
    InvalidateGrid();
}

void CGridTableAHReport::UpdateHKRow(int row, const AHPair& pair, int flags)
{
    const auto write = [&](ColumnId id, const QString& text, int extra = 0) {
        if (const int column = GetColumnIndexById(id); column >= 0)
            SetCellText(row, column, text, flags | extra);
    };
    write(Column::HShareCode, pair.h.GetCode().trimmed());
    write(Column::HShareName, pair.h.GetName());
    const int unit = std::max(1, GetPriceUnit(pair.h.stockCode));
    const int decimals = GetPriceDecimals(pair.h.stockCode);
    const auto quote = m_hQuotes.find(pair.h.stockCode);
    // As the writer of every Hong Kong row: the share's attribute word, its lot, is kept for the other windows.
    if (quote != m_hQuotes.end())
        AddStockAttribute(pair.h.stockCode, std::max(quote->second.quote.As<HKQuoteRecord>().lot, 1));
    const qint64 latest = quote == m_hQuotes.end() ? 0 : quote->second.quote.Latest();
    const qint64 close = pair.h.prevClose;
    write(kHShareLatest, FormatIntNumberText(latest, close, unit, decimals));
    write(kHShareChange,
          close > 0 && latest > 0 ? Signed(FormatIntNumberText((latest - close) * 100, 0, int(close), 2))
                                  : GetEmptyValueText(),
          CellWrite::Percent);
    const std::optional<Premium> premium = close > 0 ? GetPremium(pair) : std::nullopt;
    write(Column::Premium, premium ? Signed(FormatIntNumberText(qint64(premium->dollars * unit), 0, unit, decimals))
                                   : GetEmptyValueText());
    write(Column::PremiumPercent,
          premium ? Signed(FormatIntNumberText(qint64(premium->percent * unit), 0, unit, 2)) : GetEmptyValueText());
}

bool CGridTableAHReport::OpenPairCharts()
{
    // The H shares in the order of the rows, so that each chart stands beside its partner's.
    std::vector<StockCode> a;
    std::vector<StockCode> h;
    for (const StockRecord* stock : CollectRowItems()) {
        if (const AHPair* pair = stock ? FindPair(stock->stockCode) : nullptr) {
            a.push_back(pair->a.stockCode);
            h.push_back(pair->h.stockCode);
        }
    }
    return !a.empty() && OpenerHook() && OpenerHook()(this, std::move(a), std::move(h));
}

void CGridTableAHReport::SetupColumns(const QString& columnSet)
{
    std::vector<ColumnId> ids;
    for (const int id : LoadColumnGroup(columnSet))
        ids.push_back(ColumnId(id));
    if (ids.empty())
        ids.assign(std::begin(kColumns), std::end(kColumns));
    // The H share and the premium are what the report is for: a set without them gets them at its end.
    for (const ColumnId own : {ColumnId(Column::HShareCode), ColumnId(Column::HShareName), kHShareLatest, kHShareChange,
                               ColumnId(Column::Premium), ColumnId(Column::PremiumPercent)}) {
        if (std::ranges::find(ids, own) == ids.end())
            ids.push_back(own);
    }
    for (const ColumnId id : ids)
        AddColumnById(id);
}

void CGridTableAHReport::SetRowRange(PageRange page)
{
    CGridTableReport::SetRowRange(page);
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const StockRecord* stock = GetRowStock(row);
        if (const AHPair* pair = stock ? FindPair(stock->stockCode) : nullptr)
            UpdateHKRow(row, *pair, 0);
    }
}

bool CGridTableAHReport::CanSortColumn(int column) const
{
    const ColumnId id = GetColumnId(column);
    return id == Column::Name || id == Column::Code;
}

void CGridTableAHReport::mouseDoubleClickEvent(QMouseEvent* event)
{
    const GridCellId cell = HitTestCell(event->position().toPoint());
    if (cell.row >= GetFixedRowCount() && cell.row < GetRowCount() && OpenerHook()) {
        OpenPairCharts();
        return;
    }
    CGridTableReport::mouseDoubleClickEvent(event);
}

} // namespace kav
