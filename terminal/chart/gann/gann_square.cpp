/*
 * Fills a square grid with numbers and their prices, draws it and finds the cell under a point.
 * Recompute numbers m_grid by walking it with NextCell, then builds m_cells from 1 upwards, so
 * that a number's cell sits at index number - 1; drawing and tips go from a grid position through
 * its number to that entry. Cell rectangles leave out the origin, which DrawCell and PointToCell
 * add. Draw paints the cells before the title bar, because DrawCells decides whether the values
 * fit and the title names the result.
 */
#include "chart/gann/gann_square.h"

#include "drawbase/objects/object_types.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/system/run_log.h"

#include <cmath>
#include <cstdlib>

namespace kav {
namespace {

constexpr Color kCrossLines = Rgb(0, 200, 200);
constexpr Color kDiagonalLines = Rgb(0, 0, 200);
constexpr Color kCentre = Rgb(200, 0, 0);
constexpr Color kSquareSelected = Rgb(200, 100, 255);
/// The line that the run log gives for a number missing from the grid; its readers know the entry by it.
constexpr int kMissingRectLine = 615;

} // namespace

// Shared by all squares: choosing numbers in one shows them in the others at their next repaint.
int CDrawGannSquare::s_showNumbers = 0;
int CDrawGannSquare::s_valuesFit = 1;

CDrawGannSquare::CDrawGannSquare()
{
    m_crossColor = kCrossLines;
    m_diagonalColor = kDiagonalLines;
    m_centreColor = kCentre;
    m_selectedColor = kSquareSelected;
    SetFixedId(FixedId::GannSquare, DragMode::Both);
    SetName("[江恩正方]");
}

bool CDrawGannSquare::NextCell(int& x, int& y) const
{
    const int n = m_columns;
    // Columns are filled from the bottom up and from left to right: with n = 3, number 1 is at (0,
    // 2), 3 at (0, 0), 4 at (1, 2) and 9 at (2, 0).
    if (m_arrangement == 1) {
        if (x < n - 1) {
            if (y < 1) {
                ++x;
                y = n - 1;
            } else {
                --y;
            }
            return true;
        }
        if (y < 1)
            return false;
        --y;
        return true;
    }
    const int cx = n / 2;
    const int cy = n / 2;
    // The spiral leaves the centre to the right and turns counterclockwise: with n = 3, numbers 1
    // to 9 take (1, 1), (2, 1), (2, 0), (1, 0), (0, 0), (0, 1), (0, 2), (1, 2) and (2, 2).
    if (x == cx && y == cy) {
        ++x;
        return x < n;
    }
    if (x >= n - 1 && y >= n - 1)
        return false;
    // h and l are the distances from the centre, and comparing them tells which edge of the
    // current ring the cell is on. At a lower right corner they are equal and x grows, which steps
    // out to the next ring.
    const int h = std::abs(x - cx);
    const int l = std::abs(y - cy);
    if (y < cy) {
        if (x < cx)
            (h >= l ? y += 1 : x -= 1);
        else
            (l < h ? y -= 1 : x -= 1);
    } else {
        if (x < cx)
            (l < h ? y += 1 : x += 1);
        else
            (l < h ? y -= 1 : x += 1);
    }
    return x >= 0 && x < n && y >= 0 && y < n;
}

void CDrawGannSquare::NumberCells()
{
    const int n = m_columns;
    int x = m_arrangement == 1 ? 0 : n / 2;
    int y = m_arrangement == 1 ? n - 1 : n / 2;
    int number = 1;
    m_grid[std::size_t(x)][std::size_t(y)] = number;
    while (number < n * n && NextCell(x, y))
        m_grid[std::size_t(x)][std::size_t(y)] = ++number;
}

std::optional<QPoint> CDrawGannSquare::FindNumber(int number) const
{
    // MakeCell scans the grid like this for each number, up to 625 x 625 checks in one rebuild, so
    // the results are kept in m_cells.
    for (int x = 0; x < m_columns; ++x) {
        for (int y = 0; y < m_rows; ++y) {
            if (GetNumberAt(x, y) == number)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

std::optional<Rect> CDrawGannSquare::CellRect(int x, int y) const
{
    // The range check also guards the divisions below: with a count of 0 it has already returned.
    if (x < 0 || x >= m_columns || y < 0 || y >= m_rows)
        return std::nullopt;
    const Rect body = GetScaledBody();
    const int w = body.Width() / m_columns;
    const int h = body.Height() / m_rows;
    // The 2 pixels are a gap at the left and the top: with body.left 0 and w = 100, column 1 runs
    // from 102 to 200. Pixels left over by the integer division stay free on the right and below.
    const int left = x * w + body.left + 2;
    const int top = y * h + body.top + 2;
    return Rect{left, top, left + w - 2, top + h - 2};
}

std::optional<Rect> CDrawGannSquare::NumberRect(int number) const
{
    const std::optional<QPoint> cell = FindNumber(number);
    return cell ? CellRect(cell->x(), cell->y()) : std::nullopt;
}

std::optional<GannSquareCell> CDrawGannSquare::MakeCell(int number) const
{
    if (number <= 0 || number > m_columns * m_rows)
        return std::nullopt;
    GannSquareCell cell{.number = number};
    const std::optional<Rect> rect = NumberRect(number);
    if (!rect) {
        LogError(log_module::kDrawing, ".\\DrawGannSquare", kMissingRectLine, "GetDescStr() get rect error");
        return std::nullopt;
    }
    cell.rect = *rect;
    const float start = m_startPrice;
    // The percentage divides by this, so a start price of 0 is replaced by 1.
    const float base = start == 0 ? 1.0F : start;
    const float step = float(number - 1) * m_factor;
    // Number 1 holds the start price itself. From 10 with a factor of 0.1, number 11 gives 11.000
    // and 10 percent, or 9.000 and -10 percent for algorithm 1, and 3.6 degrees in both cases.
    const float value = m_algorithm == 0 ? start + step : start - step;
    cell.valueText = QString::asprintf("%.3f", double(value)).left(22);
    cell.percent = (value - base) * 100 / base;
    cell.degrees = float(number - 1) * 0.36F;
    return cell;
}

bool CDrawGannSquare::Recompute()
{
    if (CDrawGannBase::Recompute())
        return true;
    NumberCells();
    m_cells.clear();
    // With a full grid the loop ends at count + 1, which MakeCell refuses before it logs anything.
    // m_selected is not touched, so a selection stays with its number, not with its place.
    for (int number = 1;; ++number) {
        std::optional<GannSquareCell> cell = MakeCell(number);
        if (!cell)
            break;
        m_cells.push_back(std::move(*cell));
    }
    return false;
}

void CDrawGannSquare::DrawCells(CQXDC& dc)
{
    const Font& item = SchemeFont(FontId::XAxis);
    const int count = m_columns * m_rows;
    // The sample stands in for the widest text: with a positive factor, rising values peak at the
    // last number and falling ones at the start price.
    const double largest =
        m_algorithm == 0 ? double(m_startPrice) + double(count - 1) * double(m_factor) : double(m_startPrice);
    const QString sample = ShowsNumbers() ? QString::number(count) : QString::asprintf("%.3f", largest);
    const int cellWidth = GetScaledBody().Width() / m_columns;
    if (cellWidth < item.TextWidth(sample)) {
        StoredFont small = item.Stored();
        small.height = 12;
        small.width = 4;
        m_font = Font(small);
    } else {
        m_font = item;
    }
    const Font previous = dc.SelectFont(*m_font);
    s_valuesFit = 1;
    // Measured with the font chosen above and without the gap; if the values are still too wide,
    // DrawCell writes numbers instead.
    if (!ShowsNumbers())
        s_valuesFit = cellWidth - 2 >= m_font->TextWidth(sample) ? 1 : 0;
    const Color previousText = dc.SetTextColor(m_textColor);
    const int centre = m_columns / 2;
    for (int x = 0; x < m_columns; ++x) {
        for (int y = 0; y < m_rows; ++y) {
            const int number = GetNumberAt(x, y);
            if (number < 1 || number > int(m_cells.size()))
                continue;
            Color fill = m_backColor;
            // The order sets the priority: the centre keeps its colour even when selected, and a
            // selection covers the cross and the diagonals.
            if (x == centre && y == centre)
                fill = m_centreColor;
            else if (number == m_selected)
                fill = m_selectedColor;
            else if (x == centre || y == centre)
                fill = m_crossColor;
            else if (std::abs(x - centre) == std::abs(y - centre))
                fill = m_diagonalColor;
            DrawCell(dc, m_cells[std::size_t(number - 1)], m_lineColor, fill);
        }
    }
    dc.SetTextColor(previousText);
    dc.SelectFont(previous);
}

void CDrawGannSquare::DrawCell(CQXDC& dc, const GannSquareCell& cell, Color frame, Color fill) const
{
    const Rect rect = cell.rect.Translated(m_origin);
    if (!rect.Intersects(GetBody()))
        return;
    dc.FillSolidRect(rect, fill);
    const QString text = !ValuesFit() || ShowsNumbers() ? QString::number(cell.number) : cell.valueText;
    dc.DrawText(text, rect, kTextCenter | TextFlag::NoClip);
    dc.FrameRect(rect, frame);
}

void CDrawGannSquare::Draw(CQXDC& dc, CQXView* view)
{
    CDrawGannBase::Draw(dc, view);
    const BackgroundMode previous = dc.SetBkMode(BackgroundMode::Transparent);
    FillBackground(dc);
    // The body is clipped, so that a dragged or zoomed grid leaves the title bar alone.
    {
        const CanvasState state(dc);
        dc.IntersectClip(GetBody());
        DrawCells(dc);
    }
    DrawTitleBar(dc);
    dc.SetBkMode(previous);
}

std::optional<QPoint> CDrawGannSquare::PointToCell(QPoint point) const
{
    const Rect grid = GetScaledBody().Translated(m_origin);
    if (!grid.Contains(point))
        return std::nullopt;
    const double w = double(grid.Width()) / m_columns;
    const double h = double(grid.Height()) / m_rows;
    if (w == 0 || h == 0)
        return std::nullopt;
    const int x = std::clamp(int((point.x() - grid.left) / w), 0, m_columns - 1);
    const int y = std::clamp(int((point.y() - grid.top) / h), 0, m_rows - 1);
    return QPoint(x, y);
}

const GannSquareCell* CDrawGannSquare::CellAtPoint(QPoint point) const
{
    const std::optional<QPoint> cell = PointToCell(point);
    if (!cell)
        return nullptr;
    const int number = GetNumberAt(cell->x(), cell->y());
    // The pointer leads into m_cells, so it must not be held across a Recompute, which clears
    // them.
    return number >= 1 && number <= int(m_cells.size()) ? &m_cells[std::size_t(number - 1)] : nullptr;
}

bool CDrawGannSquare::SelectCellAt(int, QPoint point)
{
    const std::optional<QPoint> cell = PointToCell(point);
    if (!cell)
        return false;
    const int number = GetNumberAt(cell->x(), cell->y());
    if (number < 0 || number > int(m_cells.size()))
        return false;
    m_selected = number;
    Redraw();
    return true;
}

QString CDrawGannSquare::GetCellText(const GannSquareCell& cell) const
{
    return QString::asprintf("编号：%d\r\n数据：%s\r\n度数：%.2f\r\n百分比：%.2f%%", cell.number,
                             qPrintable(cell.valueText), double(cell.degrees), double(cell.percent));
}

bool CDrawGannSquare::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    // Cleared first, so a miss leaves no text of an earlier cell behind.
    texts.title.clear();
    texts.text.clear();
    const GannSquareCell* cell = CellAtPoint(pos);
    if (!cell)
        return false;
    texts.title = "江恩工具";
    texts.text = GetCellText(*cell);
    return true;
}

QString CDrawGannSquare::GetTitle() const
{
    const QString format =
        QString::asprintf("江恩正方   起始价格:%%.%df   变换系数:%%.3f   格数:%%d   %%s   %%s   ", m_decimals);
    QString title =
        QString::asprintf(qPrintable(format), double(m_startPrice), double(m_factor), m_columns,
                          m_algorithm == 1 ? "支撑位" : "阻力位", m_arrangement == 1 ? "普通排列" : "逆时针螺旋排列");
    // Names what the cells really show, so values that do not fit are reported as numbers whatever
    // the setting.
    return title + (!ValuesFit() || ShowsNumbers() ? "显示编号" : "显示价格");
}

bool CDrawGannSquare::EditParameters()
{
    const GannParameterEditors& editors = GetGannParameterEditors();
    if (!View() || !editors.square)
        return false;
    GannSquareParams params{.startPrice = m_startPrice,
                            .factor = m_factor,
                            .gridCount = m_columns,
                            .arrangement = m_arrangement,
                            .algorithm = m_algorithm,
                            .showNumbers = s_showNumbers};
    if (!editors.square(DialogParent(), params))
        return false;
    bool changed = false;
    // Converts to the field's type before comparing, because the price and the factor come back as
    // doubles but are stored as floats.
    const auto take = [&changed](auto& field, auto value) {
        using Field = std::remove_reference_t<decltype(field)>;
        if (field != Field(value)) {
            field = Field(value);
            changed = true;
        }
    };
    take(m_startPrice, params.startPrice);
    take(m_factor, params.factor);
    // The grid holds at most 25 x 25 numbers: another count is refused.
    if (params.gridCount >= 1 && params.gridCount <= kMaxGrid && params.gridCount != m_columns) {
        // Both counts change together, since NumberCells uses the column count for both
        // directions. A refused count does not stop the other parameters from being taken.
        m_columns = m_rows = params.gridCount;
        changed = true;
    }
    // Folded to 0 or 1, because NextCell and GetTitle test for exactly 1 and would treat another
    // nonzero value as 0.
    take(m_arrangement, params.arrangement != 0 ? 1 : 0);
    take(m_algorithm, params.algorithm != 0 ? 1 : 0);
    take(s_showNumbers, params.showNumbers != 0 ? 1 : 0);
    if (changed) {
        InvalidateLayout();
        Redraw();
    }
    return changed;
}

} // namespace kav
