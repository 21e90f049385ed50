/*
 * Checks how a page file and a view id lead to a kind of page, and how a stored frame rectangle is
 * corrected. CutPageFile writes just the head of a page file, which is as far as
 * ReadPageFileViewId has to read to find the class name, and the template registry ties ids to
 * such class names. No window is opened and no file is written.
 */
#include "app/pages/page_file.h"
#include "drawbase/view/qx_view.h"
#include "platform/archive.h"
#include "views/page/page_cut.h"
#include "views/view_classes.h"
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
    // Each level writes the state of a row cut and then the head of its first pane, whose content
    // is the next level. With 0 levels the class name follows the single uncut state.
    for (int level = 0; level < levels; ++level) {
        state.SerializeViewState(out);
        // The last byte tells whether the first pane is there: with 0 the reader finds no pane to
        // follow and gives no id.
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

TEST(PageFile, AViewIdNamesOneSixteenBitEntryOfTheRegistry)
{
    RegisterTemplateById(30999, "CViewReport");
    // The second registration of an id replaces the first. Ids count by their low 16 bits: 30999 -
    // 65536 is -34537, whose low 16 bits are 30999 again.
    RegisterTemplateById(30999, "CViewDetail");
    EXPECT_EQ(GetTemplateById(30999), "CViewDetail");
    EXPECT_EQ(GetTemplateById(30999 - 65536), "CViewDetail");
    EXPECT_EQ(GetTemplateById(ViewId::Dde), "CChildFrameSplitDDE");
    EXPECT_EQ(GetTemplateById(65535), GetTemplateById(ViewId::TechAnalysis));
    EXPECT_EQ(GetTemplateById(65535), "CDiroDodir");
    EXPECT_EQ(GetTemplateById(30998), "");
}

TEST(PageFile, AFramePlacementOffTheScreenComesBackToItsCorner)
{
    struct Case {
        QRect stored;
        bool small;
        QRect placed;
    };
    // The cases give right and bottom as the first pixel outside, while QRect takes the last one
    // inside; edges(0, 0, 984, 638) is thus 984 wide and 638 high.
    const auto edges = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    // Each direction is judged by itself. On a small screen a left edge of 800 stays and 801 goes
    // to 0 with the right edge at 760, while the top of 10 and the bottom of 700 are kept. On a
    // larger one the last accepted corner is 1024, 768.
    const Case cases[] = {
        {edges(-4, -4, 500, 400), false, edges(0, 0, 984, 638)},
        {edges(-4, -4, 500, 400), true, edges(0, 0, 760, 470)},
        {edges(1024, 768, 1200, 900), false, edges(1024, 768, 1200, 900)},
        {edges(1025, 769, 1200, 900), false, edges(0, 0, 984, 638)},
        {edges(800, 600, 900, 700), true, edges(800, 600, 900, 700)},
        {edges(801, 10, 900, 700), true, edges(0, 10, 760, 700)},
        {edges(10, 601, 900, 700), true, edges(10, 0, 900, 470)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectFramePlacement(c.stored, c.small), c.placed) << c.stored.x() << ',' << c.stored.y() << c.small;
}

} // namespace
} // namespace kav
