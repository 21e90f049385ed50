#pragma once

#include "uikit/export.h"

KAV_UIKIT_BEGIN_EXPORTS
class QWidget;

// The window of the module "Communicate" for servers, account and proxy. The connections themselves are in
// comm/connection/comm_connection.h, which knows no widgets.
namespace kav {

struct CommOptions;

/// Code 0 takes the options and is true; with the value 2 it shows the window for servers, account and proxy
/// instead, and is true when the user saved.
using WekSetCommOptionsFunction = bool(int code, const CommOptions*, QWidget* owner, int value);

/// Lets the user edit "Communication.ini"; true when it was saved, false without the module.
bool EditCommSettings(QWidget* owner);

} // namespace kav
KAV_UIKIT_END_EXPORTS
