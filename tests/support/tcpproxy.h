#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

namespace zemtest {

// A loopback relay in front of a server, on a thread of its own (the program under test
// blocks its own thread while it connects). cut() drops every connection and refuses new
// ones, as a stopped server; silence() keeps the connections but never answers again, as
// a server that hangs.
class TcpProxy
{
public:
    TcpProxy(const QString &host, quint16 port);
    ~TcpProxy();
    quint16 port() const { return m_port; }
    void cut();
    void silence();
    // What the program sends still reaches the server, but no answer comes back: a
    // commit that went through whose answer was lost.
    void dropAnswers();
    // The same from the moment the program sends a message holding needle (a value of the
    // statement whose answer is to be lost): that message still reaches the server.
    void dropAnswersFrom(const QByteArray &needle);
    // Takes connections again on the same port after cut(), as a server started again.
    bool restore();

private:
    class Worker;
    QThread m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace zemtest
