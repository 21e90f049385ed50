#include "platform/version.h"

namespace kav {

QString ProductVersion()
{
    return QStringLiteral(KAV_VERSION);
}

} // namespace kav
