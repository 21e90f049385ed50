#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QWidget>

#include <array>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The 48 standard colours, 8 hues of 6 shades, in grid order (row by row, lightest row first).
const std::array<Color, 48>& StandardPaletteColors();

/// The drop-down palette of a colour field: the 48 standard colours, "更多颜色..." and, for a field with a
/// line, "设置线条风格...". Its answer comes as exactly one of the four signals; a popup then hides.
class CWekDropColorPalettePopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 6;

    /// A popup when `parent` is null or `popup` is set; else a child panel.
    explicit CWekDropColorPalettePopup(Color current, QWidget* parent = nullptr, bool popup = true);

    /// Opens below the anchor (screen coordinates), left edges aligned, keeping within the screen.
    void ShowAt(const QRect& anchor, QSize size = {300, 200});
    void SetLineStyleButton(bool show);
    Color GetSelected() const { return m_selected; }
    /// The cell that holds the colour; -1 for a colour outside the table.
    int CellOf(Color color) const;

    QRect CellRect(int cell) const;
    QRect LineStyleRect() const;
    QRect MoreRect() const;
    QSize sizeHint() const override;

signals:
    void ColorChosen(Color color);
    void Cancelled(Color color);
    void MoreColorsRequested(Color color);
    void LineStyleRequested(Color color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Pressed { None, More, LineStyle };

    QRect GridArea() const;
    QRect ButtonRow() const;
    void Track(QPoint point);
    void Select(Color color);
    void Finish();
    int CellAt(QPoint point) const;

    Color m_selected;
    bool m_popup;
    bool m_showLineStyle = true;
    bool m_answered = false;
    Pressed m_pressed = Pressed::None;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
