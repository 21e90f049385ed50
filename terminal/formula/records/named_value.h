#pragma once

#include "formula/export.h"

#include "foundation/markets/stock_code.h"

#include <QString>

#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// A name with a number. In a stock range the number is a market type, or `kBlock` when the name is that of a block.
struct NamedValue {
    static constexpr int kBlock = -1;

    QString name{};
    int value = 0;

    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};

/// A name with its stocks, such as a block with its members.
struct NamedIdList {
    QString name{};
    std::vector<StockCode> members{};
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
