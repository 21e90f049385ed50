#include "platform/program_channel.h"

#include "platform/paths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace kav {
namespace {

// A message is one line: "command 1032" or "open 600000".
constexpr char kCommandWord[] = "command";
constexpr char kOpenWord[] = "open";
constexpr int kLongestLine = 256;
constexpr int kTimeoutMs = 1000;

/// A name in the abstract namespace, which leaves no file behind when a process is killed.
QString SocketName(const QString& programName)
{
    const QByteArray folder = QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha1);
    return QString("kavlo-%1-%2-%3").arg(getuid()).arg(programName, QString::fromLatin1(folder.toHex().left(16)));
}

/// The process at the other end, if it belongs to this user.
std::optional<qint64> TrustedPeer(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid())
        return std::nullopt;
    return peer.pid;
}

std::optional<qint64> SendLine(const QString& programName, const QString& line)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(SocketName(programName));
    const std::optional<qint64> peer = socket.waitForConnected(kTimeoutMs) ? TrustedPeer(socket) : std::nullopt;
    if (!peer)
        return std::nullopt;
    socket.write(line.simplified().toUtf8() + '\n');
    return socket.waitForBytesWritten(kTimeoutMs) ? peer : std::nullopt;
}

} // namespace

ProgramChannel::ProgramChannel(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            peer->setReadBufferSize(kLongestLine);
            if (TrustedPeer(*peer))
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadLines(*peer); });
            else
                peer->abort();
        }
    });
}

bool ProgramChannel::Listen(const QString& programName)
{
    return m_server->listen(SocketName(programName));
}

void ProgramChannel::Close()
{
    m_server->close();
}

std::optional<qint64> ProgramChannel::Find(const QString& programName)
{
    return SendLine(programName, {});
}

std::optional<qint64> ProgramChannel::Send(const QString& programName, ProgramCommand command)
{
    return SendLine(programName, QString("%1 %2").arg(kCommandWord).arg(int(command)));
}

std::optional<qint64> ProgramChannel::SendOpenStock(const QString& programName, const QString& code)
{
    return SendLine(programName, QString("%1 %2").arg(kOpenWord, code));
}

void ProgramChannel::ReadLines(QLocalSocket& peer)
{
    while (peer.canReadLine()) {
        const QString line = QString::fromUtf8(peer.readLine()).trimmed();
        const QString word = line.section(' ', 0, 0);
        const QString argument = line.section(' ', 1);
        const auto command = ProgramCommand(argument.toInt());
        if (word == kOpenWord)
            emit OpenStockRequested(argument);
        else if (word == kCommandWord && (command == ProgramCommand::Exit || command == ProgramCommand::PrepareExit))
            emit CommandReceived(command);
    }
}

} // namespace kav
