#include "infoservice/news/advert_popup.h"

#include "drawbase/drawing/gradients.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/login_items.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gui/canvas.h"
#include "platform/gui/desktop.h"
#include "platform/http.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "uikit/support/title_close_box.h"
#include "uikit/text/hyperlink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace kav {
namespace {

constexpr QColor kPopupBackground(30, 30, 30);
constexpr Color kStripTop = Rgb(114, 114, 114);
constexpr Color kStripBottom = Rgb(30, 30, 30);

constexpr int kTemplateId = 10313;
constexpr char kTitle[] = "Kavlo";
constexpr char kFolder[] = "PopupInfo/advert";
constexpr qint64 kLargestPicture = 4 * 1024 * 1024;
constexpr std::chrono::seconds kPictureTimeout{20};

QFont TitleFont()
{
    if (QFontDatabase::families().contains("华文行楷")) {
        QFont font("华文行楷");
        font.setPixelSize(18);
        return font;
    }
    QFont font("宋体");
    font.setPixelSize(13);
    return font;
}

} // namespace

CAdvertPopupDlg::CAdvertPopupDlg(QWidget* mainWindow)
    : CWekBaseDialog(kTemplateId, mainWindow), m_mainWindow(mainWindow), m_picture(new CHyperLink({}, this))
{
    // A bordered window without a caption, above the main window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setMouseTracking(true);
    m_picture->installEventFilter(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAdvertPopupDlg::OnTimer);
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
    resize(QSize(300, 200) + kFrame);
    Create();
}

void CAdvertPopupDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    setWindowTitle(kTitle);
    m_user = LoggedInUser();
    QDir().mkpath(GetSettingFile(kFolder));
    const IniFile config(GetSettingFile("PopupInfo/config.ini"));
    m_interval = std::max(config.Int("config", "advert_interval", kDefaultInterval), kShortestInterval);
}

QString CAdvertPopupDlg::LinkUrl() const
{
    return m_picture->GetURL();
}

CAdvertPopupDlg::~CAdvertPopupDlg()
{
    m_picture->removeEventFilter(this);
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    ClearAdvertFolder();
}

void CAdvertPopupDlg::StartAdvertTimer()
{
    // Without the login library's adverts there is nothing to wait for.
    if (HasLoginItems())
        m_timer.start(std::chrono::seconds(m_interval));
}

void CAdvertPopupDlg::ClearAdvertFolder()
{
    const QDir folder(GetSettingFile(kFolder));
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString suffix = file.suffix().toLower();
        if (suffix == "dat" || suffix == "ini" || file.isHidden() || !file.isWritable() || file.isSymLink())
            continue;
        QFile::remove(file.absoluteFilePath());
    }
}

void CAdvertPopupDlg::SetPending(bool pending)
{
    if (std::exchange(m_pending, pending) != pending)
        emit PendingChanged(pending);
}

QString CAdvertPopupDlg::ShownFile(const QString& user)
{
    // The user's name becomes one part of the path; a name that could not be one is written in hex.
    const QString name = user.isEmpty() || IsSafeName(user) ? user : QString::fromLatin1(user.toUtf8().toHex());
    return GetSettingFile(QString("%1/%2.dat").arg(kFolder, name));
}

bool CAdvertPopupDlg::WasShown(int id) const
{
    const Result<QByteArray> shown = ReadFile(ShownFile(m_user));
    if (!shown)
        return false;
    ByteReader ids(*shown);
    while (ids.Remaining() >= 4)
        if (ids.U32() == quint32(id))
            return true;
    return false;
}

void CAdvertPopupDlg::OnTimer()
{
    m_timer.stop();
    const std::optional<LoginItem> advert = FirstLoginItem(LoginItemList::Adverts);
    if (!advert || m_fetching)
        return void(close());
    if (WasShown(advert->id)) {
        DeleteLoginItem(LoginItemList::Adverts, advert->id);
        return void(close());
    }
    const QUrl picture(advert->text1.trimmed());
    // The service names web pictures and pages only; anything else would reach into this machine.
    if (advert->id == 0 || !IsWebUrl(picture)) {
        DeleteLoginItem(LoginItemList::Adverts, advert->id);
        return void(close());
    }
    m_fetching = true;
    const int id = advert->id;
    const QString link = advert->text2.trimmed();
    // The picture is kept under the last three characters of its address, as its extension.
    const QString extension = advert->text1.trimmed().right(3);
    HttpGet(picture, this,
            [this, id, link, extension](const Result<QByteArray>& bytes) {
                m_fetching = false;
                DeleteLoginItem(LoginItemList::Adverts, id);
                const std::optional<QString> bitmap = bytes ? StorePicture(id, extension, *bytes) : std::nullopt;
                const QImage image = bitmap ? QImage(*bitmap, "BMP") : QImage();
                if (image.isNull())
                    return void(close());
                m_bitmapPath = *bitmap;
                Present(id, image, link);
            },
            {.timeout = kPictureTimeout, .maxBytes = kLargestPicture});
}

std::optional<QString> CAdvertPopupDlg::StorePicture(int id, const QString& extension, const QByteArray& bytes)
{
    const QString folder = GetSettingFile(kFolder) + '/';
    const QString bitmap = folder + QString("%1.bmp").arg(id);
    // The extension comes with the address: it names a file of this folder, or the picture is not kept.
    const QString downloaded = folder + QString("%1.%2").arg(id).arg(extension);
    if (!IsSafeName(QString("%1.%2").arg(id).arg(extension)) || !SaveFile(downloaded, bytes))
        return std::nullopt;
    const QImage image(downloaded);
    const bool saved = image.width() > 0 && image.height() > 0 && image.save(bitmap, "BMP");
    if (downloaded.compare(bitmap, Qt::CaseInsensitive) != 0 || !saved)
        QFile::remove(downloaded);
    return saved ? std::optional(bitmap) : std::nullopt;
}

void CAdvertPopupDlg::Present(int id, const QImage& image, const QString& link)
{
    // The link opens only as a web page (the link's own rule); the picture takes the place of its text.
    m_picture->SetURL(link);
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->setGeometry(kFrame.width() / 2, kFrame.height() - kFrame.width() / 2, image.width(), image.height());
    resize(image.size() + kFrame);
    SetPending(true);
    if (m_mainWindow) {
        const QRect around = m_mainWindow->isVisible() ? m_mainWindow->frameGeometry() : screen()->availableGeometry();
        move(around.center() - rect().center());
    }
    // With the main window in front the advert unfolds and takes the focus, as a dialog does.
    if (m_mainWindow && m_mainWindow->isActiveWindow())
        ShowWindow();
    else if (m_mainWindow)
        QApplication::alert(m_mainWindow);
    ByteWriter record;
    record.U32(quint32(id));
    // The list only grows: an id is added, and nothing else is rewritten.
    QFile shown(ShownFile(m_user));
    if (shown.open(QIODevice::Append))
        shown.write(record.Data());
}

void CAdvertPopupDlg::ShowPending()
{
    if (!m_pending || isVisible())
        return;
    if (m_mainWindow)
        move(m_mainWindow->frameGeometry().center() - rect().center());
    // The main window is back from the tray and keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

QRect CAdvertPopupDlg::CloseBox() const
{
    return {QPoint(width() - 22, 4), QPoint(width() - 6, 20)};
}

void CAdvertPopupDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnPaint(painter);
}

void CAdvertPopupDlg::OnPaint(QPainter& painter)
{
    painter.fillRect(rect(), kPopupBackground);
    {
        Canvas dc(painter);
        DrawGradientRect(dc, 0, 0, width() - 1, kTitleHeight, false, kStripTop, kStripBottom);
    }
    painter.setPen(Qt::white);
    painter.setFont(TitleFont());
    painter.drawText(QRect(4, 4, width() - 30, kTitleHeight - 4), Qt::AlignLeft | Qt::AlignTop, kTitle);
    DrawCloseBox(painter, CloseBox(), m_hover);
}

void CAdvertPopupDlg::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = CloseBox().contains(event->position().toPoint());
    if (over != m_hover) {
        m_hover = over;
        update();
    }
}

void CAdvertPopupDlg::mousePressEvent(QMouseEvent* event)
{
    // Anywhere but the close box the window moves as by its caption.
    if (event->button() == Qt::LeftButton && !CloseBox().contains(event->position().toPoint()) && windowHandle())
        windowHandle()->startSystemMove();
}

void CAdvertPopupDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && CloseBox().contains(event->position().toPoint()))
        close();
}

void CAdvertPopupDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither Enter nor Escape closes an advert; only its close box does.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return event->accept();
    CWekBaseDialog::keyPressEvent(event);
}

void CAdvertPopupDlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    CWekBaseDialog::closeEvent(event);
}

void CAdvertPopupDlg::OnClose()
{
    SetPending(false);
    m_picture->clear();
    if (!m_bitmapPath.isEmpty())
        QFile::remove(std::exchange(m_bitmapPath, QString()));
    StartAdvertTimer();
}

bool CAdvertPopupDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the picture is the link's click, not a move of the window.
    if (watched == m_picture && event->type() == QEvent::MouseButtonPress)
        return true;
    if (watched == m_mainWindow) {
        // The main window back from the tray shows a waiting advert; hidden there, it hides the advert too.
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
            ShowPending();
        else if (event->type() == QEvent::Hide && m_pending)
            hide();
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

} // namespace kav
