#include "tests/support/port_hold.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kav {

PortHold::PortHold(quint16 port)
{
    const int held = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (held < 0)
        return;
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound but not listening: with both sides reusing addresses, the server may bind the port beside it.
    if (setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(held);
        return;
    }
    m_socket = held;
}

PortHold::~PortHold()
{
    if (m_socket >= 0)
        close(m_socket);
}

} // namespace kav
