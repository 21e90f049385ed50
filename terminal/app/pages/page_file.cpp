#include "app/pages/page_file.h"

#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "drawbase/drawing/window_utils.h"
#include "foundation/system/run_log.h"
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
    // The page that the frame shows as a whole is written, whichever of its parts is in front.
    CViewCutPage* page = frame.GetPageView();
    if (!page)
        return Failure{kNoPageToSave};
    ArchiveWriter out;
    CViewRight* column = frame.GetRightView();
    out.U16(column ? kPageAndColumn : kPageOnly).U16(kFormat);
    page->Serialize(out);
    if (column)
        column->Serialize(out);
    WritePlacement(out, frame.GetNormalPlacement());
    return SaveFile(path, out.Data());
}

Status SavePage(CQXChildFrame& frame, const CPageEntry& entry, PageSaveMode mode)
{
    if (mode == PageSaveMode::ReplaceAndClose) {
        // The page closes whatever came of its save.
        if (const Status saved = SavePage(frame, entry, PageSaveMode::Replace); !saved)
            LogError(log_module::kProgram, QString("保存页面:%1 %2").arg(entry.name, saved.Reason()));
        frame.MainFrame().Pages().Close(frame);
        return {};
    }
    if (mode != PageSaveMode::Replace && mode != PageSaveMode::Always)
        return Failure{"没有这种保存方式"};
    if (entry.name.isEmpty() || (mode == PageSaveMode::Replace && entry.notOverwritable))
        return Failure{"页面不能覆盖"};
    if (const Status saved = SavePageFile(frame, entry.GetFilePath()); !saved)
        return saved;
    if (!GetPageConfig().WritePageEntry(entry, mode == PageSaveMode::Always))
        return Failure{"页面设置无法写入"};
    RegisterPageHotKey(entry);
    return {};
}

QRect CorrectFramePlacement(QRect normal, bool smallScreen)
{
    int left = normal.left();
    int top = normal.top();
    int right = normal.left() + normal.width();
    int bottom = normal.top() + normal.height();
    if (left < 0 || left > (smallScreen ? 800 : 1024)) {
        left = 0;
        right = smallScreen ? 760 : 984;
    }
    if (top < 0 || top > (smallScreen ? 600 : 768)) {
        top = 0;
        bottom = smallScreen ? 470 : 638;
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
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

Status ReadPageFile(QByteArrayView content, CViewCutPage& view, CViewRight* column, QRect* placement)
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
    // The placement is kept for the next save; a page fills the main window whatever it says.
    constexpr int kPlacementHead = 7;
    in.Skip(kPlacementHead * int(sizeof(qint32)));
    const int left = in.I32();
    const int top = in.I32();
    const int right = in.I32();
    const int bottom = in.I32();
    if (!viewRead || !in.Ok())
        return Failure{"文件不完整或已经损坏"};
    if (placement)
        *placement = CorrectFramePlacement(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), IsSmallScreen());
    return {};
}

} // namespace kav
