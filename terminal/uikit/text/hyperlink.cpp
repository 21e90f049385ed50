/*
 * Implements a label that opens its target on a click and shows in its colour whether the mouse is
 * over it or the target has been opened. GotoURL is the common way to open a target: it asks the
 * replaceable opener if one is set, else the desktop, and turns the outcome into a code above or
 * not above kLastFailure. A mouse release feeds that code either into the visited state or into a
 * warning. Changes of target or font resize the label to its text, and changes of state rewrite
 * its palette.
 */
#include "uikit/text/hyperlink.h"

#include "platform/gui/desktop.h"
#include "platform/http.h"
#include "uikit/dialogs/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>
#include <utility>

namespace kav {
namespace {

CHyperLink::Opener& CurrentOpener()
{
    // One opener for the whole process. While it is empty, GotoURL opens targets through the
    // desktop.
    static CHyperLink::Opener opener;
    return opener;
}

} // namespace

CHyperLink::CHyperLink(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_hover(palette().color(QPalette::Highlight))
{
    setCursor(Qt::PointingHandCursor);
    // Markup in the text is shown as it stands instead of being interpreted.
    setTextFormat(Qt::PlainText);
    // As a plain static text: from the top left.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The alignment has to be set before this, since SetURL ends in FitToText, which reads it.
    if (!text.isEmpty())
        SetURL(text);
    Refresh();
}

void CHyperLink::SetURL(const QString& target)
{
    m_target = target;
    m_localFile = false;
    if (text().isEmpty())
        setText(target);
    // The tip shows the real target, also where the label's text differs from it.
    setToolTip(target);
    FitToText();
}

void CHyperLink::SetColours(Color link, Color visited, std::optional<Color> hover)
{
    m_link = link;
    m_visitedColour = visited;
    // The highlight colour is read once, at this call, and kept.
    m_hover = hover ? *hover : Color(palette().color(QPalette::Highlight));
    Refresh();
}

CHyperLink::Opener CHyperLink::SetOpener(Opener opener)
{
    // Hands back the former opener so that the caller can restore it; an empty one brings back the
    // desktop.
    return std::exchange(CurrentOpener(), std::move(opener));
}

int CHyperLink::GotoURL(const QString& target, bool localFile)
{
    bool opened = false;
    if (CurrentOpener())
        opened = CurrentOpener()(target, localFile);
    // A file the program fetched itself opens as any document; any other text must be a web address,
    // so that a notice cannot start a program.
    else if (localFile)
        opened = QFileInfo(target).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(target));
    else
        opened = OpenUrl(target);
    return opened ? kOpened : OpenFailure(target, localFile);
}

int CHyperLink::OpenFailure(const QString& target, bool localFile)
{
    // The opener says only yes or no, so the reason is worked out afterwards from the target. A
    // local file that exists, or a valid web address, did not lack anything itself and yields 31.
    if (localFile)
        return QFileInfo(target).isFile() ? 31 : 2;
    return IsWebUrl(QUrl(target.trimmed())) ? 31 : 5;
}

QString CHyperLink::OpenErrorText(int code)
{
    switch (code) {
    // OpenFailure yields 2, 5 and 31 of these. A code outside the table, say 7, reads "Unknown
    // Error (7) occurred."
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return QString("Unknown Error (%1) occurred.").arg(code);
    }
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Opening waits for the release, so a user can still back out by dragging off the label before
    // letting go.
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    const QString target = m_target.isEmpty() ? text() : m_target;
    const int result = GotoURL(target, m_localFile);
    if (result > kLastFailure) {
        // The mouse is normally still over the label, where the hover colour wins, so the visited
        // colour appears once it leaves.
        m_visited = true;
        Refresh();
        return;
    }
    const QString message = "Unable to open hyperlink:\n\n" + OpenErrorText(result);
    emit OpenFailed(message);
    QApplication::beep();
    ShowMessageBox(this, message, {}, {.icon = MessageIcon::Warning});
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    m_over = true;
    Refresh();
}

void CHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_over = false;
    Refresh();
}

void CHyperLink::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The label's size comes from the font's metrics and is stale after a font change.
    if (event->type() == QEvent::FontChange)
        FitToText();
}

void CHyperLink::FitToText()
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    QRect place = geometry();
    // On a centred axis both sides move in by half the spare space: a label 100 wide with a text
    // of 60 loses 20 on each side and keeps its middle. A text larger than the label makes the
    // difference negative, and the label grows both ways.
    if (alignment() & Qt::AlignVCenter)
        place.adjust(0, (place.height() - text.height()) / 2, 0, -((place.height() - text.height()) / 2));
    else
        place.setHeight(text.height());
    if (alignment() & Qt::AlignHCenter)
        place.adjust((place.width() - text.width()) / 2, 0, -((place.width() - text.width()) / 2), 0);
    else
        place.setWidth(text.width());
    setGeometry(place);
}

void CHyperLink::Refresh()
{
    QPalette colours = palette();
    const Color colour = m_over ? m_hover : m_visited ? m_visitedColour : m_link;
    colours.setColor(QPalette::WindowText, colour.ToQColor());
    setPalette(colours);
}

} // namespace kav
