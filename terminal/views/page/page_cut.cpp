/*
 * Cuts a page into two panes, one above the other or side by side, and saves and restores that
 * cut. The panes are pages themselves and may be cut again, so cuts form a tree: the active pane,
 * the panels and the stored contents are reached by going down through the panes, the holder and
 * the root page by climbing the widget parents. Sizes travel as four packed numbers whose order
 * depends on the direction of the cut.
 */
#include "views/page/page_cut.h"

#include "drawbase/settings/public_data.h"
#include "platform/archive.h"
#include "uikit/splitters/splitter_wnd.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/view_classes.h"

#include <QApplication>
#include <QSplitter>

#include <bit>

namespace kav {
namespace {

constexpr float kDefaultRatio = 0.5F;
constexpr quint32 kCurrentMask = 0xFFFF;
constexpr int kMinimumShift = 16;
constexpr quint8 kFirstPaneMarker = 1;
constexpr quint8 kSecondPaneMarker = 2;

// Packs the minimum into the upper and the current size into the lower 16 bits. Current 300 with
// minimum 50 gives 0x0032012C. The clamping keeps one half from spilling into the other.
quint32 PaneMeasure(int current, int minimum)
{
    return (quint32(std::clamp(minimum, 0, 0xFFFF)) << kMinimumShift) | quint32(std::clamp(current, 0, 0xFFFF));
}

int CurrentOf(quint32 measure)
{
    return int(measure & kCurrentMask);
}

} // namespace

// The grid must exist before the panes are put into it. A mode other than Rows gives two columns.
PageCut::PageCut(CViewCutPage& page, CutMode mode, const QString& paneClass)
    : m_page(page), m_mode(mode), m_nested(new CNestedSplitterWnd(&page))
{
    const bool rows = mode == CutMode::Rows;
    m_nested->CreateStatic(rows ? 2 : 1, rows ? 1 : 2);
    m_nested->KeepGivenSizes();
    // Style 5: the bars in the settings' splitter colour.
    m_nested->SetDrawStyle(SplitterStyle::Color, SchemeColor(ColorId::FigureBorder));
    for (int index = 0; index < 2; ++index) {
        m_panes[index] = MakePane(paneClass);
        const auto [row, column] = PlaceOf(index);
        m_nested->CreateView(row, column, m_panes[index]);
        m_panes[index]->show();
    }
    m_nested->show();
}

PageCut::~PageCut()
{
    delete m_nested.data();
}

std::pair<int, int> PageCut::PlaceOf(int index) const
{
    return m_mode == CutMode::Rows ? std::pair{index, 0} : std::pair{0, index};
}

CNestedSplitterWnd* PageCut::Nested() const
{
    return m_nested;
}

QSplitter* PageCut::Splitter() const
{
    return m_nested ? m_nested->FirstSplit() : nullptr;
}

// Falls back to a plain page when the class name yields none. Without a frame the pane gets just
// the main host. It has no parent yet, so the caller must put it into the splitter.
CViewCutPage* PageCut::MakePane(const QString& className)
{
    CViewCutPage* pane = CreatePageView(className, nullptr);
    if (!pane)
        pane = new CViewCutPage;
    if (PageFrame* frame = m_page.GetChildFrame())
        pane->OnInitialUpdate(*frame);
    else
        pane->SetMainHost(m_page.GetMainHost());
    return pane;
}

CViewCutPage* PageCut::Pane(int index) const
{
    return index >= 0 && index < std::ssize(m_panes) ? m_panes[index].data() : nullptr;
}

CViewCutPage* PageCut::ActivePane() const
{
    // The focus may have gone to a bar or a menu; the pane that had it last stays the active one.
    const QWidget* focus = QApplication::focusWidget();
    int index = m_active;
    for (int candidate = 0; candidate < std::ssize(m_panes); ++candidate) {
        const CViewCutPage* pane = m_panes[candidate];
        if (pane && focus && (pane == focus || pane->isAncestorOf(focus)))
            index = candidate;
    }
    // If the remembered pane is gone, the first one stands in; the result can still be null. A
    // pane that is cut passes the question on to its own cut.
    CViewCutPage* pane = m_panes[index] ? m_panes[index].data() : m_panes[0].data();
    return pane && pane->GetCut() ? pane->GetCut()->ActivePane() : pane;
}

// Remembers which half holds `page` and tells the inner cuts too, so that ActivePane later finds
// the way down without the focus. Returns false, and changes nothing, for a page outside this cut.
bool PageCut::NoteActive(const CViewCutPage& page)
{
    for (int index = 0; index < std::ssize(m_panes); ++index) {
        CViewCutPage* pane = m_panes[index];
        if (pane && (pane == &page || pane->isAncestorOf(&page))) {
            m_active = index;
            if (pane->GetCut())
                pane->GetCut()->NoteActive(page);
            return true;
        }
    }
    return false;
}

void PageCut::Place(const QRect& rect)
{
    m_nested->setGeometry(rect);
    // The bars are sized at once, so that sizes given right after the placing hold.
    m_nested->layout()->activate();
    // The rows' splitter comes first, since the line inside it takes its size from that rectangle.
    if (QSplitter* outer = m_nested->findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly)) {
        outer->setGeometry(m_nested->rect());
        if (QSplitter* split = Splitter(); split && split != outer)
            split->setGeometry(outer->rect());
    }
}

void PageCut::SetDefaultSizes()
{
    if (m_mode == CutMode::Columns) {
        // The width is meant for 100 dpi and grows with the screen's: at 150 dpi it is half as
        // much again.
        const int right = PageCut::kRightColumnWidth * m_page.logicalDpiX() / 100;
        const int total = Splitter()->width();
        Splitter()->setSizes({std::max(0, total - right), right});
    } else {
        const int half = Splitter()->height() / 2;
        Splitter()->setSizes({half, Splitter()->height() - half});
    }
}

// Rows give {ratio, first, width, second}, columns {first, ratio, second, height}. The ratio is
// stored as the bits of a float: heights of 300 and 100 give 0.75, stored as 0x3F400000.
// ApplySizes relies on the same order.
CutSizes PageCut::ReadSizes() const
{
    QSplitter* split = Splitter();
    const QList<int> sizes = split->sizes();
    const int first = sizes.value(0);
    const int second = sizes.value(1);
    // Before a layout both sizes can be 0; the default then avoids a division by zero.
    const float ratio = first + second > 0 ? float(first) / float(first + second) : kDefaultRatio;
    const quint32 ratioBits = std::bit_cast<quint32>(ratio);
    const auto measure = [&](int index, int current) {
        const QWidget* pane = Pane(index);
        const int minimum = !pane ? 0 : m_mode == CutMode::Rows ? pane->minimumHeight() : pane->minimumWidth();
        return PaneMeasure(current, minimum);
    };
    if (m_mode == CutMode::Rows)
        return {ratioBits, measure(0, first), PaneMeasure(split->width(), 0), measure(1, second)};
    return {measure(0, first), ratioBits, measure(1, second), PaneMeasure(split->height(), 0)};
}

void PageCut::ApplySizes(const CutSizes& sizes)
{
    const bool rows = m_mode == CutMode::Rows;
    const int first = CurrentOf(rows ? sizes[1] : sizes[0]);
    const int second = CurrentOf(rows ? sizes[3] : sizes[2]);
    const float ratio = std::bit_cast<float>(rows ? sizes[0] : sizes[1]);
    QSplitter* split = Splitter();
    // The comparison also turns away NaN, which stored bits may hold.
    if (ratio > 0 && ratio < 1)
        m_nested->SetSplitRatio(ratio);
    // Stored pixel sizes win over the ratio. With both at 0, a ratio of 0.75 and a total of 400
    // give 300 and 100.
    if (first + second > 0) {
        split->setSizes({first, second});
    } else if (ratio > 0 && ratio < 1) {
        const int total = rows ? split->height() : split->width();
        const int lead = int(float(total) * ratio);
        split->setSizes({lead, total - lead});
    }
}

// Writes the four sizes, the unit number, then a marker and the content for each pane. ReadPanes
// starts at the first marker, so sizes and number must be read before it.
void PageCut::Write(ArchiveWriter& out, quint16 unitNumber) const
{
    const CutSizes sizes = ReadSizes();
    out.U32(sizes[0]).U32(sizes[1]).U32(sizes[2]).U32(sizes[3]).U16(unitNumber);
    for (int index = 0; index < 2; ++index) {
        CViewCutPage* pane = Pane(index);
        out.U8(pane ? (index == 0 ? kFirstPaneMarker : kSecondPaneMarker) : 0);
        if (pane)
            pane->Serialize(out);
    }
}

bool PageCut::ReadPanes(ArchiveReader& in, int depth)
{
    // `depth` counts this cut: its panes may be plain pages even at the deepest cut.
    if (depth > kMaxDepth)
        return false;
    for (int index = 0; index < 2; ++index) {
        const quint8 marker = in.U8();
        if (!in.Ok())
            return false;
        // Zero means no content, and the pane stays as made. Another value just says that content
        // follows; the loop decides the pane.
        if (marker == 0)
            continue;
        // The stored content may be of another page class than the pane that the cut made.
        const QString className = PeekClassName(in, m_page.GetFileFormat());
        // An unknown class keeps the present pane, and so does an empty name, which PeekClassName
        // also gives for a pane that is itself cut.
        if (!className.isEmpty() && m_panes[index] && className != m_panes[index]->GetClassName() &&
            GetViewClasses().Contains(className)) {
            CViewCutPage* made = MakePane(className);
            const auto [row, column] = PlaceOf(index);
            // ReplaceView hands back the old pane, which is deleted here.
            delete m_nested->ReplaceView(row, column, made);
            m_panes[index] = made;
            made->show();
        }
        if (!m_panes[index])
            return false;
        // Must come before Deserialize, because the format decides how the stored state is read.
        m_panes[index]->SetFileFormat(m_page.GetFileFormat());
        if (!m_panes[index]->Deserialize(in))
            return false;
    }
    return in.Ok();
}

// Goes depth first, first pane before second; a pane without a panel adds nothing.
void PageCut::CollectPanels(std::vector<CQXBase*>& panels) const
{
    for (const QPointer<CViewCutPage>& pane : m_panes) {
        if (!pane)
            continue;
        if (const PageCut* inner = pane->GetCut())
            inner->CollectPanels(panels);
        else if (CQXBase* panel = pane->GetCurrentPanel())
            panels.push_back(panel);
    }
}

CViewCutPage* PageCut::FindHolder(const QWidget& page)
{
    // The pane sits in a line of the nested splitter, which sits in the splitter's rows, in the cut page.
    QWidget* parent = page.parentWidget();
    while (parent && !qobject_cast<CNestedSplitterWnd*>(parent) && qobject_cast<QSplitter*>(parent))
        parent = parent->parentWidget();
    auto* holder = parent ? qobject_cast<CViewCutPage*>(parent->parentWidget()) : nullptr;
    if (!holder || !holder->GetCut() || holder->GetCut()->Nested() != parent)
        return nullptr;
    // Being somewhere inside the splitter is not enough: the page must be one of the two panes.
    const PageCut* cut = holder->GetCut();
    return cut->Pane(0) == &page || cut->Pane(1) == &page ? holder : nullptr;
}

// The outermost cut page around `page`, or null if `page` is not a pane.
CViewCutPage* PageCut::FindRootPage(const CViewCutPage& page)
{
    CViewCutPage* root = nullptr;
    for (CViewCutPage* holder = FindHolder(page); holder; holder = FindHolder(*holder))
        root = holder;
    return root;
}

QString PageCut::PeekClassName(const ArchiveReader& in, int fileFormat)
{
    // Reads ahead on a copy, so the caller's reader stays where the content begins.
    ArchiveReader ahead = in;
    CQXView state;
    state.DeserializeViewState(ahead, fileFormat);
    if (!ahead.Ok() || state.GetModeValue() != CutMode::None)
        return {};
    const QString name = ahead.String();
    return ahead.Ok() ? name : QString();
}

} // namespace kav
