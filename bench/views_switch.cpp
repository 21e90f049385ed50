#include "bench/support/comparison.h"
#include "comm/answer.h"
#include "comm/request_head.h"
#include "formula/language/host_tables.h"
#include "foundation/commands/command_id.h"
#include "platform/bytes.h"
#include "tests/views/support/test_desk.h"
#include "uikit/library/compile_library.h"
#include "views/page/page_cut.h"
#include "views/page/page_params.h"
#include "views/pages/right_view.h"
#include "views/pages/split_unit.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <map>

namespace kav {
namespace {

/// The resident set of this process, in KiB; 0 where the system does not say.
qint64 ResidentKiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4;
}

} // namespace

// The next stock on a K-line page, with its answer and its paint, may cost at most 1.2 times a repaint of the page
// and its right column, the picture that a switch shows.
KAV_BENCHMARK("page.switch", PageSwitch)
{
    TestDesk desk;
    // The page's indicators are those a user sees, MA, VOL and MACD as the program ships them, calculated by the
    // program's formula library, in place of the desk's small stand-ins.
    GetHostTables() = {};
    if (!LoadFormulaLibrary())
        qFatal("the formula library does not load");
    CViewCutPage& page = desk.Show(ViewId::TechAnalysis);
    page.resize(1920, 1080);
    page.ShowPage(MakeKLinePage({}, SampleMarkets::kPufa));
    const std::vector<KLineRecord> bars = SampleDayBars(2000);

    // The server's answers are made once for each stock; only their request ids change.
    std::map<StockCode, QByteArray> answers;
    const auto showNextStock = [&] {
        // The key's chart makes its request cycle, the only one of a PageDown in the program; the answer is that
        // cycle's.
        page.RouteKeyToFocusPage({VirtualKey::PageDown});
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = NextRequestId(0),
                               .owner = page.GetTechAnalysis()->GetOwnerValue(),
                               .stock = page.GetCurrentStock()->stockCode};
        QByteArray& answer = answers[head.stock];
        if (answer.isEmpty())
            answer = BuildKLineAnswer(head, bars);
        ByteWriter echoed;
        head.Write(echoed);
        std::memcpy(answer.data(), echoed.Data().constData(), RequestHead::kEchoedSize);
        page.GetTechAnalysis()->OnAnswer(Answer(answer));
        // What the event loop of the program does between two keys: the page and the right column are painted. The
        // requests go out 150 ms after the last key, so in none of these turns, as none while a user holds PageDown.
        QCoreApplication::processEvents();
    };
    CViewRight& right = *desk.Right();
    const auto repaint = [&] {
        page.InvalidateArea();
        right.InvalidateArea();
        QCoreApplication::processEvents();
    };
    showNextStock();
    if (page.GetTechAnalysis()->GetMainData().Count() != std::ssize(bars))
        qFatal("the next stock shows no bars");
    const Comparison result = MeasureInTurns(showNextStock, repaint);

    // Memory must stay flat while the user holds PageDown: what 2,000 more stocks add, after the first 200.
    constexpr int kWarmUp = 200;
    constexpr int kSwitches = 2000;
    for (int i = 0; i < kWarmUp; ++i)
        showNextStock();
    const qint64 before = ResidentKiB();
    for (int i = 0; i < kSwitches; ++i)
        showNextStock();
    std::fprintf(stderr, "page.switch: %+lld KiB resident over %d switches (from %lld KiB)\n",
                 static_cast<long long>(ResidentKiB() - before), kSwitches, static_cast<long long>(before));
    return result;
}

// A split page of nine K-line units may cost at most nine times one K-line page of the same size.
KAV_BENCHMARK("page.split", PageSplit)
{
    // Nine units in three columns of three, each with a K-line chart, against the K-line page alone; every chart has
    // the same 2,000 bars, and every unit's page is painted again, as the single page is.
    TestDesk desk;
    auto& split = static_cast<CQXSplitViewBase&>(desk.Show(ViewId::SplitPage));
    split.resize(1920, 1080);
    split.ExecuteCommand(40536);
    split.ExecuteCommand(Command::InsertRight);
    auto* right = qobject_cast<CQXSplitViewBase*>(split.GetCut()->Pane(1));
    right->ExecuteCommand(Command::InsertRight);
    std::vector<CQXSplitViewBase*> columns = {qobject_cast<CQXSplitViewBase*>(split.GetCut()->Pane(0)),
                                              qobject_cast<CQXSplitViewBase*>(right->GetCut()->Pane(0)),
                                              qobject_cast<CQXSplitViewBase*>(right->GetCut()->Pane(1))};
    for (CQXSplitViewBase* column : columns) {
        if (!column->GetInnerView())
            column->ExecuteCommand(40536);
        column->ExecuteCommand(Command::InsertBelow);
        auto* lower = qobject_cast<CQXSplitViewBase*>(column->GetCut()->Pane(1));
        lower->ExecuteCommand(40536);
        lower->ExecuteCommand(Command::InsertBelow);
        qobject_cast<CQXSplitViewBase*>(lower->GetCut()->Pane(1))->ExecuteCommand(40536);
    }
    QCoreApplication::processEvents();
    CViewCutPage& single = desk.Show(ViewId::TechAnalysis);
    single.resize(1920, 1080);
    single.ShowPage(MakeKLinePage({}, SampleMarkets::kPufa));
    QCoreApplication::processEvents();

    const std::vector<KLineRecord> bars = SampleDayBars(2000);
    const auto feed = [&](CViewCutPage& page) {
        page.RequestData();
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = NextRequestId(0),
                               .owner = page.GetTechAnalysis()->GetOwnerValue(),
                               .stock = page.GetCurrentStock()->stockCode};
        page.GetTechAnalysis()->OnAnswer(Answer(BuildKLineAnswer(head, bars)));
        QCoreApplication::processEvents();
        return page.GetTechAnalysis()->GetMainData().Count() == std::ssize(bars);
    };
    std::vector<CViewCutPage*> units;
    for (CQXSplitViewBase* unit : split.findChildren<CQXSplitViewBase*>()) {
        if (CViewCutPage* page = unit->GetInnerView(); page && page->GetTechAnalysis())
            units.push_back(page);
    }
    if (units.size() != 9)
        qFatal("the split page has %d K-line units", int(units.size()));
    for (CViewCutPage* page : units) {
        if (!feed(*page))
            qFatal("a unit of the split page shows no bars");
    }
    if (!feed(single))
        qFatal("the single page shows no bars");

    const auto repaintSplit = [&] {
        for (CViewCutPage* page : units)
            page->InvalidateArea();
        QCoreApplication::processEvents();
    };
    const auto repaintSingle = [&] {
        single.InvalidateArea();
        QCoreApplication::processEvents();
    };
    return MeasureInTurns(repaintSplit, repaintSingle);
}

} // namespace kav
