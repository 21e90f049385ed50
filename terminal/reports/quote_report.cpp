#include "reports/quote_report.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/settings/setting_items.h"
#include "drawbase/settings/shared_icons.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "grid/control/stock_sort.h"
#include "platform/gui/image_strip.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "reports/ranking_menu.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace kav {
namespace {

constexpr ColumnId kDefaultColumns[] = {
    Column::RowNumber, Column::Warning,  Column::Code,      Column::Name,      Column::Marker,
    Column::Open,      Column::Last,     Column::Change,    Column::Volume,    Column::LastVolume,
    Column::High,      Column::Low,      Column::Bid,       Column::Ask,       Column::ChangePercent,
    Column::Amount,    Column::Turnover, Column::Amplitude, Column::PrevClose, Column::VolumeRatio};

constexpr std::pair<MarketType, const char*> kTitles[] = {{0x1101, "上海Ａ股报价表"}, {0x1102, "上海Ｂ股报价表"},
                                                          {0x1103, "上海国债报价表"}, {0x1201, "深圳Ａ股报价表"},
                                                          {0x1202, "深圳Ｂ股报价表"}, {0x1203, "深圳国债报价表"}};

constexpr MarketType kShenzhenA = kMarketShenzhen | kSubtypeAShare;
constexpr MarketType kIndexFuturesContracts = kMarketIndexFutures | 0x1;

/// A star at either end stands for at least one character.
bool MatchesBlock(const QString& pattern, const QString& block)
{
    const QString part = QString(pattern).remove('*');
    const QString searched =
        block.mid(pattern.startsWith('*'), block.size() - pattern.startsWith('*') - pattern.endsWith('*'));
    return !part.isEmpty() && searched.contains(part, Qt::CaseInsensitive);
}

/// The market type as the section names write it: upper-case hexadecimal of the type taken as a signed 16-bit
/// number, of which the last four digits count.
QString ColumnMapMarketKey(MarketType type)
{
    const quint32 extended = quint32(qint32(qint16(type)));
    return QString::number(extended, 16).toUpper().right(4);
}

QString FindColumnMapSection(const QStringList& sections, const PageParam& page)
{
    const QString market = ColumnMapMarketKey(page.stock.marketType);
    const QString block = NamesBlock(page) ? page.keyText : QString();
    QString weakMatch;
    // A key of three digits or fewer names no market.
    for (const QString& section : market.size() > 3 ? sections : QStringList()) {
        if (section.contains(market))
            return section;
        if (section.contains(market.chopped(1)) ||
            (weakMatch.isEmpty() && section.contains(market[0] + QString("***"))))
            weakMatch = section;
    }
    for (const QString& section : weakMatch.isEmpty() && !block.isEmpty() ? sections : QStringList()) {
        if (std::ranges::any_of(section.split(','), [&](const QString& each) { return MatchesBlock(each, block); }))
            return section;
    }
    return weakMatch;
}

} // namespace

std::vector<const StockRecord*> CollectPageStocks(const PageParam& page)
{
    if (NamesBlock(page))
        return LoadBlockStocks(page.keyText);
    std::vector<MarketType> markets{page.stock.marketType};
    // A page of one market may name further markets after it (the world indexes of several regions); a page of
    // none names all of its markets there.
    if (markets.front() == kAnyMarket)
        markets.clear();
    for (MarketType market : page.marketTypes) {
        if (market != kAnyMarket && std::ranges::find(markets, market) == markets.end())
            markets.push_back(market);
    }
    if (markets.empty())
        return {};
    if (markets.front() == kShenzhenA)
        markets.insert(markets.end(), {kMarketShenzhenSmeBoard, kMarketShenzhenGrowthBoard});
    std::vector<const StockRecord*> stocks;
    for (MarketType market : markets) {
        if (market != kAnyMarket)
            std::ranges::copy(CollectSubtypeRecords(market), std::back_inserter(stocks));
    }
    // The index futures are listed with the index that they follow.
    if (const StockRecord* index = markets.front() == kIndexFuturesContracts ? FindStockRecord("000300") : nullptr)
        stocks.push_back(index);
    return stocks;
}

QHash<ColumnId, QString> LoadColumnMap(const PageParam& page)
{
    const auto file = IniFile(GetDataPath(DataPathKind::Setting) + "TableColMap.cfg").Snapshot();
    QHash<ColumnId, QString> titles;
    for (const auto& [key, title] : file->Entries(FindColumnMapSection(file->Sections(), page))) {
        if (!title.isEmpty() && !titles.contains(LeadingInt(key)))
            titles.insert(LeadingInt(key), title);
    }
    return titles;
}

CGridTableReport::CGridTableReport(QWidget* parent) : CQXGridTable(parent)
{
    m_commands.Add(Command::BigReportFont,
                   {.run = [this] { ToggleBigFont(); }, .checked = [this] { return HasFlag(GridFlag::BigFont); }});
    m_commands.AddRange(Command::FirstRanking, Command::LastRanking,
                        {.run = [this](CommandId id) { OnRankingCommand(id); },
                         .checked =
                             [this](CommandId id) {
                                 const std::optional<RankingChoice> choice = FindRankingOfCommand(id);
                                 return choice && choice->columnId == m_rankingColumn &&
                                        choice->ascending == ViewState().sortDirection;
                             },
                         .available = [](CommandId id) { return FindRankingOfCommand(id).has_value(); }});
}

void CGridTableReport::OnRankingCommand(CommandId command)
{
    const std::optional<RankingChoice> choice = FindRankingOfCommand(command);
    if (!choice)
        return;
    ViewState().sortDirection = choice->ascending;
    // Asked for the place of the ranking column, before it holds one: a report that sorts only by its shown columns
    // refuses.
    if (!CanSortColumn(-1))
        return;
    RankBy(choice->columnId, choice->ascending);
}

bool CGridTableReport::CanSortColumn(int column) const
{
    // A place without a column can take a ranking.
    return !GetColumnObject(column) || CQXGridTable::CanSortColumn(column);
}

void CGridTableReport::ReloadGrid()
{
    InitGrid();
}

bool CGridTableReport::SkipCellText(QPainter& painter, const GridItem& item)
{
    if (item.row != 0 || item.column != 0 || GetColumnId(0) != Column::RowNumber)
        return CQXGridTable::SkipCellText(painter, item);
    // The corner over the serial numbers shows the block picture in place of its title.
    const ImageStrip& icons = GetPublicData()->GetImageList();
    if (!icons.IsEmpty()) {
        const QImage image = icons.Image(SharedIcon::Block, devicePixelRatioF());
        const QRect target(item.rect.center() - QPoint(7, 7), QSize(16, 16));
        painter.drawImage(target, image);
    }
    return true;
}

namespace {

/// The column before or after the current one in the list, wrapping round; None when it is not in the list.
ColumnId AdjacentColumn(const std::vector<ColumnId>& ids, ColumnId current, bool forward)
{
    const auto found = std::ranges::find(ids, current);
    return found == ids.end() ? Column::None : ids[(found - ids.begin() + (forward ? 1 : ids.size() - 1)) % ids.size()];
}

} // namespace

ColumnId CGridTableReport::GetAdjacentRankingColumn(bool forward) const
{
    std::vector<ColumnId> ids;
    std::ranges::transform(LoadRankingRecords(), std::back_inserter(ids), &RankingRecord::columnId);
    return AdjacentColumn(ids, m_rankingColumn, forward);
}

void CGridTableReport::RefreshAfterUpdate(const PageParam& page)
{
    // The page shown already keeps its rows, their order and its ranking; a block's stocks may have changed.
    if (!NamesBlock(page) && page == GetPageParam() && GetRowCount() != GetFixedRowCount())
        return;
    // A Shenzhen list sorted by a quote field takes in the boards that trade beside it.
    const MarketType market = page.stock.marketType;
    const bool addsBoards = IsHeaderSorted() && (market & kShenzhenA) == kShenzhenA && (market & 0xF) != 3;
    SetPageParam(page);
    const bool ranking = page.kind == PageKind::Ranking;
    m_rankingColumn = ranking ? Column::ChangePercent : Column::None;
    // The rows of the page before go first: the columns are built again for the new page.
    ResetRows();
    m_columnTitles = LoadColumnMap(page);
    ViewState().sortColumn = -1;
    ViewState().sortDirection = !ranking;
    InitGrid();

    std::vector<const StockRecord*> stocks = CollectPageStocks(page);
    if (addsBoards && !NamesBlock(page)) {
        // Listed once, where the page itself lists them already.
        for (MarketType board : {kMarketShenzhenSmeBoard, kMarketShenzhenGrowthBoard}) {
            for (const StockRecord* stock : CollectSubtypeRecords(board)) {
                if (std::ranges::find(stocks, stock) == stocks.end())
                    stocks.push_back(stock);
            }
        }
    }
    if (page.kind == PageKind::QuoteReport && !IsBlockPage())
        SortStockRows(m_stockSort, stocks, Column::Code, true);
    m_stockSort = {};
    if (stocks.empty()) {
        // No stocks: the list goes, and with it the pages of the list before.
        ClearRowItems();
        SetRowItems({});
    } else {
        SetRowItemsFromRecords(std::move(stocks));
    }
}

void CGridTableReport::RankBy(ColumnId id, bool ascending)
{
    m_rankingColumn = id;
    ViewState().sortDirection = ascending;
    InitGrid();
    AutoSizeColumn(id);
    ApplySort();
}

void CGridTableReport::OnClickCell(GridCellId cell, std::optional<bool> direction)
{
    GridViewState& view = ViewState();
    view.sortDirection = direction.value_or(cell.column != view.sortColumn || !view.sortDirection);
    view.sortColumn = cell.column;
    if (GetColumnId(cell.column) != m_rankingColumn)
        m_rankingColumn = Column::None;
    ApplySort();
}

void CGridTableReport::ApplySort()
{
    m_stockSort = {};
    if (const ColumnId id = GetColumnId(ViewState().sortColumn); IsLocallySortedColumn(id)) {
        // Without a page of rows nothing is sorted and nothing is asked for.
        if (!GetCurrentPage() || CollectRowItems().empty()) {
            ViewState().sortColumn = -1;
            InvalidateGrid();
            return;
        }
        SortRowItems(id, ViewState().sortDirection);
    }
    InvalidateGrid();
    RequestPageData();
}

bool CGridTableReport::CancelSort()
{
    if (std::exchange(m_rankingColumn, Column::None) != Column::None)
        InitGrid();
    return CQXGridTable::CancelSort();
}

QString CGridTableReport::GetGridTitle() const
{
    for (const auto& [market, title] : kTitles) {
        if (market == GetPageParam().stock.marketType && !IsBlockPage())
            return title;
    }
    return CQXGridTable::GetGridTitle();
}

void CGridTableReport::SetupColumns(const QString& columnSet)
{
    QString name = columnSet;
    if (!CanToggleColumnSet())
        name = kDefaultColumnSet;
    else if (name.isEmpty())
        name = GetTabTitle();
    std::vector<ColumnId> ids = name == kDefaultColumnSet ? std::vector<ColumnId>() : LoadColumnGroup(name);
    if (ids.empty()) {
        SaveTabTitle(kDefaultColumnSet);
        ids.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
    }
    for (ColumnId id : ids)
        AddColumnById(id);
    if (m_rankingColumn != Column::None) {
        ReplaceColumn(GetFixedColumnCount(), m_rankingColumn);
        ViewState().sortColumn = GetColumnIndexById(m_rankingColumn);
    }
}

void CGridTableReport::OnColumnsMoved()
{
    std::vector<ColumnId> ids;
    for (int column = 0; column < GetColumnCount(); ++column)
        ids.push_back(GetColumnObject(column) ? GetColumnId(column) : Column::None);
    const QString name = GetTabTitle();
    if (LoadColumnGroup(name).empty() || !SaveColumnGroup(name, ids))
        return;
    SaveTabTitle(name);
}

int CGridTableReport::GetGridLineSettingId() const
{
    return int(SettingKey::QuoteGridLines);
}

void CGridTableReport::keyPressEvent(QKeyEvent* event)
{
    if (m_rankingColumn == Column::None || (event->key() != Qt::Key_Asterisk && event->key() != Qt::Key_Slash))
        return CQXGridTable::keyPressEvent(event);
    // The ranking report steps through its own rankings, others through the user's ranking items.
    const bool forward = event->key() == Qt::Key_Slash;
    std::vector<ColumnId> builtIn;
    for (const auto& [_, id] : kBuiltInRankings)
        builtIn.push_back(id);
    ColumnId id =
        GetPageParam().kind == PageKind::Ranking ? AdjacentColumn(builtIn, m_rankingColumn, forward) : Column::None;
    if (id == Column::None)
        id = GetAdjacentRankingColumn(forward);
    if (id != Column::None)
        RankBy(id, ViewState().sortDirection);
}

} // namespace kav
