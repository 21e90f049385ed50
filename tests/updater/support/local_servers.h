#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

#include <unistd.h>

namespace kav {

/// A server from Debian's packages, started on a free port of the loopback and stopped with the object. Where the
/// package is missing, `Start` fails and `Missing` names the program, so that a test can skip.
class LocalServer {
public:
    enum class Kind { Nginx, PyFtpdLib, TinyProxy, MicroSocks };

    LocalServer() = default;
    ~LocalServer()
    {
        // A friendly stop, so that nginx takes its workers with it.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    Q_DISABLE_COPY_MOVE(LocalServer)

    /// The folder that HTTP and FTP serve (nginx also under /slow/, at a quarter of a megabyte a second for each
    /// connection, and under /whole/, without ranges), and the log-in that the proxies want (empty for none).
    bool Start(Kind kind, const QString& root = {}, const QString& user = {}, const QString& password = {})
    {
        // The port is free when it is chosen, but another program may take it before the server does, which then
        // ends at once: it tries another.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (StartOn(FreePort(), kind, root, user, password))
                return true;
            if (!m_missing.isEmpty() || m_process.state() != QProcess::NotRunning)
                return false;
        }
        return false;
    }

    quint16 Port() const { return m_port; }
    const QString& Missing() const { return m_missing; }

private:
    bool StartOn(quint16 free, Kind kind, const QString& root, const QString& user, const QString& password)
    {
        m_port = free;
        const QString port = QString::number(m_port);
        switch (kind) {
        case Kind::Nginx:
            WriteConfig("nginx.conf", QString("%1daemon off; error_log stderr; pid %2/nginx.pid;\n"
                                              "events {}\nhttp { access_log off; sendfile on;\n"
                                              "  client_body_temp_path %2; proxy_temp_path %2; fastcgi_temp_path %2;\n"
                                              "  uwsgi_temp_path %2; scgi_temp_path %2;\n"
                                              "  server { listen 127.0.0.1:%3; root %4;\n"
                                              "    location /slow/ { alias %4/; limit_rate 256k; }\n"
                                              "    location /whole/ { alias %4/; max_ranges 0; } } }\n")
                                          .arg(geteuid() == 0 ? "user root;\n" : "", m_folder.path(), port, root));
            return Run("/usr/sbin/nginx", {"-p", m_folder.path(), "-c", m_folder.filePath("nginx.conf")});
        case Kind::PyFtpdLib:
            if (QProcess::execute("/usr/bin/python3", {"-c", "import pyftpdlib"}) != 0)
                return m_missing = "python3-pyftpdlib", false;
            return Run("/usr/bin/python3", {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", port, "-d", root});
        case Kind::TinyProxy:
            WriteConfig("tinyproxy.conf",
                        QString("Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 60\nMaxClients 50\n%2%3")
                            .arg(port, geteuid() == 0 ? "User root\nGroup root\n" : "",
                                 user.isEmpty() ? "" : "BasicAuth " + user + ' ' + password + '\n'));
            return Run("/usr/bin/tinyproxy", {"-d", "-c", m_folder.filePath("tinyproxy.conf")});
        case Kind::MicroSocks:
            return Run("/usr/bin/microsocks",
                       QStringList{"-i", "127.0.0.1", "-p", port} +
                           (user.isEmpty() ? QStringList() : QStringList{"-u", user, "-P", password}));
        }
        return false;
    }

    static quint16 FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    void WriteConfig(const QString& name, const QString& text)
    {
        QFile file(m_folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    bool Run(const QString& program, const QStringList& arguments)
    {
        if (!QFile::exists(program))
            return m_missing = QFileInfo(program).fileName(), false;
        m_process.setStandardOutputFile(m_folder.filePath("log"));
        m_process.setStandardErrorFile(m_folder.filePath("log"), QIODevice::Append);
        m_process.start(program, arguments);
        // The server is up when its port takes a connection. A busy machine may take seconds to start Python, so the
        // bound is as generous as that of every other wait: it only matters when the server never comes up.
        for (const QDeadlineTimer deadline(std::chrono::seconds(20));
             !deadline.hasExpired() && m_process.state() != QProcess::NotRunning;) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_missing;
};

} // namespace kav
