#pragma once

#include "platform/files.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "updater/net/proxy.h"
#include "updater/version_list.h"

#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sodium.h>

#include <array>

namespace kav {

/// The update site of tests/updater/update_site.py over HTTP and FTP, with its proxy, and a program folder.
class UpdateSiteFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_server.start("python3", {KAV_UPDATE_SITE, m_home.Path("site")});
        ASSERT_TRUE(WaitFor([&] { return m_server.canReadLine(); }));
        m_ports = QString(m_server.readLine()).simplified().split(' ');
        QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(m_content.data()), m_content.size() / 4);
        m_home.Write("site/f.bin", m_content);
    }

    void TearDown() override
    {
        m_server.closeWriteChannel();
        m_server.waitForFinished();
    }

    QString Http(const QString& path) const { return "http://127.0.0.1:" + m_ports[0] + '/' + path; }
    QString Ftp(const QString& path) const { return "ftp://127.0.0.1:" + m_ports[1] + '/' + path; }
    /// The same files from a server whose greeting is not the usual one.
    QString OddFtp(const QString& path) const { return "ftp://u:secret@127.0.0.1:" + m_ports[3] + '/' + path; }
    ProxyServer Proxy(ProxyProtocol kind, const char* password) const
    {
        return {kind, "127.0.0.1", m_ports[2].toUShort(), "u", password};
    }

    /// Puts version 1.0.0.10 on the site, and makes the program folder one of version 1.0.0.9.
    void Publish(const QString& site, const std::vector<std::pair<const char*, QByteArray>>& entries)
    {
        m_home.WriteText("site/VersionList.ini", "[VersionList]\r\na=1.0.0.8\r\nb=1.0.0.10\r\nzip=pack.zip\r\n");
        m_home.WriteText("site/notice.ini", "[Notice]\r\nnotice=a;;b;c\r\n");
        zipFile zip = zipOpen(m_home.Write("site/1.0.0.10/pack.zip", {}).toUtf8().constData(), APPEND_STATUS_CREATE);
        for (const auto& [name, content] : entries) {
            zip_fileinfo info{};
            info.external_fa = (content.startsWith("#!") ? 0100755UL : 0100644UL) << 16;
            zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, content.constData(), content.size());
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);

        ASSERT_GE(sodium_init(), 0);
        std::array<uchar, crypto_sign_PUBLICKEYBYTES> key;
        std::array<uchar, crypto_sign_SECRETKEYBYTES> secret;
        std::array<uchar, crypto_sign_BYTES> signature;
        const QByteArray archive = m_home.Read("site/1.0.0.10/pack.zip");
        crypto_sign_keypair(key.data(), secret.data());
        crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const uchar*>(archive.constData()),
                             archive.size(), secret.data());
        m_home.Write("site/1.0.0.10/pack.zip.sig", signature);
        m_home.WriteText(kLoginIni,
                         QString("[URL]\r\nURL=%1\r\nPublicKey=%2\r\n[system]\r\nformver=1.0.0.9\r\nuser=me\r\n")
                             .arg(site, QByteArrayView(key).toByteArray().toHex()));
    }

    TempHome m_home;
    QProcess m_server;
    QStringList m_ports;
    QByteArray m_content{1'000'003, 'x'};
};

} // namespace kav
