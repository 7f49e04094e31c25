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
};

// Every message that code below the windows has for the cashier passes here (device
// and printer failures, refused amounts). The main window installs a handler that shows
// the box and returns when the cashier closes it; without a handler the message is only
// kept. The last messages are kept either way, so tests read what the cashier was told.
class CashierNotifier
{
public:
    using Handler = std::function<void(const CashierMessage &)>;

    static void setHandler(Handler handler);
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
