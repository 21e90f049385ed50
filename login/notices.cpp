/*
 * Builds three notices: a picture that opens a page when accepted, a countdown that accepts
 * itself, and a message box that is handed to the caller. Message texts are shown as plain text,
 * so markup in them is not rendered.
 */
#include "login/notices.h"

#include "login/login_settings.h"
#include "platform/gui/bitmap_file.h"
#include "platform/gui/desktop.h"
#include "platform/paths.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace kav {

namespace {

// Both corners belong to the rectangle: 234 x 43 pixels, measured from the top left of the dialog,
// where the picture starts.
constexpr QRect kPictureButton(QPoint(107, 65), QPoint(340, 107));
/// 280 x 107 dialog units of an 8-point face.
constexpr QSize kEmptySize(420, 174);

/// A Windows bitmap file only, whatever else the name may hold.
bool ReadBitmapFile(const QString& path, QImage& picture)
{
    return LoadBitmapFile(picture, path);
}

void AddTextAndButton(QDialog& dialog, const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(280);
    auto* button = new QPushButton("确定");
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Installed on the dialog, the layout gives it ownership of the label and the button, which
    // were made without a parent.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(button, 0, Qt::AlignHCenter);
}

} // namespace

CPerMissionDlg::CPerMissionDlg(std::optional<QString> pageAddress) : m_pageAddress(std::move(pageAddress))
{
    setWindowTitle("提示-Kavlo");
    // The setting is read on acceptance, not on construction. An address that was passed in wins,
    // even an empty one.
    connect(this, &QDialog::accepted, this, [this] { OpenUrl(m_pageAddress.value_or(LoginSetting("http"))); });
    QImage picture;
    m_hasPicture = ReadBitmapFile(ProgramPath("Setting/PerMiss_error.bmp"), picture);
    if (m_hasPicture) {
        (new QLabel(this))->setPixmap(QPixmap::fromImage(picture));
        setFixedSize(picture.size());
    } else {
        // The notice is its picture; without one only the close box is left.
        setFixedSize(kEmptySize);
    }
}

void CPerMissionDlg::mousePressEvent(QMouseEvent* event)
{
    if (!m_hasPicture || event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    // The button is only drawn in the picture, so the click is matched by position; a press
    // elsewhere drags the window.
    if (kPictureButton.contains(event->pos()))
        accept();
    else if (windowHandle())
        windowHandle()->startSystemMove();
}

CTimerDlg::CTimerDlg(const QString& message)
{
    setWindowTitle("退出通知");
    AddTextAndButton(*this, message.isEmpty() ? "您的帐号在别处登录，程序即将退出！" : message);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CTimerDlg::Tick);
    timer->start(std::chrono::seconds(1));
}

void CTimerDlg::Tick()
{
    // Shows the number before lowering it: from 3, the ticks show 3, 2 and 1, and the fourth
    // accepts the dialog.
    if (m_secondsLeft == 0)
        accept();
    else
        setWindowTitle(QString("程序即将在%1秒后退出").arg(m_secondsLeft--));
}

QDialog* CreateMessageBox(const QString& text)
{
    // An empty text makes no box, so the caller must expect null.
    if (text.isEmpty())
        return nullptr;
    // The box has no parent and is not shown yet; the caller shows and deletes it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, "Kavlo", text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace kav
