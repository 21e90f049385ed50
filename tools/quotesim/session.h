#pragma once

#include "tools/quotesim/export.h"

#include "comm/connection/frames.h"
#include "comm/request_head.h"
#include "tools/quotesim/download_answers.h"
#include "tools/quotesim/quote_server.h"

#include <QDeadlineTimer>
#include <QFuture>

#include <deque>

#include <set>

KAV_QUOTESIM_BEGIN_EXPORTS
class QTcpSocket;

namespace kav {

/// One client's connection. It deletes itself when the client goes.
class Session : public QObject {
    Q_OBJECT

public:
    /// A Hong Kong delay above 0, in tens of minutes, is announced in the answer to the log-in.
    Session(QTcpSocket* socket, const LiveMarket& market, Fault fault, QObject* parent, int hongKongDelay = 0);

    /// At most so many answers of its downloads a second; 0 for no limit.
    void SetDownloadRate(int answersPerSecond) { m_downloadGap = answersPerSecond > 0 ? 1000 / answersPerSecond : 0; }

    /// The stocks of its quote subscription.
    std::vector<StockCode> WatchedStocks() const;
    /// Pushes the quotes of `pushed`, of which only `traded` have traded since they were last pushed: the others
    /// repeat their quotes, and a trade is pushed once.
    void PushTrades(const std::set<StockCode>& pushed, const std::set<StockCode>& traded);
    /// Tells a logged-in client the new code tables of those markets of its group, which have moved to another day.
    void PushCodeTables(std::span<const MarketType> markets);
    /// An unasked answer, such as an information prompt (0x0906), to a client logged in for the domestic markets.
    void PushInfoPrompt(const QByteArray& prompt);

private:
    struct Subscription {
        RequestHead head{};
        std::set<StockCode> stocks{};
    };

    void OnFrame(const Frame& frame);
    void OnLogIn(QByteArrayView body);
    void OnRequests(QByteArrayView packet);
    /// Takes a list of stocks in place of the last of its type, or with it.
    void Subscribe(QByteArrayView request, bool replace);
    /// Takes a registration for pushes (0xF200); false for one that asks for an answer.
    bool Register(QByteArrayView request);
    /// What a server tells a terminal that has asked for its code table.
    void AddGreeting(QByteArrayView request, std::vector<QByteArray>& answers) const;
    void Push(const Subscription& subscription, const std::set<StockCode>& stocks);
    /// The new trades of the exchange that the client last asked the list of big trades (0x0901) for, in the form of
    /// the big-trade push; the client keeps those of its band.
    void PushBigTrades(const std::set<StockCode>& traded);
    void SendAnswers(std::vector<QByteArray> answers);
    /// Sends the next answers of the downloads while the client keeps up.
    void DrainDownloads();
    QByteArray Spoil(QByteArray answer);

    QTcpSocket* m_socket;
    const LiveMarket& m_market;
    Fault m_fault;
    int m_hongKongDelay;
    FrameSplitter m_frames;
    std::optional<MarketType> m_group; ///< once logged in
    QString m_user;
    std::map<RequestType, Subscription> m_subscriptions;
    std::map<quint32, Subscription> m_registrations; ///< by mask
    Dice m_dice{StockCode(), 0};
    int m_forexQuotes = 0; ///< pushed so far, for `Fault::ZeroBid`
    std::deque<DownloadStream> m_downloads;
    int m_downloadGap = 0; ///< the least milliseconds between two answers of the downloads
    QDeadlineTimer m_nextDownload{0};
    bool m_downloadWaiting = false; ///< a call of `DrainDownloads` is due at `m_nextDownload`
    /// The frames of the downloads in the order they go out, each packed on the thread pool.
    std::deque<QFuture<QByteArray>> m_packing;
    std::optional<MarketType> m_bigTradeExchange;   ///< of the last list of big trades asked for
    std::map<StockCode, quint32> m_bigTradeVolumes; ///< each stock's volume of the day at its last trade pushed
};

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
