#include "login/login_protocol.h"
#include "login/velmir.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/module.h"
#include "platform/nibble_text.h"
#include "tests/support/printers.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

/// The library's export of that name.
#define VELMIR(name) Module::Load("Velmir")->Find<decltype(name)>(#name)

namespace kav {
namespace {

class AccountService : public testing::Test, public LoginListener {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost));
        m_ini.SetInt("system", "Port", m_server.serverPort());
        m_ini.Set("system", "from_site", EncodeNibbleText(" Site "));
        s_successes = 0;
        VELMIR(SetLoginSuccCallback)(this, [] { return ++s_successes; });
    }

    int LogIn(const char* password = "p%d")
    {
        return VELMIR(CheckUser)(this, "abc", password, "127.0.0.1", 0, 0, nullptr);
    }

    QString NextRequest()
    {
        QByteArray received;
        std::optional<QByteArray> payload;
        EXPECT_TRUE(WaitFor([&] {
            if (m_server.hasPendingConnections())
                m_peer = m_server.nextPendingConnection();
            if (m_peer && !payload)
                payload = TakeLoginFrame(received += m_peer->readAll());
            return payload.has_value();
        }));
        return FromGbk(LoginStreamCipher(payload.value_or(""), "53406928"));
    }

    void Answer(const QString& text) { m_peer->write(BuildLoginFrame(ToGbk(text))); }

    void CompleteLogIn()
    {
        ASSERT_EQ(LogIn(), 1);
        m_request = NextRequest();
        for (const char byte :
             BuildLoginFrame("Action=acct_login\r\nErrorNo=0\r\npassword=pw\r\nproducts=x\r\nVolume=77")) {
            m_peer->write(&byte, 1);
            m_peer->flush();
            ProcessEvents();
        }
        ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; }));
        m_events.clear();
    }

    void OnLoginReport(LoginReport report, const char*) override { m_events << QString::number(int(report)); }
    void OnAnalystsNews(int type, const char*) override { m_events << QString("news %1").arg(type); }
    void OnLoginCommand(int command) override { m_events << QString("command %1").arg(command); }

    static inline int s_successes = 0;
    TempHome m_home;
    IniFile m_ini{m_home.Path("Setting/Kavfrom.ini")};
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    QString m_request;
    QStringList m_events;
};

TEST_F(AccountService, LogInIsReportedAndStoredForTheOwnerAlone)
{
    CompleteLogIn();
    EXPECT_TRUE(m_request.startsWith("Action=acct_login\r\nMobileType=TERMINAL\r\nUserName=abc\r\nPassWord=p%d\r\n"));
    EXPECT_EQ(AnswerValue(m_request, "from_site"), "site");
    EXPECT_EQ(s_successes, 1);
    EXPECT_EQ(m_ini.String("system", "username"), "BGCGDG");
    EXPECT_EQ(DecodeNibbleText(m_ini.String("system", "password").toLatin1()), QByteArray("pw"));
    EXPECT_FALSE(QFile::permissions(m_ini.Path()) & (QFile::ReadGroup | QFile::ReadOther));
}

TEST_F(AccountService, WhatCannotBeALogInFails)
{
    EXPECT_EQ(LogIn("p\r\nUserName=other"), 0);
    ASSERT_EQ(LogIn(), 1);
    NextRequest();
    Answer("Action=acct_login\r\n");
    EXPECT_TRUE(WaitFor([&] { return m_events == QStringList{"100"}; }));
    EXPECT_EQ(s_successes, 0);
    m_ini.RemoveKey("system", "from_site");
    EXPECT_EQ(LogIn(), 0);
}

TEST_F(AccountService, LogInElsewhereCountsDownAndEndsTheProgram)
{
    CompleteLogIn();
    VELMIR(PcLogIn)(this, "", "127.0.0.1", 0, 0, nullptr);
    EXPECT_EQ(AnswerValue(NextRequest(), "Volume"), "77");
    Answer("Action=acct_keepalive\r\nErrorNo=-600500\r\n");
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget(); }));
    QWidget* notice = QApplication::activeModalWidget();
    EXPECT_EQ(notice->windowTitle(), "退出通知");
    QStringList captions;
    QObject::connect(notice, &QWidget::windowTitleChanged, [&](const QString& caption) { captions << caption; });
    notice->findChild<QTimer*>()->start(1);
    ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"command 1032"}; }));
    EXPECT_EQ(captions.size(), 15);
    EXPECT_EQ(captions.last(), "程序即将在1秒后退出");
}

TEST_F(AccountService, ItemsDrainAndTheNextRequestCarriesTheirIds)
{
    CompleteLogIn();
    const AnalystsNewsRequest news{1, this, 47, 0, 10, "q", "ABC"};
    ASSERT_EQ(VELMIR(ReqAnalystsNews)(&news), 1);
    EXPECT_EQ(AnswerValue(NextRequest(), "Action"), "80");
    Answer("Action=20110\r\n<Grid0>7|a\1b|c\r\n0|x|y\r\n8|x|y|z</Grid0><Grid1>9||t|u");
    Answer("Action=analyst_news\r\nErrorNO=-80\r\n");
    ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"news 47"}; }));

    const Grid0Item* advert = VELMIR(KavGetInfo)(1);
    ASSERT_TRUE(advert);
    EXPECT_STREQ(advert->text1, "a|b");
    EXPECT_EQ(VELMIR(KavDeleteInfo)(2, advert), 0);
    EXPECT_EQ(VELMIR(KavDeleteInfo)(1, advert), 1);
    EXPECT_FALSE(VELMIR(KavGetInfo)(1));
    EXPECT_STREQ(static_cast<const Grid1Item*>(VELMIR(KavGetInfo)(2))->text3, "u");

    VELMIR(GetInfoFromServer)(this, "", "127.0.0.1", 0, 0, nullptr);
    EXPECT_TRUE(NextRequest().startsWith("Action=20110\r\nLevel=site\r\nVolume=7\r\nErrorNo=9\r\n"));
    Answer("Action=acct_keepalive\r\nErrorNo=0\r\n");
    EXPECT_TRUE(WaitFor([&] { return m_events.contains("0"); }));
}

TEST(LoginCipher, GivesTheServicesKeyStream)
{
    EXPECT_EQ(LoginStreamCipher(QByteArray(8, 0), "53406928").toHex(), QByteArray("fe8ea85f59bb2df4"));
}

} // namespace
} // namespace kav
