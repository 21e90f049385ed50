/*
 * Shows news, stock figures and announcements as a strip that keeps moving, either inside a host's
 * layout or as a floating window. LoadItems collects what the settings' flags ask for, Layout
 * measures the items and draws them once into a pixmap, and Scroll then only shifts the offset at
 * which paintEvent copies from it; a change of items, font or columns therefore needs a new
 * Layout. OnCommData takes the answers and either redraws one stock inside the pixmap or reloads
 * the items. The tickers share one settings object, one item font and the flag that holds the
 * movement, and they reach the program through g_hooks.
 */
#include "infoservice/news/dyn_news.h"

#include "comm/request_type.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_files.h"
#include "datastore/info/info_index.h"
#include "drawbase/text/number_text.h"
#include "formula/records/text_helpers.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/damaged_files.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "grid/control/grid_ctrl.h"
#include "infoservice/news/ticker_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace kav {
namespace {

// The marks before the items (an announcement, a stock, news) and the mark by which a floating ticker is dragged.
constexpr QColor kAnnouncementMark(255, 160, 0);
constexpr QColor kStockMark(220, 60, 60);
constexpr QColor kNewsMark(80, 160, 255);
constexpr QColor kDragMark(255, 200, 0);

constexpr char kSection[] = "WekDynNews";
constexpr char kNewsFile[] = "dynnews.ini";
constexpr char kAnnouncements[] = "当前实时公告";
constexpr char kQuoteGroup[] = "股票行情字段";
constexpr int kLogFontSize = 60;
constexpr int kColumnSlotSize = 6;
constexpr int kAnnouncementCount = 20;
constexpr int kFileNameOffset = 224;
constexpr int kNameColumn = 10047;
constexpr int kDefaultColumns[] = {10047, 10049, 10050, 10057, 10052, 10051, 10048};
// The menu does not offer these as new columns. One of them that is already among the chosen
// columns, other than the name, is still listed there, ticked.
constexpr int kHiddenColumns[] = {10047, 10058, 10068, 10073, 10074};
// The columns that a quote update fills, whether shown or not.
constexpr int kQuoteColumns[] = {10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10059, 10060,
                                 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10069, 10070, 10071, 10072};
constexpr int kButtonSize = 16;
constexpr int kCaptionBand = 20;
constexpr int kMinFloatingWidth = 300;
constexpr int kIconSize = 16;
/// The floating window's sizing frame, inside its edges.
constexpr int kFrameWidth = 3;
constexpr int kFloatingWidth = 400;
constexpr int kDragHandle = 30;
constexpr int kTail = 20;
constexpr qint64 kLongPress = 100;
constexpr int kRecordHead = 32;
// A record is handed on with at most 144 bytes. The last field that the columns read starts at 136
// and ends at 140, so the cut loses none of them.
constexpr int kRecordMax = 145;
constexpr std::uint32_t kAnnouncementOwner = 0x0502;
constexpr std::uint16_t kRealTimePush = 0x0A03;
constexpr std::uint16_t kShortPush = 0x0A02;

DynNewsHooks g_hooks;
// A ticker enters the list in its constructor and leaves it in its destructor, so the pointers
// here belong to living tickers. The list does not own them.
std::vector<CWekDynNews*> g_tickers;
// Shared by every ticker: the pointer resting on an item of any of them holds them all.
bool g_scrolling = true;
// In click mode 0 the first release only arms and the next one opens. The flag has no time limit
// and is shared by the tickers.
bool g_clickArmed = false;

// Empty until the font is first needed or set; TickerFont then builds it from the settings.
std::optional<QFont>& ItemFont()
{
    static std::optional<QFont> font;
    return font;
}

// The layout is that of the Windows LOGFONT with an 8-bit face name: five 32-bit numbers, eight
// single bytes and a face of 32 bytes, 20 + 8 + 32 = 60 = kLogFontSize. The negative height asks
// for characters 14 pixels high, and 400 is the normal weight.
QByteArray DefaultLogFont()
{
    ByteWriter font;
    font.I32(-14).I32(0).I32(0).I32(0).I32(400).Zeros(3).U8(1).Zeros(4).Text(QString("宋体"), 32);
    return font.Take();
}

// Red stands in the lowest byte, as in a Windows COLORREF: 0x00FF8040 gives red 64, green 128,
// blue 255.
QColor Colour(quint32 stored)
{
    return QColor(int(stored & 0xFF), int(stored >> 8 & 0xFF), int(stored >> 16 & 0xFF));
}

QString AnnouncementFile()
{
    return GetFavoritesDir("实时解盘") + kAnnouncements + ".fav";
}

const QFont& TickerFont()
{
    if (!ItemFont())
        ItemFont() = MakeDynNewsFont(GetDynNewsSettings().logFont);
    return *ItemFont();
}

// The fields of a real-time record by their byte offset; missing ones, beyond what came, are nothing.
class QuoteFields {
public:
    // Only a view is kept, so the record's bytes must outlive this object.
    explicit QuoteFields(QByteArrayView record) : m_record(record) {}
    bool Has(int offset) const { return offset + 4 <= m_record.size(); }
    std::int64_t I32(int offset) const { return Has(offset) ? ByteReader(m_record).At(offset).I32() : 0; }
    // Widened to signed 64 bits, so that the differences and products of the columns do not wrap
    // as unsigned ones would.
    std::int64_t U32(int offset) const { return Has(offset) ? ByteReader(m_record).At(offset).U32() : 0; }
    double F32(int offset) const { return Has(offset) ? double(ByteReader(m_record).At(offset).F32()) : 0.0; }

private:
    QByteArrayView m_record;
};

/// The program's side of the ticker: where its items open and its stocks come from.
bool HasReportWindow()
{
    // One hook out of the three is enough to count as a program behind the ticker.
    return g_hooks.openLink || g_hooks.openStock || g_hooks.openAnnouncements;
}

// Prices and volumes alternate, four bytes each, so the volumes of the five levels lie 8 apart:
// from 60 they are at 60, 68, 76, 84 and 92.
std::int64_t SumVolumes(const QuoteFields& record, int first)
{
    std::int64_t sum = 0;
    for (int level = 0; level < 5; ++level)
        sum += record.U32(first + level * 8);
    return sum;
}

} // namespace

// A record of any other length than kSize is not read in part: it gives the defaults. In both
// cases the result has a font and at least one column.
DynNewsSettings DynNewsSettings::Read(QByteArrayView record)
{
    DynNewsSettings settings;
    settings.logFont = DefaultLogFont();
    if (record.size() != kSize) {
        settings.columns.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
        return settings;
    }
    ByteReader in(record);
    settings.colour = in.U32();
    settings.windowBackground = in.U32();
    settings.scrollBackground = in.U32();
    settings.textColour = in.U32();
    settings.dragScroll = in.I32();
    settings.step = in.I32();
    settings.period = in.I32();
    settings.gap = in.I32();
    settings.secondStep = in.I32();
    settings.logFont = in.Bytes(kLogFontSize).toByteArray();
    settings.clickMode = in.I32();
    settings.flags = in.U16();
    settings.direction = in.I32();
    settings.blockName = in.Text(32);
    const int left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
    // The stored right and bottom lie just outside the window, while QRect counts them as inside,
    // hence the - 1. Stored 100, 50, 500, 74 gives a window 400 wide and 24 high.
    settings.floating = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        settings.floating = {};
    // The slots read as one text up to the first zero, which a full set of slots does not have.
    const QByteArrayView slotBytes = in.Bytes(kColumnSlots * kColumnSlotSize);
    const qsizetype end = slotBytes.indexOf('\0');
    const QString text = QString::fromLatin1(slotBytes.first(end < 0 ? slotBytes.size() : end));
    // "10047;" fills its slot of six bytes exactly, so used slots join into one text without zeros
    // between them. Pieces that are not numbers become 0 and are dropped.
    for (const QString& id : SplitText(text, ";"))
        if (int(settings.columns.size()) < kColumnSlots && id.toInt() != 0)
            settings.columns.push_back(id.toInt());
    if (settings.columns.empty())
        settings.columns.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
    return settings;
}

// The order and width of the fields must stay those of Read. A change in only one of them shifts
// the fields behind it or makes Read fall back to the defaults.
QByteArray DynNewsSettings::Write() const
{
    ByteWriter out;
    out.U32(colour).U32(windowBackground).U32(scrollBackground).U32(textColour);
    out.I32(dragScroll).I32(step).I32(period).I32(gap).I32(secondStep);
    // The font is padded or cut to exactly 60 bytes, whatever length the array has, so that the
    // fields after it keep their offsets.
    out.Bytes(logFont.leftJustified(kLogFontSize, '\0', true)).I32(clickMode).U16(flags).I32(direction);
    out.Text(blockName, 32);
    const QRect box = floating.isNull() ? QRect() : floating;
    // A ticker that has no floating place yet writes four zeros, which Read takes as "no place".
    out.I32(floating.isNull() ? 0 : box.left()).I32(floating.isNull() ? 0 : box.top());
    out.I32(floating.isNull() ? 0 : box.right() + 1).I32(floating.isNull() ? 0 : box.bottom() + 1);
    // Slot i holds the first six characters of "id;" of column i; at most 27 columns fit.
    for (int slot = 0; slot < kColumnSlots; ++slot) {
        const QByteArray id =
            slot < int(columns.size()) ? QByteArray::number(columns[std::size_t(slot)]) + ';' : QByteArray();
        out.Bytes(id.left(kColumnSlotSize).leftJustified(kColumnSlotSize, '\0'));
    }
    return out.Take();
}

DynNewsSettings DynNewsSettings::Load()
{
    // An entry that does not decode to a full record ends in the defaults, by the length check of
    // Read.
    return Read(DecodeProfileString(GetProfileString(kSection, kSection)));
}

void DynNewsSettings::Save() const
{
    WriteProfileString(kSection, kSection, EncodeProfileBinary(Write()));
}

// The one settings object of all tickers. Loading assigns into it and does not replace it, so
// references held by callers stay valid and see the new values.
DynNewsSettings& GetDynNewsSettings()
{
    static DynNewsSettings settings = DynNewsSettings::Read({});
    return settings;
}

QFont MakeDynNewsFont(QByteArrayView logFont)
{
    ByteReader in(logFont);
    const int height = in.I32();
    // The 12 bytes skipped are width, escapement and orientation; the 5 skipped further down are
    // the character set and the four bytes before the face name.
    in.Skip(12);
    const int weight = in.I32();
    const bool italic = in.U8() != 0;
    const bool underline = in.U8() != 0;
    const bool strikeOut = in.U8() != 0;
    in.Skip(5);
    const QString face = in.Text(32);
    QFont font(face.isEmpty() ? QString("宋体") : face);
    // The sign of the height is ignored, 0 stands for 14 and the result is held between 6 and 96:
    // -14 gives 14, 200 gives 96.
    font.setPixelSize(std::clamp(std::abs(height == 0 ? 14 : height), 6, 96));
    font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

QByteArray MakeDynNewsLogFont(const QFont& font)
{
    // A font that was set in points has no pixel size (Qt gives -1); its line height is stored in
    // that case.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    ByteWriter out;
    out.I32(-pixels).I32(0).I32(0).I32(0).I32(font.bold() ? 700 : 400);
    out.U8(font.italic() ? 1 : 0).U8(font.underline() ? 1 : 0).U8(font.strikeOut() ? 1 : 0).U8(1).Zeros(4);
    out.Text(font.family(), 32);
    return out.Take();
}

// Sets only the font in use. The stored log font stays as it is, and what is already drawn keeps
// the old font until the next Layout.
void SetDynNewsFont(const QFont& font)
{
    ItemFont() = font;
}

// Each section gives one item: the first two values joined are its text, the third is its link. A
// section with fewer than two values is skipped, and a missing third value leaves the link empty.
std::vector<DynNewsItem> ReadNewsFile(const QString& path)
{
    std::vector<DynNewsItem> items;
    for (const QString& section : ReadIniSectionNames(path)) {
        const QStringList values = ReadIniSectionValues(section, path);
        if (values.size() < 2)
            continue;
        items.push_back({.image = 2, .text = values[0] + ' ' + values[1], .link = values.value(2)});
    }
    return items;
}

// Gives the text of one column from the raw fields of a record. Prices are whole numbers scaled by
// `priceUnit`. A field beyond the end of the record gives an empty text, so that a short record
// does not show zeros as if they had been sent.
QString FormatTickerColumn(int column, QByteArrayView record, const StockRecord& stock, int priceUnit, int decimals)
{
    const QuoteFields r(record);
    const std::int64_t prevClose = stock.prevClose;
    const std::int64_t last = r.I32(44);
    // A lot size that is 0 or did not come counts as 100; as a divisor it must not be 0.
    const int lot = r.U32(136) != 0 ? int(std::min<std::int64_t>(r.U32(136), INT_MAX)) : 100;
    const auto price = [&](int offset) {
        return r.Has(offset) ? FormatIntNumberText(r.I32(offset), prevClose, priceUnit, decimals) : QString();
    };
    const auto lots = [&](int offset) {
        return r.Has(offset) ? FormatUIntNumberText(std::uint32_t(r.U32(offset)), 0, lot, 0) : QString();
    };
    switch (column) {
    case 10048: return price(32);
    case 10049: return price(44);
    case 10050:
        // A last price of 0 means no trade yet. The plain difference would show as a fall by the
        // whole previous close, so the change is given as 0.
        return r.Has(44) ? FormatIntNumberText(last == 0 ? 0 : last - prevClose, 0, priceUnit, decimals) : QString();
    case 10051: return lots(48);
    case 10052: return lots(12);
    case 10053: return price(36);
    case 10054: return price(40);
    case 10055:
    case 10061: return price(56);
    case 10056:
    case 10063: return price(96);
    case 10057:
        if (!r.Has(44) || prevClose <= 0)
            return {};
        // The percentage comes from using the previous close as the unit: last 1050 against 1000
        // passes 5000 with the unit 1000, which is 5. A previous close of 0 or less is turned away
        // above, because it would be the divisor.
        return FormatIntNumberText(last == 0 ? 0 : (last - prevClose) * 100, 0, int(prevClose), decimals);
    case 10059: return FormatIntNumberText(prevClose, prevClose, priceUnit, decimals);
    case 10060: {
        if (stock.avgVolume5 == 0 || !r.Has(48))
            return {};
        const std::int64_t minute = GetSubtypeWord31(stock.stockCode.marketType);
        // Compares the volume so far with the five-day average for the same part of the day. A
        // volume of 5000 in 60 of 240 minutes, with an average of 10000, gives 5000 * 240 * 100 /
        // (60 * 10000) = 200, shown with the unit 100 as 2.00. The + 1 and the lower limit of 0
        // keep the divisor positive.
        const std::int64_t ratio = r.U32(48) * GetDayMinuteCount(stock.stockCode.marketType) * 100 /
                                   ((std::max<std::int64_t>(minute, 0) + 1) * std::int64_t(stock.avgVolume5));
        return FormatIntNumberText(ratio, 0, 100, 2);
    }
    case 10062: return lots(60);
    case 10064: return lots(100);
    case 10065: return lots(20);
    case 10066: return lots(16);
    case 10067: return r.Has(52) ? FormatSignedValue(r.F32(52) * 100, 0, 10000, 2) : QString();
    case 10069: {
        if (!r.Has(52) || !r.Has(48))
            return {};
        const std::int64_t volume = r.U32(48);
        // The field at 52 divided by the volume, scaled to a price: 105000 with the unit 100 and a
        // volume of 10000 gives 1050. No volume gives 0 and not a division by zero.
        const double average = volume == 0 ? 0 : r.F32(52) * priceUnit / double(volume);
        return FormatIntNumberText(std::int64_t(average), prevClose, priceUnit, decimals);
    }
    case 10070:
        if (!r.Has(40) || prevClose <= 0)
            return {};
        return FormatIntNumberText((r.I32(36) - r.I32(40)) * 100, 0, int(prevClose), 2);
    case 10071:
    case 10072: {
        // Offset 132 holds the last volume of the second side. When it is there, the other nine
        // are there too, and the sums are complete.
        if (!r.Has(132))
            return {};
        const std::int64_t bids = SumVolumes(r, 60), asks = SumVolumes(r, 100);
        if (column == 10072)
            return FormatIntNumberText(bids - asks, 0, lot, 2);
        // Volumes of 300 and 100 give 200 * 10000 / 400 = 5000, shown with the unit 100 as 50.00.
        // Two empty sides are caught first, since their sum is the divisor.
        const std::int64_t ratio = bids + asks == 0 || bids == asks ? 0 : (bids - asks) * 10000 / (bids + asks);
        return FormatIntNumberText(ratio, 0, 100, 2);
    }
    default: return {};
    }
}

// Replaces the whole set, so an opener given earlier by SetDynNewsOpener is gone unless the new
// set brings one.
void SetDynNewsHooks(DynNewsHooks hooks)
{
    g_hooks = std::move(hooks);
}

void SetDynNewsOpener(std::function<void(const QString&)> opener)
{
    g_hooks.openLink = std::move(opener);
}

void LoadDynNewsSettings()
{
    GetDynNewsSettings() = DynNewsSettings::Load();
}

void SaveDynNewsSettings()
{
    GetDynNewsSettings().Save();
}

CWekDynNews* CreateDynNews(QWidget* host)
{
    auto* ticker = new CWekDynNews(host);
    if (auto* row = host ? host->layout() : nullptr)
        row->addWidget(ticker);
    // Comes after the ticker has joined the host's layout, because SetFloating remembers the
    // parent as the place to return to.
    ticker->ApplyFloatingSetting();
    return ticker;
}

// With a ticker given only that one goes; with null all of them go. The shared settings are saved
// in both cases.
void DestroyAllDynNews(CWekDynNews* ticker)
{
    SaveDynNewsSettings();
    if (ticker) {
        delete ticker;
        return;
    }
    // Each takes itself off the list as it goes.
    while (!g_tickers.empty())
        delete g_tickers.back();
}

// Restarting makes running tickers take up a changed period. With `start` false they just stop,
// and their content stands still.
void RestartDynNewsTimers(bool start)
{
    for (CWekDynNews* ticker : g_tickers) {
        ticker->StopTimer();
        if (start)
            ticker->StartTimer();
    }
}

CWekDynNews::CWekDynNews(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setMinimumWidth(120);
    setFocusPolicy(Qt::ClickFocus);
    LoadDynNewsSettings();
    DynNewsSettings& settings = GetDynNewsSettings();
    // The step and the gap are not taken from the profile: the step is 1, and the gap follows from
    // the mode, 120 between items in one line and 5 between rows.
    settings.step = 1;
    settings.gap = settings.flags & DynNewsSettings::SingleLine ? 120 : 5;
    // Only the first ticker builds the font, so a font set while other tickers are alive is not
    // lost when one more is made.
    if (g_tickers.empty())
        ItemFont() = MakeDynNewsFont(settings.logFont);
    m_button = new QToolButton(this);
    m_button->setText("▾");
    m_button->setToolTip("操作");
    m_button->setAutoRaise(true);
    m_button->setGeometry(1, 0, kButtonSize, kButtonSize);
    connect(m_button, &QToolButton::clicked, this,
            [this] { ShowMenu(m_button->mapToGlobal(QPoint(0, m_button->height()))); });
    m_timer.callOnTimeout(this, &CWekDynNews::Scroll);
    g_tickers.push_back(this);
    RegisterAnswerWindow(this);
    // The height depends on the font, so this must follow the loading of the settings above.
    // SetFloating and the settings dialog change it later.
    setFixedHeight(GetLineHeight());
    Create();
    LoadItems();
}

void CWekDynNews::Create()
{
    setCursor(Qt::ArrowCursor);
    LoadHandCursor();
    StartTimer();
}

QCursor CWekDynNews::LoadHandCursor()
{
    static const QCursor hand(Qt::PointingHandCursor);
    return hand;
}

CWekDynNews::~CWekDynNews()
{
    UnregisterAnswerWindow(this);
    std::erase(g_tickers, this);
    SaveDynNewsSettings();
    // The announcements held are written back as the ticker goes; SaveAnnouncements itself decides
    // whether there is anything to write.
    SaveAnnouncements(true);
}

// Both parts are needed. At start the setting can be on while the ticker still sits in its host,
// and a ticker without a parent is a window although it does not float.
bool CWekDynNews::Floats() const
{
    return GetDynNewsSettings().IsFloating() && isWindow();
}

void CWekDynNews::ApplyFloatingSetting()
{
    // Once the ticker has its place and the main window is up, so that the ticker comes over it.
    if (GetDynNewsSettings().IsFloating())
        QTimer::singleShot(0, this, [this] {
            // Asked again, because the setting may have been switched off between the call and
            // this later turn of the event loop.
            if (GetDynNewsSettings().IsFloating())
                SetFloating(true);
        });
}

int CWekDynNews::GetLineHeight() const
{
    return QFontMetrics(TickerFont()).height() + 8;
}

QSize CWekDynNews::sizeHint() const
{
    // Room for a headline, or a stock with a few of its figures.
    return {QFontMetrics(TickerFont()).horizontalAdvance('A') * 40, GetLineHeight()};
}

void CWekDynNews::StartTimer()
{
    // A period of 0 or less leaves the timer off, and the ticker then stands still.
    if (GetDynNewsSettings().period > 0)
        m_timer.start(GetDynNewsSettings().period);
}

void CWekDynNews::StopTimer()
{
    m_timer.stop();
}

void CWekDynNews::ClearItems()
{
    m_items.clear();
}

// Rebuilds the items in the fixed order news, stocks, announcements. The stock items point to the
// records in m_stocks and the announcement items hold an index into m_announcements, so a change
// of either list must be followed by this method.
void CWekDynNews::LoadItems()
{
    const DynNewsSettings& settings = GetDynNewsSettings();
    ClearItems();
    if (settings.flags & DynNewsSettings::NewsItems)
        LoadIniItems();
    if (settings.flags & DynNewsSettings::StockItems)
        LoadBlockStocks();
    else
        m_stocks.clear();
    if (settings.flags & DynNewsSettings::Announcements) {
        // The file is read only when nothing is held; a list that came from the server is used as
        // it is.
        if (m_announcements.empty())
            LoadAnnouncements(kAnnouncementCount);
        for (std::size_t at = 0; at < m_announcements.size(); ++at)
            m_items.push_back({.image = 18,
                               .text = m_announcements[at].item.title,
                               .link = m_announcements[at].item.fileName,
                               .announcement = true,
                               .record = int(at)});
    }
    Layout();
}

void CWekDynNews::LoadIniItems()
{
    std::ranges::move(ReadNewsFile(GetSettingFile(kNewsFile)), std::back_inserter(m_items));
}

void CWekDynNews::ActivateMainWindow()
{
    if (g_hooks.activateMain)
        g_hooks.activateMain();
}

void CWekDynNews::LoadBlockStocks()
{
    // The program that shows the ticker gives the block's stocks; a ticker on its own has none.
    m_stocks.clear();
    if (!HasReportWindow())
        return;
    // The qualifier is needed, because inside the class the plain name would mean this method.
    m_stocks = kav::LoadBlockStocks(GetDynNewsSettings().blockName.trimmed());
    for (const StockRecord* stock : m_stocks) {
        DynNewsItem item{.image = 0, .text = stock->GetName(), .stock = stock};
        // The columns show a dash until the stock's first quote arrives.
        for (int column : GetDynNewsSettings().columns)
            item.columnTexts[column] = " -";
        m_items.push_back(std::move(item));
    }
}

std::vector<StockCode> CWekDynNews::WatchedStocks() const
{
    std::vector<StockCode> codes;
    for (const StockRecord* stock : m_stocks)
        codes.push_back(stock->stockCode);
    return codes;
}

// Asks for the figures of the watched stocks, with one code per stock after the head. Without
// stocks the result is empty, which leaves nothing to send. The count field has 16 bits, so its
// value is capped at 65535.
QByteArray CWekDynNews::BuildRealTimeRequest(quint8 requestId) const
{
    if (m_stocks.empty())
        return {};
    ByteWriter out;
    RequestHead{.type = RequestType::WatchCodeList,
                .requestId = requestId,
                .owner = m_owner.Value(),
                .count = std::uint16_t(std::min<std::size_t>(m_stocks.size(), 0xFFFF))}
        .Write(out);
    for (const StockRecord* stock : m_stocks)
        stock->stockCode.Write(out);
    return out.PadTo(qsizetype(m_stocks.size()) * 8 + 28).Take();
}

bool CWekDynNews::OnBlockChosen(const QString& block)
{
    // The menu that opened the chooser has the push registration rebuilt once the choice is made.
    GetDynNewsSettings().blockName = block.left(32);
    LoadItems();
    return true;
}

void CWekDynNews::RequestPushRefresh()
{
    if (AlarmChannel* alarms = GetAlarmChannel()) {
        // The ticker registers itself first, so that the request that follows can ask it for its
        // stocks.
        alarms->AddWatchedStockSource(this);
        alarms->SendWatchedStockRequests();
    }
}

// Takes the last `maximum` records of the file: with 50 records and 20 wanted it starts at index
// 30. Records without a title are left out after that cut, so fewer than `maximum` may come back.
// A negative `maximum` counts as 0.
int CWekDynNews::LoadAnnouncements(int maximum)
{
    const std::vector<InfoIndexRecord> records = LoadInfoIndexFile(AnnouncementFile());
    m_announcements.clear();
    const std::size_t keep = std::size_t(std::max(maximum, 0));
    for (std::size_t at = records.size() > keep ? records.size() - keep : 0; at < records.size(); ++at) {
        if (!records[at].item.title.isEmpty())
            m_announcements.push_back(records[at]);
    }
    // Set even when the file gave nothing, since this is what later allows SaveAnnouncements to
    // write.
    m_announcementsLoaded = true;
    return int(m_announcements.size());
}

void CWekDynNews::SaveAnnouncements(bool write)
{
    // The list is taken out first, so it is empty afterwards whether or not anything gets written.
    const std::vector<InfoIndexRecord> held = std::exchange(m_announcements, {});
    // Only what was read can be written back: without the announcements on, the file stays as it is.
    if (!write || !m_announcementsLoaded)
        return;
    // No file is as good as an empty one, which the reader removes: an empty list is not written back.
    if (held.empty() && !FileExists(AnnouncementFile()))
        return;
    ByteWriter out;
    for (const InfoIndexRecord& record : held)
        record.Write(out);
    if (const Status saved = SaveFile(AnnouncementFile(), out.Data(), {.onlyIfChanged = true}); !saved)
        ReportUnsavedFile(AnnouncementFile(), saved.Reason());
}

// Puts a newly arrived list in the place of the old one, in memory and on disk, newest first and
// at most kAnnouncementCount long, and then rebuilds the items.
void CWekDynNews::TakeAnnouncementList(QByteArrayView answer)
{
    std::vector<InfoTitleRecord> items = GetStockInfoItems(InfoKind::Intraday, answer);
    std::ranges::stable_sort(items, [](const InfoTitleRecord& a, const InfoTitleRecord& b) {
        // Date and time form one number. The date is widened to 64 bits before it is multiplied,
        // since the product does not fit in 32. The stable sort keeps the server's order among
        // items of the same time.
        return std::int64_t(a.date) * 1000000 + a.time > std::int64_t(b.date) * 1000000 + b.time;
    });
    if (items.size() > kAnnouncementCount)
        items.resize(kAnnouncementCount);
    const ByteReader in(answer);
    ByteReader codeReader = in.At(8);
    const StockCode stock = StockCode::Read(codeReader);
    // The provider's text runs from byte 32 to the end, at most 256 bytes. The lower limit of 0
    // covers an answer that ends before it.
    const InfoProviderEntry provider =
        SplitInfoProviderEntry(in.At(32).Text(std::clamp<qsizetype>(answer.size() - 32, 0, 256)));
    std::vector<InfoIndexRecord> records;
    ByteWriter out;
    for (InfoTitleRecord& item : items) {
        if (item.title.isEmpty())
            continue;
        records.push_back({.item = std::move(item), .stock = stock, .provider = provider});
        // The same records go into the file and into memory, which lets OpenAnnouncement find one
        // of them again by its bytes.
        records.back().Write(out);
    }
    // The ticker shows the list that came even when its copy could not be kept.
    if (const Status saved = SaveFile(AnnouncementFile(), out.Data(), {.onlyIfChanged = true}); !saved)
        ReportUnsavedFile(AnnouncementFile(), saved.Reason());
    m_announcements = std::move(records);
    m_announcementsLoaded = true;
    LoadItems();
}

// Sorts the answers by their type word, and answers that are too short for the fields read here
// are dropped. Quotes change items in place, while announcements and a new news file reload the
// items only when their source is switched on.
void CWekDynNews::OnCommData(QByteArrayView answer)
{
    if (answer.size() < 2)
        return;
    const ByteReader in(answer);
    const std::uint16_t type = ByteReader(answer).U16();
    const quint16 flags = GetDynNewsSettings().flags;
    if (type == std::uint16_t(RequestType::RealTime) || type == kRealTimePush) {
        if (answer.size() < 20)
            return;
        const std::uint32_t count = in.At(16).U32();
        qsizetype at = 20;
        // The count is not relied on alone: the loop also ends when fewer than the 32 bytes of a
        // record's head are left.
        for (std::uint32_t index = 0; index < count && at + kRecordHead <= answer.size(); ++index) {
            ByteReader codeReader = in.At(at);
            const StockCode code = StockCode::Read(codeReader);
            const int body = GetRealTimeRecordSize(code);
            // Without a known size for this code the start of the next record cannot be found
            // either, so the rest is given up.
            if (body <= 0)
                break;
            // The last record may have been cut off, so its size is limited to what is left of the
            // answer.
            const qsizetype size = std::min<qsizetype>(kRecordHead + body, answer.size() - at);
            UpdateQuoteItem(answer.sliced(at, std::min<qsizetype>(size, kRecordMax - 1)), body);
            // The step is the record's full length, not the shortened one handed on: a body of 140
            // moves on by 172, although only 144 bytes were passed.
            at += kRecordHead + body;
        }
        // A running timer repaints as it scrolls; only a ticker that stands still has to ask for
        // it.
        if (!m_timer.isActive())
            update();
    } else if (type == std::uint16_t(RequestType::InfoPath) && answer.size() >= 8 &&
               in.At(4).U32() == kAnnouncementOwner) {
        if (flags & DynNewsSettings::Announcements)
            TakeAnnouncementList(answer);
    } else if (type == std::uint16_t(RequestType::FileUpdate)) {
        if (!(flags & DynNewsSettings::NewsItems) || answer.size() < kFileNameOffset + 1)
            return;
        const QString name = in.At(kFileNameOffset).Text(std::min<qsizetype>(answer.size() - kFileNameOffset, 256));
        if (name.compare(kNewsFile, Qt::CaseInsensitive) == 0)
            LoadItems();
    } else if (type == kShortPush && Floats() && GetDynNewsSettings().IsMultiLine() && g_hooks.paintCaption) {
        update(QRect(m_contentRect.left(), m_contentRect.top() - kCaptionBand, m_contentRect.width() - kButtonSize,
                     kCaptionBand));
    }
}

void CWekDynNews::UpdateQuoteItem(QByteArrayView record, int bodySize)
{
    ByteReader codeReader(record);
    const StockCode code = StockCode::Read(codeReader);
    // The search runs from the back, so when the block holds a stock twice its last item gets the
    // figures.
    auto found = std::find_if(m_items.rbegin(), m_items.rend(),
                              [&](const DynNewsItem& item) { return item.stock && item.stock->stockCode == code; });
    if (found == m_items.rend())
        return;
    // The fields stand where they would in a whole record; what the body lacks is left out.
    const QByteArrayView fields = record.first(std::min<qsizetype>(record.size(), kRecordHead + bodySize));
    const int unit = GetPriceUnit(code);
    const int decimals = GetPriceDecimals(code);
    // Columns that are not shown are filled too, so one that the user switches on later has its
    // value at once.
    for (int column : kQuoteColumns)
        found->columnTexts[column] = FormatTickerColumn(column, fields, *found->stock, unit, decimals);
    // Without a layout there is no place to draw; the texts are kept, and the next Layout draws
    // them.
    if (m_content.isNull() || found->rect.isEmpty())
        return;
    QPainter painter(&m_content);
    // The stock is redrawn at its old place without a new layout. This works because the width of
    // a quote depends on the font and the number of columns and not on its texts.
    painter.fillRect(found->rect, Colour(GetDynNewsSettings().scrollBackground));
    found->Draw(&painter, GetDynNewsSettings().flags & (DynNewsSettings::MultiLine | DynNewsSettings::SingleLine));
}

// One call with two uses: with kMeasure it turns the room given in `rect` into the item's own size
// and needs no painter, otherwise it draws into the `rect` found before. Layout therefore measures
// all items first.
void DynNewsItem::Draw(QPainter* painter, int flags)
{
    if (flags & kMeasure) {
        rect = Measure(rect);
        return;
    }
    if (painter)
        Paint(*painter);
}

QRect DynNewsItem::Measure(const QRect& bounds) const
{
    const DynNewsItem& item = *this;
    const QFontMetrics metrics(TickerFont());
    QRect measured = bounds;
    if (item.IsQuote()) {
        const int columns = int(GetDynNewsSettings().columns.size());
        // A quote gets ten widths of 'A' for each column: with 7 columns and 8 pixels that is 560,
        // and the mark below makes it 577.
        measured.setWidth(10 * metrics.horizontalAdvance('A') * std::max(columns, 1));
        measured.setHeight(metrics.height());
    } else {
        const int flags = GetDynNewsSettings().IsMultiLine() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect text = metrics.boundingRect(bounds, flags | Qt::AlignLeft | Qt::AlignTop, item.text);
        // At least one pixel, so that an item without text does not have an empty rectangle.
        measured.setWidth(std::max(text.width(), 1));
        measured.setHeight(std::max(text.height(), metrics.height()));
    }
    if (item.image >= 0)
        measured.setRight(measured.right() + 1 + 16);
    return measured;
}

void DynNewsItem::DrawImage(QPainter& painter) const
{
    const DynNewsItem& item = *this;
    // Only the sign of the number counts here. The shape and colour of the mark follow from the
    // kind of item.
    if (item.image < 0)
        return;
    // A small mark before the text: a square for news, a diamond for announcements, a bar for a stock.
    const QRect mark(item.rect.left() + 4, item.rect.center().y() - 4, 8, 8);
    painter.setPen(Qt::NoPen);
    if (item.announcement) {
        painter.setBrush(kAnnouncementMark);
        painter.drawPolygon(
            QPolygon({QPoint(mark.center().x(), mark.top()), QPoint(mark.right(), mark.center().y()),
                      QPoint(mark.center().x(), mark.bottom()), QPoint(mark.left(), mark.center().y())}));
    } else {
        painter.setBrush(item.IsQuote() ? kStockMark : kNewsMark);
        painter.drawRect(item.IsQuote() ? mark.adjusted(2, 0, -2, 0) : mark);
    }
}

void DynNewsItem::Paint(QPainter& painter) const
{
    const DynNewsItem& item = *this;
    const DynNewsSettings& settings = GetDynNewsSettings();
    painter.setFont(TickerFont());
    QRect text = item.rect;
    if (item.image >= 0) {
        DrawImage(painter);
        text.setLeft(text.left() + 17);
    }
    painter.setPen(Colour(settings.textColour));
    if (!item.IsQuote()) {
        const int flags =
            settings.IsMultiLine() ? Qt::TextWordWrap | Qt::AlignTop : Qt::TextSingleLine | Qt::AlignVCenter;
        painter.drawText(text, flags | Qt::AlignLeft, item.text);
        return;
    }
    const int count = std::max<int>(int(settings.columns.size()), 1);
    // The columns share the width evenly, in the order of the settings.
    const int width = text.width() / count;
    QRect cell(text.left(), text.top(), width, text.height());
    for (int column : settings.columns) {
        if (column == kNameColumn) {
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        } else {
            const auto found = item.columnTexts.find(column);
            // A column without a stored text stays blank.
            const QString value = found == item.columnTexts.end() ? QString() : found->second;
            // The value in the colour of its rise or fall, as the report shows it.
            DrawColumnText(painter, value, cell.adjusted(0, 0, -4, 0), CellFormat::Right, ColumnId(column),
                           kav::Font(TickerFont()));
            // The value may have been drawn in another colour; the pen goes back to the text
            // colour for a name column that follows.
            painter.setPen(Colour(settings.textColour));
        }
        cell.translate(width, 0);
    }
}

// Divides the widget between the content and the menu button. A floating ticker of several lines
// gives up 16 pixels at the top for a caption band; in the other cases the button takes 16 pixels
// at the right.
void CWekDynNews::PlaceContent()
{
    const DynNewsSettings& settings = GetDynNewsSettings();
    m_contentRect = rect();
    if (Floats() && settings.IsMultiLine())
        m_contentRect.setTop(m_contentRect.top() + kButtonSize);
    else
        m_contentRect.setRight(m_contentRect.right() - kButtonSize);
    const bool band = Floats() && settings.IsMultiLine();
    m_button->setGeometry(width() - kButtonSize, 1, kButtonSize, band ? kButtonSize : std::max(height() - 3, 1));
}

int CWekDynNews::ItemAtCentre() const
{
    return HitTestItem(QPoint(m_contentRect.center().x(), m_contentRect.top() + 3));
}

// Places the items one after the other, in content coordinates that start at 0, and draws them
// into one pixmap. Mouse and paint code turn these into window coordinates with m_offset and
// m_verticalOffset. `anchored` suits only calls that leave the items as they were, since it looks
// for an item by its old rectangle.
void CWekDynNews::Layout(bool anchored)
{
    const DynNewsSettings& settings = GetDynNewsSettings();
    const bool multi = settings.IsMultiLine();
    // The timer rests during the rebuild and starts again at the end only if it was running
    // before.
    const bool running = m_timer.isActive();
    m_timer.stop();
    // The item at the centre before, when the layout keeps it in view.
    const int anchor = anchored ? ItemAtCentre() : -1;
    PlaceContent();
    m_offset = 0;
    m_length = 0;
    QRect measure(0, 0, std::max(m_contentRect.width(), 1), std::max(m_contentRect.height(), 1));
    if (multi)
        measure.setBottom(5000);
    else
        measure.setRight(5000);
    int lastHeight = 0;
    for (std::size_t at = 0; at < m_items.size(); ++at) {
        DynNewsItem& item = m_items[at];
        item.rect = measure;
        item.Draw(nullptr, DynNewsItem::kMeasure);
        if (multi) {
            measure.moveTop(item.rect.bottom() + 1 + settings.gap);
            m_length += settings.gap + item.rect.height();
        } else {
            // The next item starts one gap after this one. With a gap of 120 and an item 300 wide
            // it starts at 420, which is also the value of m_length by then.
            measure.moveLeft(item.rect.right() + 1 + settings.gap);
            m_length += settings.gap + item.rect.width();
        }
        lastHeight = item.rect.height();
        if (int(at) == anchor)
            m_offset = m_length;
    }
    // The tail parts the last item from the first when the content runs round. At least 1, because
    // m_length is the divisor in HitTestItem and a side of the pixmap.
    m_length = std::max(m_length + kTail, 1);
    m_offset = std::min(m_offset, m_length);
    if (!multi) {
        // Centred in the line, also when the line is lower than the item (the item then reaches above it).
        m_verticalOffset = (m_contentRect.height() - lastHeight) / 2;
        // The items share the line's height, so that a click on the band above or below still finds them.
        for (DynNewsItem& item : m_items)
            item.rect.setHeight(std::max(lastHeight, item.rect.height()));
    } else {
        m_verticalOffset = 0;
    }
    m_content = multi ? QPixmap(std::max(m_contentRect.width(), 1), m_length)
                      : QPixmap(m_length, std::max(m_contentRect.height(), 1));
    m_content.fill(Colour(settings.scrollBackground));
    QPainter painter(&m_content);
    for (DynNewsItem& item : m_items)
        item.Draw(&painter, 0);
    if (running)
        StartTimer();
    update();
}

// One step of the movement. Direction 3 lowers the offset, which moves the content right or down;
// any other value raises it and moves the content left or up. The offset stays between 1 and
// m_length: with a length of 500, the step after 500 is 1.
void CWekDynNews::Scroll()
{
    // A hidden ticker does not move and goes on from the same place when it is shown again.
    if (!isVisible())
        return;
    const DynNewsSettings& settings = GetDynNewsSettings();
    if (g_scrolling) {
        if (settings.direction == 3) {
            m_offset -= settings.step;
            if (m_offset < 1)
                m_offset = m_length;
        } else {
            m_offset += settings.step;
            if (m_offset > m_length)
                m_offset = 1;
        }
    }
    // The pointer is asked for at each step, because the content moves under a resting mouse and
    // no mouse event would report that.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    // widgetAt() makes sure that the ticker is what lies under the pointer; the rectangle alone
    // would also match below another window.
    if (!m_pressed && m_contentRect.contains(pointer) && QApplication::widgetAt(QCursor::pos()) == this &&
        !HitTestDragHandle(pointer)) {
        const int at = HitTestItem(pointer);
        g_scrolling = at < 0;
        setCursor(at < 0 ? QCursor(Qt::ArrowCursor) : LoadHandCursor());
        m_hover = at < 0 ? QRect() : m_items[std::size_t(at)].rect;
        if (!g_scrolling)
            return;
    } else {
        // Anywhere else, over the handle or under another window, the pointer holds nothing.
        g_scrolling = true;
    }
    update(m_contentRect);
}

// Turns a point of the widget into an index of m_items, or -1 in a gap, in the tail or outside the
// content. In one line only x is compared, with several lines only y.
int CWekDynNews::HitTestItem(QPoint point) const
{
    if (m_items.empty() || m_length <= 0 || !m_contentRect.contains(point))
        return -1;
    const bool multi = GetDynNewsSettings().IsMultiLine();
    // The content runs round: what leaves at one end comes again at the other.
    QPoint at = point - m_contentRect.topLeft();
    if (multi)
        at.setY(((at.y() + m_offset) % m_length + m_length) % m_length);
    else
        at = QPoint(((at.x() + m_offset) % m_length + m_length) % m_length, at.y() - m_verticalOffset);
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const QRect& box = m_items[index].rect;
        if (multi ? box.top() <= at.y() && at.y() <= box.bottom() : box.left() <= at.x() && at.x() <= box.right())
            return int(index);
    }
    return -1;
}

// Only a floating ticker has a handle: with several lines the caption band without the 17 pixels
// of the button, with one line a corner of 30 x 30.
bool CWekDynNews::HitTestDragHandle(QPoint point) const
{
    if (!Floats())
        return false;
    if (GetDynNewsSettings().IsMultiLine())
        return QRect(0, 0, width() - 17, kCaptionBand).contains(point);
    return QRect(0, 0, kDragHandle, kDragHandle).contains(point);
}

void CWekDynNews::OpenAt(QPoint point)
{
    const int at = HitTestItem(point);
    if (at >= 0)
        m_items[std::size_t(at)].Open(*this);
}

void DynNewsItem::Open(CWekDynNews& ticker) const
{
    ticker.OpenItem(*this);
}

void CWekDynNews::OpenItem(const DynNewsItem& item)
{
    // Announcements are tested first; their link is a file name and is not for the link hook. A
    // link that is empty or starts with '#' leads nowhere and is left out.
    if (item.announcement) {
        OpenAnnouncement(item.record);
    } else if (item.IsQuote()) {
        // The stock opens in the main window, which is brought up first when the ticker floats
        // apart from it.
        if (Floats())
            ActivateMainWindow();
        if (g_hooks.openStock)
            g_hooks.openStock(item.stock->stockCode);
    } else if (!item.link.isEmpty() && !item.link.startsWith('#') && g_hooks.openLink) {
        // The information view decides what it opens: only web addresses.
        g_hooks.openLink(item.link.left(255));
    }
}

void CWekDynNews::OpenAnnouncement(int index)
{
    if (index < 0 || index >= int(m_announcements.size()))
        return;
    const InfoIndexRecord& record = m_announcements[std::size_t(index)];
    // The page gets the whole list of the file, whose order and content may differ from
    // m_announcements, so the index cannot be carried over. The record is looked for by its
    // written bytes.
    std::vector<InfoIndexRecord> list = LoadInfoIndexFile(AnnouncementFile());
    ByteWriter wanted;
    record.Write(wanted);
    int current = -1;
    for (std::size_t at = 0; at < list.size() && current < 0; ++at) {
        ByteWriter each;
        list[at].Write(each);
        if (each.Data() == wanted.Data())
            current = int(at);
    }
    // The record is no longer in the file, so the page opens with it as the only one.
    if (current < 0) {
        list = {record};
        current = 0;
    }
    if (g_hooks.openAnnouncements)
        g_hooks.openAnnouncements(std::move(list), current, kAnnouncements);
}

void CWekDynNews::paintEvent(QPaintEvent*)
{
    const DynNewsSettings& settings = GetDynNewsSettings();
    QPainter painter(this);
    painter.fillRect(rect(), Colour(settings.windowBackground));
    const bool multi = settings.IsMultiLine();
    // The hook paints only within the band; the clip keeps it off the content and the button.
    if (Floats() && multi && g_hooks.paintCaption) {
        const QRect band(m_contentRect.left(), 0, m_contentRect.width() - 17, m_contentRect.top());
        painter.save();
        painter.setClipRect(band);
        g_hooks.paintCaption(painter, band);
        painter.restore();
    }
    painter.fillRect(m_contentRect, Colour(settings.scrollBackground));
    if (m_content.isNull() || m_length <= 0)
        return;
    painter.setClipRect(m_contentRect);
    const QPoint origin = m_contentRect.topLeft();
    if (multi) {
        // The content is copied in up to two parts, from the offset to its end and then from its
        // start again. With a length of 500, an offset of 450 and room for 200, that is 50 from
        // 450 and 150 from 0.
        const int rows = std::min(m_length - m_offset, m_contentRect.height());
        painter.drawPixmap(origin, m_content, QRect(0, m_offset, m_content.width(), rows));
        if (m_length - m_offset < m_contentRect.height())
            painter.drawPixmap(origin + QPoint(0, m_length - m_offset), m_content,
                               QRect(0, 0, m_content.width(), m_contentRect.height() - (m_length - m_offset)));
    } else {
        const QPoint at = origin + QPoint(0, m_verticalOffset);
        const int columns = std::min(m_length - m_offset, m_contentRect.width());
        painter.drawPixmap(at, m_content, QRect(m_offset, 0, columns, m_content.height()));
        if (m_length - m_offset < m_contentRect.width())
            painter.drawPixmap(at + QPoint(m_length - m_offset, 0), m_content,
                               QRect(0, 0, m_contentRect.width() - (m_length - m_offset), m_content.height()));
        if (Floats()) {
            // The ticker's own icon, the program's, in the corner by which a floating line is dragged.
            const QRect corner(origin, QSize(kIconSize, kIconSize));
            if (const QIcon icon = QGuiApplication::windowIcon(); !icon.isNull()) {
                icon.paint(&painter, corner);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(kDragMark);
                painter.drawEllipse(corner.adjusted(3, 3, -3, -3));
            }
        }
    }
}

void CWekDynNews::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The place is noted in the shared settings at every move and change of size, but it reaches
    // the profile only with the next save.
    if (Floats())
        GetDynNewsSettings().floating = geometry();
    Layout(true);
}

void CWekDynNews::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (Floats())
        GetDynNewsSettings().floating = geometry();
}

void CWekDynNews::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const DynNewsSettings& settings = GetDynNewsSettings();
    if (m_pressed) {
        m_lastPoint = point;
        if ((event->buttons() & Qt::LeftButton) && settings.dragScroll && m_length > 0 && m_dragAxis != 0) {
            const int coordinate = m_dragAxis == 2 ? point.y() : point.x();
            // m_anchor is the pressed coordinate plus the offset at that time, so the content
            // stays under the pointer. Pressed at 100 with an offset of 40 the anchor is 140, and
            // at 70 the offset becomes 70.
            m_offset = ((m_anchor - coordinate) % m_length + m_length) % m_length;
            m_dragged = true;
            repaint(m_contentRect);
        } else {
            m_dragged = false;
        }
        return;
    }
    // The frame is tested before the handle, since the two overlap; mousePressEvent keeps the same
    // order, so the cursor shows what a press would do.
    if (const Qt::Edges edges = ResizeEdgesAt(point)) {
        // The floating window's thick frame sizes it.
        const bool corner = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(corner                                   ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                  : edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor
                                                           : Qt::SizeVerCursor);
        return;
    }
    if (HitTestDragHandle(point)) {
        setCursor(Qt::SizeAllCursor);
        return;
    }
    // The content is shorter than its area. The pointer is then judged here at each move as well
    // as by the timer.
    const bool fits = settings.IsMultiLine() ? m_contentRect.height() >= m_length : m_contentRect.width() >= m_length;
    if (fits && m_contentRect.contains(point)) {
        const int at = HitTestItem(point);
        setCursor(at >= 0 ? LoadHandCursor() : QCursor(Qt::ArrowCursor));
        m_hover = at >= 0 ? m_items[std::size_t(at)].rect : QRect();
    } else if (fits || !m_timer.isActive()) {
        // Content that moves is the timer's to judge; content that stands still and runs on shows no hand.
        setCursor(Qt::ArrowCursor);
    }
}

Qt::Edges CWekDynNews::ResizeEdgesAt(QPoint point) const
{
    // Both edges at a corner are returned together. Without a floating window, or outside of it,
    // there are none.
    Qt::Edges edges;
    if (!Floats() || !rect().contains(point))
        return edges;
    const DynNewsSettings& settings = GetDynNewsSettings();
    if (point.x() < kFrameWidth)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - kFrameWidth)
        edges |= Qt::RightEdge;
    // One line keeps its height: only its sides size it.
    if (settings.IsMultiLine() && point.y() < kFrameWidth)
        edges |= Qt::TopEdge;
    if (settings.IsMultiLine() && point.y() >= height() - kFrameWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

void CWekDynNews::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressed)
        return;
    const QPoint point = event->position().toPoint();
    if (const Qt::Edges edges = ResizeEdgesAt(point)) {
        // The window system takes over the sizing from here. m_pressed stays false, so the release
        // does not open an item.
        if (QWindow* window = windowHandle())
            window->startSystemResize(edges);
        return;
    }
    if (HitTestDragHandle(point)) {
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        return;
    }
    const DynNewsSettings& settings = GetDynNewsSettings();
    m_pressed = true;
    m_dragged = false;
    m_pressPoint = m_lastPoint = point;
    m_pressTime.start();
    // Must be read before the timer is stopped below, because EndPress restarts it only if it was
    // running.
    m_timerWasRunning = m_timer.isActive();
    m_dragAxis = 0;
    if (settings.dragScroll) {
        // The movement pauses, so that the timer does not shift the content while the pointer
        // drags it.
        m_timer.stop();
        repaint();
        if (settings.IsMultiLine() && m_length > m_contentRect.height())
            m_dragAxis = 2;
        else if (m_length > m_contentRect.width())
            m_dragAxis = 1;
        m_anchor = m_dragAxis == 2 ? point.y() + m_offset : m_dragAxis == 1 ? point.x() + m_offset : 0;
    }
}

void CWekDynNews::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    // The right button ends a press of the left without opening anything.
    if (event->button() == Qt::RightButton)
        return EndPress(m_lastPoint);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const DynNewsSettings& settings = GetDynNewsSettings();
    // Only a drag of at least 100 ms keeps the release from opening an item; a quick, slightly
    // shaky click still counts as a click.
    const bool longDrag = m_dragged && settings.dragScroll && m_pressTime.elapsed() >= kLongPress;
    if (settings.clickMode == 0 && !g_clickArmed) {
        g_clickArmed = true;
    } else {
        g_clickArmed = false;
        if (!longDrag)
            OpenAt(point);
    }
    EndPress(point);
}

void CWekDynNews::keyPressEvent(QKeyEvent* event)
{
    // Escape ends a press without opening anything. The key arrives because the ticker takes the
    // focus on a click, as set in the constructor.
    if (m_pressed && event->key() == Qt::Key_Escape)
        EndPress(m_lastPoint);
    else
        QWidget::keyPressEvent(event);
}

// The common end of a press, by release, right button or Escape; a second call does nothing. The
// new direction follows the way from press to release: in one line, from 100 to 160 gives 3 and
// from 100 to 60 gives 2. A release on the very same point leaves it alone.
void CWekDynNews::EndPress(QPoint at)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    DynNewsSettings& settings = GetDynNewsSettings();
    if (m_timerWasRunning)
        StartTimer();
    // Dragged one way, the content goes on moving that way.
    if (at != m_pressPoint)
        settings.direction = (settings.IsMultiLine() ? at.y() > m_pressPoint.y() : at.x() >= m_pressPoint.x()) ? 3 : 2;
}

// Builds the menu from the present settings, so it is made anew each time it is shown. A column's
// own number serves as its command, and an announcement's command is FirstAnnouncement plus its
// index; RunMenuCommand takes them apart again.
QMenu* CWekDynNews::BuildMenu(QWidget* parent)
{
    const DynNewsSettings& settings = GetDynNewsSettings();
    auto* menu = new QMenu(parent);
    const auto add = [this](QMenu* to, const QString& text, int command, std::optional<bool> checked = {}) {
        QAction* action = to->addAction(text);
        action->setData(command);
        if (checked) {
            action->setCheckable(true);
            action->setChecked(*checked);
        }
        connect(action, &QAction::triggered, this, [this, command] { RunMenuCommand(command); });
    };
    QMenu* sources = menu->addMenu("数据追踪");
    add(sources, "滚动新闻", ToggleNews, bool(settings.flags & DynNewsSettings::NewsItems));
    add(sources, "板块/自选股", ToggleStocks, bool(settings.flags & DynNewsSettings::StockItems));
    add(sources, "当前实时公告", ToggleAnnouncements, bool(settings.flags & DynNewsSettings::Announcements));
    if (Floats()) {
        QMenu* main = menu->addMenu("主窗口");
        add(main, "激活主窗口", ActivateMain);
        add(main, "隐藏主窗口", HideMain);
        main->addSeparator();
        add(main, "退出主程序", ExitMain);
    }
    add(menu, "多行模式", ToggleMultiLine, settings.IsMultiLine());
    add(menu, "浮动显示", ToggleFloating, settings.IsFloating());
    menu->addSeparator();
    add(menu, "高级设置", AdvancedSettings);
    if (const GridColumnGroup* group = FindColumnGroup(kQuoteGroup)) {
        QMenu* columns = menu->addMenu("股票行情列设置");
        // The chosen columns come first, ticked and in the order shown. The name column is not
        // offered, because RunMenuCommand does not remove it.
        for (int column : settings.columns)
            if (column != kNameColumn)
                add(columns, GetColumnName(column), column, true);
        for (const auto& [id, definition] : group->columns) {
            const int column = int(id);
            if (std::ranges::find(settings.columns, column) == settings.columns.end() &&
                std::ranges::find(kHiddenColumns, column) == std::end(kHiddenColumns))
                add(columns, GetColumnName(column), column, false);
        }
    }
    if (!m_announcements.empty()) {
        QMenu* current = menu->addMenu("查看当前实时公告");
        for (std::size_t at = 0; at < m_announcements.size(); ++at)
            add(current, m_announcements[at].item.title, FirstAnnouncement + int(at));
    }
    return menu;
}

void CWekDynNews::ShowMenu(QPoint globalPos)
{
    QMenu* menu = BuildMenu(this);
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void CWekDynNews::RunMenuCommand(int command)
{
    DynNewsSettings& settings = GetDynNewsSettings();
    // The list may have changed while the menu was open, so the range is checked against its
    // present length. Opening changes no setting and returns without saving.
    if (command >= FirstAnnouncement && command < FirstAnnouncement + int(m_announcements.size())) {
        OpenAnnouncement(command - FirstAnnouncement);
        return;
    }
    switch (command) {
    case ToggleNews:
    case ToggleAnnouncements:
        settings.flags ^= command == ToggleNews ? DynNewsSettings::NewsItems : DynNewsSettings::Announcements;
        LoadItems();
        // What the ticker wants to be told about has changed with the flags, so the push requests
        // are sent anew.
        RequestPushRefresh();
        break;
    case ToggleStocks:
        if (settings.flags & DynNewsSettings::StockItems) {
            settings.flags &= quint16(~DynNewsSettings::StockItems);
            LoadItems();
        } else {
            // The flag is set before the chooser runs, since OnBlockChosen calls LoadItems, which
            // would pass over the stocks without it.
            settings.flags |= DynNewsSettings::StockItems;
            // The user picks the block; its stocks come in when the chooser gives it.
            if (BlockChannel* blocks = GetBlockChannel())
                blocks->RunBlockManager(this);
            else
                LoadItems();
        }
        RequestPushRefresh();
        break;
    case ToggleSwitch: settings.flags ^= DynNewsSettings::Switch; break;
    case ToggleMultiLine:
        // The two bits are flipped together, so that one of them stays set and the other clear.
        settings.flags ^= DynNewsSettings::MultiLine | DynNewsSettings::SingleLine;
        settings.gap = settings.IsMultiLine() ? 5 : 120;
        if (Floats()) {
            // The limits come before the size: the height limit of one line would otherwise cut
            // the four lines asked for.
            ApplyFloatingLimits();
            resize(width(), settings.IsMultiLine() ? 4 * GetLineHeight() : GetLineHeight());
        }
        Layout();
        break;
    case ToggleFloating: SetFloating(!GetDynNewsSettings().IsFloating(), true); break;
    case ActivateMain: ActivateMainWindow(); break;
    case HideMain:
        if (g_hooks.hideMain)
            g_hooks.hideMain();
        break;
    case ExitMain:
        // Queued, so that the menu's handler has returned before the program starts to close and
        // takes the ticker with it. The call lapses if the ticker is gone by then.
        if (g_hooks.exitMain)
            QMetaObject::invokeMethod(this, [] { g_hooks.exitMain(); }, Qt::QueuedConnection);
        break;
    case AdvancedSettings: {
        CScollSetSheet sheet("设置", this);
        if (sheet.DoModal() == DialogResult::Ok) {
            SaveDynNewsSettings();
            if (Floats()) {
                ApplyFloatingLimits();
                const int line = GetLineHeight();
                resize(std::max(width(), kMinFloatingWidth), settings.IsMultiLine() ? std::max(height(), line) : line);
            } else {
                setFixedHeight(GetLineHeight());
            }
            Layout();
        }
        // The dialog saves its own result after Ok; after a cancel nothing is written.
        return;
    }
    default:
        if (command < FirstColumn || command > LastColumn)
            return;
        // A column's number switches it: a shown one goes, a new one joins at the end while a slot
        // is free. The name column stays, so the list never becomes empty this way.
        if (auto found = std::ranges::find(settings.columns, command); found != settings.columns.end()) {
            if (command != kNameColumn)
                settings.columns.erase(found);
        } else if (int(settings.columns.size()) < DynNewsSettings::kColumnSlots) {
            settings.columns.push_back(command);
            // A value that a quote has already brought is kept; the dash stands only where there
            // is none yet.
            for (DynNewsItem& item : m_items)
                if (item.IsQuote() && !item.columnTexts.contains(command))
                    item.columnTexts[command] = " -";
        }
        Layout(true);
        break;
    }
    SaveDynNewsSettings();
}

void CWekDynNews::ApplyFloatingLimits()
{
    const int line = GetLineHeight();
    setMinimumSize(kMinFloatingWidth, line);
    // One line keeps its exact height, while several lines may grow freely. Must be called again
    // after a change of font or mode.
    setMaximumSize(QWIDGETSIZE_MAX, GetDynNewsSettings().IsMultiLine() ? QWIDGETSIZE_MAX : line);
}

// Moves the ticker between its host and a window of its own. `resize` asks for the standard size,
// as when the user picks it from the menu. Qt hides a widget when its parent changes, hence the
// show() on both ways.
void CWekDynNews::SetFloating(bool floating, bool resize)
{
    DynNewsSettings& settings = GetDynNewsSettings();
    const int line = GetLineHeight();
    if (floating) {
        // The host is noted only while the ticker still sits in it; once it floats there is no
        // parent to ask. A ticker that already floats keeps the host from before.
        if (!m_host && !Floats())
            m_host = parentWidget();
        QRect box = settings.floating.isNull() ? QRect(mapToGlobal(QPoint(0, 0)), size()) : settings.floating;
        const bool placed = !settings.floating.isNull();
        // Made floating from the menu, it takes its own size; at start, the size it had, or without one the size of
        // a new floating window (four lines and the band above them when it has several).
        if (resize)
            box.setSize(QSize(kFloatingWidth, settings.IsMultiLine() ? 4 * line : line));
        else if (!placed)
            box.setSize(QSize(kMinFloatingWidth, settings.IsMultiLine() ? 4 * line + 26 : line));
        // Set before the ticker becomes a window, so that Floats() holds for the events that
        // setParent and setGeometry bring about.
        settings.flags |= DynNewsSettings::Floating;
        setParent(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        // A window of its own now, made anew.
        Create();
        ApplyFloatingLimits();
        setGeometry(box);
        if (!placed) {
            // Without a stored place the window goes to the middle of the main screen. Its size
            // must be set by then, as it is needed to find the corner.
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
        show();
        raise();
        activateWindow();
        // The place that the window really got is noted, which may differ from the one asked for
        // because of the limits.
        settings.floating = geometry();
    } else {
        settings.flags &= quint16(~DynNewsSettings::Floating);
        // Lifts the floating minimum width of 300 again; the height is then fixed to one line.
        setMinimumSize(120, 0);
        setFixedHeight(line);
        if (m_host) {
            setParent(m_host);
            if (m_host->layout())
                m_host->layout()->addWidget(this);
            show();
        }
        ActivateMainWindow();
    }
    // The content area has changed with the window, so the pixmap must be made anew.
    Layout();
}

void CWekDynNews::contextMenuEvent(QContextMenuEvent* event)
{
    ShowMenu(event->globalPos());
}

void CWekDynNews::leaveEvent(QEvent* event)
{
    // The hold is shared, so it is released here for all tickers when the pointer leaves this one.
    g_scrolling = true;
    QWidget::leaveEvent(event);
}

} // namespace kav
