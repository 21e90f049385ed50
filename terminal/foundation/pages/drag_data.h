#pragma once

#include "foundation/export.h"

#include "foundation/pages/page_param.h"

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// What a "Compile Drag Data" request asks for. The channel itself is in formula/records/channels.h.
enum class DragKind : int {
    Stock = 0x1000, ///< a stock, or a quick number as text
    Formula = 0x1002,
    FormulaReplace = 0x1003, ///< show the formula in place of the selected figure
    FormulaOverlay = 0x1004, ///< add it to the selected figure's region
    BlockName = 0x1005,
    TechUnionName = 0x1006,
    TechUnionItems = 0x1007,
    UserPage = 0x1008,
    Address = 0x1009,
    FormulaUncommon = 0x100A, ///< tells the formula library that an indicator left the common ones
    DataTip = 0x100C,
    BrokerSeat = 0x100D, ///< the text is the seat number
    StockOnFittingPage = 0x1010,
    Page = 0x1011,
    Period = 0x1012,          ///< a text such as "D1", "M5" or "S10"
    BigOrderFormula = 0x1013, ///< show the formula in place of a big-order indicator
};

/// A stock, text or page that one window hands to another.
struct DragDataInfo {
    static constexpr int kNone = -1;
    static constexpr int kMaxTextBytes = 255;

    /// A detail of the request, such as how to open an address.
    int kind = kNone;
    QString text{};
    StockCode stock{};
    PageParam page{};

    static DragDataInfo ForStock(const StockCode& code) { return {.stock = code}; }
    static DragDataInfo ForText(const QString& text);

    /// These four leave `kind` alone and replace all the rest.
    void Clear();
    void SetText(const QString& newText);
    void SetStockCode(const StockCode& code);
    void CopyFrom(const DragDataInfo& other);
    /// Without a code or a record they clear.
    void SetStockCode(const StockCode* code);
    void CopyFrom(const DragDataInfo* other);

    bool IsEmpty() const { return text.isEmpty() && stock.marketType == 0 && stock.IsEmpty(); }
    bool HasText() const { return !text.isEmpty(); }
    /// The text, or else the stock's code.
    QString GetText() const { return HasText() ? text : stock.GetCode(); }

    friend bool operator==(const DragDataInfo&, const DragDataInfo&) = default;
};

} // namespace kav

Q_DECLARE_METATYPE(kav::DragDataInfo)
KAV_FOUNDATION_END_EXPORTS
