#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zem {

// One message to the cashier, shown by the windows as a modal box with an OK button.
struct CashierMessage
{
    enum Icon { Information, Warning, Critical };

    QString text;
    QString title;
    Icon icon = Information;
    // Shown from the event loop, after the reporter has returned: it reports from inside a
    // wait that the box must not hold up.
    bool later = false;
};

// Every message that code below the windows has for the cashier passes here (device,
// printer and database failures, refused amounts, the card networks' steps): the one way
// up. The window layer installs a handler that shows the box and returns when the cashier
// closes it; without a handler the message is only kept. The last messages are kept either
// way, so tests read what the cashier was told.
class CashierNotifier
{
public:
    using Handler = std::function<void(const CashierMessage &)>;

    // Returns the handler installed before, for a window that puts it back when it closes.
    static Handler setHandler(Handler handler);
    // Title "확인", the title of most messages of the system.
    static void inform(const QString &text, CashierMessage::Icon icon = CashierMessage::Information,
        const QString &title = QStringLiteral("확인"));
    static void post(const CashierMessage &message);

    // The kept messages, oldest first, and forgetting them.
    static QList<CashierMessage> messages();
    static QStringList texts();
    static void clear();

    static constexpr qsizetype KeptMax = 100;
};

} // namespace zem
