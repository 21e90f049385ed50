// The drawings of a stock, as its ".drawset" file keeps them. A damaged file must be read as far as it can be, and
// must neither crash the chart nor leave a drawing half made.

#include "chart/objects/minute_figure.h"
#include "platform/archive.h"
#include "tests/fuzz/fuzz_home.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

struct Fixture : FuzzHome<QApplication> {};

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    // Never destroyed: the windows must not outlive what Qt tears down at exit.
    [[maybe_unused]] static Fixture& fixture = *new Fixture;
    CQXMinuteFigure figure({}, {});
    ArchiveReader in(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    figure.Deserialize(in);
    // What was taken in can be kept again.
    ArchiveWriter out;
    figure.Serialize(out);
    return 0;
}
