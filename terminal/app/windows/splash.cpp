#include "app/windows/splash.h"

#include "drawbase/settings/public_data.h"
#include "foundation/settings/data_paths.h"
#include "uikit/support/control_id.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kav {
namespace {

constexpr std::chrono::milliseconds kSplashTime(750);
constexpr int kAboutDialogId = 7108;
constexpr int kTemplateWidth = 294; ///< dialog units
constexpr int kTemplateHeight = 195;

QPixmap LoadSplashPicture()
{
    QPixmap picture;
    if (!CPublicData::LoadBitmapFromFile(picture, GetSettingFile("Splash.bmp")))
        return {};
    return picture;
}

/// The picture on show while the main window is built. It goes by itself after a moment.
class CSplashWnd : public QLabel {
public:
    CSplashWnd(const QPixmap& picture, QWidget* parent) : QLabel(parent, parent ? Qt::WindowFlags() : Qt::SplashScreen)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setPixmap(picture);
        adjustSize();
        if (parent)
            move(parent->rect().center() - rect().center());
        QTimer::singleShot(kSplashTime, this, &QObject::deleteLater);
    }
};

bool g_splashEnabled = false;
QPointer<CSplashWnd> g_splash; // the one on show

} // namespace

void EnableSplashScreen(bool enable)
{
    g_splashEnabled = enable;
}

void ShowSplashScreen(QWidget* parent)
{
    if (!g_splashEnabled || g_splash)
        return;
    const QPixmap picture = LoadSplashPicture();
    if (picture.isNull())
        return;
    // Drawn over the main window rather than as a window of its own, so that it takes neither the focus nor the
    // activation from it; the main window paints the place again when it goes.
    auto* splash = new CSplashWnd(picture, parent);
    splash->raise();
    splash->show();
    g_splash = splash;
}

CVerInfoDlg::CVerInfoDlg(QWidget* parent) : CWekBaseDialog(kAboutDialogId, parent)
{
    setWindowTitle("关于");
    // The template's font, which also sets the size of its dialog units.
    QFont font("宋体");
    font.setPointSize(9);
    setFont(font);
    // The template is a pop-up without a caption: neither form has a title bar.
    setWindowFlag(Qt::FramelessWindowHint);
    // The template's controls, all hidden in the picture form, so that only the picture shows.
    SetControlId(new QLabel(this), 10111); // the icon
    new QPushButton("关闭", this);
    SetControlId(new QListWidget(this), 26107);
    for (const int id : {26108, 26109, 26112})
        SetControlId(new QLineEdit(this), id);
    auto* text = SetControlId(new QLabel(this), 26110);
    text->setAlignment(Qt::AlignCenter);
    // Static texts are written in blue.
    QPalette blue = text->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    text->setPalette(blue);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->hide();
}

QSize CVerInfoDlg::TemplateSize() const
{
    // A dialog unit is a quarter of the font's average letter width across and an eighth of its height down.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr int kLetterCount = sizeof(kLetters) - 1;
    const QFontMetrics metrics(font());
    const int letterWidth = (metrics.horizontalAdvance(kLetters) / (kLetterCount / 2) + 1) / 2;
    return {kTemplateWidth * letterWidth / 4, kTemplateHeight * metrics.height() / 8};
}

void CVerInfoDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_picture = LoadSplashPicture();
    if (m_picture.isNull()) {
        // Nothing to show: the box keeps its template's size, and a click still closes it.
        setFixedSize(TemplateSize());
        return;
    }
    // The window is the picture: exactly its size, in the middle of the screen.
    const QSize size = m_picture.deviceIndependentSize().toSize();
    setFixedSize(size);
    const QRect screenArea = (parentWidget() ? parentWidget()->screen() : screen())->geometry();
    move(screenArea.center() - QRect(QPoint(), size).center());
}

void CVerInfoDlg::mousePressEvent(QMouseEvent* event)
{
    CWekBaseDialog::mousePressEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnCancel();
}

void CVerInfoDlg::paintEvent(QPaintEvent* /*event*/)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace kav
