/*
 * Keeps two lists of alerts, one for all stocks and one for the page's stock, and draws the chosen
 * one under a title and two tabs. A data request asks for a snapshot, which replaces a list, and
 * registers for pushes, which append to the shown one; OnData sorts the answers and passes them
 * through TakeAnswer to AddAlerts. Drawing, mouse and keys share the first visible row, the
 * selection and a follow flag that holds the view at the newest entry. ClampPosition brings row
 * and selection back into range after alerts arrive, the panel is resized or a key moves them.
 */
#include "column/alerts/short_term.h"

#include "column/manager/right_bottom.h"
#include "column/table/table_item.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"
#include "formula/records/channels.h"
#include "foundation/codes/code_table.h"
#include "foundation/pages/drag_data.h"

#include <QWidget>

#include <algorithm>

namespace kav {
namespace {

constexpr Color kTitleColor{0x64C864};
constexpr Color kChosenTab{0x0000FF};
constexpr Color kOtherTab{0x646464};
constexpr Color kInnerFrame{0x151413};
constexpr Color kOuterFrame{0x1F1E1D};
constexpr Color kSelectedRow{0x633813};
constexpr Color kAlertWhite{0xFFFFFF};
constexpr Color kNameYellow{0x00FFFF};
constexpr char kTitle[] = "rize";

void FrameTwice(CQXDC& dc, const Rect& rect)
{
    dc.FrameRect(rect, kInnerFrame);
    dc.FrameRect(rect.Inflated(1, 1), kOuterFrame);
}

QString TimeText(std::int32_t time)
{
    // The time is one decimal number: 93005 splits into 9, 30 and 5 and shows as 09:30:05.
    return QString::asprintf("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
}

Color ToneColor(AlertTone tone)
{
    switch (tone) {
    case AlertTone::Up: return SchemeColor(ColorId::Up);
    case AlertTone::Down: return SchemeColor(ColorId::Down);
    case AlertTone::Plain: break;
    }
    return kAlertWhite;
}

} // namespace

CDrawRShortTerm::CDrawRShortTerm() : CQXDrawObj(Rect{})
{
    if (!GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        RemoveStyle(TableStyle::TopBorder);
    SetName("[个股-右小图短]");
}

void CDrawRShortTerm::SetChoice(Choice choice)
{
    // Neither list is cleared here, so what the chosen one already holds is shown until its new
    // snapshot replaces it.
    m_choice = choice;
    Repaint();
    AskAgain();
}

void CDrawRShortTerm::AskAgain()
{
    // A unit of a larger page asks with the whole page; in the column the panel set sends its tab's requests.
    CQXView* view = View();
    if (view && view->IsUnitView()) {
        if (CWekMainHost* host = GetMainHost(view))
            host->RequestPageData();
    } else if (auto* set = dynamic_cast<CCutRBottom*>(GetOwner())) {
        set->RequestTabData();
    }
}

void CDrawRShortTerm::AddAlerts(std::span<const ShortTermAlert> alerts, Choice which, bool append)
{
    if (alerts.empty())
        return;
    std::deque<ShortTermAlert>& list = List(which);
    // Has to be worked out before the list changes, since it compares the selection with the old
    // last entry. With 10 entries and entry 9 selected, 3 more move the selection to 12; with
    // entry 4 selected it stays at 4 and the view does not scroll.
    m_follow = list.empty() || m_selected == int(list.size()) - 1;
    if (!append)
        list.clear();
    list.insert(list.end(), alerts.begin(), alerts.end());
    if (m_follow)
        m_selected = int(list.size()) - 1;
    ClampPosition();
    if (View())
        View()->InvalidateObject(this);
}

QByteArray CDrawRShortTerm::BuildSnapshotRequest(std::uint8_t id) const
{
    const StockCode& code = GetStockInfo()->stockCode;
    const RequestHead head{
        .type = RequestType::PushRegistration, .requestId = id, .owner = GetOwnerValue(), .stock = code};
    const bool all = m_choice == Choice::All;
    ByteWriter body;
    // The body opens with a 32-bit mask and a 16-bit sub-type, the same two fields that OnData
    // reads first from an answer. A snapshot leaves the mask 0 and names its list by the sub-type;
    // a registration names its stream by the mask.
    body.U32(0).U16(all ? kAllSnapshot : kCurrentSnapshot).U16(2);
    code.Write(body);
    body.U16(all ? kAllSnapshotLimit : kCurrentSnapshotLimit).Zeros(6);
    return BuildRequest(head, body);
}

QByteArray CDrawRShortTerm::BuildPushRegistration(std::uint8_t id) const
{
    const StockCode& code = GetStockInfo()->stockCode;
    const RequestHead head{
        .type = RequestType::PushRegistration, .requestId = id, .owner = GetOwnerValue(), .stock = code};
    ByteWriter body;
    body.U32(m_choice == Choice::All ? kAllStream : kCurrentStream).U16(kPushKind).U16(1);
    code.Write(body);
    return BuildRequest(head, body);
}

void CDrawRShortTerm::MakeDataRequest(RequestCycle& cycle)
{
    if (!GetStockInfo())
        return;
    cycle.Add(BuildSnapshotRequest(cycle.id));
    cycle.Add(BuildPushRegistration(cycle.id));
}

// Renews the registration alone; without a snapshot request the lists stay as they are.
void CDrawRShortTerm::MakePushRequest(RequestCycle& cycle)
{
    if (GetStockInfo())
        cycle.Add(BuildPushRegistration(cycle.id));
}

void CDrawRShortTerm::OnData(const CommEvent& event, CQXView*)
{
    const Answer answer(event.data);
    if (answer.head.type != RequestType::PushRegistration)
        return;
    ByteReader in = answer.Body();
    const std::uint32_t mask = in.U32();
    const std::uint16_t kind = in.U16();
    if (!in.Ok())
        return;
    // Pushes are handled before the request and owner checks below, which are for answers to a
    // request. They are matched by stream to the shown tab, so one that belongs to the hidden tab
    // is dropped.
    if (kind == kPushKind) {
        if ((mask == kAllStream && m_choice == Choice::All) || (mask == kCurrentStream && m_choice == Choice::Current))
            TakeAnswer(answer, true);
        return;
    }
    if (!GetStockInfo() || !IsCurrentAnswer(answer) || !IsMyAnswer(answer, GetOwnerValue()) ||
        !IsAnswerForMyStock(answer, GetStockInfo()->stockCode))
        return;
    if (kind == kAllSnapshot || kind == kCurrentSnapshot) {
        TakeAnswer(answer, false);
    } else if (kind == kCleared) {
        List(m_choice).clear();
        m_first = 0;
        m_selected = -1;
        // Following again lets the next alerts scroll the view to the newest.
        m_follow = true;
        Repaint();
    }
}

void CDrawRShortTerm::TakeAnswer(const Answer& answer, bool push)
{
    // Skips the mask and the sub-type, 4 and 2 bytes, to reach the count. The count is signed, and
    // one below 1 leaves the list untouched.
    ByteReader in = answer.Body().Skip(6);
    const qint16 count = in.I16();
    if (!in.Ok() || count < 1)
        return;
    std::vector<ShortTermAlert> alerts;
    // A count beyond the packet keeps to the whole entries that came.
    for (ByteReader entry : in.RecordsUpTo(count, ShortTermAlert::kSize)) {
        if (const auto alert = ShortTermAlert::Read(entry.All()))
            alerts.push_back(*alert);
    }
    if (push) {
        AddAlerts(alerts, m_choice, true);
        return;
    }
    // The sub-type is read again because the answer, not the shown tab, decides the list: a
    // snapshot of all stocks that arrives after a switch to the other tab still goes into the list
    // of all stocks.
    ByteReader kindReader = answer.Body().Skip(4);
    const Choice list = kindReader.U16() == kAllSnapshot ? Choice::All : Choice::Current;
    AddAlerts(alerts, list, false);
}

bool CDrawRShortTerm::OnStockChanged(const StockRecord& stock)
{
    const StockRecord* kept = GetStockInfo();
    // The same stock only has its record refreshed; the alerts and the scroll position are kept,
    // and false tells the caller that the stock did not change.
    if (kept && IsSameStockCode(kept->stockCode, stock.stockCode)) {
        SetStockInfo(stock);
        return false;
    }
    SetStockInfo(stock);
    // While all stocks are shown their list stays, as it does not depend on the page's stock.
    if (m_choice == Choice::Current) {
        m_all.clear();
        m_current.clear();
        m_first = 0;
        m_selected = -1;
        m_follow = true;
        Repaint();
    }
    return true;
}

bool CDrawRShortTerm::MoveRect(const Rect& rect, CQXView* view)
{
    if (!CQXDrawObj::MoveRect(rect, view))
        return false;
    // A panel lower than its head has no rows rather than a negative count.
    m_pageRows = std::max(0, (rect.Height() - kHeadHeight) / kRowHeight);
    // Needs the new row count: a following list of 30 entries starts at 20 with 10 rows, and at 15
    // once there is room for 15.
    ClampPosition();
    return true;
}

void CDrawRShortTerm::ClampPosition()
{
    const int count = int(GetShownList().size());
    if (m_follow)
        m_first = std::max(0, count - m_pageRows);
    // The inner max keeps the upper bound from falling below the lower one on an empty list, where
    // first becomes 0 and the selection -1.
    m_first = std::clamp(m_first, 0, std::max(0, count - 1));
    m_selected = std::clamp(m_selected, -1, count - 1);
}

void CDrawRShortTerm::Repaint()
{
    if (View() && IsVisible())
        View()->InvalidateObject(this);
}

void CDrawRShortTerm::Draw(CQXDC& dc, CQXView*)
{
    if (!IsVisible() || m_rect.IsEmpty())
        return;
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    dc.SetBkMode(BackgroundMode::Transparent);
    const Rect& r = m_rect;
    dc.SelectPen({SchemeColor(ColorId::HorizontalLine)});
    dc.DrawLine(r.left, r.top + 18, r.right, r.top + 18);

    dc.SelectFont(SchemeFont(FontId::ReportHeader));
    dc.SetTextColor(kTitleColor);
    dc.DrawText(kTitle, {r.left, r.top, r.left + r.Width() / 3, r.top + 18}, TextFlag::SingleLine | TextFlag::Bottom);

    const int tabTop = r.top + 19;
    const int tabBottom = r.top + kHeadHeight;
    const std::pair<Choice, const char*> tabs[] = {{Choice::All, "全部"}, {Choice::Current, "当前"}};
    for (int i = 0; i < 2; ++i) {
        const Rect tab{i == 0 ? r.left + 1 : r.left + i * kTabWidth, tabTop, r.left + (i + 1) * kTabWidth, tabBottom};
        dc.SetTextColor(tabs[i].first == m_choice ? kChosenTab : kOtherTab);
        dc.DrawText(tabs[i].second, tab, kTextCenter);
        FrameTwice(dc, tab);
    }
    FrameTwice(dc, {r.left + 2 * kTabWidth, tabTop, r.right - 1, tabBottom});

    const std::deque<ShortTermAlert>& list = GetShownList();
    if (m_pageRows == 0 || list.empty())
        return;
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    // SetChoice switches lists without clamping, so the first row is worked out again here for the
    // length of the list now shown.
    if (m_follow)
        m_first = std::max(0, int(list.size()) - m_pageRows);
    // The columns of the rows are placed from the view's left edge.
    const int w = r.Width() / 3;
    // Stops at the end of the list, so a first row left over from a longer list draws nothing
    // rather than reading past the end.
    const int last = std::min(int(list.size()), m_first + m_pageRows);
    for (int i = m_first; i < last; ++i) {
        const ShortTermAlert& alert = list[i];
        const int top = r.top + kHeadHeight + (i - m_first) * kRowHeight;
        const int bottom = top + kRowHeight;
        if (i == m_selected)
            dc.FillSolidRect({r.left, top, r.right, bottom}, kSelectedRow);
        dc.SetTextColor(kAlertWhite);
        dc.DrawText(TimeText(alert.time), {r.left, top, w - 20, bottom}, kTextLeft);
        // A code that the table does not know shows as its code.
        const StockRecord* stock = GetStockRecord(alert.code);
        dc.SetTextColor(kNameYellow);
        dc.DrawText(stock ? stock->GetName() : alert.code.GetTrimmedCode(), {w - 20, top, 2 * (w - 20), bottom},
                    kTextLeft);
        dc.SetTextColor(ToneColor(ShortTermAlertTone(alert.kinds)));
        dc.DrawText(ShortTermAlertText(alert), {2 * (w - 20), top, r.right, bottom}, kTextLeft);
    }
}

std::optional<int> CDrawRShortTerm::EntryAt(QPoint pos) const
{
    if (!m_rect.Contains(pos))
        return std::nullopt;
    // The head is exactly two rows high, so the division serves for head and list alike. At 60
    // pixels below the top the row is 3, which is entry 1 of the visible ones; with the first
    // visible entry at 20 that gives 21.
    const int row = (pos.y() - m_rect.top) / kRowHeight;
    if (row < 2)
        return std::nullopt;
    const int entry = row - 2 + m_first;
    return entry < int(GetShownList().size()) ? std::optional(entry) : std::nullopt;
}

int CDrawRShortTerm::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    if (mode != HitMode::Press)
        return 0;
    if (!m_rect.Contains(pos)) {
        // Without a selection, alerts added to a list that is not empty no longer scroll it,
        // because AddAlerts follows only from the last entry.
        m_selected = -1;
        return 0;
    }
    const int row = (pos.y() - m_rect.top) / kRowHeight;
    if (row == 0)
        return 0;
    if (row == 1) {
        const int tab = pos.x() / kTabWidth;
        if (tab == 0 || tab == 1)
            SetChoice(Choice(tab));
        return 1;
    }
    // A point below the last entry selects the last.
    const int count = int(GetShownList().size());
    // With 3 entries and the first at 0, row 8 gives min(6, 2) = 2; an empty list gives -1. The
    // follow flag is left alone here and is set from this selection when the next alerts arrive.
    m_selected = std::min(row + m_first - 2, count - 1);
    if (view)
        view->InvalidateObject(this);
    return 0;
}

bool CDrawRShortTerm::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    if (!IsVisible() || !m_rect.Contains(event.pos))
        return false;
    // Where the panel lies in the view's own list, the view's press has already tested it.
    view = view ? view : View();
    // Testing twice would make one press on a tab ask for its data twice.
    if (!view || !view->GetDrawList().Contains(this))
        HitTestHandle(event.pos, view, HitMode::Press);
    return true;
}

bool CDrawRShortTerm::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    // Unlike the press, the release takes no point below the last entry, so a click on empty space
    // may select the last alert but does not open its stock. The head is excluded too.
    const std::optional<int> entry = EntryAt(event.pos);
    if (!IsVisible() || !entry)
        return false;
    m_selected = *entry;
    view = view ? view : View();
    if (view)
        view->InvalidateObject(this);
    const ShortTermAlert& alert = GetShownList()[*entry];
    if (view && view->GetWindow())
        PostDragData(view->GetWindow()->window(), DragKind::Stock, DragDataInfo::ForStock(alert.code));
    return true;
}

bool CDrawRShortTerm::OnMouseWheel(const WheelEvent& event)
{
    if (!IsVisible() || !m_rect.Contains(event.pos))
        return false;
    // One event moves the selection by one entry, whatever the size of its delta. While the panel
    // is not selected OnKeyNavigate refuses the key, yet the event still counts as used.
    if (event.delta != 0)
        OnKeyNavigate(event.delta < 0 ? VirtualKey::Down : VirtualKey::Up);
    return true;
}

bool CDrawRShortTerm::OnKeyNavigate(VirtualKey key)
{
    // Keys move the list only after it was chosen with the mouse.
    if (!IsVisible() || !View() || !View()->IsSelected(this))
        return false;
    const int n = int(GetShownList().size());
    const int p = m_pageRows;
    // References to the members, so every case below writes the shared state directly, and
    // ClampPosition puts right what leaves the range.
    int& s = m_selected;
    int& f = m_first;
    switch (key) {
    case VirtualKey::PageUp:
        f = std::max(0, f - p);
        s = f;
        break;
    case VirtualKey::PageDown:
        // With 30 entries, 10 rows and the first at 15, this gives 25 and selects min(34, 29) =
        // 29. As that is the last entry, following is switched on and ClampPosition pulls the
        // first back to 20, so the last page stays full.
        f = std::max(0, std::min(f + p, n - 1));
        s = std::min(f + p - 1, n - 1);
        break;
    case VirtualKey::End:
        s = n - 1;
        f = std::max(0, n - p);
        break;
    case VirtualKey::Home: s = f = 0; break;
    case VirtualKey::Up:
        s = std::max(0, s - 1);
        f = std::min(f, s);
        break;
    case VirtualKey::Down:
        // From no selection, -1, this selects entry 0. The view scrolls only when the selection
        // leaves the bottom: with the first at 5 and 10 rows, reaching 15 moves the first to 6.
        s = std::min(s + 1, n - 1);
        if (s >= f + p)
            f = s - p + 1;
        break;
    default: return false;
    }
    if (n == 0)
        s = -1, f = 0;
    // Stepping up from the last entry stops the following, and reaching it again by key resumes
    // it. An empty list gives false, which does no harm to later arrivals, since AddAlerts follows
    // whenever the list was empty.
    m_follow = n > 0 && s == n - 1;
    ClampPosition();
    Repaint();
    return true;
}

} // namespace kav
