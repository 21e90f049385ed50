/*
 * Collects the information items that the login library holds and shows them one at a time in a
 * small window that does not take the focus. The timer and Start both lead to TakeItems, which
 * moves everything the library has into m_waiting and shows the front item only while the window
 * is hidden. Closing the window queues ShowNext, so waiting items follow one another until the
 * queue is empty.
 */
#include "infoservice/news/news_info_dlg.h"

#include "foundation/system/login_items.h"
#include "platform/gui/desktop.h"
#include "platform/http.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kav {

CNewsInfoDlg::CNewsInfoDlg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_heading(new QLabel(this)), m_text(new QLabel(this)),
      m_linkLabel(new QLabel(this))
{
    setWindowTitle("资讯");
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setWordWrap(true);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_linkLabel->setText("<a href=\"#\">详细内容...</a>");
    connect(m_linkLabel, &QLabel::linkActivated, this, [this] { OpenUrl(m_link); });
    auto* close = new QPushButton("关闭", this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_heading);
    layout->addWidget(m_text, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_linkLabel);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    setFixedSize(320, 200);
    connect(&m_look, &QTimer::timeout, this, &CNewsInfoDlg::TakeItems);
}

void CNewsInfoDlg::Start()
{
    // The timer repeats, but its first tick comes only after kLookEvery; the direct call below
    // picks up items that are already there.
    m_look.start(kLookEvery);
    TakeItems();
}

void CNewsInfoDlg::TakeItems()
{
    while (std::optional<LoginItem> item = TakeLoginItem(LoginItemList::Information))
        m_waiting.push_back(std::move(*item));
    if (!isVisible())
        ShowNext();
}

QString CNewsInfoDlg::Heading() const
{
    return m_heading->text();
}

QString CNewsInfoDlg::Text() const
{
    return m_text->text();
}

void CNewsInfoDlg::ShowNext()
{
    if (m_waiting.empty())
        return;
    const LoginItem item = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_heading->setText(item.text1);
    m_text->setText(item.text3);
    // Only a web page opens from here; anything else in the service's item would reach into this machine.
    m_link = IsWebUrl(QUrl(item.text2)) ? item.text2 : QString();
    m_linkLabel->setVisible(!m_link.isEmpty());
    const QRect screenArea = (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
    // The offset includes the window's own size: with an area ending at (1919, 1039), the 320 by
    // 200 window goes to (1591, 799).
    move(screenArea.bottomRight() - QPoint(width() + 8, height() + 40));
    show();
}

void CNewsInfoDlg::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Queued, because the window is hidden only after this handler returns; a show() made here
    // would be undone by the close still in progress.
    QMetaObject::invokeMethod(this, &CNewsInfoDlg::ShowNext, Qt::QueuedConnection);
}

void CNewsInfoDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return void(close());
    QWidget::keyPressEvent(event);
}

} // namespace kav
