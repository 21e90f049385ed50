// Page files are the user's pages as they were left, and may be damaged or come from elsewhere. Reading one into a
// page must neither crash nor leave the page unusable: a refused file changes nothing that is shown.

#include "app/pages/page_file.h"
#include "tests/fuzz/fuzz_home.h"
#include "tests/views/support/test_desk.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

struct Fixture : FuzzHome<QApplication> {
    SampleMarkets markets;
    TestDesk desk;
};

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    // Never destroyed: the windows must not outlive what Qt tears down at exit.
    static Fixture& fixture = *new Fixture;
    if (size == 0)
        return 0;
    constexpr int kViews[] = {ViewId::TechAnalysis, ViewId::Report, ViewId::MultiChart};
    const QByteArrayView content(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    (void)ReadPageFileViewId(content);
    CViewCutPage& page = fixture.desk.Show(kViews[data[0] % std::size(kViews)]);
    (void)ReadPageFile(content, page);
    page.resize(800, 600);
    page.grab();
    QCoreApplication::processEvents();
    return 0;
}
