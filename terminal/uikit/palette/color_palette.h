#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QFont>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>

KAV_UIKIT_BEGIN_EXPORTS
class QPainter;

namespace kav {

/// The 48 standard colours, 8 hues of 6 shades, in grid order (row by row, lightest row first).
const std::array<Color, 48>& StandardPaletteColors();

/// One cell of the palette: a swatch of its colour inside its rectangle.
class CWekColorCellObj {
public:
    virtual ~CWekColorCellObj() = default;

    virtual bool HitTest(QPoint point) const { return m_rect.contains(point); }
    /// Keeps the painter's state and takes the cell's colour as the fill, without an outline.
    virtual void PrepareDC(QPainter& painter) const;
    /// The cell in button face, its swatch (the cell shrunk by the inset) in its colour, framed in button shadow.
    virtual void Draw(QPainter& painter) const;
    /// A 2-pixel white frame inside the cell shrunk by one, and a black one around the cell grown by one.
    virtual void DrawSelected(QPainter& painter) const;
    virtual void RestoreDC(QPainter& painter) const;

    void SetColour(Color colour) { m_colour = colour; }
    Color GetColour() const { return m_colour; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    QRect GetBoundingRect() const { return m_rect; }

private:
    QRect m_rect;
    Color m_colour = kWhite;
    int m_inset = 1;
};

/// What the palette tells its window.
enum class PaletteNotice { Chosen = 1244, Cancelled = 1245, MoreColors = 1246, LineStyle = 1248 };

class CWekDropColorPaletteWnd;

/// The palette itself, without a window of its own: the grid of cells, the button row, the selection and what the
/// mouse and keys do with them. Its answers go to the palette window that it is attached to.
class CWekDropColorPaletteControl {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 6;
    static constexpr int kCells = kColumns * kRows;

    CWekDropColorPaletteControl();

    void Attach(CWekDropColorPaletteWnd* owner, Color colour, const QRect& clientRect, bool popup);
    /// Takes a new client rectangle and lays the palette out again.
    void SetClientRect(const QRect& clientRect);
    void Layout();
    void Draw(QPainter& painter) const;

    /// The cell at the point becomes the selection; false when there is none.
    bool SelectAt(QPoint point);
    /// The colour becomes the selection, in a cell or, outside the table, in the "更多颜色..." swatch.
    void SelectColour(Color colour);
    /// Reports the colour chosen, unless "设置线条风格..." was the last button pressed; a popup hides.
    void Choose(Color colour);
    void Cancel(Color colour);
    /// Arrows move the selection, Enter chooses, Escape cancels, Tab asks for more colours.
    void OnKeyDown(int key, bool shift);
    /// The press and every move while it lasts.
    void Track(QPoint point);
    void OnButtonUp(QPoint point);

    void SetLineStyleButton(bool show) { m_showLineStyle = show; }
    bool HasLineStyleButton() const { return m_showLineStyle; }
    Color GetSelected() const { return m_selected; }
    /// The first cell of the colour, as the keys take it; -1 for a colour outside the table.
    int FirstCellOf(Color colour) const;
    /// The last cell of the colour, as the selection frame shows it; -1 outside the table.
    int LastCellOf(Color colour) const;
    QRect CellRect(int cell) const;
    QRect ButtonsRect() const { return m_buttonsRect; }
    QRect LineStyleRect() const;
    QRect MoreRect() const;
    bool IsMorePressed() const { return m_morePressed; }
    /// A palette that opens again starts with neither button pressed.
    void ClearPressed() { m_morePressed = m_lineStylePressed = false; }
    bool IsLineStylePressed() const { return m_lineStylePressed; }

private:
    int CellAt(QPoint point) const;
    void Notify(PaletteNotice notice, Color colour) const;
    void DrawButtons(QPainter& painter) const;

    std::array<CWekColorCellObj, kCells> m_cells;
    QRect m_gridRect;
    QRect m_clientRect;
    QRect m_buttonsRect;
    QRect m_separatorRect;
    Color m_selected = kBlack;
    CWekDropColorPaletteWnd* m_owner = nullptr;
    bool m_popup = false;
    bool m_morePressed = false;
    bool m_lineStylePressed = false;
    QString m_moreText = "更多颜色...";
    int m_rows = kRows;
    int m_columns = kColumns;
    bool m_showButtons = true;
    int m_margin = 2;
    int m_borderStyle = 2;
    QFont m_font;
    bool m_showLineStyle = true;
};

/// The palette window: it owns one control and tells its owner what the control reports, each answer by exactly one
/// of the four signals.
class CWekDropColorPaletteWnd : public QWidget {
    Q_OBJECT

public:
    /// A child panel of `parent`; `Create` makes it a palette.
    explicit CWekDropColorPaletteWnd(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    /// Gives the window its place, number and colour and attaches a new control; false without an owner.
    bool Create(const QRect& rect, QWidget* owner, int id, Color colour, bool popup);
    void SetLineStyleButton(bool show, bool redraw = true);
    CWekDropColorPaletteControl& Control() { return m_control; }
    const CWekDropColorPaletteControl& Control() const { return m_control; }
    /// What the control reports: sent on to the owner as a signal; a popup hides.
    void OnNotice(PaletteNotice notice, Color colour);
    /// Shift+Tab: the focus goes to the tab stop before the palette.
    void FocusPreviousStop();

signals:
    void ColorChosen(kav::Color color);
    void Cancelled(kav::Color color);
    void MoreColorsRequested(kav::Color color);
    void LineStyleRequested(kav::Color color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    virtual bool IsPopup() const { return false; }

private:
    CWekDropColorPaletteControl m_control;
    bool m_tracking = false;
};

/// The drop-down palette of a colour field: the 48 standard colours, "更多颜色..." and, for a field with a
/// line, "设置线条风格...". Losing the activation counts as choosing the colour in force.
class CWekDropColorPalettePopup : public CWekDropColorPaletteWnd {
    Q_OBJECT

public:
    static constexpr int kColumns = CWekDropColorPaletteControl::kColumns;
    static constexpr int kRows = CWekDropColorPaletteControl::kRows;
    /// Placement bit of `CreatePopup`: below the anchor with the left edges aligned (else from its right edge).
    static constexpr std::uint32_t kAlignLeft = 0x1;

    /// A popup when `parent` is null or `popup` is set; else a child panel.
    explicit CWekDropColorPalettePopup(Color current, QWidget* parent = nullptr, bool popup = true);

    /// Opens at the anchor (screen coordinates), kept within the work area, `width` x `height` or as much as the
    /// font needs, and takes the focus.
    bool CreatePopup(std::uint32_t style, const QRect& anchor, QWidget* owner, Color colour, int width, int height);
    /// As the settings list opens it: below the anchor, left edges aligned.
    void ShowAt(const QRect& anchor, QSize size = {300, 200});
    void SetLineStyleButton(bool show) { CWekDropColorPaletteWnd::SetLineStyleButton(show, true); }
    Color GetSelected() const { return Control().GetSelected(); }
    /// The cell that holds the colour; -1 for a colour outside the table.
    int CellOf(Color color) const { return Control().LastCellOf(color); }

    QRect CellRect(int cell) const { return Control().CellRect(cell); }
    QRect LineStyleRect() const { return Control().LineStyleRect(); }
    QRect MoreRect() const { return Control().MoreRect(); }
    QSize sizeHint() const override;

protected:
    bool IsPopup() const override { return m_popup; }
    bool event(QEvent* event) override;

private:
    bool m_popup;
    bool m_answered = false; ///< a cancel or a colour has been reported since the palette opened
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
