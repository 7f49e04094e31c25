#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// What the start's send did, for the technical log: the rows that waited in the local
// database before it, by kind, against those still waiting after it, and the slips the main
// database took under another number than the till's own.

namespace zem {

class StartSendReport
{
public:
    // Takes what waits now, before the send.
    StartSendReport();
    // One line, after the send: per kind the rows sent and those held, and the slips
    // renumbered. Nothing when nothing waited.
    void log() const;

private:
    struct SlipKey
    {
        qint32 year, month, day, number;
    };
    QList<qint64> m_before; // per kind
    QList<SlipKey> m_slips; // the slips waiting before
};

} // namespace zem
