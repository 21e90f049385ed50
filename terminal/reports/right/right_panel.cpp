/*
 * Provides the behaviour shared by the small grids beside a chart and by the panels that own them.
 * A panel makes its grid lazily through the virtual CreateGrid, keeps it in a guarded pointer and
 * holds the stock that the grid reads back through its parent. Cell text is coloured line by line
 * from a leading mark that is taken off before drawing. Keys and double clicks travel upwards as
 * newly built events: from the grid to its panel, from the panel to its parent view, or to the
 * page view that one process-wide target function supplies.
 */
#include "reports/right/right_panel.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/commands/command_id.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

namespace kav {
namespace {

// Pixels left free above the grid, where the background from paintEvent shows.
constexpr int kGridTop = 2;

} // namespace

CGridRightBase::CGridRightBase(int columns, QWidget* parent) : CQXGridTable(parent)
{
    SetPaged(false);
    ChangeFlags(GetGridLineFlags(), GridFlag::LineMask);
    SetColumnCount(columns);
    SetFixedRowCount(0);
    SetFixedColumnCount(0);
}

// The fixed counts are set to zero again after InitGrid, so that fixed rows or columns it may set
// up do not remain.
void CGridRightBase::InitSideGrid()
{
    InitGrid();
    DeleteNonFixedRows();
    SetFixedRowCount(0);
    SetFixedColumnCount(0);
}

const Font* CGridRightBase::GetFontOverride() const
{
    return &SchemeFont(FontId::SideTable);
}

// Null when the parent is no CDefRightBase, and also while the panel has no stock yet.
const StockRecord* CGridRightBase::GetFocusStock() const
{
    const auto* panel = qobject_cast<const CDefRightBase*>(parent());
    return panel ? panel->GetStock() : nullptr;
}

void CGridRightBase::DrawRowRange(int first, int last, bool, Qt::KeyboardModifiers keys)
{
    CQXGridTable::DrawRowRange(first, last, false, keys);
}

// Plus and minus are sent on as a new event and the original is accepted; if it were left ignored,
// Qt would pass it to the parent and the panel would get the key twice.
void CGridRightBase::keyPressEvent(QKeyEvent* event)
{
    QWidget* panel = parentWidget();
    if (panel && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        QKeyEvent key(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(panel, &key);
        event->accept();
        return;
    }
    // The report grid's key handling offers the key to the panel first.
    CQXGridTable::keyPressEvent(event);
}

// The point is mapped into the panel's coordinates. The handler of CQXGridCtrl is then called by
// name, so one in CQXGridTable would not run.
void CGridRightBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (auto* panel = qobject_cast<CDefRightBase*>(parentWidget()))
        panel->OnPanelDblClk(event->modifiers(), mapToParent(event->position().toPoint()));
    CQXGridCtrl::mouseDoubleClickEvent(event);
}

int CGridRightBase::LineHeight() const
{
    return GetCellFont(0, 0).TextSize("A").height();
}

void CGridRightBase::DrawCellContent(QPainter& painter, const GridItem& item)
{
    DrawSideGridCell(*this, painter, item);
}

void DrawSideGridCell(const CQXGridTable& grid, QPainter& painter, const GridItem& item)
{
    // An empty cell in a data row shows the placeholder text; an empty heading stays empty.
    const QString text =
        item.cell.text.isEmpty() && item.row >= grid.GetFixedRowCount() ? GetEmptyValueText() : item.cell.text;
    const QStringList lines = CPublicData::SplitText(text, "\r\n");
    // Several lines share the line height of cell (0, 0), so lines of neighbouring cells stand
    // level; a single line takes the cell's height less a pixel above and below.
    const int height = lines.size() > 1 ? grid.GetCellFont(0, 0).TextSize("A").height() : item.rect.height() - 2;
    // Headings stand at the left of a list of two columns, figures at the right.
    const Qt::Alignment align = grid.GetColumnCount() == 2 && item.column == 0 ? Qt::AlignLeft : Qt::AlignRight;
    int top = item.rect.top() + (lines.size() > 1 ? 2 : 1);
    painter.save();
    if (!item.printing && (item.cell.state & CellState::RowHighlight))
        painter.fillRect(item.rect.adjusted(0, 0, -1, -1), SchemeColor(ColorId::HighlightBackground).ToQColor());
    else if (!item.printing && item.cell.background)
        painter.fillRect(item.rect, *item.cell.background);
    // The frame comes after the fills, which would otherwise paint over it.
    if (!item.printing && (item.cell.state & CellState::FocusFrame)) {
        painter.setPen(Qt::black);
        painter.drawRect(item.rect.adjusted(0, 0, -1, -1));
    }
    painter.setFont(grid.GetCellFont(item.row, item.column).ToQFont());
    for (QString line : lines) {
        // In a data row "+10.5" is drawn as "10.5" in the rise colour and "-3" as "3" in the fall
        // colour, so the sign survives in the colour alone. An empty line counts as marked with a
        // space.
        const QChar mark = line.isEmpty() ? QChar(' ') : line[0];
        const ColorId color = item.row < grid.GetFixedRowCount() ? ColorId::FixedText
                              : mark == '+'                      ? ColorId::Up
                              : mark == '-'                      ? ColorId::Down
                              : mark == '?'                      ? ColorId::CurrentVolume
                                                                 : ColorId::Flat;
        // Headings keep their first character, since a mark has no meaning in a fixed row.
        if (item.row >= grid.GetFixedRowCount() && (mark == '+' || mark == '-' || mark == ' ' || mark == '?'))
            line.remove(0, 1);
        painter.setPen(item.printing ? QColor(Qt::black) : SchemeColor(color).ToQColor());
        painter.drawText(QRect(item.rect.left() + 3, top, item.rect.width() - 6, height), align | Qt::AlignVCenter,
                         line);
        top += height;
    }
    painter.restore();
}

// Returns the index to pass for the next row, so calls can be chained; a negative row gives -1 and
// writes nothing. A row past the end goes to wherever InsertRow puts it, not to the number asked
// for. Surplus texts are dropped, and cells without a text keep what they had.
int CGridRightBase::WriteRow(int row, const QStringList& texts)
{
    if (row < 0)
        return -1;
    if (row >= GetRowCount())
        row = InsertRow(texts.value(0));
    for (int column = 0; column < texts.size() && column < GetColumnCount(); ++column)
        SetItemText(row, column, texts[column]);
    return row + 1;
}

CDefRightBase::CDefRightBase(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

bool CDefRightBase::CreateChild(QWidget* parent, int id)
{
    setParent(parent);
    m_tabId = id;
    setGeometry({});
    // setParent hides a widget, so it has to be shown again, even with its still empty geometry.
    show();
    EnsureGrid();
    return true;
}

CDefRightBase::~CDefRightBase() = default;

// Must not be called from the constructor, because CreateGrid is pure virtual there. When
// CreateGrid gives null, the next call tries again.
CQXGridTable* CDefRightBase::EnsureGrid()
{
    if (!m_grid) {
        m_grid = CreateGrid();
        if (m_grid) {
            LayoutGrid(rect());
            m_grid->show();
        }
    }
    return m_grid;
}

void CDefRightBase::DestroyGrid()
{
    // Deleting the grid clears the guarded pointer, so the next EnsureGrid makes a new one.
    delete m_grid.data();
}

void CDefRightBase::SetStock(const StockRecord& stock)
{
    // Stored before the grid is made, so that CreateGrid can already read the stock.
    m_stock = stock;
    EnsureGrid();
}

bool CDefRightBase::OnPanelCommand(int command, const StockRecord* stock)
{
    if (command < Command::FirstRightPanelTab || command > Command::LastRightPanelTab || !stock)
        return false;
    SetStock(*stock);
    return true;
}

void CDefRightBase::LayoutGrid(const QRect& client)
{
    if (m_grid)
        m_grid->setGeometry(client.adjusted(0, kGridTop, 0, 0));
}

void CDefRightBase::keyPressEvent(QKeyEvent* event)
{
    if (!OnPanelKeyDown(event->key()))
        QWidget::keyPressEvent(event);
}

bool CDefRightBase::OnPanelKeyDown(int key)
{
    if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
        if (QWidget* view = parentWidget()) {
            QKeyEvent sent(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &sent);
        }
        return true;
    }
    const bool down = key == Qt::Key_Down;
    if (!m_grid || !m_grid->isVisible() || (!down && key != Qt::Key_Up))
        return false;
    // The row just past the visible ones becomes the focus, and the grid moves on by a line.
    const GridCellRange visible = m_grid->GetVisibleCellRange();
    // With rows 5 to 14 visible, Down aims at row 15 and Up at row 4; at the top, Up stays on row
    // 0.
    const GridCellId target{down ? visible.last.row + 1 : std::max(visible.first.row - 1, 0), visible.first.column};
    m_grid->ScrollToCell(target);
    m_grid->OnVScroll(down ? ScrollCode::LineDown : ScrollCode::LineUp, 0);
    // The grid's line scroll carries its focus along: the focus is set after it, on the row reached.
    m_grid->MoveFocusCell(target);
    m_grid->Refresh(false);
    return true;
}

// The point is in the panel's coordinates; the event needs it in the parent's and on the screen.
void CDefRightBase::OnPanelDblClk(Qt::KeyboardModifiers keys, QPoint point)
{
    QWidget* view = parentWidget();
    if (!view)
        return;
    const QPointF at = mapToParent(point);
    QMouseEvent sent(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(view, &sent);
}

void CDefRightBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    OnPanelDblClk(event->modifiers(), event->position().toPoint());
    QWidget::mouseDoubleClickEvent(event);
}

namespace {

std::function<QWidget*()>& PageKeyTarget()
{
    static std::function<QWidget*()> target;
    return target;
}

} // namespace

void CDefRightBase::SetPageKeyTarget(std::function<QWidget*()> target)
{
    PageKeyTarget() = std::move(target);
}

int CDefRightBase::OnParentMessage(QWidget& grid, int& key)
{
    if (!m_grid || &grid != m_grid)
        return 0;
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        return 0;
    return SendKeyToPageView(key);
}

// Returns 1 once the key is sent, whether or not the view made use of it.
int CDefRightBase::SendKeyToPageView(int key)
{
    QWidget* view = PageKeyTarget() ? PageKeyTarget()() : nullptr;
    if (!view)
        return 0;
    QKeyEvent sent(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &sent);
    return 1;
}

void CDefRightBase::resizeEvent(QResizeEvent*)
{
    // EnsureGrid lays out a grid just when it makes one, so an existing grid needs the call below.
    EnsureGrid();
    LayoutGrid(rect());
}

void CDefRightBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SchemeColor(ColorId::Background).ToQColor());
    DrawPanel(painter, rect());
}

} // namespace kav
