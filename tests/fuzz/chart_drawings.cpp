// The drawings of a stock, as its ".drawset" file keeps them. A damaged file must be read as far as it can be, and
// must neither crash the chart nor leave a drawing half made.

#include "chart/objects/minute_figure.h"
#include "platform/archive.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

struct Fixture {
    QTemporaryDir home;
    bool homeSet = qputenv("KAV_HOME", home.path().toUtf8());
    bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[1] = {name};
    QApplication application{argc, argv};
};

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
