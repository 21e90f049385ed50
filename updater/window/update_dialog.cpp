/*
 * Runs update checks on a worker and shows their questions, progress and outcome on the main
 * thread. UpdateCheck posts one run of m_sequence, which holds this window as its observer. The
 * observer methods that ask or tell something go through CallOnMainThread, while ShowProgress only
 * queues a repaint from another thread. OnFinished then hides the window and the tray icon, and
 * emits Closed if the run was given up.
 */
#include "updater/window/update_dialog.h"

#include "platform/gui/desktop.h"
#include "platform/paths.h"
#include "updater/download_log.h"
#include "updater/window/about_dialog.h"
#include "updater/window/gradient_progress.h"
#include "updater/window/proxy_login_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace kav {

namespace {

constexpr std::chrono::minutes kCheckInterval(30);
constexpr int kPictureSize = 120;
constexpr int kPermille = 1000;
constexpr char kTitle[] = "Kavlo在线升级";

QFrame* MakeSeparator()
{
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

// Returns true if the box was ended by its button. As the only button it is also Qt's escape
// button, so Esc counts as a press.
bool Tell(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const QPushButton* confirm = box.addButton("确定", QMessageBox::AcceptRole);
    box.exec();
    return box.clickedButton() == confirm;
}

} // namespace

CUpdateDlg::CUpdateDlg() : m_notice(new QLabel), m_progress(new CGradientProgress)
{
    setWindowTitle(kTitle);
    setFont(QFont("宋体", 9));
    setWindowIcon(QIcon(":/kav/kavlo.svg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    RegisterLogWindow(this, [this] { OnLogPending(); });
    BuildControls();
    // Comes after setWindowIcon, because the tray icon copies the window's icon.
    BuildTrayIcon();
    setAcceptDrops(true);
    // The window has no menu of its own; its context menu stands for the system menu.
    auto* about = new QAction("&About Norvik...", this);
    connect(about, &QAction::triggered, this, [this] { CAboutDlg(this).exec(); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CUpdateDlg::UpdateCheck);
    timer->start(kCheckInterval);
    UpdateCheck();
}

void CUpdateDlg::OnLogPending()
{
    TakePendingLogLines();
}

void CUpdateDlg::BuildControls()
{
    QPalette colors(QColor(244, 244, 244));
    // The child widgets inherit this palette, and the progress bar takes its background from the
    // Button colour in it.
    setPalette(colors);
    auto* picture = new QLabel;
    // At its own size; without the file the frame stays empty.
    picture->setPixmap(QPixmap(ProgramPath("Setting/update_left.bmp")));
    picture->setMinimumSize(kPictureSize, kPictureSize);
    // Without this, QLabel would guess the format, and a notice with tags in it could be shown as
    // rich text.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignTop);
    m_notice->setMinimumSize(2 * kPictureSize + 40, kPictureSize + 40);

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(new QLabel("在线升级"), 0, 1);
    grid->addWidget(MakeSeparator(), 1, 1);
    grid->addWidget(m_notice, 2, 1);
    grid->addWidget(MakeSeparator(), 3, 0, 1, 2);
    grid->addWidget(m_progress, 4, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}

void CUpdateDlg::BuildTrayIcon()
{
    auto* menu = new QMenu(this);
    menu->addAction("关闭", this, &CUpdateDlg::Closed);
    m_tray.setIcon(windowIcon());
    m_tray.setToolTip("系统正在自动更新");
    m_tray.setContextMenu(menu);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::DoubleClick)
            return;
        showNormal();
        activateWindow();
    });
}

void CUpdateDlg::changeEvent(QEvent* event)
{
    // The window leaves the taskbar only if a tray exists, since a double click on the tray icon
    // is what brings it back. Without a tray it stays an ordinary minimized window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray.show();
        hide();
    }
    QWidget::changeEvent(event);
}

void CUpdateDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit Closed();
}

void CUpdateDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->setDropAction(event->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CUpdateDlg::dragMoveEvent(QDragMoveEvent* event)
{
    // The key is looked at on each move because it can change during the drag: with Ctrl held the
    // drag is refused, without it the drag goes on as a move.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CUpdateDlg::dropEvent(QDropEvent* event)
{
    [[maybe_unused]] const QString text = event->mimeData()->text();
    event->acceptProposedAction();
}

void CUpdateDlg::UpdateCheck()
{
    // A check still running, perhaps waiting for an answer from the user, makes this tick do
    // nothing; the timer tries again at its next one.
    if (!m_worker.IsIdle())
        return;
    m_worker.Post([this, self = QPointer<QObject>(this)](std::stop_token stop) {
        // The capture is evaluated first, so Run does its whole work here on the worker and only
        // OnFinished goes to the main thread. The QPointer becomes null if the window is destroyed
        // meanwhile.
        PostToMainThread(self, [this, result = m_sequence.Run(std::move(stop))] { OnFinished(result); });
    });
}

void CUpdateDlg::OnFinished(UpdateResult result)
{
    // m_noticeText is written in Announce's lambda and read here, both on the main thread, so it
    // needs no lock.
    if (result == UpdateResult::Installed)
        m_notice->setText(m_noticeText);
    hide();
    m_tray.hide();
    if (result == UpdateResult::GivenUp)
        emit Closed();
}

void CUpdateDlg::ShowError(const QString& text, std::stop_token stop)
{
    CallOnMainThread([&] { Tell(QMessageBox::Critical, kTitle, text); }, std::move(stop));
}

std::optional<ProxyLogin> CUpdateDlg::AskProxyLogin(std::stop_token stop)
{
    // Stays empty if the dialog is cancelled or never opens. The lambda writes to this local by
    // reference, so it must not outlive the call.
    std::optional<ProxyLogin> login;
    const auto ask = [&login] {
        if (CIEProInfoDlg dialog; dialog.exec() == QDialog::Accepted)
            login = dialog.GetLogin();
    };
    CallOnMainThread(ask, std::move(stop));
    return login;
}

bool CUpdateDlg::Announce(const QString& notice, std::stop_token stop)
{
    // Starts as a refusal, so an announcement that never runs does not count as consent.
    bool confirmed = false;
    const auto announce = [&] {
        confirmed = Tell(QMessageBox::Warning, kTitle, "发现新版本,将关闭程序进行更新");
        // The label takes the notice once the update is installed.
        m_noticeText = QString(notice).remove('\r');
        m_progress->SetPos(0);
        if (!confirmed)
            return;
        // The size has to be settled first, because the centring below uses width and height.
        adjustSize();
        // Where no window manager places it, it would stand in the corner of the screen.
        move(screen()->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    };
    CallOnMainThread(announce, std::move(stop));
    return confirmed;
}

void CUpdateDlg::ShowProgress(qint64 done, qint64 size)
{
    // Repainted when a thousandth more has arrived, not for every block.
    const int permille = size > 0 ? int(done * kPermille / size) : 0;
    // For 5000 bytes, 5 and 9 both give 1, so the second is skipped, and 10 gives 2 and is shown.
    // A report of 0 bytes passes even if the value is unchanged, which puts the bar back at the
    // start. The exchange stores the new value and compares the old one in one atomic step.
    if (m_shownPermille.exchange(permille) == permille && done > 0)
        return;
    QMetaObject::invokeMethod(this, [this, done, size] {
        // The range goes first because SetRange moves the position back to the lower bound; an
        // unchanged size leaves it alone.
        if (size > 0 && m_progress->Upper() != int(size))
            m_progress->SetRange(0, int(size));
        m_progress->SetPos(int(done));
    });
}

void CUpdateDlg::GiveUp(const QString& text, const QString& downloadPage, std::stop_token stop)
{
    const auto tell = [&] {
        // Tell returns only when the box is closed, so the download page opens after the user has
        // read the message.
        Tell(QMessageBox::Information, "Kavlo行情终端", text);
        OpenUrl(downloadPage);
    };
    CallOnMainThread(tell, std::move(stop));
}

} // namespace kav
