#include "support/loopbackport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zemtest {

int bindLoopback(quint16 port, bool shared)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    const int on = 1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Port sharing only: a socket that allows address reuse lets any other such socket
    // (every Qt server's) bind the port while it does not listen.
    const bool bound
        = (!shared || ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0)
        && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (!bound) {
        ::close(socket);
        return -1;
    }
    return socket;
}

quint16 boundPort(int socket)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// Bound without listening: a connection is refused, and no other program (a test running
// beside this one) can take the port meanwhile.
ClosedPort::ClosedPort()
    : m_socket(bindLoopback(0, false))
    , m_port(boundPort(m_socket))
{
    EXPECT_NE(m_port, 0);
}

ClosedPort::ClosedPort(quint16 sharedPort)
    : m_socket(bindLoopback(sharedPort, true))
    , m_port(boundPort(m_socket))
{
    EXPECT_EQ(m_port, sharedPort);
}

ClosedPort::~ClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// A queue of no length still holds one connection; the kernel drops the handshake of any
// further one while it is full, and the connecting side waits and tries again.
FullPort::FullPort()
    : m_socket(bindLoopback(0, false))
    , m_port(boundPort(m_socket))
{
    EXPECT_NE(m_port, 0);
    EXPECT_EQ(::listen(m_socket, 0), 0);
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    EXPECT_EQ(::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
}

FullPort::~FullPort()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace zemtest
