/*
 * Polls a status page and shows a new tip in a frameless window that fades in, holds and fades
 * out. One timer at a time drives the cycle: m_poll asks, OnStatusPage either arms it again or
 * starts m_fadeIn, full opacity starts m_hold, and its end starts m_fadeOut. The fade timers share
 * m_alpha, which Apply turns into the window's opacity. Every close passes through Finish, which
 * resets that state and starts the poll again.
 */
#include "infoservice/news/strategy_tip.h"

#include "foundation/settings/app_profile.h"
#include "foundation/system/http_text.h"
#include "infoview/html/html_views.h"
#include "uikit/support/title_close_box.h"

#include <QBoxLayout>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace kav {
namespace {

constexpr QColor kBandTop(56, 61, 81);
constexpr QColor kBandBottom(40, 44, 61);
constexpr QColor kTitleText(255, 102, 0);

constexpr char kSection[] = "StenvikConfig";
/// The page shown before the first tip (resource 11478).
constexpr char kStartPage[] = ":/kav/infoservice/strategy_tip.html";
constexpr char kTitle[] = "策略速报提示";

} // namespace

// The match is exact in spacing and order: name="status" value="1" gives 1 for "status". An empty
// value gives an empty string rather than nothing, and a value without its closing quote runs to
// the end of the page, since mid() takes -1 as "the rest".
std::optional<QString> StatusField(const QString& page, const QString& name)
{
    const QString marker = QString("name=\"%1\" value=\"").arg(name);
    const qsizetype start = page.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + marker.size();
    const qsizetype end = page.indexOf('"', from);
    return page.mid(from, end < 0 ? -1 : end - from);
}

CDlgStrategyTip::CDlgStrategyTip(QWidget* parent) : CKAVHtmlDlg(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(kTitle);
    setMouseTracking(true);
    resize(kSize);
    // The top margin keeps the HTML view off the title band, which paintEvent draws and where the
    // mouse handlers look for the close box.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->setContentsMargins(0, kTitleHeight, 0, 0);
    // Single shot, so the timer asks nothing while a tip shows; OnStatusPage and Finish arm it
    // again.
    m_poll.setSingleShot(true);
    m_fadeIn.setInterval(kFadeTick);
    m_fadeOut.setInterval(kFadeTick);
    m_hold.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &CDlgStrategyTip::Poll);
    connect(&m_fadeIn, &QTimer::timeout, this, &CDlgStrategyTip::FadeIn);
    connect(&m_hold, &QTimer::timeout, this, &CDlgStrategyTip::EndHold);
    connect(&m_fadeOut, &QTimer::timeout, this, &CDlgStrategyTip::FadeOut);
    OnInitDialog();
}

void CDlgStrategyTip::OnInitDialog()
{
    // A value out of range falls back to the default, not to the nearest limit: a ShowTime of 3
    // becomes 7, an Interval of 30 becomes 300, while 60 and 7200 stay as they are.
    const int showTime = GetProfileInt(kSection, "ShowTime", 7);
    m_showTime = showTime <= 6 ? 7 : showTime;
    const int interval = GetProfileInt(kSection, "Interval", 300);
    m_interval = interval < 60 || interval > 7200 ? 300 : interval;
    m_updateTime = GetProfileString(kSection, "UpdateTime", "0").left(kLongestTime);
    m_host = GetProfileString(kSection, "Host").trimmed();
    // StatusAddress appends a path that begins with a slash, so trailing ones are dropped here.
    while (m_host.endsWith('/'))
        m_host.chop(1);
    SetScrollBars(false);
    LoadFromResource(kStartPage);
    // Comes last because it needs m_host and m_interval from the profile.
    Start();
}

void CDlgStrategyTip::Start()
{
    if (!m_host.isEmpty())
        m_poll.start(std::chrono::seconds(m_interval));
}

QString CDlgStrategyTip::StatusAddress() const
{
    // The time goes into the address encoded, whatever the service sent.
    return m_host + "/pc/tips/status.php?updatetime=" +
           QString::fromLatin1(QUrl::toPercentEncoding(m_updateTime.left(kLongestTime)));
}

void CDlgStrategyTip::Poll()
{
    if (m_host.isEmpty())
        return;
    HttpGetText(StatusAddress(), PageEncoding::Utf8, this, [this](const QString& page) { OnStatusPage(page); });
}

void CDlgStrategyTip::OnStatusPage(const QString& page)
{
    const std::optional<QString> status = StatusField(page, "status");
    const std::optional<QString> time = StatusField(page, "updatetime");
    // A tip needs both a status of 1 and a time that is not empty; any other page only arms the
    // timer for another interval.
    if (!status || status->compare("1", Qt::CaseInsensitive) != 0 || !time || time->isEmpty())
        return void(m_poll.start(std::chrono::seconds(m_interval)));
    m_poll.stop();
    // Must run before m_updateTime changes: the tip is requested with the same time that the
    // status was asked for, while the new time serves the next poll.
    LoadTip(StatusAddress());
    m_updateTime = time->left(kLongestTime);
    const QRect area = screen()->availableGeometry();
    // QRect::right() and bottom() are the last pixels inside, hence the + 1. With a width of 502
    // the tip ends 20 pixels before the right edge; with a height of 169 it sits on the bottom
    // edge.
    setGeometry(area.right() + 1 - 522, area.bottom() + 1 - 169, kSize.width(), kSize.height());
    // Set before show(), so that the window does not appear opaque before the first tick.
    m_alpha = 0;
    Apply();
    show();
    m_fadeIn.start();
}

void CDlgStrategyTip::LoadTip(const QString& address)
{
    Navigate(address);
}

void CDlgStrategyTip::Apply()
{
    setWindowOpacity(m_alpha / 255.0);
}

void CDlgStrategyTip::FadeIn()
{
    m_alpha = std::min(255, m_alpha + kFadeStep);
    if (m_alpha == 255) {
        m_fadeIn.stop();
        m_hold.start(std::chrono::seconds(m_showTime));
        WriteProfileString(kSection, "UpdateTime", m_updateTime);
    }
    Apply();
}

void CDlgStrategyTip::EndHold()
{
    m_hold.stop();
    m_fadeOut.start();
}

void CDlgStrategyTip::FadeOut()
{
    // The pointer over the tip brings it back for another while.
    if (geometry().contains(QCursor::pos())) {
        m_fadeOut.stop();
        return void(m_fadeIn.start());
    }
    m_alpha = std::max(0, m_alpha - kFadeStep);
    Apply();
    if (m_alpha == 0) {
        m_fadeOut.stop();
        close();
    }
}

void CDlgStrategyTip::closeEvent(QCloseEvent* event)
{
    Finish();
    QDialog::closeEvent(event);
}

// Runs for a click on the close box as for a finished fade-out. All three display timers stop, so
// none goes on changing a hidden window, and Start brings the polling back.
void CDlgStrategyTip::Finish()
{
    m_alpha = 0;
    m_hover = false;
    m_fadeIn.stop();
    m_fadeOut.stop();
    m_hold.stop();
    Apply();
    Start();
}

QRect CDlgStrategyTip::CloseBox() const
{
    // A QRect made of two points includes both, so the box is 17 by 17 pixels; at a width of 502
    // it spans x 480 to 496.
    return {QPoint(width() - 22, 4), QPoint(width() - 6, 20)};
}

void CDlgStrategyTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient band(0, 0, 0, kTitleHeight);
    band.setColorAt(0, kBandTop);
    band.setColorAt(1, kBandBottom);
    painter.fillRect(QRect(0, 0, width(), kTitleHeight), band);
    QFont font("宋体");
    font.setPointSize(9);
    painter.setFont(font);
    painter.setPen(kTitleText);
    painter.drawText(QRect(4, 0, width() - 30, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     kTitle);
    DrawCloseBox(painter, CloseBox(), m_hover);
}

void CDlgStrategyTip::resizeEvent(QResizeEvent* event)
{
    CKAVHtmlDlg::resizeEvent(event);
    update();
}

void CDlgStrategyTip::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = CloseBox().contains(event->position().toPoint());
    if (over != m_hover) {
        m_hover = over;
        update();
    }
}

void CDlgStrategyTip::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The frameless window has no system title bar, so a press on the band hands the move to the
    // window system. The close box is left out because it acts on the release.
    if (event->button() == Qt::LeftButton && at.y() < kTitleHeight && !CloseBox().contains(at) && windowHandle())
        windowHandle()->startSystemMove();
}

void CDlgStrategyTip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && CloseBox().contains(event->position().toPoint()))
        close();
}

} // namespace kav
