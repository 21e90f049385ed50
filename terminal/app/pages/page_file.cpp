#include "app/pages/page_file.h"

#include "app/frames/child_frame.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "views/page/cut_page.h"
#include "views/page/page_cut.h"
#include "views/pages/right_view.h"
#include "views/view_classes.h"

namespace kav {
namespace {

/// The page alone; a chart page's right-hand column follows it as a second view.
constexpr quint16 kPageOnly = 1;
constexpr quint16 kPageAndColumn = 2;
constexpr quint16 kFormat = 2;

constexpr int kPlacementSize = 44;
constexpr int kShowMaximized = 3;
constexpr int kNoPosition = -1;
/// The four size words and the unit number of a cut page's record.
constexpr int kCutRecordHead = 4 * sizeof(quint32) + sizeof(quint16);

void WritePlacement(ArchiveWriter& out, const QRect& rect)
{
    for (int value : {kPlacementSize, 0, kShowMaximized, kNoPosition, kNoPosition, kNoPosition, kNoPosition, rect.x(),
                      rect.y(), rect.x() + rect.width(), rect.y() + rect.height()})
        out.I32(value);
}

} // namespace

Status SavePageFile(const CQXChildFrame& frame, const QString& path)
{
    ArchiveWriter out;
    CViewRight* column = frame.GetRightView();
    out.U16(column ? kPageAndColumn : kPageOnly).U16(kFormat);
    frame.GetCurrentCutPage()->Serialize(out);
    if (column)
        column->Serialize(out);
    WritePlacement(out, frame.geometry());
    return SaveFile(path, out.Data());
}

Status SavePage(const CQXChildFrame& frame, const CPageEntry& entry)
{
    if (const Status saved = SavePageFile(frame, entry.GetFilePath()); !saved)
        return saved;
    if (!GetPageConfig().WritePageEntry(entry))
        return Failure{"页面设置无法写入"};
    RegisterPageHotKey(entry);
    return {};
}

std::optional<int> ReadPageFileViewId(QByteArrayView content)
{
    ArchiveReader in(content);
    in.Skip(sizeof kPageOnly);
    const quint16 format = in.U16();
    CQXView state;
    state.DeserializeViewState(in, format);
    // A cut page is of the class of its panes: the first pane's record follows its sizes, unit number and marker.
    for (int depth = 0; in.Ok() && state.GetModeValue() != CutMode::None; ++depth) {
        in.Skip(kCutRecordHead);
        if (depth >= PageCut::kMaxDepth || in.U8() == 0)
            return std::nullopt;
        state.DeserializeViewState(in, format);
    }
    const QString className = in.String();
    for (int viewId : {ViewId::TechAnalysis, ViewId::Report, ViewId::MultiChart, ViewId::Detail, ViewId::Compare,
                       ViewId::ReportAnalysis, ViewId::SplitPage, ViewId::NewSplit}) {
        if (in.Ok() && className == GetViewClassName(viewId))
            return viewId;
    }
    return std::nullopt;
}

Status ReadPageFile(QByteArrayView content, CViewCutPage& view, CViewRight* column)
{
    if (content.isEmpty())
        return {};
    ArchiveReader in(content);
    // A file of the page alone leaves the column as the page opens it.
    const quint16 views = in.U16();
    if (views != kPageOnly && !(views == kPageAndColumn && column))
        return Failure{"视图数目不符"};
    const quint16 format = in.U16();
    view.SetFileFormat(format);
    bool viewRead = view.Deserialize(in);
    if (viewRead && views == kPageAndColumn) {
        // The column comes after the page, whose opening has chosen the column's tab for its kind of chart.
        column->SetFileFormat(format);
        viewRead = column->Deserialize(in);
    }
    in.Skip(kPlacementSize); // a page always fills the main window
    if (!viewRead || !in.Ok())
        return Failure{"文件不完整或已经损坏"};
    return {};
}

} // namespace kav
