// kav-stocklist: the custom-stock service "stocklist.php" on the loopback interface, for tests and trials.
//
//   kav-stocklist [--port N] [--access KEY] [--html]
//
// It prints "port N" once it listens, then one line "op user stocks" for each request it takes. The lists live as long
// as the process. A request whose access key differs from --access is refused with "0". With --html the selection is
// answered by an error page, as a misconfigured proxy would.
#include <QCoreApplication>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>

namespace {

struct Stock {
    QString code;
    QString type;
    friend bool operator==(const Stock&, const Stock&) = default;
};

struct Options {
    quint16 port = 0;
    QString access;
    bool html = false;
};

class Service : public QObject {
public:
    explicit Service(Options options) : m_options(std::move(options))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* peer = m_server.nextPendingConnection())
                Serve(peer);
        });
    }

    bool Listen() { return m_server.listen(QHostAddress::LocalHost, m_options.port); }
    quint16 Port() const { return m_server.serverPort(); }

private:
    void Serve(QTcpSocket* peer)
    {
        peer->setParent(this);
        connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
            m_pending[peer] += peer->readAll();
            const QByteArray& received = m_pending[peer];
            if (!received.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> request = received.left(received.indexOf("\r\n")).split(' ');
            m_pending.remove(peer);
            const bool post = request.size() == 3 && request[0] == "POST";
            const QByteArray target = post ? request[1] : QByteArray();
            const qsizetype mark = target.indexOf('?');
            if (!post || target.left(mark) != "/stocklist.php") {
                Reply(*peer, "404 Not Found", "no such page");
                return;
            }
            Reply(*peer, "200 OK", Answer(QUrlQuery(QString::fromLatin1(target.mid(mark + 1)))));
        });
    }

    static void Reply(QTcpSocket& peer, const QByteArray& status, const QByteArray& body)
    {
        peer.write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        peer.disconnectFromHost();
    }

    QByteArray Answer(const QUrlQuery& query)
    {
        const auto field = [&](const char* name) { return query.queryItemValue(name, QUrl::FullyDecoded); };
        const QString op = field("op");
        const QString user = field("username");
        QStringList codes = field("stockid").split(',', Qt::SkipEmptyParts);
        QStringList types = field("type").split(',', Qt::SkipEmptyParts);
        Print(op + ' ' + user + ' ' + field("stockid"));
        if (field("access") != m_options.access || user.isEmpty())
            return "0";
        std::vector<Stock>& list = m_lists[user];
        if (op == "sel") {
            if (m_options.html)
                return "<html><body>502 Bad Gateway</body></html>";
            if (!m_lists.contains(user) || list.empty())
                return "EMPTY";
            QStringList items;
            for (const Stock& stock : list)
                items << stock.code + '&' + stock.type;
            return items.join('|').toUtf8();
        }
        if (op == "clear") {
            list.clear();
            return "1";
        }
        if ((op != "add" && op != "del") || codes.size() != types.size())
            return "0";
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const Stock stock{codes[i], types[i]};
            const auto found = std::ranges::find(list, stock);
            if (op == "add" && found == list.end())
                list.push_back(stock);
            else if (op == "del" && found != list.end())
                list.erase(found);
        }
        return "1";
    }

    static void Print(const QString& line)
    {
        std::fputs((line + '\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }

    Options m_options;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QString, std::vector<Stock>> m_lists;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    Options options;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--port" && i + 1 < arguments.size())
            options.port = quint16(arguments[++i].toUInt());
        else if (arguments[i] == "--access" && i + 1 < arguments.size())
            options.access = arguments[++i];
        else if (arguments[i] == "--html")
            options.html = true;
        else {
            std::fputs("usage: kav-stocklist [--port N] [--access KEY] [--html]\n", stderr);
            return 2;
        }
    }
    Service service(options);
    if (!service.Listen()) {
        std::fputs("kav-stocklist: cannot listen\n", stderr);
        return 1;
    }
    std::printf("port %u\n", unsigned(service.Port()));
    std::fflush(stdout);
    return application.exec();
}
