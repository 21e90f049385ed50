#pragma once

#include "platform/raw_stream.h"

// The login library's view of the module "Communicate": a raw stream to the account service.

namespace kav {

using CommLibraryHandle = quint32;

/// The five exports that the login library binds. Each is null when the module or the export is missing.
struct CommLibrary {
    /// Address, port, options, listener, whether to take the desktop's proxy, then the proxy's user, password,
    /// host, port and type, the log path and its size with the terminating zero.
    using Connect = CommLibraryHandle(const char*, int, int, RawStreamListener*, int, const char*, const char*,
                                      const char*, int, int, const char*, int);
    /// Bytes copied; 0 or less is a failure.
    using Read = int(CommLibraryHandle, char*, int);
    using Send = bool(CommLibraryHandle, const char*, qsizetype);
    using IsConnected = bool(CommLibraryHandle);
    using Disconnect = bool(CommLibraryHandle);

    Connect* connect = nullptr;
    Read* read = nullptr;
    Send* send = nullptr;
    IsConnected* isConnected = nullptr;
    Disconnect* disconnect = nullptr;

    /// Loads the module when it is not loaded yet.
    static CommLibrary Bind();
    bool IsBound() const { return connect && read && send && isConnected && disconnect; }
};

} // namespace kav
