/*
 * Opens the shared settings file anew for each lookup, and provides the folder and append helpers
 * for files written beside it.
 */
#include "login/login_settings.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kav {

IniFile LoginIni()
{
    return IniFile(ProgramPath("Setting/Kavfrom.ini"), {.ownerOnly = true});
}

QString LoginSetting(const QString& key, const QString& fallback)
{
    return LoginIni().String("system", key, fallback);
}

QByteArray LoginCipherKey()
{
    return LoginSetting("CipherKey", "53406928").toLatin1();
}

QString GetModuleFolder()
{
    return ProgramFolder();
}

bool CreateFolderPath(const QString& folder)
{
    QString path = folder;
    while (path.endsWith('/') || path.endsWith('\\'))
        path.chop(1);
    // A path of two characters or fewer, such as "C:" or an empty one, counts as present and
    // nothing is created.
    return path.size() <= 2 || QFileInfo(path).isDir() || QDir().mkpath(path);
}

bool AppendTextToFile(const QString& path, const QByteArray& text)
{
    if (path.isEmpty() || text.isEmpty())
        return false;
    // The result is not checked here: without the folder, the open below fails and gives false.
    CreateFolderPath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(text) == text.size();
}

} // namespace kav
