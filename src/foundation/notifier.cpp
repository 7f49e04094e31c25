/*
 * Keeps the latest messages to the cashier and passes each one to the installed handler. The
 * handler and the list are function-local statics shared by all callers and created on first use.
 */
#include "foundation/notifier.h"

#include <utility>

namespace {

zem::CashierNotifier::Handler &handler()
{
    static zem::CashierNotifier::Handler installed;
    return installed;
}

QList<zem::CashierMessage> &kept()
{
    static QList<zem::CashierMessage> messages;
    return messages;
}

} // namespace

zem::CashierNotifier::Handler zem::CashierNotifier::setHandler(Handler newHandler)
{
    // An empty handler uninstalls the current one; messages are then only kept.
    return std::exchange(handler(), std::move(newHandler));
}

void zem::CashierNotifier::inform(
    const QString &text, CashierMessage::Icon icon, const QString &title)
{
    post({text, title, icon});
}

void zem::CashierNotifier::post(const CashierMessage &message)
{
    QList<CashierMessage> &list = kept();
    if (list.size() >= KeptMax)
        list.removeFirst();
    // Stored before the handler runs, so the message can already be read while its box is open.
    list.append(message);
    if (handler())
        handler()(message);
}

QList<zem::CashierMessage> zem::CashierNotifier::messages()
{
    return kept();
}

QStringList zem::CashierNotifier::texts()
{
    QStringList result;
    for (const CashierMessage &message : kept())
        result.append(message.text);
    return result;
}

void zem::CashierNotifier::clear()
{
    kept().clear();
}
