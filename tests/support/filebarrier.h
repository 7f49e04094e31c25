#pragma once

#include <QProcess>
#include <QString>

namespace zemtest {

// Two processes meet at named points: each leaves a file "name.own" in a shared folder and
// waits, its events running, for the other's "name.other".
class FileBarrier
{
public:
    FileBarrier(const QString &folder, int own, int other);
    // False when the other did not come within the time.
    bool meet(const QString &name, int timeoutMs = 180000) const;

private:
    QString path(const QString &name, int side) const;
    QString m_folder;
    int m_own;
    int m_other;
};

// A stand-in payment agent program started on a free port ("--port 0"); it prints
// "listening PORT" first. Killed with this object.
class AgentProcess
{
public:
    AgentProcess(const QString &program, const QStringList &arguments, int timeoutMs = 60000);
    ~AgentProcess();
    AgentProcess(const AgentProcess &) = delete;
    AgentProcess &operator=(const AgentProcess &) = delete;
    // 0 when the agent did not start.
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace zemtest
