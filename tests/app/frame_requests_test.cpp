#include "app/frames/frame_requests.h"
#include "comm/request_head.h"
#include "platform/bytes.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kav {
namespace {

QStringList IdFiles(const TempHome& home)
{
    return QDir(home.Path()).entryList({"*.dat"}, QDir::Files);
}

TEST(ClientId, IsMadeOnceAndKeptInTheProgramFolder)
{
    const TempHome home;
    const QString id = GetClientId();
    // The GUID's first two fields in hexadecimal, without leading zeros, cut to ten characters.
    EXPECT_TRUE(QRegularExpression("^[1-9A-F][0-9A-F]{0,9}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_GE(id.size(), 2);
    const QStringList files = IdFiles(home);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(home.ReadText(files[0]), id);
    EXPECT_EQ(GetClientId(), id);
    EXPECT_EQ(IdFiles(home), files);
}

TEST(ClientId, ALongerFileGivesWhatFitsAndStaysWhole)
{
    const TempHome home;
    GetClientId();
    const QString file = IdFiles(home).value(0);
    ASSERT_FALSE(file.isEmpty());
    home.WriteText(file, "0123456789ABCDEFGHIJ");
    EXPECT_EQ(GetClientId(), "0123456789");
    EXPECT_EQ(GetClientId(5), "0123");
    EXPECT_EQ(GetClientId(1), "");
    EXPECT_EQ(home.ReadText(file), "0123456789ABCDEFGHIJ");
}

TEST(ClientId, FileNameIsTheMachineNumberLessTheOffsetInHexadecimal)
{
    EXPECT_EQ(ClientIdFileName(1234500001), "0.dat");
    EXPECT_EQ(ClientIdFileName(1234500001 + 0xABC), "ABC.dat");
    EXPECT_EQ(ClientIdFileName(0), "B66B065F.dat"); // wraps round
}

TEST(ServerTime, TheQuestionIsAHeadForTheQuoteServerAndZeros)
{
    const QByteArray packet = BuildServerTimeRequest(0x12345678);
    ASSERT_EQ(packet.size(), 48);
    ByteReader in(packet);
    const RequestHead head = RequestHead::Read(in);
    EXPECT_EQ(head.type, RequestType::ServerTime);
    EXPECT_EQ(head.requestId, 0);
    EXPECT_EQ(quint8(packet[3]), 4); // the kind's byte: kind 1 in bits 2-7
    EXPECT_EQ(head.owner, 0x12345678u);
    EXPECT_TRUE(head.stock.IsEmpty());
    EXPECT_EQ(head.count, 1);
    EXPECT_EQ(packet.mid(20), QByteArray(28, '\0'));
}

} // namespace
} // namespace kav
