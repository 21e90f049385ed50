#pragma once

#include "platform/export.h"

#include <QtGlobal>

// The raw stream of the module "Communicate", the one that the login library uses: bytes without framing of the
// module's own, with events in place of a window's messages. Both sides of the module boundary see this header.

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// The numbers are the offsets of the events in "WEK Comm Data".
enum class RawStreamEvent { Connected = 0, DataReady = 1, ErrorReady = 2 };

/// Told on the main thread, synchronously; reading, sending and disconnecting are allowed during the call.
class RawStreamListener {
public:
    virtual void OnRawStreamEvent(quint32 handle, RawStreamEvent event) = 0;

protected:
    ~RawStreamListener() = default;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
