#include "uikit/support/scoped_gdi.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>

namespace kav {

Font GetStockFont(StockFont which)
{
    switch (which) {
    case StockFont::System: return Font(StoredFont{.height = 16, .weight = StoredFont::kBold, .faceName = "System"});
    case StockFont::AnsiVariable: return Font(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    case StockFont::DefaultGui: break;
    }
    return Font(QApplication::font());
}

ScopedStockFont::ScopedStockFont(Canvas& dc, StockFont which, std::optional<Color> textColor)
    : m_dc(dc), m_old(dc.SelectFont(GetStockFont(which)))
{
    if (textColor)
        m_oldText = dc.SetTextColor(*textColor);
}

ScopedStockFont::~ScopedStockFont()
{
    m_dc.SelectFont(m_old);
    if (m_oldText)
        m_dc.SetTextColor(*m_oldText);
}

ScopedBoldFont::ScopedBoldFont(Canvas& dc, bool bold) : m_dc(dc), m_old(dc.GetFont())
{
    StoredFont stored = m_old.Stored();
    const bool isBold = stored.weight == StoredFont::kBold;
    if (bold == isBold)
        return;
    stored.weight = bold ? StoredFont::kBold : StoredFont::kNormal;
    dc.SelectFont(Font(stored));
    m_made = true;
}

ScopedBoldFont::~ScopedBoldFont()
{
    if (m_made)
        m_dc.SelectFont(m_old);
}

// As large as the area's far corner, so that the buffer takes the target's coordinates.
BufferBitmap::BufferBitmap(const Canvas& target, const Rect& rect)
    : area(rect.IsEmpty() ? target.GetClipBox() : rect), bitmap(std::max(area.right, 1), std::max(area.bottom, 1))
{
    bitmap.fill(Qt::transparent);
}

CBufferDC::CBufferDC(Canvas& target, Rect rect) : BufferBitmap(target, rect), Canvas(&bitmap), m_target(target)
{
    // Only the area is copied back: what lies above or left of it is left out from the start.
    IntersectClip(area);
}

CBufferDC::~CBufferDC()
{
    Painter().end();
    if (!area.IsEmpty())
        m_target.Painter().drawPixmap(area.ToQRect(), bitmap, area.ToQRect());
}

} // namespace kav
