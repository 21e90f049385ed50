#pragma once

#include "uikit/export.h"

#include "platform/gui/canvas.h"
#include "platform/gui/font.h"

#include <QPixmap>

#include <memory>
#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// Selects a solid pen of width 1 into a canvas for the lifetime of the object.
class ScopedPen {
public:
    ScopedPen(Canvas& dc, Color color) : m_dc(dc), m_old(dc.SelectPen({color})) {}
    ~ScopedPen() { m_dc.SelectPen(m_old); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

    void SetColor(Color color) { m_dc.SelectPen({color}); }
    Color GetColor() const { return m_dc.GetPen().color; }

private:
    Canvas& m_dc;
    Pen m_old;
};

/// Selects a solid brush, or none for no colour, for the lifetime of the object.
class ScopedBrush {
public:
    ScopedBrush(Canvas& dc, std::optional<Color> color) : m_dc(dc), m_old(dc.SelectBrush(BrushOf(color))) {}
    ~ScopedBrush() { m_dc.SelectBrush(m_old); }
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;

    void SetColor(std::optional<Color> color) { m_dc.SelectBrush(BrushOf(color)); }

private:
    static Brush BrushOf(std::optional<Color> color) { return color ? Brush{*color} : Brush::Null(); }

    Canvas& m_dc;
    Brush m_old;
};

/// The fonts that every window has without asking for one.
enum class StockFont { DefaultGui, System, AnsiVariable };
Font GetStockFont(StockFont which);

/// Selects a stock font and, when given, a text colour, for the lifetime of the object.
class ScopedStockFont {
public:
    ScopedStockFont(Canvas& dc, StockFont which, std::optional<Color> textColor = std::nullopt);
    ~ScopedStockFont();
    ScopedStockFont(const ScopedStockFont&) = delete;
    ScopedStockFont& operator=(const ScopedStockFont&) = delete;

private:
    Canvas& m_dc;
    Font m_old;
    std::optional<Color> m_oldText; ///< none when the text colour was left alone
};

/// Makes the canvas's font bold (weight 700) or normal (400) for the lifetime of the object; nothing is made
/// when the font has that weight already.
class ScopedBoldFont {
public:
    ScopedBoldFont(Canvas& dc, bool bold);
    ~ScopedBoldFont();
    ScopedBoldFont(const ScopedBoldFont&) = delete;
    ScopedBoldFont& operator=(const ScopedBoldFont&) = delete;

    bool MadeFont() const { return m_made; }

private:
    Canvas& m_dc;
    Font m_old;
    bool m_made = false;
};

/// The off-screen picture of a CBufferDC, made before the canvas that draws into it.
struct BufferBitmap {
    BufferBitmap(const Canvas& target, const Rect& rect);
    Rect area;
    QPixmap bitmap;
};

/// An off-screen canvas over a target's area, in the target's coordinates: what is drawn into it reaches the
/// target in one piece when the object ends. An empty rectangle stands for the target's clip box.
class CBufferDC : private BufferBitmap, public Canvas {
public:
    CBufferDC(Canvas& target, Rect rect);
    ~CBufferDC() override;

private:
    Canvas& m_target;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
