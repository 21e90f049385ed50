#include "app/pages/page_file.h"
#include "drawbase/view/qx_view.h"
#include "platform/archive.h"
#include "views/page/page_cut.h"
#include "views/view_id.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

/// The start of a page file whose view is cut `levels` deep, the first pane of each cut holding the next.
QByteArray CutPageFile(int levels, const QString& className, quint8 firstMarker = 1)
{
    ArchiveWriter out;
    out.U16(1).U16(2);
    CQXView state;
    state.SetModeValue(CutMode::Rows);
    for (int level = 0; level < levels; ++level) {
        state.SerializeViewState(out);
        out.U32(0).U32(0).U32(0).U32(0).U16(0xFFFF).U8(firstMarker);
    }
    state.SetModeValue(CutMode::None);
    state.SerializeViewState(out);
    out.String(className);
    return out.Take();
}

TEST(PageFile, CutPageIsOfTheKindOfItsPanes)
{
    EXPECT_EQ(ReadPageFileViewId(CutPageFile(0, "CViewMulti")), ViewId::MultiChart);
    EXPECT_EQ(ReadPageFileViewId(CutPageFile(1, "CDiroDodir")), ViewId::TechAnalysis);
    EXPECT_EQ(ReadPageFileViewId(CutPageFile(3, "CViewReport")), ViewId::Report);
    // A cut without its first pane, or nested beyond what a page file may hold, names no kind.
    EXPECT_EQ(ReadPageFileViewId(CutPageFile(1, "CDiroDodir", 0)), std::nullopt);
    EXPECT_EQ(ReadPageFileViewId(CutPageFile(PageCut::kMaxDepth + 1, "CDiroDodir")), std::nullopt);
}

} // namespace
} // namespace kav
