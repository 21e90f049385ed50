/*
 * Runs the server's side of one terminal connection, from the challenge through the log-in to
 * answers, pushes and downloads. Bytes from the socket are split into frames; OnFrame lets
 * requests through only once a log-in has set the market group, and OnRequests sorts them into
 * subscriptions, registrations, downloads and direct answers. The Push methods, called from
 * outside, send market changes to what was subscribed or registered before. Direct answers and
 * pushes leave through SendAnswers, while downloads have their own queue, which DrainDownloads
 * empties at the client's pace. The session's fault changes or withholds what is sent along the
 * way.
 */
#include "tools/quotesim/session.h"

#include "comm/connection/server_sites.h"
#include "comm/containers.h"
#include "comm/records/init_data.h"
#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "tools/quotesim/alert_answers.h"
#include "tools/quotesim/answers.h"
#include "tools/quotesim/big_order_days.h"
#include "tools/quotesim/dde_answers.h"
#include "tools/quotesim/detail_answers.h"
#include "tools/quotesim/download_answers.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstddef>

namespace kav {
namespace {

constexpr int kCompressAbove = 2048;
constexpr qint32 kServerIdentity = 1;
/// A client that reads too slowly misses pushes instead of filling our memory.
constexpr qint64 kLargestBacklog = 8 << 20;

// Gives the lowest single bit that serves the kind, or 0 if no bit below kIdentityOnly does.
quint16 MaskOf(ConnectionKind kind)
{
    for (quint16 bit = 1; bit < ConnectionAnswer::kIdentityOnly; bit <<= 1) {
        if (IsKindServedByMask(kind, bit))
            return bit;
    }
    return 0;
}

// An answer of exactly 2048 bytes still goes out plain; one of 2049 is compressed.
QByteArray DataFrame(QByteArrayView answer, Packing packing = Packing::Small)
{
    return EncodeFrame(FrameKind::Data, answer.size() > kCompressAbove ? CompressAnswer(answer, packing) : answer);
}

/// The frame of one answer of a download. One that is still to be made, or is large, is made and packed quickly on
/// the thread pool.
QFuture<QByteArray> PackFrame(PendingAnswer answer)
{
    if (!answer.make && answer.made.size() <= kCompressAbove)
        return QtFuture::makeReadyFuture(DataFrame(answer.made));
    // QPromise can't be copied, so the task holds it through a shared pointer. The task captures
    // the promise and the answer but not the session, and can therefore finish after the session
    // is gone.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, answer = std::move(answer)]() mutable {
        promise->addResult(DataFrame(std::move(answer).Make(), Packing::Fast));
        promise->finish();
    });
    return future;
}

RequestHead ReadHead(QByteArrayView request)
{
    ByteReader in(request);
    return RequestHead::Read(in);
}

} // namespace

Session::Session(QTcpSocket* socket, const LiveMarket& market, Fault fault, QObject* parent, int hongKongDelay)
    : QObject(parent), m_socket(socket), m_market(market), m_fault(fault), m_hongKongDelay(hongKongDelay)
{
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The socket is a child of the session, so this one deletion ends both. It waits for the event
    // loop, which lets a method that aborts the socket return normally.
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        m_frames.Append(m_socket->readAll());
        // One read may hold several frames or only part of one. A frame can close the socket, as a
        // refused log-in does, so that is checked again before the next is taken.
        for (std::optional<Frame> frame; m_socket->isOpen() && (frame = m_frames.Next());)
            OnFrame(*frame);
        if (m_frames.IsBroken())
            m_socket->abort();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, &Session::DrainDownloads);
    // The client gets 16 random bytes as its challenge before it has sent anything.
    socket->write(EncodeFrame(FrameKind::Challenge, QUuid::createUuid().toRfc4122()));
}

std::vector<StockCode> Session::WatchedStocks() const
{
    const auto quotes = m_subscriptions.find(RequestType::CodeList);
    if (quotes == m_subscriptions.end())
        return {};
    return {quotes->second.stocks.begin(), quotes->second.stocks.end()};
}

void Session::PushTrades(const std::set<StockCode>& pushed, const std::set<StockCode>& traded)
{
    // The whole round is skipped for a slow client. The volumes kept for big trades are not
    // touched either, so the next round's difference covers the skipped trades too.
    if (m_socket->bytesToWrite() > kLargestBacklog)
        return;
    // Only the tick subscription is limited to stocks that have traded; the other types also
    // repeat unchanged stocks.
    for (const auto& [type, subscription] : m_subscriptions)
        Push(subscription, type == RequestType::TickPush ? traded : pushed);
    PushBigTrades(pushed);
    for (const auto& [mask, registration] : m_registrations) {
        std::vector<const TradingDay*> days;
        for (const StockCode& code : pushed) {
            if (registration.stocks.contains(code))
                days.push_back(m_market.Today(code));
        }
        // Alerts are built from all the pushed stocks, not from the registered ones, so this has
        // to come before the check for an empty list.
        if (mask == kAllAlertsMask || mask == kStockAlertsMask) {
            if (QByteArray push = BuildAlertPush(m_market, registration.head, mask, pushed); !push.isEmpty())
                SendAnswers({std::move(push)});
            continue;
        }
        if (days.empty())
            continue;
        if (mask == kCapitalFlowMask) {
            for (const TradingDay* day : days)
                SendAnswers({BuildCapitalFlow(registration.head, *day, true)});
        } else if (mask == kBlockIndexPushMask)
            SendAnswers({BuildBlockIndexAnswer(registration.head, mask, kRegistrationPush, days)});
        else if (mask == kBigOrderPushMask)
            SendAnswers(BuildBigOrderPushes(registration.head, days));
        else if (mask == kBigOrderDayPushMask)
            SendAnswers(BuildBigOrderDayPushes(registration.head, days));
        else if (mask == kDdePushMask) {
            if (QByteArray push = BuildDdePush(registration.head, days); !push.isEmpty())
                SendAnswers({std::move(push)});
        }
    }
}

// Finds new trades by comparing the day's volume with the one kept at the last push. A stock that
// has not traded shows no difference, so the caller may pass repeated stocks too.
void Session::PushBigTrades(const std::set<StockCode>& traded)
{
    if (!m_bigTradeExchange)
        return;
    std::vector<BigTradePushRecord> trades;
    for (const StockCode& code : traded) {
        // The high byte of the market type tells the exchange: 0x1101 and 0x1102 both give 0x1100.
        const TradingDay* day = (code.marketType & 0xFF00) == *m_bigTradeExchange ? m_market.Today(code) : nullptr;
        if (!day)
            continue;
        const TickRecord trade = day->LastTrade();
        // The second name tells whether the stock was just inserted. Its first sighting only sets
        // the starting volume, since the earlier trades of the day are not new.
        const auto [before, first] = m_bigTradeVolumes.try_emplace(code, trade.volume);
        if (!first && trade.volume > before->second)
            trades.push_back({code, trade.minute, trade.price, trade.volume - before->second});
        // Kept even when nothing is pushed. After 5000, a volume of 5300 pushes 300; a fall, as at
        // the start of a new day, pushes nothing and becomes the new starting point.
        before->second = trade.volume;
    }
    if (!trades.empty())
        SendAnswers({BuildBigTradePush(trades)});
}

void Session::PushCodeTables(std::span<const MarketType> markets)
{
    if (!m_group || m_fault == Fault::Silent)
        return;
    if (QByteArray push = BuildCodeTables({.type = RequestType::CodeTable}, *m_group, markets, true); !push.isEmpty())
        SendAnswers({std::move(push)});
    // A new day has no alerts yet.
    for (const quint32 mask : {kAllAlertsMask, kStockAlertsMask}) {
        if (const auto found = m_registrations.find(mask); found != m_registrations.end())
            SendAnswers({BuildAlertsCleared(found->second.head)});
    }
}

void Session::PushInfoPrompt(const QByteArray& prompt)
{
    // Once to each terminal: over its quote connection, not over those of the other markets.
    if (m_group == kGroupDomestic && m_fault != Fault::Silent)
        SendAnswers({prompt});
}

// Before the log-in every other frame is ignored. With Fault::Silent the log-in is still answered
// but no request is, so no subscription arises for PushTrades to serve.
void Session::OnFrame(const Frame& frame)
{
    if (frame.kind == FrameKind::LogIn)
        OnLogIn(frame.body);
    else if (!m_group || m_fault == Fault::Silent)
        return;
    else if (frame.kind == FrameKind::KeepAlive)
        m_socket->write(EncodeFrame(FrameKind::KeepAlive));
    else if (frame.kind == FrameKind::Data)
        OnRequests(frame.body);
}

void Session::OnLogIn(QByteArrayView body)
{
    // A body that can't be parsed is treated as a default log-in, whose type word then goes
    // through the same lookup.
    const LogInFrame logIn = LogInFrame::Parse(body).value_or(LogInFrame());
    const KindInfo* kind = FindKindInfo(RequestType(logIn.typeWord));
    if (!kind || m_fault == Fault::Refuse) {
        m_socket->write(
            EncodeFrame(FrameKind::Refuse, ByteWriter().U8(true).TerminatedText(u"用户名或密码错误").Data()));
        // Qt sends what is still waiting to be written before it closes, so the refusal reaches
        // the client; abort would discard it.
        m_socket->disconnectFromHost();
        return;
    }
    // From here on OnFrame accepts requests, and the group decides which stocks may be subscribed.
    m_group = kind->group;
    m_user = logIn.userId;
    ConnectionAnswer answer{kind->typeWord, 0, kServerIdentity, kind->typeWord, MaskOf(kind->kind)};
    if (m_hongKongDelay > 0) {
        // The delay travels in a signed byte, so a larger number is held at 127 instead of turning
        // negative.
        answer.delay = qint8(std::min(m_hongKongDelay, 127));
        answer.flags |= ConnectionAnswer::kHongKongDelayed;
    }
    m_socket->write(EncodeFrame(FrameKind::Accept, answer.Build()));
}

void Session::OnRequests(QByteArrayView packet)
{
    // A single request is treated as a batch of one. A batch that can't be split yields no
    // requests, and so no answers.
    const bool isBatch = RequestType(PacketTypeWord(packet)) == RequestType::Batch;
    const auto requests = isBatch ? SplitBatch(packet).value_or(std::vector<QByteArrayView>()) : std::vector{packet};
    // Fault::Drop still lets through a packet with a code table request, so the connection breaks
    // only at a later packet without one.
    if (m_fault == Fault::Drop && !std::ranges::count(requests, quint16(RequestType::CodeTable), PacketTypeWord))
        return m_socket->abort();

    std::vector<QByteArray> answers;
    // The lists of one type in one packet are one list: a panel's own comes before the page's, which may be empty.
    std::set<RequestType> listed;
    // The order of the tests matters: a request goes to the first branch that takes it. A
    // registration that Register turns down moves on to the later branches and can still get a
    // direct answer.
    for (QByteArrayView request : requests) {
        const auto type = RequestType(PacketTypeWord(request));
        if (m_fault == Fault::SilentFields && type == RequestType::QuoteFields)
            continue;
        if (IsPushFamily(type))
            Subscribe(request, listed.insert(type).second);
        else if (type == RequestType::PushRegistration && Register(request))
            continue;
        else if (std::optional<DownloadStream> stream = DownloadStream::Start(m_market, request))
            m_downloads.push_back(std::move(*stream));
        else if (IsSinkRequest(request))
            continue;
        else if (type == RequestType::Account)
            answers.push_back(BuildAccountAnswer(ReadHead(request), m_user));
        else if (QByteArray answer = AnswerRequest(m_market, request, *m_group); !answer.isEmpty())
            answers.push_back(std::move(answer));
        if (type == RequestType::CodeTable)
            AddGreeting(request, answers);
        // Asking for the list also chooses the exchange whose big trades are pushed. The old
        // volumes are dropped, so each stock starts again from its next sighting.
        if (type == RequestType::MassData) {
            m_bigTradeExchange = ReadHead(request).stock.marketType & 0xFF00;
            m_bigTradeVolumes.clear();
        }
    }
    // Direct answers are written before the downloads get their turn, so a long download started
    // in the same packet doesn't hold them up.
    SendAnswers(std::move(answers));
    DrainDownloads();
}

// Runs again whenever something it waits for has happened: bytes written, a frame packed, the gap
// over or new requests taken. Each turn of the loop sends the oldest packed frame or starts
// packing another.
void Session::DrainDownloads()
{
    // A download is made as the client takes it, so that a whole market never sits in memory; the next few answers
    // are packed at once on other threads while the earlier ones go out.
    constexpr qint64 kDownloadBacklog = 1 << 20;
    const std::size_t packingAhead =
        std::max<std::size_t>(2, std::size_t(QThreadPool::globalInstance()->maxThreadCount()));
    while (m_socket->bytesToWrite() < kDownloadBacklog) {
        // Only the front frame may go out. A later one that is ready sooner waits, which keeps the
        // answers in order.
        if (!m_packing.empty() && m_packing.front().isFinished()) {
            m_socket->write(m_packing.front().result());
            m_packing.pop_front();
            continue;
        }
        // With eight pool threads up to eight frames are in hand, with one thread still two.
        if (m_downloads.empty() || m_packing.size() >= packingAhead)
            break;
        if (m_downloadGap > 0 && !m_nextDownload.hasExpired()) {
            // The flag allows one timer at a time; otherwise every call during the gap would start
            // another.
            if (!m_downloadWaiting) {
                m_downloadWaiting = true;
                QTimer::singleShot(int(m_nextDownload.remainingTime()), this, [this] {
                    m_downloadWaiting = false;
                    DrainDownloads();
                });
            }
            break;
        }
        PendingAnswer answer = m_downloads.front().Next();
        // An empty answer marks the end of a stream. It is dropped before the gap is set, so the
        // next download starts without a wait.
        if (answer.IsEmpty()) {
            m_downloads.pop_front();
            continue;
        }
        if (m_downloadGap > 0)
            m_nextDownload.setRemainingTime(m_downloadGap);
        // A fault spoils the answer here, with the session's dice; otherwise the pool makes it.
        if (m_fault != Fault::None)
            answer = {Spoil(std::move(answer).Make()), {}};
        QFuture<QByteArray> frame = PackFrame(std::move(answer));
        // The watcher goes with the session, so a frame that is packed after the client has gone calls nobody; it
        // tells of a frame through the event loop, never from within this loop.
        if (!frame.isFinished()) {
            // A finished frame needs no watcher, as the loop picks it up itself once it is at the
            // front. The signal is connected before the future is set, so the end of the packing
            // can't be missed.
            auto* watcher = new QFutureWatcher<QByteArray>(this);
            connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
                watcher->deleteLater();
                DrainDownloads();
            });
            watcher->setFuture(frame);
        }
        m_packing.push_back(std::move(frame));
    }
}

void Session::AddGreeting(QByteArrayView request, std::vector<QByteArray>& answers) const
{
    // The copied head keeps the fields of the request, with only the type changed.
    RequestHead head = ReadHead(request);
    head.type = RequestType::ServerTime;
    answers.push_back(BuildServerTime(head));
    // The Hong Kong side files go with the domestic market, which every terminal connects to.
    if (m_group != kGroupDomestic)
        return;
    // The information service announces its columns, which the terminal then asks for.
    ByteWriter notice;
    RequestHead{.type = RequestType::InfoServiceNotice}.Write(notice);
    answers.push_back(notice.Take());
    for (const QString name : {"hkstatic.dat", "broker.ini"}) {
        if (IsServedFile(name))
            answers.push_back(BuildFileAnswer(head, name));
    }
}

bool Session::Register(QByteArrayView request)
{
    const std::optional<Registration> asked = ParseRegistration(request);
    // False sends the request back to OnRequests, which goes on looking for an answer to it.
    if (!asked || asked->kind != kRegistrationPush)
        return false;
    // A registration without a mask cancels them all.
    if (asked->mask == 0) {
        m_registrations.clear();
        return true;
    }
    ByteReader in(request);
    Subscription registration{RequestHead::Read(in)};
    for (const StockCode& code : asked->codes) {
        // Stocks without a trading day are left out, and the market's own code is stored instead
        // of the one the client wrote.
        if (const TradingDay* day = m_market.Today(code))
            registration.stocks.insert(day->Stock());
    }
    // The stock of a big-order chart stands in the head.
    if (const TradingDay* day = m_market.Today(registration.head.stock); day && asked->mask == kBigOrderPushMask)
        registration.stocks.insert(day->Stock());
    // A second registration with the same mask replaces the first with all its stocks; other masks
    // stay.
    m_registrations[asked->mask] = registration;
    return true;
}

// Keeps one subscription for each request type, with only the stocks the market knows and that
// belong to the group of the log-in. A list that can't be parsed counts as empty, so with replace
// set it clears the old one.
void Session::Subscribe(QByteArrayView request, bool replace)
{
    ByteReader in(request);
    Subscription subscription{RequestHead::Read(in)};
    for (const StockCode& code : ParseStockRequest(request).value_or(std::vector<StockCode>())) {
        if (const std::optional<StockCode> known = m_market.Find(code);
            known && GetMarketGroup(code.marketType) == m_group)
            subscription.stocks.insert(*known);
    }
    // Nothing else asks for the short form and the broker queue, so their subscribers start with the present state.
    if (subscription.head.type == RequestType::ShortCodeList || subscription.head.type == RequestType::HKBrokerQueue)
        Push(subscription, subscription.stocks);
    Subscription& kept = m_subscriptions[subscription.head.type];
    // Replacing also takes the new head, which later pushes are built from; merging keeps the head
    // of the first list.
    if (replace)
        kept = std::move(subscription);
    else
        kept.stocks.merge(subscription.stocks);
}

// Sends those of the given stocks that are in the subscription. Codes with a trading day and
// blocks, which only have a quote, are gathered apart because BuildPush takes days alone.
void Session::Push(const Subscription& subscription, const std::set<StockCode>& stocks)
{
    std::vector<const TradingDay*> days;
    std::vector<RealTimeEntry> blocks;
    for (const StockCode& code : stocks) {
        if (!subscription.stocks.contains(code))
            continue;
        if (const TradingDay* day = m_market.Today(code))
            days.push_back(day);
        else if (std::optional<RealTimeEntry> block = m_market.QuoteOf(code))
            blocks.push_back(std::move(*block));
    }
    const RequestType type = subscription.head.type;
    // Blocks have nothing but their quote.
    const bool quotes = type == RequestType::CodeList || type == RequestType::WatchCodeList;
    // Blocks, and quotes that are to be spoiled, need the entry form, in which stocks and blocks
    // share one answer. For other types blocks are left out.
    if (quotes && (!blocks.empty() || (m_fault == Fault::ZeroBid && !days.empty()))) {
        std::vector<RealTimeEntry> entries;
        for (const TradingDay* day : days) {
            RealTimeEntry& entry = entries.emplace_back(day->Quote());
            // The byte offset of the bid divided by the size of a field gives its index in the
            // quote's fields.
            constexpr int kForexBid = offsetof(ForexQuoteRecord, bid) / sizeof(std::int32_t);
            // The counter moves only for forex quotes under this fault: the first keeps its bid,
            // the second loses it, and so on in turn.
            if (m_fault == Fault::ZeroBid && IsForex(entry.code.marketType) && m_forexQuotes++ % 2)
                entry.quote.fields[kForexBid] = 0;
        }
        entries.insert(entries.end(), blocks.begin(), blocks.end());
        SendAnswers({BuildRealTimeAnswer(subscription.head, entries)});
        return;
    }
    if (const QByteArray push = days.empty() ? QByteArray() : BuildPush(subscription.head, days); !push.isEmpty())
        SendAnswers({push});
}

void Session::SendAnswers(std::vector<QByteArray> answers)
{
    // The answers are spoiled one by one before they are joined, so the batch around them stays
    // well formed.
    for (QByteArray& answer : answers)
        answer = Spoil(std::move(answer));
    const auto fitsInBatch = [](const QByteArray& answer) { return answer.size() <= kMaxRequestSize; };
    // Several answers share one batch only if each fits; a single larger one makes all of them go
    // out in frames of their own, in the same order.
    if (answers.size() > 1 && std::ranges::all_of(answers, fitsInBatch))
        answers = {BuildBatch(answers)};
    for (const QByteArray& answer : answers)
        m_socket->write(DataFrame(answer));
}

// Applies the session's fault to one answer: half its length, a count of 32767 after the echoed
// head, a first request id byte lowered by one, or random bytes from the request id on. The faults
// not named here leave it unchanged.
QByteArray Session::Spoil(QByteArray answer)
{
    constexpr int kRequestIdOffset = 2;
    if (m_fault == Fault::Truncate)
        answer.truncate(answer.size() / 2);
    else if (m_fault == Fault::Overcount)
        answer.replace(kEchoedHeadSize, 2, ByteWriter().I16(std::numeric_limits<qint16>::max()).Data());
    else if (m_fault == Fault::Stale)
        --answer[kRequestIdOffset];
    else if (m_fault == Fault::Garbage)
        std::generate(answer.begin() + kRequestIdOffset, answer.end(), [this] { return char(m_dice.Below(256)); });
    return answer;
}

} // namespace kav
