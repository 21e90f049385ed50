#include "login/login_settings.h"

#include "platform/paths.h"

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

} // namespace kav
