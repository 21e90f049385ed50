#include "app/pages/quick_pages.h"

#include "views/config/page_config.h"

#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/pages/drag_data.h"
#include "views/view_id.h"

#include <map>

namespace kav {
namespace {

using MarketsByNumber = std::map<int, MarketType>;

const MarketsByNumber kReports = {{1, 0x1101}, {2, 0x1102}, {3, 0x120F}, {4, 0x1202},
                                  {5, 0x1103}, {6, 0x1203}, {7, 0x1208}, {9, 0x1206}};

const MarketsByNumber kChangeRankings = {{31, 0x120E}, {60, 0x1141},  {61, 0x1101}, {62, 0x1102}, {63, 0x1201},
                                         {64, 0x1202}, {65, 0x1103},  {66, 0x1203}, {67, 0x1104}, {68, 0x1204},
                                         {69, 0x1206}, {603, 0x120B}, {604, 0x1205}};

const MarketsByNumber kCompositeRankings = {{80, 0x1141}, {81, 0x1101}, {82, 0x1102}, {83, 0x1201}, {84, 0x1202},
                                            {85, 0x1103}, {86, 0x1203}, {87, 0x1208}, {89, 0x1206}, {803, 0x120B}};

constexpr int kFirstInfoNumber = 71;
constexpr int kLastInfoNumber = 76;

constexpr int kFirstLongNumber = 8000;
constexpr int kLastLongNumber = 8999;
constexpr int kWithoutLongForm = 87;
constexpr int kLongFormShift = 24;

std::optional<PageParam> Find(const MarketsByNumber& markets, int number, PageKind kind, quint32 flags)
{
    const auto found = markets.find(number);
    if (found == markets.end())
        return std::nullopt;
    return PageParam{.kind = kind, .flags = flags, .stock = StockCode(found->second, "")};
}

/// Read as C reads a number: blanks first, a sign, then the digits; 0 without any.
int ReadLeadingNumber(const QString& text)
{
    constexpr int kMostDigits = 9;
    qsizetype at = 0;
    while (at < text.size() && QStringView(u" \t\n\v\f\r").contains(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    int number = 0;
    for (int digits = 0; at < text.size() && digits < kMostDigits && text[at].isDigit(); ++at, ++digits)
        number = number * 10 + text[at].digitValue();
    return negative ? -number : number;
}

} // namespace

std::optional<PageParam> FillQuickPageParam(int number)
{
    if (number >= kFirstInfoNumber && number <= kLastInfoNumber) {
        PageParam page{.kind = PageKind::Information,
                       .flags = quint32(Command::InfoListCommand + 1 + number - kFirstInfoNumber)};
        page.SetStockWord(Command::InfoListCommand);
        return page;
    }
    if (number >= kFirstLongNumber && number <= kLastLongNumber && number / 100 != kWithoutLongForm) {
        const quint32 flags = quint32(number % 100) << kLongFormShift | page_flags::kCompositeRanking;
        return Find(kCompositeRankings, number / 100, PageKind::Ranking, flags);
    }
    if (const auto page = Find(kReports, number, PageKind::QuoteReport, page_flags::kMarketReport))
        return page;
    if (const auto page = Find(kChangeRankings, number, PageKind::Ranking, page_flags::kChangeRanking))
        return page;
    return Find(kCompositeRankings, number, PageKind::Ranking, page_flags::kCompositeRanking);
}

int ResolvePageIdFromSubtype(const PageParam& page)
{
    if (page.kind == PageKind::QuoteReport)
        return ViewId::Report;
    if (page.kind == PageKind::Ranking)
        return page.LowFlagByte() == 'J' ? ViewId::MultiChart : ViewId::Report;
    return -1;
}

int QuickCodeToViewId(const QString& text, int kind)
{
    if (kind == int(DragKind::BlockName))
        return ViewId::Report;
    if (text.isEmpty()) {
        const std::vector<MarketTable*> tables = CollectMarketTables();
        const bool blocks = !tables.empty() && (tables.front()->GetMarketType() & 0xFFF0) == kMarketLongName;
        return blocks ? ViewId::Report : -1;
    }
    const int number = ReadLeadingNumber(text);
    const bool accepted = FillQuickPageParam(number).has_value();
    if (text.size() == 1) {
        if (number == 0)
            return ViewId::MainMenu;
        return accepted ? ViewId::Report : -1;
    }
    if (text.size() > 4)
        return -1;
    switch (number) {
    case 1:
    case 2: return ViewId::Detail;
    case 5: return -5;
    case 6: return ViewId::CustomStocks;
    case 9: return Command::DrawingToolBar;
    case 10: return ViewId::Information;
    default: break;
    }
    if (!accepted)
        return -1;
    if ((number >= 60 && number <= 69) || number == 603)
        return ViewId::Report;
    if (number >= 71 && number <= 76)
        return ViewId::Browser;
    if ((number >= 80 && number <= 89) || number == 803 || (number / 100 >= 80 && number / 100 <= 89))
        return ViewId::MultiChart;
    return -1;
}

QString ResolvePageForStock(const QString& name, const StockCode& stock)
{
    constexpr int kOwnGroup = 2; // its pages are opened as they are named
    CPageEntry entry;
    if (stock.IsEmpty() || GetPageConfig().ReadPageEntry(name, entry) == PageSource::None || entry.group == kOwnGroup)
        return name;
    const std::optional<CPageEntry> found = GetPageConfig().FindPageForStock(stock, &entry);
    return found ? found->name : name;
}

} // namespace kav
