/*
 * Draws a fixed grid of 48 colour swatches with up to two text buttons below it, and turns mouse
 * and key input into signals about the colour. The window classes receive the Qt events and pass
 * them to the control, which holds the rectangles, the selection and the pressed flags; its
 * answers return through OnNotice, which emits a signal and then hides a popup. Attach or
 * SetClientRect must have run Layout before drawing or hit testing means anything, since both read
 * the rectangles stored there. The popup class adds placement on the screen and reports the
 * selection when it is hidden without an answer.
 */
#include "uikit/palette/color_palette.h"

#include "uikit/support/control_id.h"
#include "uikit/support/gdi_set.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace kav {
namespace {

constexpr int kButtonRowHeight = 18;
constexpr int kSeparatorHeight = 4;
constexpr int kGridGap = 2; ///< between the separator and the grid
// The popup's etched line takes the rows 10 and 11 below the client's top, so its grid has to
// start lower than that of a panel.
constexpr int kPopupGridTop = 14;
constexpr int kPanelGridTop = 4;
constexpr int kSwatchWidth = 21;
// Two more than the swatch width, which leaves two free pixels between the text area and the
// swatch.
constexpr int kSwatchTextGap = 23;

/// A 2-pixel white frame inside the rectangle shrunk by one, and a 1-pixel black one around it grown by one.
void DrawChosenFrame(QPainter& painter, QRect cell)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    // A 2-pixel pen is centred on its path, so the path lies one pixel further in than the frame's
    // outer edge. For a cell of 10 x 10 at 0,0 the path is 2,2 with size 6 x 6, and the stroke
    // covers the pixels 1 to 8.
    painter.drawRect(QRectF(cell.adjusted(1, 1, -1, -1)).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::black, 1));
    // A 1-pixel pen covers one pixel more than the rectangle's size, hence no growth at the right
    // and bottom: a cell 10 wide gives a rectangle 11 wide and a frame over the 12 pixels from -1
    // to 10.
    painter.drawRect(cell.adjusted(-1, -1, 0, 0));
    painter.restore();
}

/// Button shadow over white.
void DrawEtched(QPainter& painter, int left, int right, int y)
{
    painter.setPen(GetGdiSet().shadow.ToQColor());
    painter.drawLine(left, y, right, y);
    painter.setPen(Qt::white);
    painter.drawLine(left, y + 1, right, y + 1);
}

/// `topLeft` at the top and left edges, `bottomRight` at the others.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second, so this colour wins the two corners that both pairs of lines share, bottom
    // left and top right.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

// The table is stored by hue and then shade, while the grid runs row by row, so the indices are
// swapped: cell 10 takes hue 10 % 8 = 2 and shade 10 / 8 = 1, which is 255, 224, 128. The array is
// built on the first call and shared afterwards. All 48 entries differ, which lets a colour stand
// for its cell in the selection.
const std::array<Color, 48>& StandardPaletteColors()
{
    // Hue by hue, lightest first: grey, red, orange, yellow, green, cyan, blue, magenta.
    static constexpr int kShades[8][6][3] = {
        {{255, 255, 255}, {224, 224, 224}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {0, 0, 0}},
        {{255, 192, 192}, {255, 128, 128}, {255, 0, 0}, {192, 0, 0}, {128, 0, 0}, {64, 0, 0}},
        {{255, 224, 192}, {255, 224, 128}, {255, 192, 0}, {255, 128, 0}, {128, 64, 0}, {128, 64, 64}},
        {{255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {192, 192, 0}, {128, 128, 0}, {64, 64, 0}},
        {{192, 255, 192}, {128, 255, 128}, {0, 255, 0}, {0, 192, 0}, {0, 128, 0}, {0, 64, 0}},
        {{192, 255, 255}, {128, 255, 255}, {0, 255, 255}, {0, 192, 192}, {0, 128, 128}, {0, 64, 64}},
        {{192, 192, 255}, {128, 128, 255}, {0, 0, 255}, {0, 0, 192}, {0, 0, 128}, {0, 0, 64}},
        {{255, 192, 255}, {255, 128, 255}, {255, 0, 255}, {192, 0, 192}, {128, 0, 128}, {64, 0, 64}},
    };
    static const std::array<Color, 48> colors = [] {
        std::array<Color, 48> grid;
        for (int cell = 0; cell < 48; ++cell) {
            const int* rgb = kShades[cell % 8][cell / 8];
            grid[cell] = Rgb(rgb[0], rgb[1], rgb[2]);
        }
        return grid;
    }();
    return colors;
}

// The cell

void CWekColorCellObj::PrepareDC(QPainter& painter) const
{
    // This save is matched by the restore in RestoreDC; an override of either method has to keep
    // the pair balanced.
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(m_colour.ToQColor());
    painter.setPen(Qt::NoPen);
}

void CWekColorCellObj::RestoreDC(QPainter& painter) const
{
    painter.restore();
}

void CWekColorCellObj::Draw(QPainter& painter) const
{
    painter.fillRect(m_rect, GetGdiSet().face.ToQColor());
    const QRect swatch = m_rect.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    PrepareDC(painter);
    painter.drawRect(swatch);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(GetGdiSet().shadow.ToQColor());
    // The outline is one smaller than the filled area because the pen adds a pixel at the right
    // and bottom; without that it would run outside the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    RestoreDC(painter);
}

// The black part lies one pixel outside the cell and covers the edges of its neighbours, so this
// has to run after all cells have been drawn.
void CWekColorCellObj::DrawSelected(QPainter& painter) const
{
    DrawChosenFrame(painter, m_rect);
}

// The control

CWekDropColorPaletteControl::CWekDropColorPaletteControl()
{
    m_font = QGuiApplication::font();
}

// The owner is kept as a plain pointer and may be null: the layout is still made, in the
// application's font, and notices then go nowhere. The pressed flags and the choice of buttons
// stay as they were.
void CWekDropColorPaletteControl::Attach(CWekDropColorPaletteWnd* owner, Color colour, const QRect& clientRect,
                                         bool popup)
{
    m_owner = owner;
    m_selected = colour;
    m_clientRect = clientRect;
    m_popup = popup;
    if (owner)
        m_font = owner->font();
    Layout();
}

void CWekDropColorPaletteControl::SetClientRect(const QRect& clientRect)
{
    m_clientRect = clientRect;
    Layout();
}

void CWekDropColorPaletteControl::Layout()
{
    const auto& colours = StandardPaletteColors();
    for (int cell = 0; cell < kCells; ++cell)
        m_cells[cell].SetColour(colours[cell]);

    // Edges as the cells have them: right and bottom ends excluded.
    const int left = m_clientRect.left() + m_margin;
    // QRect::right() and bottom() name the last pixel inside, so one is added here to get
    // exclusive edges and taken off again where a QRect is built.
    const int right = m_clientRect.right() + 1 - m_margin;
    const int bottom = m_clientRect.bottom() + 1 - m_margin;
    int gridBottom = bottom;
    if (m_showButtons) {
        // The button row keeps room for its texts in the font in use.
        const int rowHeight = std::max(kButtonRowHeight, QFontMetrics(m_font).height() + 4);
        // Laid out upwards from the bottom edge. A popup client of 300 x 200 with a row height of
        // 18 has the buttons at y 180 to 197, the separator at 176 to 179 and the end of the grid
        // at 174.
        m_separatorRect =
            QRect(QPoint(left, bottom - rowHeight - kSeparatorHeight), QPoint(right - 1, bottom - rowHeight - 1));
        m_buttonsRect = QRect(QPoint(left, bottom - rowHeight), QPoint(right - 1, bottom - 1));
        gridBottom = m_separatorRect.top() - kGridGap;
    } else {
        m_separatorRect = m_buttonsRect = QRect();
    }
    const int top = m_clientRect.top() + (m_popup ? kPopupGridTop : kPanelGridTop);
    m_gridRect = QRect(QPoint(left, top), QPoint(right - 1, gridBottom - 1));
    // Each edge is computed from its index and not by adding up a rounded cell size, so neighbours
    // meet without gaps and the last cell ends exactly at the grid's edge. With top 14 and bottom
    // 174 the row edges are 14, 40, 67, 94, 120, 147 and 174.
    const auto x = [&](int i) { return left + static_cast<int>(double(i) * (right - left) / m_columns); };
    const auto y = [&](int j) { return top + static_cast<int>(double(j) * (gridBottom - top) / m_rows); };
    for (int cell = 0; cell < kCells; ++cell) {
        const int column = cell % m_columns;
        const int row = cell / m_columns;
        m_cells[cell].SetRect(QRect(QPoint(x(column), y(row)), QPoint(x(column + 1) - 1, y(row + 1) - 1)));
    }
}

// An index outside the grid, such as the -1 of a failed search, gives a null rectangle.
QRect CWekDropColorPaletteControl::CellRect(int cell) const
{
    return cell >= 0 && cell < kCells ? m_cells[cell].GetBoundingRect() : QRect();
}

QRect CWekDropColorPaletteControl::LineStyleRect() const
{
    if (!m_showButtons || !m_showLineStyle)
        return {};
    return QRect(m_buttonsRect.left(), m_buttonsRect.top(), m_buttonsRect.width() / 2, m_buttonsRect.height());
}

QRect CWekDropColorPaletteControl::MoreRect() const
{
    if (!m_showButtons)
        return {};
    QRect more = m_buttonsRect;
    // One pixel column stays free between the buttons: for a row from x 2 to 297 the left button
    // ends at 149 and this one starts at 151. Without the line-style button this one takes the
    // whole row.
    if (m_showLineStyle)
        more.setLeft(more.left() + more.width() / 2 + 1);
    return more;
}

int CWekDropColorPaletteControl::FirstCellOf(Color colour) const
{
    for (int cell = 0; cell < kCells; ++cell)
        if (m_cells[cell].GetColour() == colour)
            return cell;
    return -1;
}

int CWekDropColorPaletteControl::LastCellOf(Color colour) const
{
    for (int cell = kCells - 1; cell >= 0; --cell)
        if (m_cells[cell].GetColour() == colour)
            return cell;
    return -1;
}

// Gives -1 for a point in the margins, the separator or the button row. Cells don't overlap, so
// the order of the search doesn't matter.
int CWekDropColorPaletteControl::CellAt(QPoint point) const
{
    for (int cell = 0; cell < kCells; ++cell)
        if (m_cells[cell].HitTest(point))
            return cell;
    return -1;
}

void CWekDropColorPaletteControl::Draw(QPainter& painter) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    painter.setFont(m_font);
    const QRect client = m_clientRect;
    painter.fillRect(client, gdi.face.ToQColor());
    if (m_popup)
        DrawEtched(painter, client.left() + m_margin, client.right() - m_margin, client.top() + 10);
    if (m_borderStyle == 2) {
        Draw3dRect(painter, client, Qt::white, Qt::black);
        Draw3dRect(painter, client.adjusted(1, 1, -1, -1), gdi.face.ToQColor(), gdi.shadow.ToQColor());
    }
    for (const CWekColorCellObj& cell : m_cells)
        cell.Draw(painter);
    // Comes after the loop over the cells, or the next cells would paint over the frame. A colour
    // outside the table gets no frame here; DrawButtons shows it instead.
    if (const int chosen = LastCellOf(m_selected); chosen >= 0)
        m_cells[chosen].DrawSelected(painter);
    if (!m_showButtons)
        return;
    DrawEtched(painter, m_separatorRect.left(), m_separatorRect.right(), m_separatorRect.top());
    DrawButtons(painter);
    // The pressed frames follow DrawButtons, whose fill would erase them.
    if (m_showLineStyle && m_lineStylePressed)
        DrawChosenFrame(painter, LineStyleRect());
    if (m_morePressed)
        DrawChosenFrame(painter, MoreRect());
}

void CWekDropColorPaletteControl::DrawButtons(QPainter& painter) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    painter.fillRect(m_buttonsRect, gdi.face.ToQColor());
    painter.setPen(Qt::black);
    if (m_showLineStyle)
        painter.drawText(LineStyleRect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextSingleLine,
                         "设置线条风格...");
    QRect more = MoreRect();
    if (FirstCellOf(m_selected) < 0) {
        // A colour outside the table keeps a swatch at the button's right end.
        const QRect swatch(more.right() + 1 - kSwatchWidth, more.top(), kSwatchWidth, more.height());
        Draw3dRect(painter, swatch, gdi.shadow.ToQColor(), Qt::white);
        painter.fillRect(swatch.adjusted(4, 4, -4, -4), m_selected.ToQColor());
        painter.setPen(gdi.shadow.ToQColor());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch.adjusted(4, 4, -5, -5));
        // Draw3dRect and the outline have changed the pen, so black is set again for the text
        // below.
        painter.setPen(Qt::black);
        // Keeps the text clear of the swatch: with the button's right edge at 297 the swatch
        // starts at 277 and the text's rectangle is cut to 274 before its own inset.
        more.setRight(more.right() - kSwatchTextGap);
    }
    painter.drawText(more.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextSingleLine, m_moreText);
}

// Changes the selection without reporting it; the report waits for the release of the button, in
// OnButtonUp.
bool CWekDropColorPaletteControl::SelectAt(QPoint point)
{
    const int cell = CellAt(point);
    if (cell < 0)
        return false;
    SelectColour(m_cells[cell].GetColour());
    return true;
}

void CWekDropColorPaletteControl::SelectColour(Color colour)
{
    m_selected = colour;
    if (m_owner)
        m_owner->update();
}

void CWekDropColorPaletteControl::Notify(PaletteNotice notice, Color colour) const
{
    if (m_owner)
        m_owner->OnNotice(notice, colour);
}

void CWekDropColorPaletteControl::Choose(Color colour)
{
    // After "设置线条风格..." the owner edits the line; the loss of the activation that follows chooses nothing.
    if (!m_lineStylePressed)
        Notify(PaletteNotice::Chosen, colour);
    else if (m_owner && m_popup)
        m_owner->hide();
    if (m_owner)
        m_owner->update(m_buttonsRect);
}

void CWekDropColorPaletteControl::Cancel(Color colour)
{
    Notify(PaletteNotice::Cancelled, colour);
    if (m_owner)
        m_owner->update(m_buttonsRect);
}

// Works out both flags afresh for the press and for each move, so dragging off a button lifts it
// and dragging over the cells carries the selection along. A press also ends a line-style press
// kept from an earlier click.
void CWekDropColorPaletteControl::Track(QPoint point)
{
    m_morePressed = m_lineStylePressed = false;
    if (!SelectAt(point) && m_showButtons && m_buttonsRect.contains(point)) {
        if (m_showLineStyle && LineStyleRect().contains(point))
            m_lineStylePressed = true;
        else
            m_morePressed = true;
    }
    if (m_owner)
        m_owner->update();
}

// The point of release decides what is reported, not the point of the press. A release on neither
// a cell nor a button reports nothing and leaves a popup open, with the selection that the drag
// made.
void CWekDropColorPaletteControl::OnButtonUp(QPoint point)
{
    if (m_morePressed || m_lineStylePressed) {
        // The line-style press is kept until the next press, so that the choice of the deactivation is not made.
        m_morePressed = false;
        if (m_owner)
            m_owner->update(m_buttonsRect.adjusted(-2, -2, 2, 2));
    }
    if (const int cell = CellAt(point); cell >= 0) {
        Choose(m_cells[cell].GetColour());
    } else if (m_showButtons && LineStyleRect().contains(point)) {
        Notify(PaletteNotice::LineStyle, m_selected);
    } else if (m_showButtons && MoreRect().contains(point)) {
        Notify(PaletteNotice::MoreColors, m_selected);
    }
}

// Each move starts from the selected colour's cell, or from cell 0 when the colour is outside the
// table, so Right then leads to cell 1.
void CWekDropColorPaletteControl::OnKeyDown(int key, bool shift)
{
    int current = FirstCellOf(m_selected);
    if (current < 0)
        current = 0;
    const int row = current / m_columns;
    const int column = current % m_columns;
    int next = -1;
    switch (key) {
    case Qt::Key_Cancel:
    case Qt::Key_Escape:
        // The colour sent along is the selection as it stands, including any moves made with the
        // arrow keys.
        if (m_popup)
            Cancel(m_selected);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_popup)
            Choose(m_selected);
        return;
    case Qt::Key_Tab:
        if (shift) {
            if (m_owner)
                m_owner->FocusPreviousStop();
        } else if (m_showButtons) {
            // Without the button row there is nothing to ask for, and a forward Tab has no effect.
            Notify(PaletteNotice::MoreColors, m_selected);
        }
        return;
    // Left stops at cell 0, while Right wraps from 47 to 0.
    case Qt::Key_Left: next = std::max(current - 1, 0); break;
    case Qt::Key_Right: next = (current + 1) % kCells; break;
    // Adding m_rows - 1 before the remainder avoids a negative row: from cell 3 in the top row, Up
    // gives row 5 and cell 43, and Down from there returns to cell 3.
    case Qt::Key_Up: next = ((row + m_rows - 1) % m_rows) * m_columns + column; break;
    case Qt::Key_Down: next = ((row + 1) % m_rows) * m_columns + column; break;
    default: return;
    }
    SelectColour(m_cells[next].GetColour());
}

// The window

CWekDropColorPaletteWnd::CWekDropColorPaletteWnd(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Lets the window take the focus by click and by Tab; without the focus no keys would reach
    // it.
    setFocusPolicy(Qt::StrongFocus);
}

bool CWekDropColorPaletteWnd::Create(const QRect& rect, QWidget* owner, int id, Color colour, bool popup)
{
    setWindowTitle("CWekDropColorPaletteWnd");
    // The flags are passed along because setParent with the parent alone drops the window type,
    // and a popup would turn into a child. Changing the parent also hides the widget, so a caller
    // has to show it afterwards. A null owner leaves the parent as it is.
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    SetControlId(this, id);
    // A null rectangle, as the popup's constructor passes, keeps the present geometry.
    if (!rect.isNull())
        setGeometry(rect);
    // The class name is needed because the parameter `rect` hides the method that gives the client
    // rectangle.
    m_control.Attach(this, colour, QWidget::rect(), popup);
    update();
    return true;
}

void CWekDropColorPaletteWnd::SetLineStyleButton(bool show, bool redraw)
{
    m_control.SetLineStyleButton(show);
    m_control.Layout();
    if (redraw)
        update();
}

void CWekDropColorPaletteWnd::OnNotice(PaletteNotice notice, Color colour)
{
    switch (notice) {
    case PaletteNotice::Chosen: emit ColorChosen(colour); break;
    case PaletteNotice::Cancelled: emit Cancelled(colour); break;
    case PaletteNotice::MoreColors: emit MoreColorsRequested(colour); break;
    case PaletteNotice::LineStyle: emit LineStyleRequested(colour); break;
    }
    // Hidden only after the signal: the popup's own handler has then marked the answer, and the
    // hide event doesn't report the colour a second time.
    if (IsPopup())
        hide();
}

void CWekDropColorPaletteWnd::FocusPreviousStop()
{
    // The focus chain is a ring, so a widget alone in it is its own predecessor; the second test
    // covers that.
    if (QWidget* previous = previousInFocusChain(); previous && previous != this)
        previous->setFocus(Qt::BacktabFocusReason);
}

void CWekDropColorPaletteWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_control.Draw(painter);
}

void CWekDropColorPaletteWnd::resizeEvent(QResizeEvent*)
{
    m_control.SetClientRect(rect());
}

void CWekDropColorPaletteWnd::mousePressEvent(QMouseEvent* event)
{
    // An open popup also receives presses outside its rectangle. QWidget's handler closes it on
    // such a press, and the hide event then leads to Choose.
    if (IsPopup() && !rect().contains(event->pos())) {
        // A click outside the popup closes it; that counts as choosing the colour in force.
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        m_tracking = true;
        m_control.Track(event->pos());
    }
}

void CWekDropColorPaletteWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking)
        m_control.Track(event->pos());
}

void CWekDropColorPaletteWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // The button is tested first, so releasing another button doesn't end the tracking. The
    // exchange ends it and also drops a release whose press wasn't made here.
    if (event->button() != Qt::LeftButton || !std::exchange(m_tracking, false))
        return;
    m_control.OnButtonUp(event->pos());
}

// Replaces QWidget's handling, which would treat the second press as an ordinary one. Tracking
// doesn't start, so the release that follows is ignored.
void CWekDropColorPaletteWnd::mouseDoubleClickEvent(QMouseEvent*)
{
    setFocus(Qt::MouseFocusReason);
}

void CWekDropColorPaletteWnd::keyPressEvent(QKeyEvent* event)
{
    m_control.OnKeyDown(event->key(), event->modifiers() & Qt::ShiftModifier);
}

bool CWekDropColorPaletteWnd::event(QEvent* event)
{
    // The palette wants Tab and Shift+Tab itself.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Handled ahead of QWidget::event, which would use these keys to move the focus. Shift+Tab
        // can arrive as Backtab or as Tab with the modifier; both become Key_Tab with `shift` set.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            m_control.OnKeyDown(Qt::Key_Tab, shift);
            return true;
        }
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    return QWidget::event(event);
}

// The popup

CWekDropColorPalettePopup::CWekDropColorPalettePopup(Color current, QWidget* parent, bool popup)
    : CWekDropColorPaletteWnd(parent, popup || !parent ? Qt::Popup : Qt::Widget), m_popup(popup || !parent)
{
    // Closing only hides the palette, so the same object can be opened again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Create({}, parent, 0, current, m_popup);
    // Connected before any outside handler can be, so the flag is already set when those run. The
    // two button requests don't set it: the hide after them still reaches Choose, which stays
    // silent only while the line-style press is kept.
    connect(this, &CWekDropColorPaletteWnd::ColorChosen, this, [this] { m_answered = true; });
    connect(this, &CWekDropColorPaletteWnd::Cancelled, this, [this] { m_answered = true; });
}

QSize CWekDropColorPalettePopup::sizeHint() const
{
    const int text =
        fontMetrics().horizontalAdvance("设置线条风格...") + fontMetrics().horizontalAdvance("更多颜色...");
    // The minimum of 300 x 200 holds for small fonts; a font 24 pixels high raises the height to
    // 240.
    return {std::max(300, text + kSwatchWidth + 40), std::max(200, fontMetrics().height() * 10)};
}

bool CWekDropColorPalettePopup::CreatePopup(std::uint32_t style, const QRect& anchor, QWidget* owner, Color colour,
                                            int width, int height)
{
    // As much room as the font needs, and at least what was asked for.
    const QSize size = QSize(width, height).expandedTo(sizeHint());
    // No screen is found when the anchor's centre lies outside all of them; the primary screen's
    // area is used then.
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect work = screen ? screen->availableGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    const int anchorRight = anchor.right() + 1;
    const int anchorBottom = anchor.bottom() + 1;
    QPoint at;
    // With a work area ending at x 1920, an anchor from 1800 to 1900 and a palette 300 wide, left
    // alignment would reach 2100, so the right edges are aligned and x becomes 1600. Without the
    // bit the palette starts at 1900, would reach 2200, and moves to the anchor's left side at
    // 1500.
    if (style & kAlignLeft) {
        at = {anchor.left(), anchorBottom};
        if (at.x() + size.width() >= work.right() + 1)
            at.setX(anchorRight - size.width());
    } else {
        at = {anchorRight, anchorBottom};
        if (at.x() + size.width() >= work.right() + 1)
            at.setX(anchor.left() - size.width());
    }
    // Too little room below moves the palette above the anchor. Merely touching the edge of the
    // work area already counts as too little, as it does for the width.
    if (at.y() + size.height() >= work.bottom() + 1)
        at.setY(anchor.top() - size.height());
    if (!Create(QRect(at, size), owner, 0, colour, true))
        return false;
    show();
    setFocus(Qt::PopupFocusReason);
    return true;
}

// Keeps the current parent and selection, so reopening starts from the colour last selected.
void CWekDropColorPalettePopup::ShowAt(const QRect& anchor, QSize size)
{
    CreatePopup(kAlignLeft, anchor, parentWidget(), GetSelected(), size.width(), size.height());
}

bool CWekDropColorPalettePopup::event(QEvent* event)
{
    // Losing its place counts as choosing the colour in force, once a cancel or a choice has not been made.
    if (event->type() == QEvent::Show) {
        // Each opening starts unanswered, and a line-style press kept from the last one would
        // otherwise silence the first choice.
        m_answered = false;
        Control().ClearPressed();
    }
    // After a choice or a cancel the flag is set and nothing more is sent. Otherwise Choose
    // reports the selection and comes back through OnNotice to hide(); the flag set on the way
    // stops a second report. A child panel that is hidden reports nothing.
    if (event->type() == QEvent::Hide && m_popup && !m_answered)
        Control().Choose(GetSelected());
    return CWekDropColorPaletteWnd::event(event);
}

} // namespace kav
