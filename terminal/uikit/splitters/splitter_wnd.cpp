/*
 * Lays panes out in a grid: one vertical splitter holds a horizontal splitter per row, and a bar
 * moved in one row is copied to the others so the columns line up. CreateStatic must come first
 * and fills the grid with marked empty panes, which CreateView and ReplaceView exchange for real
 * views. Ideal and least sizes are kept per row and column, and RecalcLayout applies the ideal
 * ones. CNestedSplitterWnd adds a split ratio, a current pane that can be zoomed to fill the
 * window, and locks on dragging and stretching.
 */
#include "uikit/splitters/splitter_wnd.h"

#include "drawbase/settings/public_data.h"

#include <QApplication>
#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

constexpr char kEmptyPane[] = "kavEmptyPane";
constexpr float kSmallestRatio = 0.05F;
constexpr float kLargestRatio = 0.95F;

// A null widget counts as empty, so callers can pass on the result of a failed lookup.
bool IsEmptyPane(const QWidget* widget)
{
    return !widget || widget->property(kEmptyPane).toBool();
}

QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setHandleWidth(CQXSplitterWnd::kBarWidth);
    // A dragged bar stops at a pane's least size instead of folding the pane away.
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);
    return splitter;
}

} // namespace

CQXSplitterWnd::CQXSplitterWnd(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
}

CQXSplitterWnd::~CQXSplitterWnd()
{
    // The panes go with the children, after this; nothing may look for them then.
    m_rows.clear();
}

// Made without a parent; the splitter that receives it becomes its owner.
QWidget* CQXSplitterWnd::EmptyPane()
{
    auto* pane = new QWidget;
    pane->setProperty(kEmptyPane, true);
    return pane;
}

// Works once per window: a second call, or a count outside 1 to kMaxPanes, returns false and
// changes nothing.
bool CQXSplitterWnd::CreateStatic(int rows, int columns)
{
    if (m_outer || rows < 1 || columns < 1 || rows > kMaxPanes || columns > kMaxPanes)
        return false;
    m_outer = MakeSplitter(Qt::Vertical, this);
    layout()->addWidget(m_outer);
    m_columns = columns;
    for (int row = 0; row < rows; ++row) {
        QSplitter* line = MakeSplitter(Qt::Horizontal, m_outer);
        for (int column = 0; column < columns; ++column)
            line->addWidget(EmptyPane());
        m_outer->addWidget(line);
        m_rows.push_back(line);
        // The columns are brought into line before LayoutChanged goes out, so listeners see the
        // finished layout.
        connect(line, &QSplitter::splitterMoved, this, [this, line] {
            SyncColumns(line);
            emit LayoutChanged();
        });
    }
    connect(m_outer, &QSplitter::splitterMoved, this, &CQXSplitterWnd::LayoutChanged);
    m_rowInfo.assign(rows, {0, 0});
    m_columnInfo.assign(columns, {0, 0});
    // Has to follow the loop, since a splitter's handles exist only once its panes are added.
    ApplyBarLook();
    return true;
}

QSplitter* CQXSplitterWnd::ColumnSplitter(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[row] : nullptr;
}

bool CQXSplitterWnd::CreateView(int row, int column, QWidget* view, QSize ideal)
{
    QSplitter* line = ColumnSplitter(row);
    // Only an empty place is filled; a place that already has a view needs ReplaceView.
    if (!line || !view || column < 0 || column >= m_columns || !IsEmptyPane(line->widget(column)))
        return false;
    // The splitter lets go of the empty pane it returns, so it must be deleted here.
    delete line->replaceWidget(column, view);
    // The least sizes given before hold for the view too.
    view->setMinimumSize(std::max(view->minimumWidth(), m_columnInfo[column].second),
                         std::max(view->minimumHeight(), m_rowInfo[row].second));
    // A width or height of 0 or less keeps the ideal size given earlier, for instance by
    // SetColumnInfo.
    if (ideal.width() > 0)
        m_columnInfo[column].first = ideal.width();
    if (ideal.height() > 0)
        m_rowInfo[row].first = ideal.height();
    return true;
}

QWidget* CQXSplitterWnd::GetPane(int row, int column) const
{
    QSplitter* line = ColumnSplitter(row);
    QWidget* pane = line && column >= 0 && column < m_columns ? line->widget(column) : nullptr;
    return IsEmptyPane(pane) ? nullptr : pane;
}

QWidget* CQXSplitterWnd::ReplaceView(int row, int column, QWidget* view)
{
    QSplitter* line = ColumnSplitter(row);
    if (!line || !view || column < 0 || column >= m_columns)
        return nullptr;
    // The replaced pane comes back without a parent, so the caller owns it from here on. It may be
    // one of the empty panes.
    QWidget* old = line->replaceWidget(column, view);
    // The larger least size wins: a view that asks for 80 in a column with 120 gets 120.
    view->setMinimumSize(std::max(view->minimumWidth(), m_columnInfo[column].second),
                         std::max(view->minimumHeight(), m_rowInfo[row].second));
    if (old)
        old->hide();
    return old;
}

std::pair<int, int> CQXSplitterWnd::FindPane(const QWidget* widget) const
{
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QWidget* pane = GetPane(row, column);
            // A widget deep inside a pane counts as that pane, which lets a focused child lead to
            // its view. Empty panes never match, because GetPane returns null for them.
            if (pane && widget && (pane == widget || pane->isAncestorOf(widget)))
                return {row, column};
        }
    }
    return {-1, -1};
}

void CQXSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // Negative sizes count as 0. The ideal size waits for the next RecalcLayout, while the least
    // size goes to the panes at once and replaces the views' own.
    m_rowInfo[row] = {std::max(ideal, 0), std::max(minimum, 0)};
    for (int column = 0; column < m_columns; ++column)
        m_rows[row]->widget(column)->setMinimumHeight(m_rowInfo[row].second);
}

void CQXSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_columns)
        return;
    m_columnInfo[column] = {std::max(ideal, 0), std::max(minimum, 0)};
    for (QSplitter* line : m_rows)
        line->widget(column)->setMinimumWidth(m_columnInfo[column].second);
}

void CQXSplitterWnd::RecalcLayout()
{
    if (!m_outer)
        return;
    // A pane without an ideal size shares what the others leave.
    const auto sizes = [](const std::vector<std::pair<int, int>>& info, int whole) {
        int fixed = 0;
        int open = 0;
        for (const auto& [ideal, minimum] : info)
            ideal > 0 ? fixed += ideal : ++open;
        const int share = open > 0 ? std::max(whole - fixed, 0) / open : 0;
        QList<int> answer;
        for (const auto& [ideal, minimum] : info)
            answer << std::max(ideal > 0 ? ideal : share, minimum);
        return answer;
    };
    // The bars between panes take room too, one fewer than there are panes, so they come off
    // first.
    m_outer->setSizes(sizes(m_rowInfo, m_outer->height() - kBarWidth * (GetRowCount() - 1)));
    // Computed once and given to each row, which keeps the columns in line.
    const QList<int> columns = sizes(m_columnInfo, width() - kBarWidth * (m_columns - 1));
    for (QSplitter* line : m_rows)
        line->setSizes(columns);
}

void CQXSplitterWnd::SyncColumns(QSplitter* moved)
{
    // Setting the other rows must not start another round from inside this one.
    if (m_syncing)
        return;
    m_syncing = true;
    const QList<int> sizes = moved->sizes();
    for (QSplitter* line : m_rows) {
        if (line != moved)
            line->setSizes(sizes);
    }
    m_syncing = false;
}

// May be called before CreateStatic; the look is stored and applied when the splitters exist.
void CQXSplitterWnd::SetDrawStyle(SplitterStyle style, Color color, int item, const QString& picture)
{
    m_style = style;
    m_barColor = color;
    m_colorItem = item;
    m_picture = picture;
    ApplyBarLook();
}

QColor CQXSplitterWnd::BarColor() const
{
    // Reads the scheme's colour at the time of the call. ApplyBarLook writes the result into the
    // style sheet as fixed text, so a new scheme shows only after it runs again.
    if (m_style == SplitterStyle::TextColor && m_colorItem >= 0)
        return SchemeColor(static_cast<ColorId>(m_colorItem)).ToQColor();
    return m_barColor.ToQColor();
}

void CQXSplitterWnd::SetBackgroundColor(Color color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color.ToQColor());
    setPalette(colours);
    // A plain child widget does not paint its palette's background unless told to.
    setAutoFillBackground(true);
}

void CQXSplitterWnd::ApplyBarLook()
{
    if (!m_outer)
        return;
    // A picture style without a picture falls back to the plain colour.
    const QString fill = m_style == SplitterStyle::Picture && !m_picture.isEmpty()
                             ? QString("border-image: url(%1);").arg(m_picture)
                             : QString("background-color: %1;").arg(BarColor().name());
    const QString sheet = QString("QSplitter::handle { %1 }").arg(fill);
    // Set on the outer splitter only, as the rows inside it inherit the sheet.
    m_outer->setStyleSheet(sheet);
    for (QSplitter* splitter : std::initializer_list<QSplitter*>{m_outer}) {
        // Installing the same filter again does not double it, so this method can run any number
        // of times.
        for (int index = 0; index < splitter->count(); ++index)
            splitter->handle(index)->installEventFilter(this);
    }
    for (QSplitter* line : m_rows) {
        for (int index = 0; index < line->count(); ++index)
            line->handle(index)->installEventFilter(this);
    }
}

bool CQXSplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Asks CanDrag for each press, move and double click, so a lock that comes during a drag stops
    // the bar at once. Swallowed events never reach the handle.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick) &&
        qobject_cast<QSplitterHandle*>(watched) && !CanDrag())
        return true;
    return QWidget::eventFilter(watched, event);
}

CNestedSplitterWnd::CNestedSplitterWnd(QWidget* parent) : CQXSplitterWnd(parent)
{
    connect(this, &CQXSplitterWnd::LayoutChanged, this, &CNestedSplitterWnd::TakeRatio);
    // Focus going to nothing, or to a widget outside the panes, leaves the current pane as it was.
    // A toolbar button can therefore still act on the last pane used.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const auto [row, column] = FindPane(now);
        if (row >= 0)
            m_current = GetPane(row, column);
    });
}

CNestedSplitterWnd::~CNestedSplitterWnd()
{
    // The panes die later, in the base destructors, and may lose focus then; the slot must not run
    // on a half-destroyed object.
    disconnect(m_focusWatch);
}

void CNestedSplitterWnd::SetSplitRatio(float ratio)
{
    // The ratio stays within 0.05 and 0.95, so neither side vanishes; NaN and infinity give the
    // default.
    m_ratio = std::isfinite(ratio) ? std::clamp(ratio, kSmallestRatio, kLargestRatio) : kDefaultRatio;
    if (isVisible())
        ApplyRatio();
}

void CNestedSplitterWnd::showEvent(QShowEvent* event)
{
    CQXSplitterWnd::showEvent(event);
    // Only the first show applies the ratio, as the splitters have no real sizes earlier. Later
    // shows keep what the user has dragged.
    if (!std::exchange(m_ratioApplied, true))
        ApplyRatio();
}

void CNestedSplitterWnd::ApplyRatio()
{
    // Rows are split when there is more than one of them, otherwise the columns of the single row.
    QSplitter* primary = GetRowCount() > 1 ? RowSplitter() : ColumnSplitter(0);
    if (!primary || primary->count() < 2)
        return;
    QList<int> sizes = primary->sizes();
    int whole = 0;
    for (int size : sizes)
        whole += size;
    if (whole <= 0)
        return;
    // The first pane gets the ratio and the others share the rest evenly: 1000 with ratio 0.25 and
    // three panes gives 250, 375 and 375.
    const int first = static_cast<int>(std::lround(whole * double(m_ratio)));
    const int rest = (whole - first) / int(sizes.size() - 1);
    sizes.fill(rest);
    sizes[0] = first;
    primary->setSizes(sizes);
    if (primary != RowSplitter()) {
        for (int row = 1; row < GetRowCount(); ++row)
            ColumnSplitter(row)->setSizes(sizes);
    }
}

void CNestedSplitterWnd::TakeRatio()
{
    QSplitter* primary = GetRowCount() > 1 ? RowSplitter() : ColumnSplitter(0);
    // While zoomed, the sizes describe the zoom and not the user's split, so they must not become
    // the ratio.
    if (!primary || m_zoomed)
        return;
    const QList<int> sizes = primary->sizes();
    int whole = 0;
    for (int size : sizes)
        whole += size;
    if (whole > 0 && !sizes.isEmpty())
        m_ratio = std::clamp(float(sizes[0]) / float(whole), kSmallestRatio, kLargestRatio);
}

bool CNestedSplitterWnd::IsCurrentPane(const QWidget* view) const
{
    return view && view == m_current;
}

void CNestedSplitterWnd::SetCurrentPane(QWidget* view)
{
    const auto [row, column] = FindPane(view);
    // FindPane also accepts widgets inside a pane, but only the pane itself may become current.
    if (row >= 0 && GetPane(row, column) == view)
        m_current = view;
}

QSplitter* CNestedSplitterWnd::FirstSplit() const
{
    return GetRowCount() > 1 ? RowSplitter() : ColumnSplitter(0);
}

void CNestedSplitterWnd::ToggleCurrentPane()
{
    const auto [currentRow, currentColumn] = FindPane(m_current);
    // Zooming in needs a current pane; zooming out works even if that pane can no longer be found.
    if (!m_zoomed && currentRow < 0)
        return;
    if (!m_zoomed) {
        // Taken before anything is hidden, because hiding panes makes the splitters share out the
        // room anew. Entry 0 has the row heights and entry row + 1 the column widths of that row.
        m_sizesBeforeZoom = {RowSplitter()->sizes()};
        for (int row = 0; row < GetRowCount(); ++row)
            m_sizesBeforeZoom.push_back(ColumnSplitter(row)->sizes());
    }
    m_zoomed = !m_zoomed;
    for (int row = 0; row < GetRowCount(); ++row) {
        QSplitter* line = ColumnSplitter(row);
        // The row's splitter must be hidden as well as its panes, or it would still take up
        // height.
        line->setVisible(!m_zoomed || row == currentRow);
        for (int column = 0; column < GetColumnCount(); ++column)
            line->widget(column)->setVisible(!m_zoomed || (row == currentRow && column == currentColumn));
    }
    // Sizes go back only after all panes are visible again, and only if the saved list fits the
    // number of rows.
    if (!m_zoomed && m_sizesBeforeZoom.size() == std::size_t(GetRowCount()) + 1) {
        RowSplitter()->setSizes(m_sizesBeforeZoom[0]);
        for (int row = 0; row < GetRowCount(); ++row)
            ColumnSplitter(row)->setSizes(m_sizesBeforeZoom[row + 1]);
    }
    if (m_current)
        m_current->setFocus();
}

void CNestedSplitterWnd::LockPane(QWidget* view, bool locked, bool width)
{
    const auto [row, column] = FindPane(view);
    if (row < 0)
        return;
    // A locked pane does not stretch while the others do.
    std::vector<bool>& locks = width ? m_lockedColumns : m_lockedRows;
    // Places added here start unlocked, and locks set by earlier calls stay.
    locks.resize(width ? GetColumnCount() : GetRowCount());
    locks[width ? column : row] = locked;
    for (std::size_t at = 0; at < locks.size(); ++at) {
        // All factors are set anew, since a 0 holds a pane still only beside others above 0.
        // Locking the middle of three columns gives 1, 0, 1. The user can still drag the bar by
        // hand.
        const int stretch = locks[at] ? 0 : 1;
        if (!width)
            RowSplitter()->setStretchFactor(int(at), stretch);
        // Each row gets the same column factors, so the columns stay in line when the window is
        // resized.
        for (int line = 0; width && line < GetRowCount(); ++line)
            ColumnSplitter(line)->setStretchFactor(int(at), stretch);
    }
}

void CNestedSplitterWnd::SetLayoutLockQuery(std::function<bool()> locked)
{
    m_layoutLocked = std::move(locked);
}

bool CNestedSplitterWnd::CanDrag() const
{
    // Without a query only the zoom blocks dragging. The query is asked on each call, so a changed
    // setting takes effect without telling this window.
    return !(m_layoutLocked && m_layoutLocked()) && !m_zoomed;
}

} // namespace kav
