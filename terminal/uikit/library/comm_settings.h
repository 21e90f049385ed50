#pragma once

#include "uikit/export.h"

KAV_UIKIT_BEGIN_EXPORTS
class QWidget;

// The window of the module "Communicate" for servers, account and proxy. The connections themselves are in
// comm/connection/comm_connection.h, which knows no widgets.
namespace kav {

class CCommConnection;

/// Lets the user edit "Communication.ini" through the connection's options, or the module's own when there is no
/// connection; true when it was saved, false without the module.
bool EditCommSettings(QWidget* owner, CCommConnection* connection = nullptr);

} // namespace kav
KAV_UIKIT_END_EXPORTS
