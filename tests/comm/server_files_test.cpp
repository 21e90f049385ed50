#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/server_files.h"
#include "comm/dispatch/version_list.h"
#include "comm/records/packet_body.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/zip_library.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace kav {
namespace {

class ServerFiles : public testing::Test {
protected:
    /// The content follows its length, which follows the name field if there is one.
    void Receive(const RequestHead& head, const QByteArray& beforeLength, const QByteArray& content, int missing = 0)
    {
        ByteWriter out = BeginPacket(head);
        out.Bytes(beforeLength).I32(qint32(content.size())).Bytes(content);
        dispatcher.OnAnswerData(out.Data().chopped(missing), ConnectionKind::Quote);
    }

    TempHome home;
    SampleMarkets markets;
    CCommDataManager manager;
    AnswerDispatcher dispatcher{manager};
};

TEST_F(ServerFiles, ABlockNeedsItsMarkABareNameAndAllItsBytes)
{
    const QSignalSpy received(&dispatcher, &AnswerDispatcher::BlockReceived);
    const RequestHead head{.type = RequestType::BlockFile, .owner = 0x6A36};
    const auto name = [](QStringView text) { return ByteWriter().Text(text, 32).Take(); };
    Receive({.type = RequestType::BlockFile}, name(u"a"), "data");
    Receive(head, name(u"..\\a"), "data");
    Receive(head, name(u"a"), "data", 1);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(FileExists(ProgramPath("a.BLK")));

    Receive(head, name(u"银行"), "data");
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(ReadFile(GetDataFile(DataPathKind::Block, "银行.blk")).ValueOr({}), "data");
}

TEST_F(ServerFiles, AModuleIsKeptInItsContainerAndAFormulaFileGoesToTheFormulaLibrary)
{
    const QSignalSpy formulas(&dispatcher, &AnswerDispatcher::FormulaFileReceived);
    for (QStringView name : {u"a.dll", u"a.FUN", u"../a.dll", u"../b.fun"})
        Receive({.type = RequestType::ModuleFile}, ByteWriter().Zeros(8).Text(name, 256).Take(), "0123456789");
    EXPECT_EQ(FileSize(GetDataFile(DataPathKind::ExternDll, "a.dll")), 4 + 5 + 285 + 4 + 5 + 285);
    EXPECT_EQ(FileSize(GetDataFile(DataPathKind::ExternDll, "a.FUN")), 10);
    EXPECT_FALSE(FileExists(ProgramPath("a.dll")));
    ASSERT_EQ(formulas.size(), 1) << "the formula file alone, and only with a bare name";
    EXPECT_EQ(formulas[0][0].toString(), GetDataFile(DataPathKind::ExternDll, "a.FUN"));
}

TEST_F(ServerFiles, AStocksValuesAreRenewedOnlyWhenBothHaveChanged)
{
    const StockRecord before = *GetStockRecord(SampleMarkets::kPufa);
    const QSignalSpy renewed(&dispatcher, &AnswerDispatcher::DataRenewed);
    const auto send = [&](qint32 prevClose, quint32 avgVolume5) {
        ByteWriter out = BeginPacket({.type = RequestType::StockValues});
        out.I16(1).U16(0).Zeros(16);
        SampleMarkets::kPufa.Write(out);
        out.I32(prevClose).U32(avgVolume5);
        dispatcher.OnAnswerData(out.Take(), ConnectionKind::Quote);
        return GetStockRecord(SampleMarkets::kPufa);
    };
    const StockRecord* onlyClose = send(before.prevClose + 7, before.avgVolume5);
    EXPECT_EQ(onlyClose->prevClose, before.prevClose);
    const StockRecord* onlyVolume = send(before.prevClose, before.avgVolume5 + 7);
    EXPECT_EQ(onlyVolume->avgVolume5, before.avgVolume5);
    EXPECT_TRUE(renewed.isEmpty());

    const StockRecord* both = send(before.prevClose + 7, before.avgVolume5 + 7);
    EXPECT_EQ(both->prevClose, before.prevClose + 7);
    EXPECT_EQ(both->avgVolume5, before.avgVolume5 + 7);
    EXPECT_EQ(renewed.size(), 1);
}

TEST_F(ServerFiles, AnUnreadableFinanceFileLeavesTheOldOne)
{
    SetFinanceRecord(SampleMarkets::kPufa, {});
    ASSERT_TRUE(SaveFinanceData());
    const QByteArray good = *ReadFile(GetFinanceFilePath());
    Receive({.type = RequestType::FinanceFile}, {}, "rubbish");
    EXPECT_EQ(*ReadFile(GetFinanceFilePath()), good);
    EXPECT_TRUE(GetFinanceRecord(SampleMarkets::kPufa));

    ClearFinanceMap();
    RemoveFile(GetFinanceFilePath());
    Receive({.type = RequestType::FinanceFile}, {}, good);
    EXPECT_TRUE(FileExists(GetFinanceFilePath()));
    EXPECT_TRUE(GetFinanceRecord(SampleMarkets::kPufa));
    ClearFinanceMap();
}

TEST_F(ServerFiles, FilesSentAgainAsTheyWereKeepTheirTimes)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    const auto setBack = [&](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime);
    };

    SetFinanceRecord(SampleMarkets::kPufa, {});
    ASSERT_TRUE(SaveFinanceData());
    const QByteArray finance = *ReadFile(GetFinanceFilePath());
    ClearFinanceMap();

    const QString folder = GetDataPath(DataPathKind::Setting);
    const QString packed = home.Path("packed/");
    ASSERT_TRUE(SaveFile(packed + "sysblock.ini", "[行业]\r\n银行=0,1\r\n"));
    ASSERT_TRUE(SaveFile(packed + "sysblock.dat", QByteArray("600000\0\0\0\0\0\0", 12)));
    ASSERT_TRUE(CZipLibrary().ZipMultiFiles(packed + "sysblock", {packed + "sysblock.ini", packed + "sysblock.dat"}));
    ByteWriter blocks = BeginPacket({.type = RequestType::SystemBlocks});
    const QByteArray archive = *ReadFile(packed + "sysblock");
    blocks.I32(qint32(archive.size())).Bytes(archive);

    struct Case {
        const char* what;
        std::function<bool()> send;
        QStringList files;
    };
    const Case cases[] = {
        {"the finance table",
         [&] {
             Receive({.type = RequestType::FinanceFile}, {}, finance);
             return true;
         },
         {GetFinanceFilePath()}},
        {"the system blocks",
         [&] { return InstallSystemBlockFile(blocks.Data()); },
         {folder + "sysblock", folder + "sysblock.ini", folder + "sysblock.dat"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.send()) << c.what;
        for (const QString& file : c.files)
            ASSERT_TRUE(setBack(file)) << qPrintable(file);
        ASSERT_TRUE(c.send()) << c.what;
        for (const QString& file : c.files)
            EXPECT_EQ(QFileInfo(file).lastModified(), old) << qPrintable(file);
    }
    EXPECT_EQ(*ReadFile(GetFinanceFilePath()), finance);
    ClearFinanceMap();
}

} // namespace
} // namespace kav

namespace kav {
namespace {

class VersionList : public testing::Test {
protected:
    TempHome home;
    QStringList scanned;
    // Stands for the scan of the version blocks: the listed names, in the order of the folder.
    const ScopedHook<ProgramVersionScan> scan{
        SetProgramVersionScan, [this](const QString& wildcardPath, std::vector<ProgramFileVersion>& files) {
            scanned << wildcardPath;
            if (wildcardPath.contains("/lib/"))
                files = {{"libVelmir.so", "R2.0"}};
            else
                files = {{"Compile.dll", "R1.2"}, {"kav.exe", "R3.0"}, {"Norvik.exe", "R3.1"}};
            return true;
        }};
};

TEST_F(VersionList, ListsProgramsBeforeLibrariesUnderTheFolderOfTheUpdateList)
{
    WriteProfileString(kUpdateSection, kVersionListUrlKey, "http://up.example/kav/exe/HqVersion.DAT");
    const QString path = WriteProgramVersionList({home.Path("prog/"), home.Path("lib/")});
    EXPECT_EQ(scanned, QStringList({home.Path("prog/") + "*", home.Path("lib/") + "*"}));
    ASSERT_EQ(path, GetDataPath(DataPathKind::Setting) + kVersionListFile);
    const QString text = FromGbk(*ReadFile(path));
    EXPECT_TRUE(text.startsWith(";说明\r\n;按Ctrl+Shift+Alt+F11快键产生此版本信息文件\r\n"));
    const qsizetype kav =
        text.indexOf("[kav.exe]\r\nversion=R3.0\r\nHTTP=http://up.example/kav/exe/kav.exe\r\nTCP=kav.exe");
    EXPECT_GT(kav, 0);
    EXPECT_LT(kav, text.indexOf("[Norvik.exe]"));
    EXPECT_LT(text.indexOf("[Norvik.exe]"), text.indexOf("[Compile.dll]\r\nversion=R1.2\r\n"));
    EXPECT_LT(text.indexOf("[Norvik.exe]"), text.indexOf("[libVelmir.so]\r\nversion=R2.0\r\n"));
}

TEST(SaveAnswerToFile, WritesTheGivenPathOrTempTxt)
{
    const TempHome home;
    const QString temp = SaveAnswerToFile("answer");
    EXPECT_EQ(temp, GetDataPath(DataPathKind::Setting) + "temp.txt");
    EXPECT_EQ(*ReadFile(temp), "answer");
    EXPECT_EQ(SaveAnswerToFile("x", home.Path("a.txt")), home.Path("a.txt"));
    EXPECT_EQ(SaveAnswerToFile(QByteArrayView(), home.Path("b.txt")), QString());
    EXPECT_FALSE(FileExists(home.Path("b.txt")));
}

} // namespace
} // namespace kav
