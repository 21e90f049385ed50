#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <QString>

#include <array>
#include <cstdint>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

/// A stock as the page boxes and the block report keep it. Texts are held within their stored lengths, in GBK bytes.
struct StockItem {
    static constexpr int kNameLength = 16;

    StockCode stockCode{};
    QString name{};
    QString secondText{};
    std::array<std::int32_t, 2> values{};

    virtual ~StockItem() = default;

    virtual QString GetDisplayName() const { return name; }
    /// Takes key, texts and values of the other item; nothing for none.
    virtual void Copy(const StockItem* other);
    QString GetSecondText() const;
    /// Market type, code, display name, second text and the two values.
    virtual void Serialize(ArchiveWriter& out) const;
    /// False, leaving the item as it was, when the archive ends early.
    virtual bool Serialize(ArchiveReader& in);
};

/// A stock item with a long name, which it shows.
struct StockItemEx : StockItem {
    static constexpr int kLongNameLength = 32;

    QString longName{};

    QString GetDisplayName() const override { return longName; }
    /// The long name comes along from an item that has one.
    void Copy(const StockItem* other) override;
    /// The item's own, then the display name once more, which loads into the long name.
    void Serialize(ArchiveWriter& out) const override;
    bool Serialize(ArchiveReader& in) override;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
