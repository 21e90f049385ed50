/*
 * Times the download of one 200 MiB file through Fetch against curl, both from a local nginx. The
 * file is complete and closed before the server starts, and each side writes to its own target.
 * Without nginx both figures stay 0.
 */
#include "bench/support/comparison.h"
#include "platform/files.h"
#include "tests/updater/support/fetch.h"
#include "tests/updater/support/local_servers.h"
#include "updater/download/download_manager.h"
#include "updater/net/connector.h"

#include <QRandomGenerator>

using namespace kav;

// The updater's three parts against curl, both from nginx over the loopback.
KAV_BENCHMARK("update.download", UpdateDownload)
{
    constexpr qint64 kSize = 200LL << 20;
    const QTemporaryDir folder;
    QDir().mkpath(folder.filePath("site"));
    QFile file(folder.filePath("site/update.zip"));
    QByteArray block(1 << 20, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run: 1,048,576 / 4 = 262,144 words fill the
    // block, which is written 200 times.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (qint64 written = 0; written < kSize; written += block.size())
        file.write(block);
    file.close();

    LocalServer server;
    if (!server.Start(LocalServer::Kind::Nginx, folder.filePath("site"))) {
        qWarning("update.download needs nginx");
        return {};
    }
    const QString address = QString("http://127.0.0.1:%1/update.zip").arg(server.Port());
    const QString ours = folder.filePath("ours.zip");
    const QString theirs = folder.filePath("theirs.zip");
    Connector connector;
    const auto download = [&] {
        RemoveFile(ours);
        // A download that broke off early would look fast, so a wrong status or size ends the
        // program.
        if (Fetch(connector, address, ours) != DownloadStatus::Done || QFileInfo(ours).size() != kSize)
            qFatal("update.download: the download failed");
    };
    const auto curl = [&] {
        if (QProcess::execute("curl", {"-sf", "-o", theirs, address}) != 0)
            qFatal("update.download: curl failed");
    };
    return {.ours = MeasureSeconds(download), .reference = MeasureSeconds(curl)};
}
