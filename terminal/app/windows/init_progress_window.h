#pragma once

#include "app/export.h"

KAV_APP_BEGIN_EXPORTS
class QWidget;

namespace kav {

class InitProgress;

/// Shows the initialisation of the connections in a progress window over `parent` whenever it begins. Closing the
/// window ends the showing, not the initialisation.
void FollowInitProgress(InitProgress& progress, QWidget* parent);

} // namespace kav
KAV_APP_END_EXPORTS
