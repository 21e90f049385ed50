/*
 * Matches a typed text against stocks and named entries and returns the best matches first.
 * Refresh gathers the candidates into m_stocks and m_others, and Find, which changes neither,
 * sorts them into one group for each quality of match and joins the groups. Market order and page
 * keys are only stored when set, so they take effect at the next Refresh.
 */
#include "libs/compile/wizard/wizard_search.h"

#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/pinyin.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/wizard/quick_numbers.h"

#include <algorithm>

namespace kav {
namespace {

// The order carries meaning: std::min picks the better match, and Find uses the values as indices,
// with NoMatch as the number of groups. A new quality belongs before NoMatch, at its rank.
enum Match { Whole, AtStart, Inside, NoMatch };

constexpr char kCombinationSection[] = "我的收藏夹";
constexpr int kSpellingLength = 4;

Match MatchText(QStringView text, QStringView typed)
{
    // Only the first occurrence counts. In "MACD", "macd" is Whole, "ma" is AtStart and "ac" is
    // Inside.
    const qsizetype position = text.indexOf(typed, 0, Qt::CaseInsensitive);
    if (position != 0)
        return position < 0 ? NoMatch : Inside;
    return text.size() == typed.size() ? Whole : AtStart;
}

/// A code or a spelling, padded with blanks or zeros. This runs for every stock on every key, so it makes no string.
Match MatchField(std::span<const char> field, std::string_view capitals)
{
    const auto end = std::ranges::find_if(field, [](char character) { return character == ' ' || character == 0; });
    // Only the field's letters are raised, so the caller must pass the typed text in capitals
    // already.
    const auto sameLetter = [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; };
    const auto found = std::search(field.begin(), end, capitals.begin(), capitals.end(), sameLetter);
    // An empty field has its beginning at its end and counts as no match.
    if (found != field.begin() || found == end)
        return found == end ? NoMatch : Inside;
    return end - found == std::ssize(capitals) ? Whole : AtStart;
}

Match MatchInitials(const PinyinField& spellings, std::string_view capitals)
{
    Match best = NoMatch;
    // Each slot of four characters is searched by itself, so a match cannot run from one spelling
    // into the next. The field's size must be a multiple of four.
    for (size_t offset = 0; offset < spellings.size(); offset += kSpellingLength)
        best = std::min(best, MatchField(std::span(spellings).subspan(offset, kSpellingLength), capitals));
    return best;
}

WizardChoice NamedChoice(const QString& name, const QString& title, DragKind kind)
{
    return {name, title, kind, DragDataInfo::ForText(name)};
}

} // namespace

void WizardSearch::SetPageKey(const QString& page, const QString& key)
{
    if (key.isEmpty())
        m_pageKeys.erase(page);
    else
        m_pageKeys[page] = key;
}

void WizardSearch::Refresh()
{
    const auto rank = [this](const StockRecord* stock) {
        const MarketType type = stock->stockCode.marketType;
        const auto covers = [type](MarketType listed) { return listed == type || listed == GetMarketGroup(type); };
        // The rank is the position of the first listed market that is the stock's type or its
        // group. With two markets listed the ranks are 0 and 1, and other stocks get 2 and come
        // last.
        return std::ranges::find_if(m_marketOrder, covers) - m_marketOrder.begin();
    };
    m_stocks = CollectMarketRecords();
    std::erase_if(m_stocks, [](const StockRecord* stock) { return stock->stockCode.IsEmpty(); });
    // The sort is stable, so stocks of equal rank stay in the order in which they were collected.
    std::ranges::stable_sort(m_stocks, {}, rank);

    // The assignment drops the entries of the previous Refresh; the loops below only append.
    m_others = ListQuickKeys();
    for (const CExpression* formula : ListFormulas(FormulaKind::Tech))
        m_others.push_back(NamedChoice(formula->name, formula->description, DragKind::Formula));
    for (const QString& block : BlockListOp(BlockListKind::Files))
        m_others.push_back(NamedChoice(block, "板块", DragKind::BlockName));
    for (const QString& combination : ReadProfileSection(kCombinationSection))
        m_others.push_back(NamedChoice(combination, "指标组合", DragKind::TechUnionName));
    // Here the key and the data differ: the user types the key, but the page's name is sent.
    for (const auto& [page, key] : m_pageKeys)
        m_others.push_back({key, page, DragKind::UserPage, DragDataInfo::ForText(page)});
}

std::vector<WizardChoice> WizardSearch::Find(const QString& typed) const
{
    // An empty text would be found at the start of every name.
    if (typed.isEmpty())
        return {};
    const std::string capitals = typed.toUpper().toStdString();
    std::array<std::vector<WizardChoice>, NoMatch> found;
    // A full group takes no more, since the result is cut to kMostChoices anyway. This also spares
    // building choices that would be dropped.
    const auto hasRoom = [&](Match match) { return match != NoMatch && found[match].size() < kMostChoices; };

    // These come first among the whole matches, ahead of listed entries and stocks.
    for (const std::optional<WizardChoice>& computed : {FindTimedRanking(typed), FindPeriod(typed)}) {
        if (computed)
            found[Whole].push_back(*computed);
    }
    // Only the key and its initials are searched, not the title. Running before the stocks puts
    // these entries ahead of them within a group.
    for (const WizardChoice& other : m_others) {
        const Match match =
            std::min(MatchText(other.key, typed), MatchInitials(MakePinyinInitials(other.key), capitals));
        if (hasRoom(match))
            found[match].push_back(other);
    }
    for (const StockRecord* stock : m_stocks) {
        // The best of code, initials and name decides: "6000" is at the start of the code 600000,
        // whatever the name gives.
        const Match match = std::min({MatchField(stock->stockCode.code, capitals),
                                      MatchInitials(stock->pinyin, capitals), MatchText(stock->GetName(), typed)});
        if (hasRoom(match)) {
            found[match].push_back({stock->stockCode.GetTrimmedCode(), stock->GetName(), DragKind::Stock,
                                    DragDataInfo::ForStock(stock->stockCode)});
        }
    }

    std::vector<WizardChoice> choices;
    for (const std::vector<WizardChoice>& group : found)
        choices.insert(choices.end(), group.begin(), group.end());
    // With 3 whole matches, 40 at the start and 100 inside, the cut leaves 57 of the last group.
    choices.resize(std::min<size_t>(choices.size(), kMostChoices));
    return choices;
}

// One instance serves all callers, so an order or page key set through it reaches the wizard.
WizardSearch& GetWizardSearch()
{
    static WizardSearch search;
    return search;
}

} // namespace kav
