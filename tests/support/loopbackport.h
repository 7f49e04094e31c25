#pragma once

#include <QtGlobal>

namespace zemtest {

// A TCP socket bound to a loopback port (0: a free one), or -1. A shared one may be bound to
// a port that other shared sockets of this user hold as well, listening or not; no other
// program can take the port while one of them is open.
int bindLoopback(quint16 port, bool shared);
// The port a socket is bound to, 0 when it is not.
quint16 boundPort(int socket);

// A port of this PC that refuses connections for as long as the object lives.
class ClosedPort
{
public:
    // A free port, taken from nobody.
    ClosedPort();
    // A port this process listens on through a shared socket: still held once that closes.
    explicit ClosedPort(quint16 sharedPort);
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

// A port of this PC whose queue of connections is full for as long as the object lives: a
// connection to it is never refused nor taken, it stays connecting.
class FullPort
{
public:
    FullPort();
    ~FullPort();
    FullPort(const FullPort &) = delete;
    FullPort &operator=(const FullPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

} // namespace zemtest
