/*
 * Builds the web addresses of a stock's profile page and news pages from settings, and sends the
 * profile address to the frame. DefaultPath() decides by market whether a stock has a profile page
 * at all; both BuildF10Address() and ShowF10Page() rely on its empty result. The news addresses
 * come from templates in which the stock's code and names replace the marks.
 */
#include "views/page/info_addresses.h"

#include "foundation/blocks/profile_files.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/gbk.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/pages/stock_news.h"

#include <QUrl>

namespace kav {
namespace {

constexpr char kSection[] = "F10URL";
// Hong Kong codes are cut to their last five characters, so "000700" becomes "00700".
constexpr int kHongKongCodeLength = 5;

// Gives the path below the server, with "%s" where the code goes. An empty path means that the
// market has no profile page.
QString DefaultPath(MarketType market)
{
    if (IsHongKong(market)) {
        return "/rsch/CacheHTML/PYRAHKProfile/%s.html?user=" + GetProfileString(kSection, "User") +
               "&auth=" + GetProfileString(kSection, "Auth") + "&type=VIP";
    }
    if (IsCompanyShare(market))
        return "/rsch/cachehtml/Profile/%s.html?logo=KAV";
    const bool isFund = market == (kMarketShanghai | kSubtypeFund) || market == (kMarketShenzhen | kSubtypeFund);
    return isFund ? "/rsch/cachehtml/fundinf/%s.html" : QString();
}

} // namespace

QString BuildF10Address(const StockRecord& stock)
{
    const MarketType market = stock.stockCode.marketType;
    const QString path = DefaultPath(market);
    const QString server = GetProfileString(kSection, "Server");
    // Checked before "Url" is read, so a stock without a page gets no address even when "Url" is
    // set.
    if (path.isEmpty())
        return {};
    QString address = GetProfileString(kSection, "Url");
    if (address.isEmpty() && !server.isEmpty())
        address = server + path;
    const QString code = stock.stockCode.GetTrimmedCode();
    return address.replace("%s", QUrl::toPercentEncoding(IsHongKong(market) ? code.right(kHongKongCodeLength) : code));
}

// Returns false only without a stock or frame or for the fall-back record. True does not mean that
// a page was opened: it also covers the message and the missing address.
bool ShowF10Page(CViewCutPage& page)
{
    // The fall-back record stands for no stock.
    constexpr StockCode kFallbackStock{0x1101, "000001"};
    const StockRecord* stock = page.GetCurrentStock();
    PageFrame* frame = page.GetChildFrame();
    if (!stock || !frame || stock->stockCode == kFallbackStock)
        return false;
    if (DefaultPath(stock->stockCode.marketType).isEmpty()) {
        page.ShowMessage("该金融品种没有此类资讯！");
        return true;
    }
    // Without an address in the settings nothing is opened, and the user is not told off for it.
    DragDataInfo request = DragDataInfo::ForText(BuildF10Address(*stock));
    request.page = {PageKind::Information, static_cast<quint32>(PageKind::StockInfo), stock->stockCode};
    if (request.HasText())
        SendDragData(frame->GetFrameWindow(), DragKind::Address, request);
    return true;
}

QString ReadNewsAddress(const StockRecord* stock, const QString& key, const QString& section)
{
    constexpr char kFile[] = "KeshNews.ini";
    constexpr char kOwnKeySection[] = "TabNew";
    constexpr int kMarketKeyLength = 4;
    const auto read = [&](const QString& name) {
        return ReadProfileStringEx(section, name, GetDataFile(DataPathKind::Default, kFile), GetSettingFile(kFile))
            .value_or(QString());
    };
    // Comes before the check of the stock, because this section needs none and a null stock is
    // allowed here.
    if (section == kOwnKeySection)
        return read(key);
    if (!stock)
        return {};
    const MarketType market = stock->stockCode.marketType;
    // The key is the market type in hexadecimal without a prefix, with small letters: 0x1101 reads
    // "1101", 0x230A reads "230a".
    QString address = read(QString::number(market, 16).right(kMarketKeyLength));
    if (!address.contains("@@@"))
        return address;
    const QString code = stock->stockCode.GetTrimmedCode();
    QString name = stock->GetName();
    // Names can be padded with plain or full-width spaces, which must not get into the address.
    name.remove(' ').remove(u'\u3000');
    name = name.trimmed();
    QString traditional = name;
    ConvertToTraditional(traditional);
    return address.replace("@@@CODE@@@", IsHongKong(market) ? code.right(kHongKongCodeLength) : code)
        .replace("@@@NAME@@@", name)
        .replace("@@@BIG5NAME@@@", traditional);
}

void ConvertToTraditional(QString& text)
{
    // What a mapping buffer of 1024 bytes holds.
    constexpr qsizetype kMaxBytes = 1024;
    // The limit counts GBK bytes, not characters: at two bytes each, 512 Chinese characters fit.
    if (!text.isEmpty())
        text = CutToGbkLength(ToTraditionalChinese(text), kMaxBytes);
}

} // namespace kav
