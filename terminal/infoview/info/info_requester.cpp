#include "infoview/info/info_requester.h"

#include "comm/sender.h"
#include "platform/gbk.h"

#include <QStringDecoder>

namespace kav {
namespace {

quint8 g_browserRequestId = 0;

} // namespace

quint8 InfoBrowserRequestId()
{
    return g_browserRequestId;
}

quint8 NextInfoBrowserRequestId()
{
    if (++g_browserRequestId == 0)
        g_browserRequestId = 1;
    return g_browserRequestId;
}

InfoRequester::InfoRequester(Listener listener, std::function<void()> silence)
    : m_listener(std::move(listener)), m_silenceListener(std::move(silence))
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(kAnswerWait);
    QObject::connect(&m_silence, &QTimer::timeout, [this] {
        if (m_waiting && m_silenceListener)
            m_silenceListener();
    });
    RegisterAnswerWindow(this);
}

InfoRequester::~InfoRequester()
{
    UnregisterAnswerWindow(this);
}

bool InfoRequester::Ask(InfoQuery query)
{
    query.owner = m_owner.Value();
    query.requestId = NextInfoBrowserRequestId();
    const QByteArray packet = GetInfoFilePath(query);
    if (packet.isEmpty())
        return false;
    m_asked = std::move(query);
    m_waiting = true;
    m_silence.start(kAnswerWait);
    SendPacket(packet, send_flag::kAlsoLocal | send_flag::kAtOnce);
    // Offline only the local copies answer, and they do before the send returns: without one nothing will, and the
    // window says so at once rather than after the wait for a server. After the caller has shown its waiting notice.
    if (m_waiting && GetConnectionCount() == 0)
        m_silence.start(0);
    return true;
}

void InfoRequester::OnAnswer(const Answer& answer)
{
    if (!m_waiting || answer.head.type != m_asked.type || answer.head.requestId != m_asked.requestId ||
        !IsMyAnswer(answer, m_owner.Value()))
        return;
    std::optional<InfoAnswer> parsed = ParseInfoAnswer(answer.bytes);
    if (!parsed)
        return;
    m_waiting = false;
    m_silence.stop();
    // The listener may ask again, or delete this object.
    const InfoQuery asked = m_asked;
    Listener listener = m_listener;
    listener(asked, *parsed);
}

QString DecodeInfoText(const QByteArray& data)
{
    QByteArray bytes = data;
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return FromGbk(bytes);
}

} // namespace kav
