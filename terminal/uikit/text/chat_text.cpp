#include "uikit/text/chat_text.h"

#include "uikit/text/hyperlink.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTime>

namespace kav {

CChatRichEd::CChatRichEd(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        emit LinkOpened(link, CHyperLink::GotoURL(link.toString()) > CHyperLink::kLastFailure);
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
    const QString line = m_timeStamps ? QTime::currentTime().toString("hh:mm:ss ") + text : text;
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color.ToQColor());
    const int before = document()->characterCount();
    // Web addresses in the text become links.
    static const QRegularExpression address(R"(https?://[^\s<>"]+)");
    const QString plain = QString(line).replace("\r\n", "\n");
    qsizetype done = 0;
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
        oldest.setPosition(kDropCharacters, QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (focused && focused != QApplication::focusWidget())
        focused->setFocus();
}

void CChatRichEd::Clear()
{
    clear();
}

} // namespace kav
