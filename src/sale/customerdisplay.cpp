/*
 * Resets the shared display slots, composes texts for them, and waits for the display's answer in
 * SignShown. The text functions return a string and leave storing it to the caller.
 */
#include "sale/customerdisplay.h"

#include "foundation/shopsettings.h"
#include "records/companies.h"
#include "sale/printer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void DisplayCstClear()
{
    // Assigning into the existing object keeps the global slot references bound to it.
    zem::customerDisplay = CustomerDisplaySlots();
}

QString zem::displayTitleText()
{
    const QString comma = QStringLiteral(", ");
    return QStringLiteral(" * ") + gComCode.ComName + comma + BizNoFormat() + comma
        + gComCode.ComPsn + comma + gComCode.ComTel + comma + gComCode.ComAddr;
}

QString zem::displayClockText(const QTime &time)
{
    const int hour = time.hour();
    // 13:05:09 comes out as "오후 1:05:09".
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return (hour < 12 ? QStringLiteral("오전 ") : QStringLiteral("오후 ")) + QString::number(hour12)
        + time.toString(QStringLiteral(":mm:ss"));
}

QString zem::displayStoreMessage()
{
    const QString mark = QStringLiteral(" ‡ ");
    QString heads;
    for (const QString *line : {&PosPrnHead1, &PosPrnHead2, &PosPrnHead3}) {
        if (!line->isEmpty())
            heads += *line + mark;
    }
    QString messages;
    for (const QString *line : {&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5}) {
        if (!line->isEmpty())
            messages += *line + mark;
    }
    return heads.isEmpty() ? messages : heads + QStringLiteral("\n\n") + messages;
}

bool zem::waitForSignShown(qint32 waitMs)
{
    if (SignShown != 0)
        return true;
    // The display paints itself meanwhile; the cashier's keys wait for the answer.
    QEventLoop loop;
    QTimer look;
    // Polled every 10 ms, since a plain number sends no signal when it changes.
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop] {
        if (SignShown != 0)
            loop.quit();
    });
    look.start(10);
    // With loop as its context, this timer is dropped if the prompt shows first and loop goes out
    // of scope.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Read again because either timer may have ended the loop.
    return SignShown != 0;
}
