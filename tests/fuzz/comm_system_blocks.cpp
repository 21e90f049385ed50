// The system blocks come from servers as a zip archive, which is unpacked into the settings folder and turned into
// block files. Whatever the archive holds, its check must refuse what would unpack to too much or leave the folder,
// and what it lets through must unpack and convert without a crash, inside the program folder.

#include "comm/dispatch/server_files.h"
#include "comm/request_head.h"
#include "foundation/system/block_convert.h"
#include "platform/bytes.h"
#include "tests/fuzz/fuzz_home.h"

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

struct Fixture : FuzzHome<> {};

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    [[maybe_unused]] static Fixture& fixture = *new Fixture;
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
