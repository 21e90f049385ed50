#pragma once

#include "drawbase/export.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The stretch of a stock's history that a web page asks the charts to mark.
struct StockCode;

struct TradeLink {
    QString code; ///< six characters at most
    std::int32_t buyTime = 0;
    std::int32_t stopTime = 0; ///< 0 when none is given

    bool operator==(const TradeLink&) const = default;
};

/// The stored link; nothing when there is none or it has been cleared.
std::optional<TradeLink> LoadTradeLink();
/// Stores the link, or with std::nullopt clears it.
bool SaveTradeLink(const std::optional<TradeLink>& link);

/// Whether the link is the stock's: the codes compared without case over six characters.
bool IsTradeLinkOf(const TradeLink& link, const StockCode& stock);

/// A page whose address holds "webstockid=", "buytime=" and "stoptime=" hands the charts a link: the code (up to six
/// characters) and the numbers of the eight characters after each time key. Saved when the buy time is not 0; true
/// then.
bool SaveTradeLinkOfAddress(const QString& address);

/// The help text of a key such as "[dialog-control]".
QString GetHelpId(const QString& key);

/// Appends the bytes, under a time stamp, to "error.dat" in the program folder.
void AppendErrorDump(QByteArrayView bytes);
/// Appends a line of the charts' error file "error.dat" in the program folder: the month, day, hour and minute
/// between "***" marks, then the text. Nothing for an empty text; a file that cannot be opened is passed over.
void LogDrawingError(const QString& text);

/// Fills the former-names market of the code table from "oldname.ini", so that a stock is found by a
/// name it used to have. Without `force` an unchanged file is not read again. False when the file or
/// the market is missing or the file lists nothing.
bool LoadFormerStockNames(bool force);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
