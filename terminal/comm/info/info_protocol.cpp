/*
 * Packs and unpacks the text requests and answers of the information service. A request is built
 * as a body, wrapped with a request head and sent through the connection manager or, without one,
 * the installed page function. An answer is unwrapped in layers, from the packet through an
 * optional length prefix and a checked frame to the body head, and ends as a table text or as
 * notices. The two directions share the layout of `InfoBodyHead`. Managers and callbacks are held
 * in static slots whose setters return the previous value.
 */
#include "comm/info/info_protocol.h"

#include "comm/answer.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/sender.h"
#include "platform/gbk.h"

#include <QThread>
#include <QtEndian>

#include <utility>

namespace kav {
namespace {

constexpr int kRequestHeadSize = 24;
constexpr int kRequestPauseMs = 40;
constexpr int kFrameSize = InfoAnswerFrame::kSize;
constexpr int kNoticeOffset = 563;
constexpr char kLengthPrefix[] = "2003";

quint32 CheckWord(quint32 lengthWord, quint32 sequence)
{
    // The length word goes in as it stands in the frame, with its bytes swapped. Sequence 1 and
    // length word 1 give 0x02000000 ^ 0x00080000 = 0x02080000.
    return std::rotl(sequence, 25) ^ std::rotl(lengthWord, 19);
}

} // namespace

InfoBodyHead InfoBodyHead::Read(ByteReader& in)
{
    // The fields are packed without alignment into 19 bytes, and the braces guarantee that they
    // are read in this order. `Write` must keep the same layout.
    return {in.Skip(1).U8() == 1, in.Skip(2).I16(), in.U32(), in.Skip(1).U32(), in.I32()};
}

void InfoBodyHead::Write(ByteWriter& out) const
{
    out.U8(1).U8(isAnswer).U16(1).I16(function).U32(owner).U8(0).U32(textLength).I32(error);
}

QByteArray BuildInfoRequestBody(const QString& text, int function, quint32 owner)
{
    // The length counts GBK bytes, not characters. Empty text gives an empty body, which
    // `SendInfoRequest` does not send.
    const QByteArray bytes = ToGbk(text);
    if (bytes.isEmpty())
        return {};
    ByteWriter out;
    InfoBodyHead{.function = qint16(function), .owner = owner, .textLength = quint32(bytes.size())}.Write(out);
    return out.Bytes(bytes).Take();
}

QByteArray WrapInfoRequest(QByteArrayView body, quint32 owner)
{
    ByteWriter out;
    // For a body of 100 bytes the count is 124, head included, while the 32-bit length behind the
    // head is 100.
    RequestHead{.type = RequestType::InfoService, .owner = owner, .count = quint16(kRequestHeadSize + body.size())}
        .Write(out);
    return out.U32(quint32(body.size())).Bytes(body).Take();
}

namespace {
CCommDataManager*& InfoRequestManager()
{
    static CCommDataManager* manager = nullptr;
    return manager;
}

ActivePageSend& PageSend()
{
    static ActivePageSend send;
    return send;
}
} // namespace

CCommDataManager* SetInfoRequestManager(CCommDataManager* manager)
{
    return std::exchange(InfoRequestManager(), manager);
}

ActivePageSend SetActivePageSend(ActivePageSend send)
{
    return std::exchange(PageSend(), std::move(send));
}

void SendInfoRequest(QByteArrayView body, quint32 owner)
{
    if (!body.isEmpty()) {
        const QByteArray packet = WrapInfoRequest(body, owner);
        // Once a manager is set, the page function is not tried: a packet without a connection is
        // dropped.
        if (CCommDataManager* manager = InfoRequestManager()) {
            if (CCommConnection* connection = manager->GetConnection(ConnectionKind(CountEnabledServerKinds())))
                connection->Send(packet);
        } else if (PageSend()) {
            PageSend()(packet, send_flag::kAlsoLocal, ConnectionKind::Quote);
        }
    }
    // This blocks the calling thread, even for an empty body; ten calls in a row take at least 400
    // ms.
    QThread::msleep(kRequestPauseMs);
}

namespace {
OutsideInfoWindow& OutsideWindow()
{
    static OutsideInfoWindow window;
    return window;
}
} // namespace

OutsideInfoWindow SetOutsideInfoWindow(OutsideInfoWindow window)
{
    return std::exchange(OutsideWindow(), std::move(window));
}

bool ForwardInfoAnswer(QByteArrayView answer)
{
    constexpr qint32 kRecordKind = 35;
    constexpr int kRecordHead = 8;
    ByteReader in(answer);
    const auto type = RequestType(in.U16());
    const qint32 length = in.Seek(16).I32();
    // The length is signed in the packet, so a negative one is refused before it is used to take
    // bytes.
    if (!OutsideWindow() || (type != RequestType::InfoService && type != RequestType::InfoServiceNotice) || length < 0)
        return false;
    const QByteArrayView body = in.Bytes(length);
    if (!in.Ok())
        return false;
    ByteWriter record;
    // The stated size includes the two 32-bit words in front, so a body of 100 bytes is recorded
    // as 108.
    record.I32(kRecordKind).I32(length + kRecordHead).Bytes(body);
    OutsideWindow()(record.Take());
    return true;
}

InfoAnswerFrame InfoAnswerFrame::Read(ByteReader& in)
{
    return {in.U32(), in.U32(), in.U32(), in.U32()};
}

InfoAnswerFrame InfoAnswerFrame::For(quint32 bodyLength, quint32 sequence)
{
    // The frame holds the length with its bytes reversed: 19 becomes 0x13000000, and `Length`
    // swaps it back.
    const quint32 lengthWord = qbswap(bodyLength);
    return {.lengthWord = lengthWord, .sequence = sequence, .check = CheckWord(lengthWord, sequence)};
}

quint32 InfoAnswerFrame::Length() const
{
    return qbswap(lengthWord);
}

bool InfoAnswerFrame::IsChecked() const
{
    return check == CheckWord(lengthWord, sequence);
}

void InfoAnswerFrame::Write(ByteWriter& out) const
{
    out.U32(magic).U32(lengthWord).U32(sequence).U32(check);
}

InfoPayload InfoPayload::Parse(QByteArrayView payload)
{
    InfoPayload result;
    ByteReader in(payload);
    if (payload.startsWith(kLengthPrefix)) {
        const quint32 stated = in.Skip(qstrlen(kLengthPrefix)).U32();
        if (!in.Ok())
            return {.fault = Fault::ShortPrefix};
        // A wrong prefix length is only noted; parsing goes on with the bytes that are really
        // there.
        result.prefixDisagrees = stated != in.Remaining();
    }
    result.frame = in.Rest();

    in = ByteReader(result.frame);
    const InfoAnswerFrame frame = InfoAnswerFrame::Read(in);
    // Each test relies on the one before it, and the head is read only when all pass. The frame's
    // length is not compared with the bytes present; `AcceptInfoAnswer` checks the text length
    // against them instead.
    if (!in.Ok())
        result.fault = Fault::ShortFrame;
    else if (!frame.IsChecked())
        result.fault = Fault::CheckWord;
    else if (frame.Length() < InfoBodyHead::kSize || in.Remaining() < InfoBodyHead::kSize)
        result.fault = Fault::FrameLength;
    else
        result.head = InfoBodyHead::Read(in);
    return result;
}

QByteArrayView InfoPayload::Rest() const
{
    // Counted from the frame, so the offset is the same with and without the "2003" prefix.
    return ByteReader(frame).Skip(kFrameSize + InfoBodyHead::kSize).Rest();
}

QByteArrayView InfoPayload::NoticeText() const
{
    return ByteReader(frame).Skip(kNoticeOffset).Rest();
}

InfoReply AcceptInfoAnswer(QByteArrayView packet, quint32 owner)
{
    const Answer answer(packet);
    if (answer.head.type != RequestType::InfoService || !IsMyAnswer(answer, owner))
        return {};
    ByteReader body = answer.Body();
    const InfoPayload payload = InfoPayload::Parse(body.Bytes(body.I32()));
    const InfoBodyHead& head = payload.head;

    InfoReply reply{.head = head};
    if (payload.prefixDisagrees)
        reply.notices << kInfoLengthWarning;
    // A length warning already added is still returned here. The last test also keeps `first`
    // below within the received bytes.
    if (payload.fault != InfoPayload::Fault::None || !head.isAnswer || head.textLength < 1 ||
        head.textLength > payload.Rest().size())
        return reply;

    // A negative error turns the text into a notice. The notice function reads it from its own
    // fixed offset and never yields a table; with an error of zero or more it adds nothing.
    if (head.function == InfoBodyHead::kNoticeFunction) {
        if (head.error < 0 && !payload.NoticeText().empty())
            reply.notices << FromGbkField(payload.NoticeText());
    } else if (head.error < 0) {
        reply.notices << FromGbkField(payload.Rest());
    } else {
        reply.hasTable = true;
        reply.text = FromGbk(payload.Rest().first(head.textLength));
    }
    return reply;
}

QByteArray BuildInfoServiceAnswer(InfoBodyHead head, const QString& text, quint32 sequence)
{
    const QByteArray bytes = ToGbk(text);
    head.isAnswer = true;
    head.textLength = quint32(bytes.size());
    // Text of 10 bytes gives a body of 19 + 10 = 29, and the length written ahead of the 16-byte
    // frame is 45.
    const quint32 bodySize = InfoBodyHead::kSize + head.textLength;

    ByteWriter out;
    out.U16(quint16(RequestType::InfoService)).Zeros(2).U32(head.owner).PadTo(RequestHead::kEchoedSize);
    out.U32(kFrameSize + bodySize);
    InfoAnswerFrame::For(bodySize, sequence).Write(out);
    head.Write(out);
    return out.Bytes(bytes).Take();
}

bool SplitFirst(const QString& text, QString& head, QString& tail, const QString& separator)
{
    if (text.isEmpty() || separator.isEmpty())
        return false;
    const qsizetype at = text.indexOf(separator);
    head = at < 0 ? text : text.first(at);
    // The tail must be assigned last: `SplitByText` passes the same string as text and tail, so
    // this overwrites the input.
    tail = at < 0 ? QString() : text.sliced(at + separator.size());
    return true;
}

QStringList SplitByText(const QString& text, const QString& separator)
{
    QStringList pieces;
    QString head;
    // "a,,b" gives "a", an empty piece and "b", but "a," gives only "a", because an empty rest
    // ends the loop. An empty separator gives no pieces.
    for (QString rest = text; SplitFirst(rest, head, rest, separator);)
        pieces.append(head);
    return pieces;
}

} // namespace kav
