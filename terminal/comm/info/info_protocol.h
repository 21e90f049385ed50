#pragma once

#include "comm/export.h"

#include "platform/bytes.h"

#include <QStringList>

#include <functional>

#include <optional>

// The information service: small tables in text form, carried by packets of type 0x0C0A.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// Separates the items of a table text: column count, row count, column names, values.
inline constexpr QChar kInfoSeparator{0x01};

struct InfoBodyHead {
    static constexpr int kSize = 19;
    static constexpr qint16 kNoticeFunction = -30000;

    bool isAnswer = false;
    qint16 function = 0;
    quint32 owner = 0;
    quint32 textLength = 0;
    qint32 error = 0; ///< 0: a table; negative: the text is a message; else an error table

    static InfoBodyHead Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};

/// The head and the text; empty for an empty text.
QByteArray BuildInfoRequestBody(const QString& text, int function, quint32 owner);
QByteArray WrapInfoRequest(QByteArrayView body, quint32 owner);
/// Wraps the body and sends it as the pages send, on the quote connection; then waits 40 ms, as the service wants
/// its requests spaced. An empty body sends nothing.
void SendInfoRequest(QByteArrayView body, quint32 owner);

/// The window outside the program that takes the information service's answers, when there is one.
using OutsideInfoWindow = std::function<void(QByteArrayView record)>;
OutsideInfoWindow SetOutsideInfoWindow(OutsideInfoWindow window);
/// A 0x0C0A or 0x0D04 answer goes to the outside information window as {35, n + 8, the n body bytes}, with n the
/// signed length at 16 and the body from 20. False when there is no such window, or the answer is none of them or
/// shorter than it says.
bool ForwardInfoAnswer(QByteArrayView answer);

/// The payload of an answer, with its prefix and frame taken off.
struct InfoPayload {
    enum class Fault { None, ShortPrefix, ShortFrame, CheckWord, FrameLength };

    Fault fault = Fault::None;
    bool prefixDisagrees = false; ///< the "2003" prefix states another length
    QByteArrayView frame{};       ///< from the frame's first byte to the end
    InfoBodyHead head{};

    static InfoPayload Parse(QByteArrayView payload);
    /// All that follows the head.
    QByteArrayView Rest() const;
    /// The text of a notice; empty when there is none.
    QByteArrayView NoticeText() const;
};

/// What a window that asked makes of an answer.
struct InfoReply {
    QStringList notices{}; ///< to be shown to the user
    bool hasTable = false;
    InfoBodyHead head{};
    QString text{};
};

/// Empty for a packet that is damaged, of another type or meant for another owner.
InfoReply AcceptInfoAnswer(QByteArrayView packet, quint32 owner);
/// The server's side of `AcceptInfoAnswer`.
QByteArray BuildInfoServiceAnswer(InfoBodyHead head, const QString& text, quint32 sequence = 0);

/// Empty pieces stay, but a separator at the end adds none.
QStringList SplitByText(const QString& text, const QString& separator);

} // namespace kav
KAV_COMM_END_EXPORTS
