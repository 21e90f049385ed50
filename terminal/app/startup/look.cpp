#include "app/startup/look.h"

#include "platform/gui/font.h"
#include "platform/version.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace kav {

void ApplyProgramLook()
{
    constexpr int kFontPixels = 13;

    QApplication::setApplicationName("Kavlo");
    QApplication::setApplicationVersion(ProductVersion());
    QApplication::setWindowIcon(QIcon(":/kav/kavlo.svg"));
    QApplication::setStyle("Fusion");

    QFont font(InstalledFamily("宋体"));
    font.setPixelSize(kFontPixels);
    QApplication::setFont(font);

    auto* translator = new QTranslator(qApp);
    if (translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace kav
