/*
 * Turns an open-ended fund's stored entries and its quote into texts keyed by column id.
 * FormatFundCells joins the two sources: it takes the entries from ReadFundInformation, replaces
 * their zeros, then lays the texts of FormatFundQuoteCells over them. The quote's state codes
 * become words through StateName, and IsNegativeIndex decides how its signed figures are read.
 */
#include "grid/table/fund_cells.h"

#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/numbers.h"
#include "platform/paths.h"

namespace kav {
namespace {

QString SettingFile(const char* name)
{
    // The name is appended directly, so the folder path must end with a separator.
    return GetDataPath(DataPathKind::Setting) + name;
}

QString StateName(const char* section, int state)
{
    // The state number is the key: state 2 of "BuyState" reads key "2" of that section.
    return ReadIniString(section, QString::number(state), SettingFile("KAVJJ.ini"));
}

QString TimeStampText(int seconds)
{
    constexpr int kFirstYear = 1971; // a smaller stamp is only a time of day
    // The time is local: at UTC+8 a stamp of 3600 gives "9:0:0", without padding.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds);
    return seconds < 1 ? GetEmptyValueText() : time.toString(time.date().year() < kFirstYear ? "H:m:s" : "yyyy-M-d");
}

} // namespace

/// "id=text" entries, parted by the character 2.
QHash<ColumnId, QString> ReadFundInformation(const StockRecord& stock)
{
    constexpr int kUnshownTail = 12; // of the Bid column's text
    QHash<ColumnId, QString> texts;
    const QString stored = ReadIniString("INFO", stock.stockCode.GetTrimmedCode(), SettingFile("KAVFund.ini"));
    for (const QString& entry : stored.split(QChar(2))) {
        // Also drops the single empty entry that split gives when nothing is stored.
        if (entry.indexOf('=') <= 0)
            continue;
        const ColumnId id = LeadingInt(entry);
        // Cuts at the first '=' only: "5=a=b" keeps "a=b".
        QString text = entry.section('=', 1);
        // A Bid text of 12 characters or fewer becomes empty.
        text.chop(id == Column::Bid ? kUnshownTail : 0);
        texts.insert(id, text);
    }
    return texts;
}

QString GetProgramFolder()
{
    return ProgramFolder();
}

bool IsNegativeIndex(const QString& section, MarketType market)
{
    // The key is the market in upper-case hexadecimal, such as "1A01" for 0x1A01; a missing key
    // means false.
    return ReadIniInt(section, Sprintf("%X", market), SettingFile("NegativeIndex.ini")).value_or(0) > 0;
}

QHash<ColumnId, QString> FormatFundCells(const StockRecord& stock, const OpenFundQuoteRecord& quote)
{
    QHash<ColumnId, QString> texts = ReadFundInformation(stock);
    // Only an exact "0" is replaced, "0.00" stays; the quote's texts are not in the map yet.
    for (QString& text : texts) {
        if (text.compare("0", Qt::CaseInsensitive) == 0)
            text = GetEmptyValueText();
    }
    const QHash<ColumnId, QString> quoted = FormatFundQuoteCells(stock, quote);
    for (auto text = quoted.begin(); text != quoted.end(); ++text)
        texts.insert(text.key(), *text);
    return texts;
}

QHash<ColumnId, QString> FormatFundQuoteCells(const StockRecord& stock, const OpenFundQuoteRecord& quote)
{
    const int unit = GetPriceUnit(stock.stockCode);
    const bool signedFigures = IsNegativeIndex("NegativeMark", stock.stockCode.marketType);
    const auto figure = [&](qint32 value, const char* plus, const char* suffix = "") {
        constexpr qint32 kMagnitudeBits = 0x0FFF'FFFF;
        // Signed figures are a magnitude in the low 28 bits with marks above, not two's
        // complement: 0x100004D2 gives 1234 with a minus.
        const qint32 magnitude = signedFigures ? value & kMagnitudeBits : value;
        QString text = FormatIntNumberText(magnitude, stock.prevClose, unit, GetPriceDecimals(stock.stockCode));
        // The sign goes behind the text's first character; a zero gets neither sign nor suffix.
        if (signedFigures && magnitude != 0)
            text.insert(1, magnitude != value ? "-" : plus).append(suffix);
        return text;
    };
    QHash<ColumnId, QString> texts;
    // The ids are borrowed from other quotes: Position, for one, shows the accumulated value.
    texts[Column::Last] = figure(quote.netValue, "");
    texts[Column::FuturesBid] = figure(quote.change, "+");
    texts[Column::Position] = figure(quote.accumulatedValue, "+");
    texts[Column::FuturesAsk] = figure(quote.changePercent, "+", "%");
    texts[Column::FuturesVolume] = StateName("IsInClose", quote.closedKind);
    // The style is scaled by the price unit: with a unit of 1000, 3000 looks up key "3".
    texts[Column::PrevSettlement] =
        quote.investmentStyle == 0 ? GetEmptyValueText() : StateName("TZFengGe", quote.investmentStyle / unit);
    texts[Column::BidVolume] = StateName("BuyState", quote.buyState);
    texts[Column::AskVolume] = StateName("RedeemState", quote.redeemState);
    texts[Column::PrevClose] = TimeStampText(quote.timeStamp);
    return texts;
}

} // namespace kav
