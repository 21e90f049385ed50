// Answers come from servers. Whatever they hold, unpacking, splitting and handling them must neither crash nor write
// outside the program folder, which is a fresh temporary folder here.
//
// The first byte chooses the connection that the answer came on; the rest is the answer.

#include "comm/dispatch/answer_dispatcher.h"
#include "tests/fuzz/fuzz_home.h"

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

struct Fixture : FuzzHome<> {
    CCommDataManager manager;
    AnswerDispatcher dispatcher{manager};
};

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    static Fixture& fixture = *new Fixture;
    if (size == 0)
        return 0;
    constexpr ConnectionKind kKinds[] = {ConnectionKind::NotSet, ConnectionKind::Quote, ConnectionKind::Futures,
                                         ConnectionKind::Information, ConnectionKind::HongKong};
    const QByteArray packet(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    fixture.dispatcher.OnAnswerData(packet, kKinds[data[0] % std::size(kKinds)]);
    QCoreApplication::processEvents();
    return 0;
}
