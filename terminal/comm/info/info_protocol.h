#pragma once

#include "comm/export.h"

#include "comm/sender.h"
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
/// Wraps the body and sends it: through the connection manager set below, else through the server-send of the page in
/// front (quote connection, also answered locally); then waits 40 ms, as the service wants its requests spaced. An
/// empty body, a missing connection and the lack of a page in front send nothing.
void SendInfoRequest(QByteArrayView body, quint32 owner);

class CCommDataManager;
/// The manager that information requests go through instead of the page in front; null at start. Gives the one before.
CCommDataManager* SetInfoRequestManager(CCommDataManager* manager);
/// The server-send of the page in front; false when no page is in front. Set where the program joins its frames.
using ActivePageSend = std::function<bool(QByteArrayView packet, SendFlags flags, ConnectionKind kind)>;
ActivePageSend SetActivePageSend(ActivePageSend send);

/// The window outside the program that takes the information service's answers, when there is one.
using OutsideInfoWindow = std::function<void(QByteArrayView record)>;
OutsideInfoWindow SetOutsideInfoWindow(OutsideInfoWindow window);
/// A 0x0C0A or 0x0D04 answer goes to the outside information window as {35, n + 8, the n body bytes}, with n the
/// signed length at 16 and the body from 20. False when there is no such window, or the answer is none of them or
/// shorter than it says.
bool ForwardInfoAnswer(QByteArrayView answer);

/// The 16 bytes before the body of every answer. The length is in network order; the check word is formed from the
/// word as it stands.
struct InfoAnswerFrame {
    static constexpr int kSize = 16;
    static constexpr quint32 kMagic = 0xAF822574;

    quint32 magic = kMagic; ///< not looked at on receipt
    quint32 lengthWord = 0;
    quint32 sequence = 0;
    quint32 check = 0;

    static InfoAnswerFrame Read(ByteReader& in);
    /// A frame for a body of that many bytes, with its check word.
    static InfoAnswerFrame For(quint32 bodyLength, quint32 sequence);
    quint32 Length() const;
    bool IsChecked() const;
    void Write(ByteWriter& out) const;
};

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

/// The notice of an answer whose "2003" prefix states another length than it has; the answer is still handled.
inline constexpr char kInfoLengthWarning[] = "Worning!!!!";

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

/// Cuts the text at the first separator: the head before it and the tail after it, or the whole text and an empty
/// tail when there is none. False, with both left alone, for an empty text or separator.
bool SplitFirst(const QString& text, QString& head, QString& tail, const QString& separator);
/// Empty pieces stay, but a separator at the end adds none. Nothing for an empty text or separator.
QStringList SplitByText(const QString& text, const QString& separator);

} // namespace kav
KAV_COMM_END_EXPORTS
