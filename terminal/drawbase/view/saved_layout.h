#pragma once

#include "drawbase/export.h"

#include "drawbase/view/panel_factory.h"

#include <QByteArray>

#include <array>

// Pieces of the records that pages save about their panels.

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class ByteReader;
class ByteWriter;

/// The regions of a K-line panel and their indicators.
struct TechLayoutBlock {
    static constexpr int kListAreaSize = 2048;

    struct Item {
        std::int32_t flag = 0;
        QString name = {};
    };
    /// The first item is the region's main indicator.
    using List = std::vector<Item>;

    std::uint8_t kind = 0;
    std::int32_t period = 0;
    QString name = {}; ///< of the period; 32 bytes are stored
    std::int32_t value = 0;
    QByteArray panelBytes = {}; ///< 128 bytes that are the panel's own
    std::vector<List> lists = {};

    void ClearLists() { lists.clear(); }
    /// The lists, for the caller to fill; their number is what is stored as the count.
    std::vector<List>& GetLists() { return lists; }
    /// Keeps as many characters of the text as the 32 stored bytes hold.
    void SetName(const QString& text);
    const QString& GetName() const { return name; }

    /// Takes the lists up to the first that is empty or runs past the list area.
    static TechLayoutBlock Read(ByteReader& in);
    /// Writes the lists that are not empty, as far as they fit.
    void Write(ByteWriter& out) const;
    IndicatorSet BuildIndicatorLists() const;
};

/// The indicator name of a list item, as far as its 32 stored bytes go.
QString TechLayoutItemName(const TechLayoutBlock::Item& item);

/// Views that hold the same key at the same position follow each other's stock; 0 is no key.
using LinkKeys = std::array<std::uint16_t, 12>;
/// Whether the two share a key, or without `other` whether there is any key.
bool FinanceKeyIndex(const LinkKeys& keys, const LinkKeys* other = nullptr);

inline constexpr int kTabNamesSize = 14400;
/// A zero-filled area of kTabNamesSize bytes with as many of the names as fit, each followed by CR LF.
QByteArray JoinTabNames(const QStringList& names);
QStringList SplitTabNames(QByteArrayView area);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
