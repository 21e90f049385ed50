#pragma once

#include "libs/compile/export.h"

#include "foundation/pages/drag_data.h"

#include <map>

KAV_COMPILE_BEGIN_EXPORTS
namespace kav {

/// One line of the wizard's list, and what choosing it sends.
struct WizardChoice {
    QString key;
    QString title;
    DragKind kind = DragKind::Stock;
    DragDataInfo data{}; ///< of a formula: its name as the text
};

/// Finds what a typed text can mean: stocks by code, initials or name, quick numbers, indicators, blocks, periods,
/// indicator combinations and pages.
class WizardSearch {
public:
    static constexpr int kMostChoices = 100;

    /// Stocks of these markets or sub-types come first, in this order.
    void SetMarketOrder(std::vector<MarketType> markets) { m_marketOrder = std::move(markets); }
    /// An empty key removes the page's.
    void SetPageKey(const QString& page, const QString& key);

    /// Reads the tables and files anew; called when the wizard opens.
    void Refresh();

    /// Whole matches first, then those at the start, then those further in.
    std::vector<WizardChoice> Find(const QString& typed) const;

private:
    std::vector<MarketType> m_marketOrder;
    std::map<QString, QString> m_pageKeys;
    std::vector<const StockRecord*> m_stocks;
    std::vector<WizardChoice> m_others;
};

WizardSearch& GetWizardSearch();

} // namespace kav
KAV_COMPILE_END_EXPORTS
