#pragma once

#include "comm/export.h"

#include <QByteArray>

#include <optional>

// What travels over a server connection; docs/protocol.md describes it.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

enum class FrameKind : quint8 {
    Challenge = 1,
    LogIn = 2,
    Accept = 3,
    Refuse = 4,
    Data = 5,
    KeepAlive = 6,
};

struct Frame {
    FrameKind kind = FrameKind::Data;
    QByteArray body{};
};

QByteArray EncodeFrame(FrameKind kind, QByteArrayView body = {});

/// Cuts a stream into frames, however its bytes arrive.
class FrameSplitter {
public:
    void Append(QByteArrayView bytes);
    /// Nothing until a whole frame is there.
    std::optional<Frame> Next();
    /// A frame claimed to be too long; nothing more can be read from this stream.
    bool IsBroken() const { return m_broken; }
    /// The body of the frame that has begun to arrive: its length and how much of it is there; 0 and 0 for none.
    std::pair<qsizetype, qsizetype> Pending() const;

private:
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_broken = false;
};

struct LogInFrame {
    quint16 typeWord = 0;
    QString userId{};
    QByteArray proof{};

    /// Shows that the client knows the password, which itself is never sent.
    static QByteArray Prove(const QString& password, const QByteArray& challenge);

    static std::optional<LogInFrame> Parse(QByteArrayView body);
    QByteArray Build() const;
};

} // namespace kav
KAV_COMM_END_EXPORTS
