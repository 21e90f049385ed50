/*
 * Shows a growing log of coloured lines in a read-only browser box. AddLine either puts the text
 * aside while m_holding is set or passes it to AppendLine, which adds the time and the links,
 * trims the oldest text and scrolls to the end. A click on a link goes to CHyperLink, and
 * LinkOpened reports how that went.
 */
#include "uikit/text/chat_text.h"

#include "foundation/time/dates.h"
#include "platform/gui/font.h"
#include "uikit/text/hyperlink.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTime>

namespace kav {
namespace {

/// The box's characters: 宋体 of 10 points, plain.
QFont BoxFont()
{
    QFont font(InstalledFamily("宋体"));
    font.setPointSize(10);
    return font;
}

} // namespace

CChatRichEd::CChatRichEd(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    // Keeps the browser from loading the link into itself; anchorClicked is still emitted.
    setOpenLinks(false);
    setFocusPolicy(Qt::ClickFocus);
    setFont(BoxFont());
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool opened = CHyperLink::GotoURL(link.toString()) > CHyperLink::kLastFailure;
        QApplication::restoreOverrideCursor();
        emit LinkOpened(link, opened);
    });
}

void CChatRichEd::AddLine(const QString& text, Color color)
{
    if (m_holding)
        m_held << text;
    else
        AppendLine(text, color);
}

void CChatRichEd::AppendLine(const QString& text, Color color)
{
    const int now = GetNowHhmmss();
    // A time of 93005 is printed as 09:30:05.
    const QString line =
        m_timeStamps ? QString::asprintf("%02d:%02d:%02d ", now / 10000, now / 100 % 100, now % 100) + text : text;
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFont(BoxFont());
    format.setForeground(color.ToQColor());
    // Taken before the insertion, so this line's own length counts only when the next one comes.
    const int before = document()->characterCount();
    // Web addresses in the text become links.
    static const QRegularExpression address(R"(https?://[^\s<>"]+)");
    const QString plain = QString(line).replace("\r\n", "\n");
    qsizetype done = 0;
    // For an address from 4 up to 20, characters 0 to 3 go in plain, 4 to 19 as a link, and done
    // moves to 20.
    for (const QRegularExpressionMatch& found : address.globalMatch(plain)) {
        end.insertText(plain.mid(done, found.capturedStart() - done), format);
        QTextCharFormat link = format;
        link.setAnchor(true);
        link.setAnchorHref(found.captured());
        link.setFontUnderline(true);
        end.insertText(found.captured(), link);
        done = found.capturedEnd();
    }
    end.insertText(plain.mid(done), format);
    if (before > kMaxCharacters) {
        QTextCursor oldest(document());
        // The cursor starts at 0 and its anchor stays there, so the oldest kDropCharacters
        // characters are selected.
        oldest.setPosition(kDropCharacters, QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
    }
    // The caret goes to the end and into view.
    QTextCursor caret(document());
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // The pointer is null if the widget was deleted in the meantime.
    if (focused && focused != QApplication::focusWidget())
        focused->setFocus();
}

void CChatRichEd::Clear()
{
    // Lines put aside in m_held are not dropped.
    clear();
}

} // namespace kav
