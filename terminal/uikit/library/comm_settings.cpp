#include "uikit/library/comm_settings.h"

#include "comm/connection/comm_connection.h"

namespace kav {

bool EditCommSettings(QWidget* owner)
{
    constexpr int kShowWindow = 2;
    auto* setCommOptions = FindCommExport<WekSetCommOptionsFunction>("WekSetCommOptions");
    return setCommOptions && setCommOptions(0, nullptr, owner, kShowWindow);
}

} // namespace kav
