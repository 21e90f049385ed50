#pragma once

#include "reports/export.h"

#include "reports/quote_report.h"

#include <functional>
#include <memory>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// A company listed as an A share and as an H share, with the prices that the report last received.
struct AHPair {
    StockRecord a{};
    StockRecord h{};
    float aPrice = 0; ///< yuan
    float hPrice = 0; ///< Hong Kong dollars
};

/// The A/H comparison ("AH对照"): the pairs of "HACompare.ini", each row the A share with its quotes and the H share's
/// code, name, price and change, and the premium of the A share over the H share in Hong Kong dollars and per cent, at
/// the rate of the stock "HKDRMB".
class CGridTableAHReport : public CGridTableReport {
    Q_OBJECT

public:
    /// Yuan for a Hong Kong dollar, while no rate has come.
    static constexpr float kDefaultRate = 0.8124f;
    static constexpr char kRateCode[] = "HKDRMB";

    /// Opens the charts of the two lists side by side, at the current stock; set where the program joins its folders.
    using PairChartsOpener = std::function<bool(QWidget* grid, std::vector<StockCode> a, std::vector<StockCode> h)>;
    static PairChartsOpener SetPairChartsOpener(PairChartsOpener opener);

    explicit CGridTableAHReport(QWidget* parent = nullptr);

    void RefreshAfterUpdate(const PageParam& page) override;
    /// Reads the pairs again; false when the file is missing or empty, which leaves the pairs as they are.
    bool LoadPairs();
    const std::vector<std::unique_ptr<AHPair>>& Pairs() const { return m_pairs; }
    /// The pair whose A or H share the code is.
    const AHPair* FindPair(const StockCode& code) const;
    /// Takes the entry's price into its pair, or as the rate: 1 for a pair's share, 0 for the rate, -1 for others.
    int UpdatePairPrice(const RealTimeEntry& entry);
    float ExchangeRate() const { return m_rate; }

    /// The premium of the pair in Hong Kong dollars and in per cent; nothing while a price is unknown or the premium
    /// is practically zero.
    struct Premium {
        double dollars = 0;
        double percent = 0;
    };
    std::optional<Premium> GetPremium(const AHPair& pair) const;

    std::vector<StockCode> CollectVisibleStocks() const override;
    RequestList BuildPageRequest(quint8 requestId) override;
    void OnCommData(const Answer& answer) override;
    /// Opens the A shares beside their H shares, from the double-clicked one on.
    bool OpenPairCharts();
    /// Only by name and by code, which the rows are sorted by here.
    bool CanSortColumn(int column) const override;

protected:
    void SetupColumns(const QString& columnSet) override;
    void SetRowRange(PageRange page) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    using CQXGridTable::UpdateHKRow;
    void UpdateHKRow(int row, const AHPair& pair, int flags);

    std::vector<std::unique_ptr<AHPair>> m_pairs;
    float m_rate = kDefaultRate;
    /// The last quote of each H share, for its cells.
    std::map<StockCode, RealTimeEntry> m_hQuotes;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
