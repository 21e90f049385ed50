#include "bench/support/comparison.h"
#include "comm/answer.h"
#include "tests/views/support/test_desk.h"
#include "views/page/page_params.h"

#include <QImage>

namespace kav {

KAV_BENCHMARK("page.switch", PageSwitch)
{
    TestDesk desk;
    CViewCutPage& page = desk.Show(ViewId::TechAnalysis);
    page.resize(1920, 1080);
    page.ShowPage(MakeKLinePage({}, SampleMarkets::kPufa));
    const std::vector<KLineRecord> bars = SampleDayBars(2000);

    const auto showNextStock = [&] {
        page.RouteKeyToFocusPage({VirtualKey::PageDown});
        page.RequestData();
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = NextRequestId(0),
                               .owner = page.GetTechAnalysis()->GetOwnerValue(),
                               .stock = page.GetCurrentStock()->stockCode};
        page.GetTechAnalysis()->OnAnswer(Answer(BuildKLineAnswer(head, bars)));
        page.RenderPicture();
        desk.Right()->RenderPicture();
    };
    const auto repaint = [&] {
        page.InvalidateArea();
        page.RenderPicture();
    };
    return {.ours = MeasureSeconds(showNextStock), .reference = MeasureSeconds(repaint)};
}

} // namespace kav
