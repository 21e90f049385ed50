// The system blocks come from servers as a zip archive, which is unpacked into the settings folder and turned into
// block files. Whatever the archive holds, its check must refuse what would unpack to too much or leave the folder,
// and what it lets through must unpack and convert without a crash, inside the program folder.

#include "comm/dispatch/server_files.h"
#include "comm/request_head.h"
#include "foundation/system/block_convert.h"
#include "platform/bytes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

struct Fixture {
    QTemporaryDir home;
    bool homeSet = qputenv("KAV_HOME", home.path().toUtf8());
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
};

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    static Fixture fixture;
    const QByteArrayView archive(reinterpret_cast<const char*>(data), qsizetype(size));
    if (CheckArchiveLimits(archive))
        return 0;
    ByteWriter answer;
    RequestHead{.type = RequestType::SystemBlocks}.Write(answer);
    QByteArray packet = answer.Take().left(RequestHead::kEchoedSize);
    packet += ByteWriter().I32(qint32(archive.size())).Bytes(archive).Take();
    if (InstallSystemBlockFile(packet))
        ConvertSystemBlocks(SystemBlockConversion());
    return 0;
}
