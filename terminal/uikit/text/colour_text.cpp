/*
 * Implements three small coloured widgets: an edit box of several lines with a length limit, a
 * label that can act as a link, and a dark push button. The box and the label start with colours
 * of the shared GDI set and carry them in their palettes, so a colour change is a palette rewrite.
 * The box applies its limit where the user's text comes in, by key, paste or input method, and
 * asks Room() what still fits. A click on the label goes through CHyperLink::GotoURL, which
 * decides whether the target opens.
 */
#include "uikit/text/colour_text.h"

#include "uikit/support/gdi_set.h"
#include "uikit/text/hyperlink.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>

#include <algorithm>
#include <limits>

namespace kav {
namespace {

const QColor kEdge(80, 80, 80);
const QColor kFaceTop(59, 59, 59);
const QColor kFaceBottom(37, 37, 37);
const QColor kCaption(222, 222, 222);
const QColor kDisabledCaption(111, 111, 111);
// The rectangle of a pressed caption loses this much at its left and top, so a centred caption
// moves by half of it, 1 pixel.
constexpr int kPressedShift = 2;

} // namespace

CText::CText(QWidget* parent) : QPlainTextEdit(parent), m_back(GetGdiSet().window), m_text(GetGdiSet().windowText)
{
    // A box of a form: the tab key goes on to the next field, as from the form's other edit fields.
    setTabChangesFocus(true);
    // Called from the constructor, this reaches CText's own version even when a derived class
    // overrides it.
    CreateBackBrush();
    Apply();
}

Color CText::SetBackColor(Color color)
{
    const Color previous = m_back;
    m_back = color;
    CreateBackBrush();
    viewport()->repaint();
    return previous;
}

void CText::CreateBackBrush()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_back.ToQColor());
    setPalette(colours);
}

Color CText::SetTextColor(Color color)
{
    const Color previous = m_text;
    m_text = color;
    Apply();
    return previous;
}

void CText::Apply()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, m_text.ToQColor());
    setPalette(colours);
    viewport()->repaint();
}

void CText::SetLimitText(int characters)
{
    // A negative limit becomes 0, which is no limit. Text already in the box stays, however long
    // it is.
    m_limit = std::max(characters, 0);
}

int CText::Room() const
{
    if (m_limit <= 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = textCursor();
    // The selection is left out because incoming text replaces it: with a limit of 10 and 8
    // characters, 3 of them selected, 5 are kept and 5 more fit.
    const qsizetype kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    // Text set by the program may already exceed the limit, hence the floor of 0.
    return std::max(0, int(m_limit - kept));
}

void CText::keyPressEvent(QKeyEvent* event)
{
    // A key that would add a character past the limit is refused, as the edit fields of the system do.
    const QString typed = event->text();
    // Return and Enter are tested by key, as their text is a control character. Backspace and
    // Ctrl+V carry no printable text either and pass on; a paste then meets the limit in
    // insertFromMimeData.
    const bool adds = (!typed.isEmpty() && (typed.front().isPrint() || typed.front() == '\t')) ||
                      event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (adds && !isReadOnly() && Room() < 1) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CText::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText() || m_limit <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const int room = Room();
    if (room < 1) {
        QApplication::beep();
        return;
    }
    // Goes in as plain text, cut to fit, and replaces the selection that Room() left out of its
    // count.
    textCursor().insertText(source->text().left(room));
    ensureCursorVisible();
}

void CText::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method commits counts as typed.
    if (m_limit > 0 && !isReadOnly() && event->commitString().size() > Room()) {
        // A shortened copy goes on with the same preedit text, attributes and replacement range,
        // so the composition continues as usual. With room for 2, a commit of "abcd" arrives as
        // "ab".
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(Room()), event->replacementStart(), event->replacementLength());
        if (cut.commitString().size() < event->commitString().size())
            QApplication::beep();
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

CColorLabel::CColorLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // A QLabel does not fill its own background; without this the Window colour would not show.
    setAutoFillBackground(true);
    SetTextColor(GetGdiSet().windowText);
    SetBkColor(GetGdiSet().face);
}

CColorLabel& CColorLabel::SetTextColor(Color color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color.ToQColor());
    setPalette(colours);
    return *this;
}

CColorLabel& CColorLabel::SetBkColor(Color color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color.ToQColor());
    setPalette(colours);
    return *this;
}

CColorLabel& CColorLabel::SetLink(bool link)
{
    m_link = link;
    return *this;
}

CColorLabel& CColorLabel::SetLinkCursor(const QCursor& cursor)
{
    setCursor(cursor);
    return *this;
}

CColorLabel& CColorLabel::SetLinkText(const QString& target)
{
    m_target = target;
    return *this;
}

void CColorLabel::mousePressEvent(QMouseEvent* event)
{
    if (m_link && event->button() == Qt::LeftButton) {
        const QString target = m_target.isEmpty() ? text() : m_target;
        // GotoURL gives 33 for an opened target, and its failure codes do not exceed 32. A failure
        // is reported through the signal alone; no message is shown here.
        emit LinkOpened(target, CHyperLink::GotoURL(target) > CHyperLink::kLastFailure);
    }
    QLabel::mousePressEvent(event);
}

CXButton::CXButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    QFont caption("微软雅黑");
    caption.setPixelSize(20);
    setFont(caption);
}

void CXButton::SetAlignment(Qt::Alignment alignment)
{
    Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    // An axis without a flag falls back to the centre: AlignTop alone becomes AlignHCenter |
    // AlignTop.
    m_alignment = (horizontal ? horizontal : Qt::AlignHCenter) | (vertical ? vertical : Qt::AlignVCenter);
    update();
}

QSize CXButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return text + QSize(24, 12);
}

void CXButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (width() > 0 && height() > 0) {
        QPainterPath rounded;
        // Corners of a 2 x 2 ellipse.
        rounded.addRoundedRect(QRectF(rect()), 1, 1);
        // The mask takes the corners out of the widget itself, for painting and for the mouse, and
        // has to be rebuilt for each new size.
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
}

void CXButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect();
    painter.setPen(kEdge);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    QLinearGradient face(0, 1, 0, box.bottom());
    face.setColorAt(0, kFaceTop);
    face.setColorAt(1, kFaceBottom);
    // Leaves the first row and column to the edge lines drawn above.
    painter.fillRect(box.adjusted(1, 1, 0, 0), face);
    if (text().isEmpty())
        return;
    painter.setPen(isEnabled() ? kCaption : kDisabledCaption);
    painter.setFont(font());
    QRect caption = box;
    if (isDown())
        caption.adjust(kPressedShift, kPressedShift, 0, 0);
    const bool oneLine = (m_alignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter;
    painter.drawText(caption, static_cast<int>(m_alignment) | (oneLine ? Qt::TextSingleLine : 0), text());
}

} // namespace kav
