#pragma once

#include "app/export.h"

#include "foundation/markets/stock_code.h"

#include <QByteArray>

#include <array>
#include <vector>

// The big orders of a stock as the level-2 answers brought them: records of 608 bytes, one after another, in the file
// named by the code with the extension "HIS" in the market's folder "大单数据". They are counted and handed on whole.
KAV_APP_BEGIN_EXPORTS
namespace kav {

/// One big-order record as the answers and the file hold it; cleared when made.
struct AnswerSlot {
    static constexpr int kSize = 608;
    std::array<char, kSize> bytes{};
};

/// A one-stock request of the formula library: the stock that follows the head, and the head's count word.
struct StockRequest {
    StockCode stock{};
    qint16 count = 0;

    /// Nothing for a request too short for its head and stock.
    static std::optional<StockRequest> Read(QByteArrayView request);
};

/// The file of the stock's big orders.
QString GetBigOrderFilePath(const StockCode& stock);

/// The records that a request asks for by the count word of its head: 0, or a count at least as large as the file's,
/// gives all of them; -k the last k; a positive count below the file's gives nothing. Nothing, too, for a request too
/// short for its head and stock, or a file that cannot be opened.
std::optional<std::vector<AnswerSlot>> ReadBigOrders(QByteArrayView request);

} // namespace kav
KAV_APP_END_EXPORTS
