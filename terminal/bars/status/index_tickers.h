#pragma once

#include "bars/export.h"

#include "bars/status/index_set.h"
#include "comm/answer.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/color_id.h"

#include <QWidget>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// What one ticker shows, most important first; what does not fit is left out from the end.
struct TickerText {
    QString name{};
    QString latest{};
    QString percent{};
    QString change{};
    QString amount{};
    int direction = 0; ///< the sign of the change
};

/// A colour of the scheme, which is made for dark pages, darkened when the status bar is light.
QColor StatusBarColor(ColorId id);

/// The four live indices of the status bar.
class IndexTickers : public QWidget, public AnswerReceiver {
    Q_OBJECT

public:
    explicit IndexTickers(QWidget* parent = nullptr);

    CUserDefIndexSet& IndexSet() { return m_set; }
    void SetMarketGroup(MarketType group);
    /// Puts the stock with that code or name into a ticker; false when there is no such stock.
    bool SetEntry(int entry, const QString& codeOrName);

    /// Asks for the present quotes and subscribes to their changes; needed again after each new connection.
    void RequestQuotes();
    void OnAnswer(const Answer& answer) override;

    TickerText GetText(int entry);
    QRect GetEntryRect(int entry) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The width of a ticker that shows its first fields (name, latest, per cent) whole.
    static int EntryRoom(int fields);

signals:
    /// The mouse rests on a ticker, whose top left corner is at that point of the screen.
    void Hovered(const kav::StockRecord& index, QPoint corner);
    void HoverEnded();
    void Activated(const kav::StockCode& index);
    /// A watched stock's latest price or volume differs from its answer before.
    void QuoteChanged(const kav::StockCode& stock);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int EntryAt(QPoint point) const;
    /// The code table's record, whose previous close is today's; null for an empty entry.
    const StockRecord* StockOf(int entry);
    void Take(const ShortQuote& quote, bool isLocal);
    void AskForEntry(int entry);

    struct Quote {
        ShortQuote values{};
        bool isLive = false; ///< stored quotes do not replace one from a server
    };

    CUserDefIndexSet m_set;
    std::map<StockCode, Quote> m_quotes; ///< a key for each subscribed stock
};

} // namespace kav
KAV_BARS_END_EXPORTS
