#include "uikit/library/comm_settings.h"

#include "comm/connection/comm_connection.h"

#include <QWidget>

namespace kav {

bool EditCommSettings(QWidget* owner, CCommConnection* connection)
{
    constexpr int kShowWindow = 2;
    if (connection)
        return connection->SetOptions(kShowWindow, owner);
    return CCommunicateDll().SetCommOptions(CCommunicateDll::kOptionsTakeOptions, nullptr, owner, kShowWindow, nullptr);
}

} // namespace kav
