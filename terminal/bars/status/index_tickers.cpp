/*
 * Shows four index quotes side by side and keeps them current from the answers of the servers.
 * RequestQuotes rebuilds the table of watched stocks from the indices of all market groups and
 * sends the requests; OnAnswer turns the replies into one record type and Take stores them;
 * painting reads the table through GetText. A reply for a stock without a key in that table is
 * dropped, so a change of the indices must be followed by RequestQuotes. Changing the group needs
 * no request, because the other groups are watched too.
 */
#include "bars/status/index_tickers.h"

#include "comm/request_batch.h"
#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "platform/gui/menu_model.h"
#include "uikit/dialogs/message_box.h"

#include <QHelpEvent>
#include <QInputDialog>
#include <QPainter>

#include <span>

namespace kav {
namespace {

constexpr int kEntryCount = UserDefIndexRecord::kEntryCount;
constexpr int kGap = 6;
constexpr int kVerticalPadding = 4;

// The amount in units of 1e8, with index amounts counted in hundreds. An index amount of
// 45,000,000 gives 45 and reads "45.00亿"; 1,234,600,000 gives 1234.6 and, from 100 up without
// decimals, reads "1235亿". Zero gives an empty text, which DrawTicker passes over with just a gap.
QString AmountText(const ShortQuote& quote)
{
    constexpr double kIndexAmountUnit = 100;
    constexpr double kHundredMillion = 1e8;
    const double amount = quote.amount * (quote.code.IsIndex() ? kIndexAmountUnit : 1) / kHundredMillion;
    return amount > 0 ? QString::number(amount, 'f', amount < 100 ? 2 : 0) + "亿" : QString();
}

QFont TickerFont()
{
    return SchemeFont(FontId::IndexBar).ToQFont();
}

// Each field takes its gap and its width off the left of the area. The first one that does not fit
// ends the drawing, so a shorter field after it is not drawn either.
void DrawTicker(QPainter& painter, QRect area, const TickerText& text)
{
    const ColorId trend = text.direction > 0 ? ColorId::Up : text.direction < 0 ? ColorId::Down : ColorId::Flat;
    const std::pair<QString, ColorId> fields[] = {{text.name, ColorId::StatusBarText},
                                                  {text.latest, trend},
                                                  {text.percent, trend},
                                                  {text.change, trend},
                                                  {text.amount, ColorId::Amount}};
    // The value matters more than the name, which the tip over the ticker gives too.
    const QFontMetrics metrics = painter.fontMetrics();
    // With a name 60 and a value 50 pixels wide, both need 122 pixels; at 121 the drawing starts
    // with the value.
    const bool withName =
        2 * kGap + metrics.horizontalAdvance(text.name) + metrics.horizontalAdvance(text.latest) <= area.width();
    for (const auto& [field, color] : std::span(fields).subspan(withName ? 0 : 1)) {
        area.setLeft(area.left() + kGap);
        const int width = painter.fontMetrics().horizontalAdvance(field);
        if (width > area.width())
            return;
        painter.setPen(StatusBarColor(color));
        painter.drawText(area, Qt::AlignVCenter, field);
        area.setLeft(area.left() + width);
    }
}

} // namespace

// The factor for darker() is a percentage by which the brightness is divided. A colour of gray 180
// on a light bar gets 200, half its brightness; one of gray 90 or less stays as it is. Since only
// grays above 90 get here, the factor is always above 100 and never lightens.
QColor StatusBarColor(ColorId id)
{
    constexpr int kLightBackground = 128;
    constexpr int kLightestText = 90;
    const QColor color = SchemeColor(id).ToQColor();
    const int gray = qGray(color.rgb());
    const bool onLight = qGray(SchemeColor(ColorId::StatusBarBackground).ToQColor().rgb()) >= kLightBackground;
    return onLight && gray > kLightestText ? color.darker(100 * gray / kLightestText) : color;
}

// Nothing is requested yet. Until RequestQuotes is called the table of quotes is empty and replies
// are passed over.
IndexTickers::IndexTickers(QWidget* parent) : QWidget(parent)
{
    m_set.Load();
    RegisterAnswerWindow(this);
}

void IndexTickers::SetMarketGroup(MarketType group)
{
    m_set.SetCurrentMarket(group);
    update();
}

bool IndexTickers::SetEntry(int entry, const QString& codeOrName)
{
    // The code is tried first, in capitals, so that one typed in small letters is found; only then
    // is the text taken as a name, just as it was typed.
    const StockRecord* stock = FindStockRecord(codeOrName.toUpper());
    stock = stock ? stock : FindStockRecord(codeOrName, kAnyMarket, SearchBy::Name);
    if (!stock)
        return false;
    // The defaults must be in place first. In a group whose first entry is empty, a stock put into
    // entry 2 would be overwritten by the next FillDefaults.
    m_set.GetCurrentIndex().FillDefaults();
    m_set.SetEntry(*stock, entry);
    RequestQuotes();
    return true;
}

// Asks for the indices of all groups, each stock once, on the connection that serves its market.
void IndexTickers::RequestQuotes()
{
    std::map<StockCode, Quote> quotes;
    std::map<ConnectionKind, std::vector<StockCode>> stocksByKind;
    std::vector<StockCode> stocks;
    for (const StockRecord& index : m_set.CollectAllIndexStocks()) {
        const StockCode code = index.stockCode;
        // The old values are kept, so the tickers show them until new ones come, but they no
        // longer count as live: a stored answer may replace them again. An index that two groups
        // share fails the second insertion and is asked for once.
        if (quotes.try_emplace(code, Quote{m_quotes[code].values}).second) {
            stocksByKind[GetMarketKindOfCode(code)].push_back(code);
            stocks.push_back(code);
        }
    }
    // Stocks that no group holds any more lose their key here, and later replies for them are
    // ignored.
    m_quotes = std::move(quotes);

    // Past the batcher, where these requests would replace those of the page.
    const quint8 id = NextRequestId(0);
    // A kind is in the map only after a code was pushed for it, so front() has an element.
    for (const auto& [kind, codes] : stocksByKind) {
        const RequestHead head{.type = RequestType::RealTime, .requestId = id, .kind = kind, .stock = codes.front()};
        SendToServer(BuildStockRequest(head, codes), 0, kind);
        for (const QByteArray& subscription : BuildCodeListRequest(stocks, id, kind, RequestType::ShortCodeList))
            SendToServer(subscription, 0, kind);
    }
    update();
}

// Both kinds of reply end up as ShortQuote; other types are ignored. A code list that cannot be
// parsed counts as empty.
void IndexTickers::OnAnswer(const Answer& answer)
{
    if (answer.head.type == RequestType::ShortCodeList) {
        for (const ShortQuote& quote : ParseRecordList<ShortQuote>(answer.bytes).value_or(std::vector<ShortQuote>()))
            Take(quote, answer.isLocal);
    } else if (answer.head.type == RequestType::RealTime) {
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes))
            Take(ShortQuote::Of(entry), answer.isLocal);
    }
}

void IndexTickers::Take(const ShortQuote& quote, bool isLocal)
{
    // IndexOfStock answers in steps of five: 10 / 5 is entry 2, the third ticker.
    constexpr int kEntryStep = 5;
    for (auto& [code, known] : m_quotes) {
        // The keys are compared one by one, since IsSameStockCode and not the order of the map
        // decides what is the same stock. Once a live quote is in, stored ones are refused until
        // RequestQuotes clears the mark.
        if (IsSameStockCode(code, quote.code) && !(isLocal && known.isLive)) {
            // Compared before the old values are overwritten. A new amount alone is stored and
            // painted but not signalled.
            const bool changed = known.values.latest != quote.latest || known.values.volume != quote.volume;
            known = {quote, !isLocal};
            // The signal goes out while the loop walks the map, so a directly connected slot must
            // not call RequestQuotes, which replaces that map.
            if (changed)
                emit QuoteChanged(code);
            // The quotes of the other groups wait for their group; only a ticker on show is painted again.
            if (const int index = m_set.IndexOfStock(code); index >= 0)
                update(GetEntryRect(index / kEntryStep));
        }
    }
}

// Reading can fill an empty group with the defaults, in memory only, which is why this is not
// const. An entry outside 0 to 3 makes at() throw. Callers must check for null.
const StockRecord* IndexTickers::StockOf(int entry)
{
    UserDefIndexRecord& record = m_set.GetCurrentIndex();
    record.FillDefaults();
    const StockCode& code = record.entries.at(entry).stockCode;
    return code.marketType == 0 ? nullptr : GetStockRecord(code);
}

TickerText IndexTickers::GetText(int entry)
{
    const StockRecord* stock = StockOf(entry);
    if (!stock)
        return {};
    const auto found = m_quotes.find(stock->stockCode);
    // A latest price of 0 means that no quote has come yet, as with a fresh key; the ticker then
    // shows its name and a dash.
    if (found == m_quotes.end() || found->second.values.latest == 0)
        return {stock->GetName(), "－"};

    const ShortQuote& quote = found->second.values;
    // Prices come in whole units: with a unit of 100 and two decimals, 312345 reads "3123.45".
    const auto price = [stock](double units) {
        return QString::number(units / GetPriceUnit(stock->stockCode), 'f', GetPriceDecimals(stock->stockCode));
    };
    TickerText text{.name = stock->GetName(), .latest = price(quote.latest), .amount = AmountText(quote)};
    // Without a previous close there is no change to show, and the direction stays 0. With 300000
    // before and 303000 now, at a unit of 100, the change is "+30.00" and the percentage "+1.00%".
    // Only the plus is added by hand; number() writes the minus itself.
    if (stock->prevClose > 0) {
        const double change = double(quote.latest) - stock->prevClose;
        const QString plus = change > 0 ? "+" : "";
        text.direction = (change > 0) - (change < 0);
        text.change = plus + price(change);
        text.percent = plus + QString::number(100 * change / stock->prevClose, 'f', 2) + '%';
    }
    return text;
}

// The width is the distance to the next ticker's left edge, so rounding leaves neither gap nor
// overlap: 402 pixels are split into 100, 101, 100 and 101.
QRect IndexTickers::GetEntryRect(int entry) const
{
    const int left = width() * entry / kEntryCount;
    return {left, 0, width() * (entry + 1) / kEntryCount - left, height()};
}

// At a width of 400, x = 250 gives entry 2. The clamp catches points outside the widget, and max()
// a width of 0, which would divide by zero.
int IndexTickers::EntryAt(QPoint point) const
{
    return std::clamp(point.x() * kEntryCount / std::max(width(), 1), 0, kEntryCount - 1);
}

int IndexTickers::EntryRoom(int fields)
{
    // A name of four characters, an index in the ten thousands and its change in per cent.
    const QFontMetrics metrics(TickerFont());
    const int widths[] = {metrics.horizontalAdvance(QString(4, QChar(0x6307))), metrics.horizontalAdvance("88888.88"),
                          metrics.horizontalAdvance("+88.88%")};
    int room = 0;
    // More than three fields count as three. The sum follows DrawTicker's spacing, a gap before
    // each field, plus one at the end.
    for (int width : std::span(widths).first(std::min<std::size_t>(fields, std::size(widths))))
        room += kGap + width;
    return room + kGap;
}

QSize IndexTickers::sizeHint() const
{
    return {kEntryCount * EntryRoom(3), QFontMetrics(TickerFont()).height() + kVerticalPadding};
}

QSize IndexTickers::minimumSizeHint() const
{
    // Never so narrow that a ticker shows no value.
    return {kEntryCount * EntryRoom(2), sizeHint().height()};
}

bool IndexTickers::event(QEvent* event)
{
    // Returning true, even over an empty entry, keeps QWidget from handling the tip itself.
    if (event->type() == QEvent::ToolTip) {
        const int entry = EntryAt(static_cast<QHelpEvent*>(event)->pos());
        if (const StockRecord* stock = StockOf(entry))
            emit Hovered(*stock, mapToGlobal(GetEntryRect(entry).topLeft()));
        return true;
    }
    // These end the hover but still go on to QWidget::event, which calls the handlers below.
    if (event->type() == QEvent::Leave || event->type() == QEvent::Hide || event->type() == QEvent::MouseButtonPress)
        emit HoverEnded();
    return QWidget::event(event);
}

void IndexTickers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // DrawTicker measures with the painter's font, so it must be the one that EntryRoom sizes the
    // widget for.
    painter.setFont(TickerFont());
    for (int entry = 0; entry < kEntryCount; ++entry) {
        const QRect area = GetEntryRect(entry);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.topLeft(), area.bottomLeft());
        DrawTicker(painter, area, GetText(entry));
    }
}

void IndexTickers::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const StockRecord* stock = StockOf(EntryAt(event->pos())))
        emit Activated(stock->stockCode);
}

void IndexTickers::contextMenuEvent(QContextMenuEvent* event)
{
    // The entry is fixed when the menu opens; the mouse has moved by the time an item is chosen.
    ShowMenu({{.text = "更换指数...", .run = [this, entry = EntryAt(event->pos())] { AskForEntry(entry); }},
              {"指数条设置...", Command::IndexBarSettings}},
             this, event->globalPos());
}

// With a picker set, its answer is final: a cancelled choice changes nothing and does not lead to
// the text prompt.
void IndexTickers::AskForEntry(int entry)
{
    if (const IndexStockPicker& picker = GetIndexStockPicker()) {
        const std::optional<StockCode> chosen = picker(window());
        const StockRecord* stock = chosen ? GetStockRecord(*chosen) : nullptr;
        if (stock) {
            m_set.GetCurrentIndex().FillDefaults();
            m_set.SetEntry(*stock, entry);
            RequestQuotes();
        }
        return;
    }
    const StockRecord* stock = StockOf(entry);
    QInputDialog* dialog =
        CreateTextPrompt(window(), "指数条设置", "代码或名称:", stock ? stock->stockCode.GetTrimmedCode() : QString());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Queued, so that the dialog has finished its own closing before a message box may open. With
    // this widget as context, the call is dropped if the widget is gone by then.
    connect(
        dialog, &QInputDialog::textValueSelected, this,
        [this, entry](const QString& text) {
            if (!SetEntry(entry, text.trimmed()))
                ShowMessageBox(window(), "没有这个代码或名称。");
        },
        Qt::QueuedConnection);
    dialog->open();
}

} // namespace kav
