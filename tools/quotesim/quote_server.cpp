#include "tools/quotesim/quote_server.h"

#include "tools/quotesim/session.h"

#include "datastore/info/commentary.h"
#include "platform/gbk.h"
#include "tools/quotesim/answers.h"

#include <QtEndian>

#include <algorithm>

namespace kav {
namespace {

constexpr std::chrono::milliseconds kPushInterval(50);
/// The market's clock runs this much faster than the wall's, so that a chart can be seen to grow.
constexpr int kTimeLapse = 3;
/// Of the quotes that carry no new trade, this share goes to stocks that some client shows.
constexpr double kWatchedShare = 0.6;
/// A chart's single stock would otherwise get them all.
constexpr double kBusyWatchList = 20;

} // namespace

QuoteServer::QuoteServer(LiveMarket& market, int quotesPerSecond, Fault fault)
    : m_market(market), m_quotesPerSecond(quotesPerSecond)
{
    connect(&m_listener, &QTcpServer::newConnection, this, [this, fault] {
        while (QTcpSocket* socket = m_listener.nextPendingConnection())
            (new Session(socket, m_market, fault, this, m_hongKongDelay))->SetDownloadRate(m_downloadRate);
    });
    m_timer.callOnTimeout(this, &QuoteServer::PlayTrades);
}

QByteArray QuoteServer::BuildInfoPrompt(quint32 number, const QString& path, const QString& text, quint32 columnKey,
                                        quint32 addressee, const QDateTime& sent)
{
    QByteArray record(340, '\0');
    const auto put = [&record](int offset, quint32 value) { qToLittleEndian(value, record.data() + offset); };
    const auto putText = [&record](int offset, int width, const QString& value) {
        const QByteArray bytes = ToGbk(value).left(width - 1);
        std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
    };
    qToLittleEndian(quint16(RequestType::InfoPrompt), record.data());
    put(16, number);
    putText(20, 75, path);
    // The terminal lists its stored prompts by these, newest first.
    const QDateTime at = sent.isValid() ? sent : QDateTime::currentDateTime();
    put(87, quint32(at.date().year() * 10000 + at.date().month() * 100 + at.date().day()));
    put(91, quint32(at.time().hour() * 10000 + at.time().minute() * 100 + at.time().second()));
    putText(95, 64, text);
    put(283, columnKey);
    put(315, addressee);
    return record;
}

void QuoteServer::SetInfoPromptEvery(std::chrono::seconds interval)
{
    m_prompts.stop();
    if (interval.count() <= 0)
        return;
    m_prompts.callOnTimeout(this, [this] {
        ++m_promptCount;
        const QByteArray prompt = BuildInfoPrompt(m_promptCount, QString("info\\prompt%1.txt").arg(m_promptCount),
                                                  QString("[信息速递]第%1条：盘中快讯，请留意。").arg(m_promptCount));
        for (Session* session : findChildren<Session*>(Qt::FindDirectChildrenOnly))
            session->PushInfoPrompt(prompt);
    });
    m_prompts.start(interval);
}

void QuoteServer::SetCommentaryEvery(std::chrono::seconds interval)
{
    m_commentary.stop();
    if (interval.count() <= 0)
        return;
    m_commentary.callOnTimeout(this, [this] {
        ++m_commentaryCount;
        const QDateTime now = QDateTime::currentDateTime();
        const CommentaryItem item{.date = now.date().year() * 10000 + now.date().month() * 100 + now.date().day(),
                                  .time = now.time().hour() * 10000 + now.time().minute() * 100 + now.time().second(),
                                  .title = CommentaryTitle(m_commentaryCount),
                                  .kind = 0,
                                  .content = ToGbk(CommentaryText(m_commentaryCount))};
        const QByteArray push =
            BuildCommentaryAnswer({.type = RequestType::Commentary}, {.sourceCode = 1, .items = {item}});
        for (Session* session : findChildren<Session*>(Qt::FindDirectChildrenOnly))
            session->PushInfoPrompt(push);
    });
    m_commentary.start(interval);
}

bool QuoteServer::Listen(quint16 port)
{
    m_running.start();
    m_timer.start(kPushInterval);
    return m_listener.listen(QHostAddress::LocalHost, port);
}

void QuoteServer::PlayTrades()
{
    if (m_quotesPerSecond <= 0)
        return;
    const QList<Session*> sessions = findChildren<Session*>(Qt::FindDirectChildrenOnly);
    std::vector<StockCode> watched;
    for (const Session* session : sessions)
        std::ranges::copy(session->WatchedStocks(), std::back_inserter(watched));
    const std::set<StockCode> shown(watched.begin(), watched.end());

    // Each stock trades at its own pace, whatever the rate; the rate says how many quotes go out.
    const qint64 elapsed = m_running.elapsed();
    const int marketSeconds = int(elapsed * kTimeLapse / 1000);
    if (m_nextDayAfter >= 0) {
        if (const std::vector<MarketType> moved = m_market.MoveToNextDay(marketSeconds, m_nextDayAfter * kTimeLapse);
            !moved.empty()) {
            for (Session* session : sessions)
                session->PushCodeTables(moved);
        }
    }
    for (const StockCode& code : m_market.Advance(marketSeconds)) {
        if (std::ranges::find(m_unpushed, code) == m_unpushed.end())
            m_unpushed.push_back(code);
    }
    const qint64 due = elapsed * m_quotesPerSecond / 1000 - m_quoteCount;
    std::set<StockCode> pushed;
    // New trades first, those that a client shows before the others.
    std::stable_partition(m_unpushed.begin(), m_unpushed.end(),
                          [&](const StockCode& code) { return shown.contains(code); });
    const auto fresh = std::min<qint64>(due, std::ssize(m_unpushed));
    pushed.insert(m_unpushed.begin(), m_unpushed.begin() + fresh);
    std::set<StockCode> traded = pushed;
    m_unpushed.erase(m_unpushed.begin(), m_unpushed.begin() + fresh);
    // The rest of the rate repeats quotes as they stand, over more stocks, so that the stream keeps its rate.
    const double watchedChance = kWatchedShare * std::min(1.0, double(watched.size()) / kBusyWatchList);
    for (qint64 repeat = fresh; repeat < due; ++repeat) {
        const std::vector<StockCode>& pool = m_dice.Chance(watchedChance) ? watched : m_market.Codes();
        pushed.insert(pool[m_dice.Below(int(pool.size()))]);
    }
    m_quoteCount += std::max<qint64>(due, 0);
    // A stock that has not traded today has no quote to tell.
    std::erase_if(pushed, [this](const StockCode& code) { return !m_market.HasTraded(code); });
    std::erase_if(traded, [this](const StockCode& code) { return !m_market.HasTraded(code); });
    if (pushed.empty())
        return;
    for (Session* session : sessions)
        session->PushTrades(pushed, traded);
}

} // namespace kav
