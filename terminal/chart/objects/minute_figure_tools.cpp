// The line drawings of a figure: placing, picking, editing and their file.
#include "chart/objects/minute_figure.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"

#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>

namespace kav {
namespace {

constexpr int kDuplicateOffset = 10;
/// A drawing of this kind number gives the figure's data tips itself.
constexpr int kTipToolKind = 5;
// These 16 bytes stand before the count in a drawing file; loading skips them by their size.
constexpr std::array<qint32, 4> kFileHeader{0, 1, 0, 0};

// Beside each drawing file, "<code>.drawdates" keeps the bar that each of its drawings is pinned to, so that a
// drawing stays on its dates when the history under it is replaced: version 1, the SHA-1 of the drawing file that
// it belongs to (20 bytes), the count, and for each drawing in the file's order the bar's date (0 for none) and its
// index when the file was saved. One that belongs to another drawing file is not used.
constexpr quint32 kPinFileVersion = 1;
constexpr int kDigestSize = 20;
// Four bytes for the date and four for the index.
constexpr int kPinSize = 8;

QByteArray Digest(QByteArrayView drawings)
{
    return QCryptographicHash::hash(drawings, QCryptographicHash::Sha1);
}

QByteArray EncodePins(QByteArrayView drawings, const std::vector<std::unique_ptr<CLineTool>>& tools)
{
    // `drawings` must be the exact bytes of the drawing file, as its digest is what ties the two
    // files together on loading. Three drawings give 4 + 20 + 4 + 3 * 8 = 52 bytes.
    ByteWriter out;
    out.U32(kPinFileVersion).Bytes(Digest(drawings)).I32(int(tools.size()));
    for (const auto& tool : tools) {
        const std::optional<CLineTool::BarPin> pin = tool->GetBarPin();
        // A drawing without a pin still gets an entry, of zeros, because entries are matched to
        // drawings by their place alone.
        out.U32(pin ? pin->date : 0).I32(pin ? pin->index : 0);
    }
    return out.Take();
}

/// The pins of the file's drawings, when the pin file belongs to it.
std::optional<std::vector<CLineTool::BarPin>> DecodePins(QByteArrayView pins, QByteArrayView drawings)
{
    ByteReader in(pins);
    if (in.U32() != kPinFileVersion || in.Bytes(kDigestSize) != Digest(drawings))
        return std::nullopt;
    const int count = in.I32();
    // The size must fit the count exactly, which is checked before any entry is read. The product
    // is taken in 64 bits so that a large count cannot overflow it.
    if (!in.Ok() || count < 0 || in.Remaining() != qint64(count) * kPinSize)
        return std::nullopt;
    std::vector<CLineTool::BarPin> list;
    for (ByteReader pin : in.Records(count, kPinSize))
        list.push_back({.date = pin.U32(), .index = pin.I32()});
    return list;
}

} // namespace

// The result has its owner and view but is not in m_tools yet. A caller can fill it first and drop
// it if that fails, without the figure having changed; AppendLineTool then takes it over.
std::unique_ptr<CLineTool> CQXMinuteFigure::CreateLineTool(int command, const Rect& rect)
{
    std::unique_ptr<CLineTool> tool = MakeLineTool(command, rect, *this);
    if (tool) {
        tool->SetOwner(this);
        tool->SetView(View());
    }
    return tool;
}

CLineTool& CQXMinuteFigure::AppendLineTool(std::unique_ptr<CLineTool> tool)
{
    Invalidate();
    // The reference stays valid when the vector grows, since only the owning pointers move and not
    // the drawings. It ends when the drawing is removed.
    return *m_tools.emplace_back(std::move(tool));
}

// A pointer that is not in the list, null included, is ignored. The argument is a plain copy of
// the pointer, so callers may pass m_activeTool although it is cleared here.
void CQXMinuteFigure::RemoveLineTool(const CLineTool* tool)
{
    const auto found = std::ranges::find(m_tools, tool, &std::unique_ptr<CLineTool>::get);
    if (found == m_tools.end())
        return;
    // The QPointer would clear itself only once the object is destroyed, and the object is handed
    // to DeleteLater here, so the selection is ended by hand.
    if (IsActiveTool(tool))
        m_activeTool = nullptr;
    DeleteLater(std::move(*found));
    m_tools.erase(found);
    Invalidate();
}

std::vector<CLineTool*> CQXMinuteFigure::GetLineTools() const
{
    std::vector<CLineTool*> tools;
    for (const auto& tool : m_tools)
        tools.push_back(tool.get());
    return tools;
}

void CQXMinuteFigure::SetView(CQXView* view)
{
    CQXDrawObj::SetView(view);
    // A drawing takes over the figure's view when it is created, so a later change has to be
    // passed on to those already here.
    for (const auto& tool : m_tools)
        tool->SetView(view);
}

void CQXMinuteFigure::DrawLineTools(CQXDC& dc, CQXView* view)
{
    for (const auto& tool : m_tools) {
        const CanvasState state(dc);
        tool->Draw(dc, view);
    }
}

void CQXMinuteFigure::SelectLineTool(CLineTool* tool)
{
    if (m_activeTool == tool)
        return;
    m_activeTool = tool;
    Invalidate();
}

int CQXMinuteFigure::SetActiveLineTool(CLineTool* tool, CQXView* view, FigureCommand command, bool force)
{
    if (!tool)
        return 0;
    SelectLineTool(tool);
    // With a drawing now active, `force` no longer decides whether the command runs, but a null
    // view still answers 0.
    return OnFigureCommand(view, command, force);
}

CLineTool* CQXMinuteFigure::FindLineToolAt(QPoint pos, CQXView* view)
{
    for (const auto& tool : m_tools) {
        // Any handle other than 0 is a hit, negative ones too. Where drawings overlap, the one
        // added first wins; on a miss m_toolHandle keeps its old value.
        if (const int handle = tool->HitTestHandle(pos, view, HitMode::Press)) {
            m_toolHandle = handle;
            return tool.get();
        }
    }
    return nullptr;
}

bool CQXMinuteFigure::IsPointOnActiveTool(QPoint pos) const
{
    // Dragging a handle past the opposite corner can turn the rectangle inside out, so it is
    // normalized before the test.
    return m_activeTool && m_activeTool->GetRect().Normalized().Contains(pos);
}

void CQXMinuteFigure::ReleaseToolOutside(QPoint pos)
{
    if (!IsPointOnActiveTool(pos))
        SelectLineTool(nullptr);
}

bool CQXMinuteFigure::DuplicateLineTool(CLineTool* tool, CQXView* view)
{
    std::unique_ptr<CLineTool> copy =
        tool ? CreateLineTool(static_cast<int>(tool->GetKind()), tool->GetRect()) : nullptr;
    if (!copy)
        return false;
    // The copy is made by writing the original's record and reading it into a new drawing of the
    // same kind, so it carries whatever the kind stores.
    ArchiveWriter record;
    tool->Serialize(record);
    ArchiveReader in(record.Data());
    copy->Deserialize(in);
    // The move follows the reading so that nothing in the record can put the copy back onto the
    // original. A drawing at (50, 60) gets its copy at (60, 70).
    copy->MoveRect(tool->GetRect().Translated(kDuplicateOffset, kDuplicateOffset), view);
    SelectLineTool(&AppendLineTool(std::move(copy)));
    return true;
}

int CQXMinuteFigure::PickLineTool(QPoint pos, CQXView& view)
{
    // A press beside every drawing ends the selection, because the search then gives null. With
    // KeepActiveTool the selection stays as it is, wherever the press falls.
    if (!view.TestViewStyle(ViewStyle::KeepActiveTool))
        SelectLineTool(FindLineToolAt(pos, &view));
    // PointToIndex answers -1 for a miss, so adding 1 turns that into 0, no hit, and position 0
    // into 1.
    return m_activeTool ? kLineToolHandle : PointToIndex(pos, true) + 1;
}

int CQXMinuteFigure::PlaceLineTool(const LineToolInfo& info, QPoint pos, CQXView& view)
{
    std::unique_ptr<CLineTool> tool = CreateLineTool(static_cast<int>(info.kind), Rect::At(pos, info.initialSize));
    if (!tool)
        return 0;
    tool->SetDisplayName(info.name);
    CLineTool& placed = AppendLineTool(std::move(tool));
    SelectLineTool(&placed);
    // The press is the drawing's grip, for one that is carried whole.
    placed.HitTestHandle(pos, &view, HitMode::Press);
    // This replaces the handle that the press found, so the drag that follows moves the point or
    // the whole drawing that the table names for this kind.
    m_toolHandle = info.dragHandle;
    view.SetDrawTool(DrawTool::Placed);
    return kLineToolHandle;
}

// The answer tells the view only that a drawing was hit; which of its handles it was stays in
// m_toolHandle, and the cursor, move and drop methods read it from there. The view's draw tool
// decides the path: none picks or tests drawings, SelectRange starts a drag, and a line tool's
// command places a new drawing on a press.
int CQXMinuteFigure::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    if (!view)
        return 0;
    const int pending = view->GetDrawTool();
    if (pending == DrawTool::None && mode == HitMode::Press)
        return PickLineTool(pos, *view);
    if (pending == DrawTool::None) {
        // Outside a press only the active drawing is tested, so moving the mouse over others does
        // not change the selection.
        const int handle = m_activeTool ? m_activeTool->HitTestHandle(pos, view, mode) : 0;
        if (handle == 0)
            return 0;
        m_toolHandle = handle;
        return kLineToolHandle;
    }
    if (pending == DrawTool::SelectRange) {
        TrackMouse(Qt::NoButton, pos);
        return -1;
    }
    if (const LineToolInfo* info = FindLineToolInfo(pending); info && mode == HitMode::Press)
        return PlaceLineTool(*info, pos, *view);
    m_toolHandle = 0;
    return 0;
}

std::optional<QCursor> CQXMinuteFigure::GetHandleCursor(int handle) const
{
    return handle == kLineToolHandle && m_activeTool ? m_activeTool->GetHandleCursor(m_toolHandle) : std::nullopt;
}

void CQXMinuteFigure::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (handle != kLineToolHandle || !m_activeTool)
        return;
    // The position is clamped to the plot, so a handle cannot be dragged out of it.
    m_activeTool->MoveHandleTo(m_toolHandle, GetFigurePlotRect().Clamp(pos), view);
    // Open-ended lines and ratio labels reach far beyond the drawing's own rectangle.
    Invalidate(view);
}

void CQXMinuteFigure::OnDragHook(int handle, CQXView* view)
{
    if (handle != kLineToolHandle || !m_activeTool)
        return;
    // The drag changed the drawing and not the figure, so the figure's old rectangle is set equal
    // to its present one.
    m_oldRect = m_rect;
    m_activeTool->OnDragHook(m_toolHandle, view);
}

bool CQXMinuteFigure::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    if (!m_activeTool || !view)
        return false;
    // Delete is handled before the drawing sees the key, as the figure owns the list. Other keys
    // go to the drawing, and those it does not use are reported as unhandled.
    if (event.key == VirtualKey::Delete) {
        RemoveLineTool(m_activeTool);
        return true;
    }
    if (!m_activeTool->OnKeyboard(event, view))
        return false;
    Invalidate(view);
    return true;
}

int CQXMinuteFigure::OnFigureCommand(CQXView* view, FigureCommand command, bool force)
{
    if (!view || (!m_activeTool && !force))
        return 0;
    // Counted before the switch, so that DeleteAll can still tell whether there was anything to
    // delete once the list is empty.
    const int count = static_cast<int>(m_tools.size());
    switch (command) {
    case FigureCommand::Properties: OnDragHook(kLineToolHandle, view); return 1;
    case FigureCommand::Duplicate: return DuplicateLineTool(m_activeTool, view);
    case FigureCommand::Delete: RemoveLineTool(m_activeTool); return 1;
    case FigureCommand::DeleteAll:
        // GetLineTools returns a separate list, so the loop is not disturbed when RemoveLineTool
        // erases from m_tools.
        for (const CLineTool* tool : GetLineTools())
            RemoveLineTool(tool);
        return count > 0;
    case FigureCommand::List:
        if (count > 0)
            view->OnPanelCommand(Command::ListDrawings, {.source = this});
        return count > 0;
    case FigureCommand::HasActive: return 1;
    case FigureCommand::Count: return count;
    }
    return 0;
}

bool CQXMinuteFigure::GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos)
{
    if (m_activeTool && static_cast<int>(m_activeTool->GetKind()) == kTipToolKind)
        return m_activeTool->GetDataTipTexts(texts, index, pos);
    texts = {};
    return false;
}

void CQXMinuteFigure::Serialize(ArchiveWriter& out) const
{
    out.I32(static_cast<int>(m_tools.size()));
    for (const auto& tool : m_tools) {
        // The kind goes before the record because reading needs it to create the right drawing,
        // which then reads its own part.
        out.I32(static_cast<int>(tool->GetKind()));
        tool->Serialize(out);
    }
}

void CQXMinuteFigure::Deserialize(ArchiveReader& in)
{
    // A count of 0 or less reads nothing, and a count larger than the data ends at the first
    // failed read.
    for (int left = in.I32(); left > 0 && in.Ok(); --left) {
        std::unique_ptr<CLineTool> tool = CreateLineTool(in.I32(), {});
        if (!tool) {
            // The records carry no length here, so one of an unknown kind cannot be skipped and
            // reading stops. Drawings appended before it stay on the figure.
            in.Fail();
            return;
        }
        tool->Deserialize(in);
        if (in.Ok())
            AppendLineTool(std::move(tool));
    }
}

QByteArray CQXMinuteFigure::DrawingFileBytes() const
{
    ArchiveWriter out;
    for (const qint32 word : kFileHeader)
        out.I32(word);
    // The qualified name bypasses an override in a derived figure, so that the file holds the
    // drawings and nothing else.
    CQXMinuteFigure::Serialize(out);
    return out.Data();
}

int SerializeToFile(CQXMinuteFigure& figure, const QString& path, bool load)
{
    if (!load)
        return SaveFile(path, figure.DrawingFileBytes()).Ok() ? 1 : 0;
    const Result<QByteArray> bytes = ReadFile(path);
    if (!bytes)
        return 0;
    // The header is not checked.
    ArchiveReader in(*bytes);
    in.Skip(sizeof kFileHeader);
    figure.CQXMinuteFigure::Deserialize(in);
    if (!in.Ok())
        ReportDamagedFile(path, "只显示能读出的画线");
    return in.Ok() ? 1 : 0;
}

bool CQXMinuteFigure::SaveDrawings(const StockRecord* stock, bool save)
{
    // The stock code becomes part of the file names, so it has to pass IsSafeName before any path
    // is built from it.
    if (!IsObjectId(FixedId::MainFigure) || !stock || !IsSafeName(stock->GetCode()))
        return false;
    // Most stocks have no drawings: a kept look-up that sees their file missing loads nothing, as the read would.
    if (!save && FindKeptMissingDataFile(DataPathKind::SaveDrawInfo, stock->GetCode() + ".drawset")) {
        // The present drawings become the saved state, so HasUnsavedDrawings answers false until
        // one changes. Even without drawings the record is not empty, as it holds the count.
        ArchiveWriter out;
        CQXMinuteFigure::Serialize(out);
        m_savedDrawings = out.Data();
        return false;
    }
    const QString folder = GetObjectDataPath();
    const QString path = folder + stock->GetCode() + ".drawset";
    const QString pinPath = folder + stock->GetCode() + ".drawdates";
    const auto records = [this] {
        ArchiveWriter out;
        CQXMinuteFigure::Serialize(out);
        return out.Data();
    };
    if (save) {
        const bool saved = SerializeToFile(*this, path, false) == 1;
        if (saved) {
            // Updated only after a successful write, so that drawings which could not be saved
            // still count as unsaved.
            m_savedDrawings = records();
            // Without its pins the drawings keep their indexes, as a file of an earlier version does.
            if (const Status pinned = SaveFile(pinPath, EncodePins(DrawingFileBytes(), m_tools)); !pinned)
                LogError(log_module::kDrawing, "画线的日期不能保存：" + pinPath + "（" + pinned.Reason() + "）");
        }
        return saved;
    }
    // Loading appends, so the pins belong to the drawings from this place on: with 2 already here
    // and 3 in the file, pins 0 to 2 go to drawings 2 to 4.
    const std::size_t before = m_tools.size();
    const bool loaded = SerializeToFile(*this, path, true) == 1;
    if (loaded) {
        const std::optional<std::vector<CLineTool::BarPin>> pins =
            DecodePins(ReadFile(pinPath).ValueOr({}), ReadFile(path).ValueOr({}));
        if (pins && pins->size() == m_tools.size() - before) {
            for (std::size_t i = 0; i < pins->size(); ++i) {
                // A date of 0 marks a drawing that had no pin, which keeps its position as loaded.
                if ((*pins)[i].date != 0)
                    m_tools[before + i]->SetBarPin((*pins)[i]);
            }
        }
    }
    // Taken after the pins are set, in case they change what a drawing writes, and also after a
    // failed load, so that a partly read file does not by itself count as an unsaved change.
    m_savedDrawings = records();
    return loaded;
}

bool CQXMinuteFigure::HasUnsavedDrawings() const
{
    // Before any file was read there were no drawings.
    if (m_savedDrawings.isEmpty())
        return !m_tools.empty();
    // Compared in the same form in which SaveDrawings keeps them, without the file header; with it
    // the two would never be equal. A drawing moved and put back exactly counts as unchanged if
    // its record is the same.
    ArchiveWriter out;
    CQXMinuteFigure::Serialize(out);
    return out.Data() != m_savedDrawings;
}

} // namespace kav
