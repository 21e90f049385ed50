#include "comm/connection/frames.h"

#include "comm/containers.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

#include <QMessageAuthenticationCode>

namespace kav {
namespace {

constexpr int kUserIdSize = 64;
constexpr int kProofSize = 32;

} // namespace

QByteArray EncodeFrame(FrameKind kind, QByteArrayView body)
{
    return ByteWriter().U32(quint32(body.size())).U8(quint8(kind)).Bytes(body).Take();
}

void FrameSplitter::Append(QByteArrayView bytes)
{
    m_buffer.remove(0, std::exchange(m_position, 0));
    if (!m_broken)
        m_buffer.append(bytes);
}

std::optional<Frame> FrameSplitter::Next()
{
    ByteReader in = ByteReader(m_buffer).At(m_position);
    const quint32 length = in.U32();
    const auto kind = FrameKind(in.U8());
    const QByteArrayView body = in.Bytes(length);
    m_broken |= length > quint32(kMaxAnswerSize);
    if (!in.Ok() || m_broken)
        return std::nullopt;
    m_position = in.Position();
    return Frame{kind, body.toByteArray()};
}

std::pair<qsizetype, qsizetype> FrameSplitter::Pending() const
{
    ByteReader in = ByteReader(m_buffer).At(m_position);
    const quint32 length = in.U32();
    in.U8();
    if (!in.Ok() || m_broken)
        return {0, 0};
    return {qsizetype(length), std::min(in.Remaining(), qsizetype(length))};
}

QByteArray LogInFrame::Prove(const QString& password, const QByteArray& challenge)
{
    return QMessageAuthenticationCode::hash(challenge, ToGbk(password), QCryptographicHash::Sha256);
}

std::optional<LogInFrame> LogInFrame::Parse(QByteArrayView body)
{
    ByteReader in(body);
    const LogInFrame frame{in.U16(), in.Text(kUserIdSize), in.Bytes(kProofSize).toByteArray()};
    return in.Ok() ? std::optional(frame) : std::nullopt;
}

QByteArray LogInFrame::Build() const
{
    return ByteWriter().U16(typeWord).Text(userId, kUserIdSize).Bytes(proof).Take();
}

} // namespace kav
