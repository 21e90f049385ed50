#include "updater/download/ftp_down_object.h"

#include "platform/clock.h"
#include "updater/download_log.h"
#include "updater/net/connector.h"
#include "updater/net/timeout_socket.h"
#include "updater/text_helpers.h"

#include <QRegularExpression>

namespace kav {

namespace {

constexpr int kDefaultPort = 21;
constexpr int kMostReplyLines = 1000;
constexpr int kLongestListing = 1 << 16;

enum ReplyCode {
    kAlreadyOpen = 125,
    kOpening = 150,
    kOkay = 200,
    kReady = 220,
    kTransferComplete = 226,
    kPassive = 227,
    kLoggedIn = 230,
    kPasswordWanted = 331,
    kRestarting = 350,
};

struct Reply {
    int code = -1;
    QByteArray line = {};

    /// 150, or 125 from a server that sees the passive data connection already open (RFC 959 allows both).
    bool StartsTransfer() const { return code == kOpening || code == kAlreadyOpen; }
};

/// A line of the reply, logged; nothing when the connection failed.
std::optional<QByteArray> ReadReplyLine(CTimeoutSocket& control)
{
    std::optional<QByteArray> line = control.ReceiveLine();
    if (line)
        LogMessage(LogLevel::Normal,
                   QString("(%1) FTP server response: %2").arg(control.Index()).arg(QString::fromLatin1(*line)));
    else
        LogMessage(LogLevel::Warning, QString("(%1) Receive response data failed").arg(control.Index()));
    return line;
}

qsizetype LeadingDigits(const QByteArray& line)
{
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    return digits;
}

Reply ReadReply(CTimeoutSocket& control)
{
    const std::optional<QByteArray> first = ReadReplyLine(control);
    if (!first)
        return {};
    const QByteArray code = first->left(LeadingDigits(*first));
    std::optional<QByteArray> line = first;
    const bool multiLine = !code.isEmpty() && first->mid(code.size(), 1) == "-";
    for (int count = 0; multiLine && !line->startsWith(code + ' '); ++count) {
        if (line = ReadReplyLine(control); !line || count == kMostReplyLines)
            return {};
    }
    return {FtpReplyCode(*first), *first};
}

/// Sends one command, logged without a password.
bool Send(CTimeoutSocket& control, const QString& command)
{
    if (command.contains('\r') || command.contains('\n'))
        return false;
    // The password stays out of the log.
    const QString shown = command.startsWith("PASS ") ? QString("PASS ******") : command;
    return control.SendText(command.toUtf8() + "\r\n", shown.toUtf8() + "\r\n");
}

/// Sends the command and reads its reply.
Reply Ask(CTimeoutSocket& control, const QString& command)
{
    return Send(control, command) ? ReadReply(control) : Reply();
}

/// Reads a reply; true when it has the code.
bool ExpectReply(CTimeoutSocket& control, int code, Reply* reply = nullptr)
{
    const Reply read = ReadReply(control);
    if (reply)
        *reply = read;
    return read.code == code;
}

/// Sends the command and expects the reply's code.
bool AskExpecting(CTimeoutSocket& control, const QString& command, int code, Reply* reply = nullptr)
{
    return Send(control, command) && ExpectReply(control, code, reply);
}

} // namespace

int FtpReplyCode(const QByteArray& line)
{
    // A run too long for a number is no code either.
    constexpr qsizetype kLongestCode = 9;
    const qsizetype digits = LeadingDigits(line);
    return digits > kLongestCode ? 0 : line.left(digits).toInt();
}

std::optional<RemoteFileInfo> ParseListLine(const QByteArray& line)
{
    const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
    bool isNumber = false;
    const qint64 size = fields.value(4).toLongLong(&isNumber);
    if (!isNumber || size < 0 || fields.size() < 8)
        return std::nullopt;
    // Field 7 is the year, or the time of day in the current year.
    const bool thisYear = fields[7].contains(':');
    const QString hour = thisYear ? fields[7].section(':', 0, 0) : "00";
    const QString minute = thisYear ? fields[7].section(':', 1, 1) : "00";
    const auto timeIn = [&](const QString& year) {
        const QString text = QString("%1-%2-%3 %4:%5:00")
                                 .arg(year, QString::asprintf("%02d", MonthFromName(fields[5])),
                                      QString::asprintf("%02d", fields[6].toInt()), hour, minute);
        return ParseDateTimeText(text).time;
    };
    if (!thisYear)
        return RemoteFileInfo{size, timeIn(fields[7])};
    // A listing gives the time of day instead of the year for the files of the last six months: in the first months
    // of a year, a date more than a day ahead of the present is one of the year before, and taking it for this year's
    // would date the file in the future, so that it never matched its download again.
    const QDateTime now = Now();
    QDateTime time = timeIn(QString::asprintf("%04d", now.date().year()));
    if (time.isValid() && time > now.addDays(1))
        time = timeIn(QString::asprintf("%04d", now.date().year() - 1));
    return RemoteFileInfo{size, time};
}

bool CFtpDownObject::Connect(CTimeoutSocket& control)
{
    const quint16 port = quint16(m_url.port(kDefaultPort));
    if (!CDownObjectBase::Connect(control) || m_stop.stop_requested())
        return false;
    // A server that greets us oddly may still let us in.
    if (ReadReply(control).code != kReady)
        LogMessage(LogLevel::Warning,
                   QString("(%1) Connect to [%2:%3] failed").arg(m_index).arg(m_url.host()).arg(port));
    if (m_stop.stop_requested())
        return false;
    int code = Ask(control, "USER " + (m_url.userName().isEmpty() ? "anonymous" : m_url.userName())).code;
    if (m_stop.stop_requested())
        return false;
    if (code == kPasswordWanted)
        code = Ask(control, "PASS " + m_url.password()).code;
    if (code != kLoggedIn) {
        LogMessage(LogLevel::Error, QString("(%1) Login failed").arg(m_index));
        return false;
    }
    LogMessage(LogLevel::Normal, QString("(%1) Welcome message：--------------------------\r\n%2\r\n")
                                     .arg(m_index)
                                     .arg(QString::fromLatin1(control.TakeArrived())));
    return true;
}

bool CFtpDownObject::OpenPassive(CTimeoutSocket& control, CTimeoutSocket& data)
{
    Reply reply;
    if (!AskExpecting(control, "PASV", kPassive, &reply))
        return false;
    const auto match = QRegularExpression(R"(\((?:\s*\d+\s*,){4}\s*(\d{1,3})\s*,\s*(\d{1,3})\s*\))").match(reply.line);
    if (!match.hasMatch())
        return false;
    // The address in the reply is not used: a server could send us anywhere with it. The data connection is made
    // directly, to the server of the control connection.
    const QString host = m_connector.IsDirect() ? control.PeerAddress() : m_url.host();
    return data.ConnectDirect(host, quint16(match.captured(1).toInt() * 256 + match.captured(2).toInt()));
}

std::optional<RemoteFileInfo> CFtpDownObject::QueryFileInfo()
{
    CTimeoutSocket control(m_stop, m_index);
    CTimeoutSocket data(m_stop, m_index);
    // A server that refuses to restart a text transfer makes the download one of a single, whole part.
    if (!Connect(control) || !AskExpecting(control, "TYPE A", kOkay))
        return std::nullopt;
    const bool servesRanges = Ask(control, "REST 1").code == kRestarting;
    if (servesRanges)
        Ask(control, "REST 0");
    if (!OpenPassive(control, data))
        return std::nullopt;
    // A refusal is answered like any other failure: the probe asks again.
    if (!Ask(control, "LIST " + m_url.path()).StartsTransfer())
        return std::nullopt;

    QByteArray listing;
    // A listing cut short is still read for what it holds; a whole one ends with the server's 226.
    if (!ReceiveToFile(data, [&](QByteArrayView block) { return listing.append(block).size() < kLongestListing; }))
        LogMessage(LogLevel::Warning, QString("(%1) Receive file list info failed").arg(m_index));
    else if (!ExpectReply(control, kTransferComplete))
        return std::nullopt;
    // An empty listing leaves the size unknown; the download itself tells whether the file is there.
    RemoteFileInfo info;
    for (const QByteArray& line : listing.split('\n'))
        info = ParseListLine(line).value_or(info);
    info.servesRanges = servesRanges;
    return info;
}

bool CFtpDownObject::Download(qint64 start, qint64, const DataSink& sink)
{
    CTimeoutSocket control(m_stop, m_index);
    CTimeoutSocket data(m_stop, m_index);
    return Connect(control) && AskExpecting(control, "TYPE I", kOkay) && OpenPassive(control, data) &&
           AskExpecting(control, QString("REST %1").arg(start), kRestarting) &&
           Ask(control, "RETR " + m_url.path()).StartsTransfer() && ReceiveToFile(data, sink);
}

} // namespace kav
