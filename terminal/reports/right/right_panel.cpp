#include "reports/right/right_panel.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace kav {
namespace {

constexpr int kGridTop = 2;

} // namespace

CGridRightBase::CGridRightBase(int columns, QWidget* parent) : CQXGridCtrl(parent)
{
    ChangeFlags(GridFlag::NoLines, GridFlag::LineMask);
    SetColumnCount(columns);
    SetFixedRowCount(0);
    SetFixedColumnCount(0);
}

const Font* CGridRightBase::GetFontOverride() const
{
    return &SchemeFont(FontId::SideTable);
}

void CGridRightBase::resizeEvent(QResizeEvent* event)
{
    CQXGridCtrl::resizeEvent(event);
    const int count = GetColumnCount();
    const int room = std::max(width() - 2, 0);
    if (count == 1) {
        SetColumnWidth(0, room);
    } else if (count == 2) {
        const int first = room * 11 / 20;
        SetColumnWidth(0, first);
        for (int column = 1; column < count; ++column)
            SetColumnWidth(column, (room - first) / (count - 1));
    } else {
        for (int column = 0; column < count; ++column)
            SetColumnWidth(column, room / count + (column < room % count ? 1 : 0));
    }
}

int CGridRightBase::LineHeight() const
{
    return GetCellFont(0, 0).TextSize("A").height();
}

void CGridRightBase::DrawCellContent(QPainter& painter, const GridItem& item)
{
    const QString text =
        item.cell.text.isEmpty() && item.row >= GetFixedRowCount() ? GetEmptyValueText() : item.cell.text;
    const QStringList lines = CPublicData::SplitText(text, "\r\n");
    const int height = lines.size() > 1 ? LineHeight() : item.rect.height() - 2;
    // Headings stand at the left of a list of two columns, figures at the right.
    const Qt::Alignment align = GetColumnCount() == 2 && item.column == 0 ? Qt::AlignLeft : Qt::AlignRight;
    int top = item.rect.top() + (lines.size() > 1 ? 2 : 1);
    painter.save();
    painter.setFont(GetCellFont(item.row, item.column).ToQFont());
    for (QString line : lines) {
        const QChar mark = line.isEmpty() ? QChar(' ') : line[0];
        const ColorId color = item.row < GetFixedRowCount() ? ColorId::FixedText
                              : mark == '+'                 ? ColorId::Up
                              : mark == '-'                 ? ColorId::Down
                              : mark == '?'                 ? ColorId::CurrentVolume
                                                            : ColorId::Flat;
        if (item.row >= GetFixedRowCount() && (mark == '+' || mark == '-' || mark == ' ' || mark == '?'))
            line.remove(0, 1);
        painter.setPen(SchemeColor(color).ToQColor());
        painter.drawText(QRect(item.rect.left() + 3, top, item.rect.width() - 6, height), align | Qt::AlignVCenter,
                         line);
        top += height;
    }
    painter.restore();
}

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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

CDefRightBase::~CDefRightBase() = default;

CGridRightBase* CDefRightBase::EnsureGrid()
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
    delete m_grid.data();
}

void CDefRightBase::SetStock(const StockRecord& stock)
{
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

int CDefRightBase::OnParentMessage(QWidget& grid, int& key)
{
    if (&grid != m_grid.data() || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
        key == Qt::Key_Down)
        return 0;
    CWekMainHost* host = GetMainHost();
    const CQXView* view = host ? host->GetActivePage() : nullptr;
    QWidget* page = view ? view->GetWindow() : nullptr;
    if (!page)
        return 0;
    QKeyEvent press(QEvent::KeyPress, key, QApplication::keyboardModifiers());
    QApplication::sendEvent(page, &press);
    return 1;
}

void CDefRightBase::keyPressEvent(QKeyEvent* event)
{
    const bool down = event->key() == Qt::Key_Down;
    if (!m_grid || !m_grid->isVisible() || (!down && event->key() != Qt::Key_Up)) {
        // The right-hand view takes what the panel does not.
        event->ignore();
        return;
    }
    // The row just past the visible ones becomes the focus, and the grid moves on by a line.
    const GridCellRange visible = m_grid->GetVisibleCellRange();
    const int fixed = m_grid->GetFixedRowCount();
    const int last = m_grid->GetRowCount() - 1;
    if (last >= fixed) {
        const int row = down ? std::min(visible.last.row + 1, last) : std::max(visible.first.row - 1, fixed);
        const GridCellId target{row, visible.first.column};
        m_grid->ScrollToCell(target);
        m_grid->OnVScroll(down ? ScrollCode::LineDown : ScrollCode::LineUp, 0);
        // The grid's line scroll carries its focus along: the focus stays on the row reached.
        m_grid->MoveFocusCell(target);
    }
    m_grid->InvalidateGrid();
}

void CDefRightBase::resizeEvent(QResizeEvent*)
{
    EnsureGrid();
    LayoutGrid(rect());
}

void CDefRightBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SchemeColor(ColorId::Background).ToQColor());
}

} // namespace kav
