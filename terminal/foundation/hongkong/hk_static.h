#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <QByteArray>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The static data of one Hong Kong security. Fields behind the end of a short record are zero.
struct HKStaticRecord {
    QString description{};
    std::int32_t lotSize = 0;
    float strikePrice = 0;
    float impliedVolatility = 0; ///< times 1000
    std::vector<StockCode> relatedShares{};
    std::vector<StockCode> callWarrants{};
    std::vector<StockCode> putWarrants{};
    QByteArray bytes{}; ///< the whole record
};

/// "hkstatic.dat": records by code text. Safe on any thread.
class CHKStaticTable {
public:
    /// Reads the file (by default that of the settings folder). A failure is logged and leaves the
    /// table as it was.
    bool Open(const QString& path = {});
    /// Forgets the content; GetHKStaticTable then opens the default file again.
    void Close();
    int GetStockCount() const;

    std::optional<HKStaticRecord> ReadRecord(const StockCode& code) const;
    /// The lot size; 1 for an unknown stock.
    int GetAttribute(const StockCode& code) const;
    /// Overrides the lot size with one from a quote.
    void SetAttribute(const StockCode& code, int value);

private:
    friend CHKStaticTable& GetHKStaticTable();

    bool OpenFile(const QString& path);

    mutable std::mutex m_mutex;
    bool m_tried = false;
    QByteArray m_content;
    std::unordered_map<std::uint64_t, QByteArrayView> m_records;
    std::unordered_map<std::uint64_t, int> m_attributes;
};

/// The terminal's table, opened on first use.
CHKStaticTable& GetHKStaticTable();
std::optional<HKStaticRecord> GetHKStaticRecord(const StockCode& code);
int GetHKStaticAttribute(const StockCode& code);
void AddStockAttribute(const StockCode& code, int value);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
