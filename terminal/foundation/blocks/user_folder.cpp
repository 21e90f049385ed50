#include "foundation/blocks/user_folder.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

namespace kav {

QString GetLoginUserName()
{
    // The stored form is read to 512 characters, and the name is 256 at most.
    const QString stored =
        ReadIniString("system", "username", GetDataPath(DataPathKind::Setting) + "Kavfrom.ini").left(512);
    return FromGbkField(DecodeProfileString(stored)).left(256);
}

QString GetUserDir()
{
    return ProgramPath("User/");
}

QString GetOwnUserDir()
{
    const QString user = GetLoginUserName();
    const QString folder = IsSafeName(user) ? GetUserDir() + user + '/' : GetUserDir();
    MakeFolder(folder);
    return folder;
}

} // namespace kav
