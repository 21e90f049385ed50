/*
 * Reads and writes the mark that leads a cell text, and draws such texts. FormatSignedValue puts a
 * sign or a blank in front of the figures; GetMarkColor, GetShownText and GetCellNumber take
 * colour, visible text and number from that start. DrawCellText expects a text that is ready to
 * show and gets its glyphs from one shared FigureShaper, which leaves texts with other characters
 * to the font.
 */
#include "grid/control/cell_text.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace kav {
namespace {

bool HasDoubledMark(QStringView text)
{
    return text.startsWith(u"++") || text.startsWith(u"--");
}

/// Figures change all day, so no cache of whole texts holds them. They need no shaping either: this
/// lines up the glyphs of their few characters.
class FigureShaper {
public:
    // The result is good until the next call, which refills the same lists. The table runs from
    // the blank to '9', so the colon in "09:30" sends the whole text to the font.
    const ShapedText& Shape(const Font& font, const QString& text)
    {
        if (!m_font || !(*m_font == font))
            Load(font);
        m_indexes.clear();
        m_positions.clear();
        qreal x = 0;
        for (QChar c : text) {
            const qsizetype slot = c.unicode() - kFirst;
            if (slot < 0 || slot >= m_glyphs.size() || m_glyphs[slot] == 0)
                return font.Shape(text);
            m_indexes.append(m_glyphs[slot]);
            m_positions.append({x, 0});
            x += m_advances[slot].x();
        }
        // setRawData copies nothing: both lists must outlive the run, and the pointers are set
        // again because appending may have moved the data.
        m_shaped.runs[0].setRawData(m_indexes.constData(), m_positions.constData(), static_cast<int>(text.size()));
        m_shaped.width = qRound(x);
        return m_shaped;
    }

private:
    static constexpr char16_t kFirst = u' ';

    void Load(const Font& font)
    {
        m_font = font;
        m_glyphs.clear();
        const QList<QGlyphRun> runs = font.Shape("0").runs;
        // The glyph list stays empty here, so Shape passes the texts on to the font.
        if (runs.isEmpty())
            return;
        QString characters;
        for (char16_t c = kFirst; c <= u'9'; ++c)
            characters += QChar(c);
        const QRawFont raw = runs[0].rawFont();
        m_glyphs = raw.glyphIndexesForString(characters);
        m_advances = raw.advancesForGlyphIndexes(m_glyphs);
        m_shaped.runs = {QGlyphRun()};
        m_shaped.runs[0].setRawFont(raw);
    }

    std::optional<Font> m_font;
    QList<quint32> m_glyphs;
    QList<QPointF> m_advances;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    ShapedText m_shaped;
};

} // namespace

QColor GetMarkColor(QStringView text, const QColor& own)
{
    if (text.startsWith('?'))
        return own;
    return SchemeColor(text.startsWith('+')   ? ColorId::Up
                       : text.startsWith('-') ? ColorId::Down
                                              : ColorId::Flat)
        .ToQColor();
}

QString GetShownText(const QString& text, int columnFlags)
{
    if (text.isEmpty() || !QStringView(u"+-? ").contains(text[0]))
        return text;
    // "++1.20" becomes "+1.20", while "+1.20" and " 1.20" stay whole.
    if ((columnFlags & ColumnFlag::ShowSign) && !(columnFlags & ColumnFlag::HideMark))
        return HasDoubledMark(text) || text[0] == '?' ? text.mid(1) : text;
    return columnFlags & (ColumnFlag::HideMark | ColumnFlag::Arrow | ColumnFlag::Price) ? text.mid(1) : text;
}

double GetCellNumber(QStringView text)
{
    // "--3.20%" gives -3.2: one of the doubled marks goes, and reading ends at the percent sign. A
    // text without a leading number gives 0.
    const QByteArray bytes = (HasDoubledMark(text) || text.startsWith('?') ? text.mid(1) : text).trimmed().toLatin1();
    qsizetype length = 0;
    while (length < bytes.size() && QByteArrayView("+-.0123456789").contains(bytes[length]))
        ++length;
    return bytes.left(length).toDouble();
}

QString FormatSignedValue(double value, double reference, int divisor, int decimals, unsigned flags)
{
    // The reference decides the sign only: 1050 against 1000 with divisor 100 and 2 decimals gives
    // "+10.50". A suppressed sign leaves the blank in its place.
    QChar sign = u' ';
    if (value > reference && !(flags & NumberFlag::NoPlus))
        sign = u'+';
    else if (value < reference && !(flags & NumberFlag::NoMinus))
        sign = u'-';
    QString text = sign + QString::number(std::abs(value) / (divisor == 0 ? 1 : divisor), 'f', std::max(decimals, 0));
    if (flags & NumberFlag::Percent)
        text += u'%';
    return text;
}

QRect DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format, const Font& font,
                   const QColor& color)
{
    if (text.isEmpty())
        return {rect.topRight(), QSize()};
    static auto& figures = *new FigureShaper; // never destroyed: its fonts must not outlive the font engine
    const ShapedText& shaped = figures.Shape(font, text);
    // A text wider than the cell has no spare room and starts at the left edge whatever its
    // alignment, so its end is cut. A text of 40 pixels in 60 starts at 20 when right-aligned, at
    // 10 when centred.
    const int spare = std::max(rect.width() - shaped.width, 0);
    const int x = rect.left() + (format & CellFormat::Center ? spare / 2 : format & CellFormat::Right ? spare : 0);
    const int y = rect.top() + (rect.height() - font.Height()) / 2;
    const bool cut = shaped.width > rect.width();
    if (painter.pen().color() != color)
        painter.setPen(color);
    if (cut) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : shaped.runs)
        painter.drawGlyphRun(QPointF(x, y + font.Ascent() - shaped.baseline), run);
    if (cut)
        painter.restore();
    return {x, y, std::min(shaped.width, rect.width()), font.Height()};
}

} // namespace kav
