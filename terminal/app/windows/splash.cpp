#include "app/windows/splash.h"

#include "drawbase/settings/public_data.h"
#include "foundation/settings/data_paths.h"
#include "platform/version.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace kav {
namespace {

constexpr std::chrono::milliseconds kSplashTime(750);
constexpr int kAboutDialogId = 7108;
constexpr int kLogoSize = 96;
constexpr int kAboutMargin = 32;

QPixmap LoadSplashPicture()
{
    QPixmap picture;
    if (!CPublicData::LoadBitmapFromFile(picture, GetSettingFile("Splash.bmp")))
        return {};
    return picture;
}

bool g_splashEnabled = false;
QPointer<QLabel> g_splash; // the one on show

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
    // activation from it.
    auto* splash = parent ? new QLabel(parent) : new QLabel(nullptr, Qt::SplashScreen);
    splash->setAttribute(Qt::WA_TransparentForMouseEvents);
    splash->setPixmap(picture);
    splash->adjustSize();
    if (parent)
        splash->move(parent->rect().center() - splash->rect().center());
    splash->raise();
    splash->show();
    g_splash = splash;
    QTimer::singleShot(kSplashTime, splash, &QObject::deleteLater);
}

CVerInfoDlg::CVerInfoDlg(QWidget* parent) : CWekBaseDialog(kAboutDialogId, parent)
{
    setWindowTitle("关于");
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* picture = new QLabel;
    layout->addWidget(picture);

    if (const QPixmap splash = LoadSplashPicture(); !splash.isNull()) {
        picture->setPixmap(splash);
        layout->setContentsMargins({});
        return;
    }
    picture->setPixmap(QIcon(":/kav/kavlo.svg").pixmap(kLogoSize));
    layout->setContentsMargins(QMargins() + kAboutMargin);
    layout->setSpacing(kAboutMargin);
    layout->addWidget(new QLabel(QString("<h2>Kavlo行情终端</h2>版本 %1").arg(ProductVersion())));
}

} // namespace kav
