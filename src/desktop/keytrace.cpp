/*
 * Appends a timestamped line for each call to the file an environment variable names, and puts
 * keys, controls and typed text into words for those lines. The variable decides once, at program
 * start, whether tracing is on, so setting it later changes nothing. A key is worded in two ways:
 * without its character while its taker is unknown, and with it, or a mask, once a control is
 * given.
 */
#include "desktop/keytrace.h"

#include <QDateTime>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMutex>
#include <QWidget>

namespace zem::ui {

namespace {

QString tracePath()
{
    return qEnvironmentVariable("ZEMPOS_KEY_TRACE");
}

} // namespace

namespace trace {
const bool keysOn = !tracePath().isEmpty();
} // namespace trace

quint32 nextTracedKey()
{
    static quint32 last = 0;
    return ++last;
}

void traceKeys(const QString &line)
{
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    static QFile file(tracePath());
    // When the open fails the line is lost, and the next call tries again. The owner-only
    // permissions take effect when the open creates the file.
    if (!file.isOpen()
        && !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    // Each line at once: a trace must hold up to a till killed or hung.
    file.write(
        (QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + line + u'\n')
            .toUtf8());
    file.flush();
}

QString tracedName(const QObject *object)
{
    if (!object)
        return QStringLiteral("none");
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className())
        + (name.isEmpty() ? QString() : u'/' + name);
}

namespace {

// Enter's text "\r" is not printable, so Enter is named as a key; a space is printable and counts
// as a character.
bool character(const QString &text)
{
    return !text.isEmpty() && text.at(0).isPrint();
}

const char *const HiddenFromTrace = "zemHiddenFromKeyTrace";

bool hidesText(const QWidget *widget)
{
    // Any echo mode but Normal hides, so NoEcho and PasswordEchoOnEdit do too.
    const auto *box = qobject_cast<const QLineEdit *>(widget);
    return (box && box->echoMode() != QLineEdit::Normal)
        || (widget && widget->property(HiddenFromTrace).toBool());
}

} // namespace

void hideFromKeyTrace(QWidget *box)
{
    box->setProperty(HiddenFromTrace, true);
}

QString tracedKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (character(text))
        return QStringLiteral("a character");
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
}

QString tracedText(const QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (!character(text))
        return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
    // The window's focus control is asked as well, so a password stays masked when to is the
    // window itself.
    const bool hidden
        = hidesText(to) || (to && to->window() && hidesText(to->window()->focusWidget()));
    return hidden ? QStringLiteral("'*'") : u'\'' + text + u'\'';
}

} // namespace zem::ui
