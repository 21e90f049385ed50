#pragma once

#include <QtGlobal>

namespace kav {

/// Keeps a port of the loopback for a server that is down for a while and comes back on it. Nothing listens on the
/// port meanwhile, so connections are refused as before, but no other program is handed the port; a server that
/// reuses addresses, as Qt's does, can still take it.
class PortHold {
public:
    explicit PortHold(quint16 port);
    ~PortHold();
    Q_DISABLE_COPY_MOVE(PortHold)

    bool IsHeld() const { return m_socket >= 0; }

private:
    int m_socket = -1;
};

} // namespace kav
