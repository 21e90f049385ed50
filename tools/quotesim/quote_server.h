#pragma once

#include "tools/quotesim/export.h"

#include "tools/quotesim/live_market.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

class Session;

/// Ways to misbehave, for testing a client.
enum class Fault {
    None,
    Drop,         ///< closes the link at the first request after the code table
    Silent,       ///< accepts the log-in and then says nothing
    Truncate,     ///< cuts every answer in half
    Overcount,    ///< claims more records than an answer holds
    Stale,        ///< answers under another request id
    Garbage,      ///< sends random bytes behind each answer's type
    Refuse,       ///< refuses the log-in
    ZeroBid,      ///< pushes every other quote of a forex pair with a bid of 0
    SilentFields, ///< leaves the requests for fields of many stocks (0x0202) unanswered
};

/// Serves a market on loopback, on every kind of connection and to any account, and keeps it trading.
class QuoteServer : public QObject {
    Q_OBJECT

public:
    /// Pushes so many quotes a second, over all stocks; at 0 the market stands still.
    QuoteServer(LiveMarket& market, int quotesPerSecond, Fault fault = Fault::None);

    /// Tells each new connection that Hong Kong quotes come this many tens of minutes late; 0 says they are live.
    void SetHongKongDelay(int tensOfMinutes) { m_hongKongDelay = tensOfMinutes; }

    /// Sends each connection at most so many answers of its downloads a second, as a slow line would; 0 sends them
    /// as fast as the client takes them.
    void SetDownloadRate(int answersPerSecond) { m_downloadRate = answersPerSecond; }

    /// Lets each market move on to its next weekday so many seconds after it has closed; below 0 it never does.
    void SetNextDayAfter(int seconds) { m_nextDayAfter = seconds; }

    /// Pushes every logged-in client an information prompt at this interval; 0 pushes none.
    void SetInfoPromptEvery(std::chrono::seconds interval);
    /// The prompt of that number (0x0906, 340 bytes): "[heading]body" for the addressee 0, about no column, dated
    /// when it is sent unless `sent` says otherwise.
    static QByteArray BuildInfoPrompt(quint32 number, const QString& path, const QString& text, quint32 columnKey = 0,
                                      quint32 addressee = 0, const QDateTime& sent = {});

    /// Pushes every logged-in client an item of real-time commentary (0x0A08) of category 1 at this interval.
    void SetCommentaryEvery(std::chrono::seconds interval);

    /// Port 0 takes any free one.
    bool Listen(quint16 port);
    quint16 Port() const { return m_listener.serverPort(); }

private:
    void PlayTrades();

    LiveMarket& m_market;
    int m_quotesPerSecond;
    int m_hongKongDelay = 0;
    int m_downloadRate = 0;
    int m_nextDayAfter = -1;
    QTcpServer m_listener;
    QTimer m_timer;
    QTimer m_prompts;
    quint32 m_promptCount = 0;
    QTimer m_commentary;
    int m_commentaryCount = 0;
    QElapsedTimer m_running;
    qint64 m_quoteCount = 0;
    /// Stocks that have traded since their last push, in the order of their trades.
    std::vector<StockCode> m_unpushed;
    Dice m_dice{StockCode(), 0};
};

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
