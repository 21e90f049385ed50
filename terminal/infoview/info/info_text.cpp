/*
 * Shows an information text in which each attachment link is replaced by its file name. ShowText()
 * builds the document and notes in m_links where each name stands and what the link said;
 * LinkRect() turns such a range into a place in the viewport, and LinkAt() tests the mouse against
 * those places. A press remembers the link under it, and the release emits LinkClicked() if it is
 * still over the same one. The indexes hold for the current text alone, so ShowText() and
 * ShowNotice() drop both the links and the remembered press.
 */
#include "infoview/info/info_text.h"

#include "drawbase/settings/public_data.h"
#include "infoview/info/attach_download.h"

#include <QMouseEvent>
#include <QTextBlock>

namespace kav {
namespace {

constexpr QColor kLinkText(80, 160, 255);

/// The link runs from its marker, with the "&" just before it, up to the next blank.
qsizetype LinkEnd(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !text[end].isSpace())
        ++end;
    return end;
}

} // namespace

CInfoTextCtrl::CInfoTextCtrl(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Without tracking, move events come only while a button is held, and the pointer would not
    // change over a link.
    viewport()->setMouseTracking(true);
    ApplyScheme();
}

void CInfoTextCtrl::ApplyScheme()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, GetChartBackgroundColor().ToQColor());
    colours.setColor(QPalette::Text, SchemeColor(ColorId::NameText).ToQColor());
    setPalette(colours);
    setFont(SchemeFont(FontId::SideTable).ToQFont());
}

void CInfoTextCtrl::ShowText(const QString& shown)
{
    m_notice = false;
    m_links.clear();
    m_pressed = -1;
    if (!shown.contains(kInfoAttachLinkMarker)) {
        setPlainText(shown);
        moveCursor(QTextCursor::Start);
        return;
    }
    QString text = shown;
    text.replace("\r\n", "\n");
    clear();
    QTextCursor cursor(document());
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat link = plain;
    link.setForeground(kLinkText);
    link.setFontUnderline(true);
    qsizetype done = 0;
    // `done` is the first character not yet copied into the document. The search goes on from
    // there, so a second marker before the next blank belongs to the first link.
    for (qsizetype at = text.indexOf(kInfoAttachLinkMarker); at >= 0; at = text.indexOf(kInfoAttachLinkMarker, done)) {
        // With the marker at 10 and an "&" at 9, the link starts at 9. Testing `at > done` first
        // keeps a marker at 0 from reading the character before the text.
        const qsizetype start = at > done && text[at - 1] == '&' ? at - 1 : at;
        const qsizetype end = LinkEnd(text, at);
        const QString piece = text.mid(start, end - start);
        cursor.insertText(text.mid(done, start - done), plain);
        done = end;
        // A link that names no file stays as it stands.
        const std::optional<InfoAttachLink> parsed = ParseInfoAttachLink(piece);
        if (!parsed) {
            cursor.insertText(piece, plain);
            continue;
        }
        // The range is counted in the document, not in `text`, because the name shown and the link
        // it replaces differ in length: a name of five characters inserted at 12 gives 12 to 17.
        const int from = cursor.position();
        link.setAnchorHref(piece);
        cursor.insertText(parsed->FileName(), link);
        m_links.push_back({.start = from, .end = cursor.position(), .text = piece});
    }
    cursor.insertText(text.mid(done), plain);
    moveCursor(QTextCursor::Start);
}

void CInfoTextCtrl::ShowNotice(const QString& notice)
{
    m_notice = true;
    m_links.clear();
    m_pressed = -1;
    setPlainText(notice);
}

QStringList CInfoTextCtrl::Links() const
{
    QStringList links;
    for (const Link& link : m_links)
        links << link.text;
    return links;
}

// Measured anew on each call, since cursorRect() is relative to the viewport and changes with
// scrolling, resizing and wrapping.
QRect CInfoTextCtrl::LinkRect(int index) const
{
    if (index < 0 || index >= std::ssize(m_links))
        return {};
    QTextCursor from(document());
    from.setPosition(m_links[index].start);
    QTextCursor to(document());
    to.setPosition(m_links[index].end);
    const QRect first = cursorRect(from);
    const QRect last = cursorRect(to);
    // A name that wraps is known by its first line.
    if (first.top() != last.top())
        return QRect(first.topLeft(), QPoint(viewport()->width(), first.bottom()));
    return QRect(first.topLeft(), last.bottomRight());
}

int CInfoTextCtrl::LinkAt(const QPoint& point) const
{
    for (int index = 0; index < std::ssize(m_links); ++index) {
        if (LinkRect(index).contains(point))
            return index;
    }
    return -1;
}

void CInfoTextCtrl::mousePressEvent(QMouseEvent* event)
{
    // Another button, or a press beside the links, stores -1, and the release then emits nothing.
    m_pressed = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : -1;
    QPlainTextEdit::mousePressEvent(event);
}

void CInfoTextCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (LinkAt(event->position().toPoint()) >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

void CInfoTextCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    // The press is cleared before any return or signal, so one press gives one click at most.
    const int pressed = std::exchange(m_pressed, -1);
    // A click, not the end of a selection that began on the link.
    if (event->button() != Qt::LeftButton || pressed < 0 || LinkAt(event->position().toPoint()) != pressed)
        return;
    emit LinkClicked(m_links[pressed].text);
}

} // namespace kav
