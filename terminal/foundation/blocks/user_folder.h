#pragma once

#include "foundation/export.h"

#include <QString>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The name of the logged-in user from the shared login file; empty when nobody has logged in.
QString GetLoginUserName();

/// The folder "User" of the program folder, with its trailing separator.
QString GetUserDir();

/// The logged-in user's own folder below GetUserDir, with its trailing separator; it is created when
/// missing. Without a user, or with a name that cannot be a folder name, it is GetUserDir itself.
QString GetOwnUserDir();

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
