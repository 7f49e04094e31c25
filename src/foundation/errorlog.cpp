#include "foundation/errorlog.h"

#include "foundation/cardnumber.h"
#include "foundation/settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>
#include <optional>

namespace {

struct ErrorLogState
{
    QMutex mutex;
    QString path;
    qint64 maxBytes = 0;
    QtMessageHandler previous = nullptr;
    bool installed = false;
    // Connections found lost, with the lines repeating it left out since: until
    // zem::connectionWorks() for that connection.
    QHash<QString, qint64> lost;
    QString lastLost; // the connection found lost last
};

// Whether any connection is lost, read without the lock on every statement that goes through.
std::atomic<bool> anyLost = false;

ErrorLogState &errorLogState()
{
    static ErrorLogState state;
    return state;
}

// A message raised while a line is written (by the file itself) only goes on to the stream.
thread_local bool writingErrorLog = false;
// The connection of zem::LogConnectionScope, if any.
thread_local const QString *scopeConnection = nullptr;

const char *errorLogLevel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

QByteArray errorLogLine(QtMsgType type, const QMessageLogContext &context, QString text)
{
    text.replace(u'\n', u' ');
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "))
        + QLatin1String(errorLogLevel(type));
    if (context.category && qstrcmp(context.category, "default") != 0)
        line += u' ' + QString::fromUtf8(context.category);
    return (line + QStringLiteral(": ") + text + u'\n').toUtf8();
}

// A file a shop once made readable by others (or copied in with its rights) is private again.
void keepPrivate(const QFileInfo &info)
{
    constexpr auto beyondOwner = QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.exists() && (info.permissions() & beyondOwner))
        QFile::setPermissions(info.filePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// What the database client says for every statement on a connection that is gone.
bool tellsLostConnection(const QString &text)
{
    static const QRegularExpression lost(
        QStringLiteral("no connection to the server|server closed the connection|"
                       "terminating connection|could not (?:receive|send) data (?:from|to) "
                       "server|connection to server was lost|connection pointer is NULL"),
        QRegularExpression::CaseInsensitiveOption);
    return lost.match(text).hasMatch();
}

// The file stays within the bound: a line that would cross it starts a new file, the full
// one kept as the single older file.
void appendErrorLogLine(const QString &path, qint64 maxBytes, QByteArray line)
{
    if (line.size() > maxBytes)
        line = line.left(qMax<qint64>(0, maxBytes - 1)) + '\n';
    const QFileInfo info(path);
    bool fresh = !info.exists();
    if (!fresh && info.size() > 0 && info.size() + line.size() > maxBytes) {
        const QString older = path + QStringLiteral(".1");
        QFile::remove(older);
        // A file that cannot be moved aside is not written past its bound.
        if (!QFile::rename(path, older))
            return;
        keepPrivate(QFileInfo(older));
        fresh = true;
    }
    if (fresh && !zem::createPrivateFile(path))
        return;
    if (!fresh)
        keepPrivate(info);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

QString lostLine(const QString &connection)
{
    return QStringLiteral("the database connection %1 is lost").arg(connection);
}

void passOn(QtMessageHandler previous, QtMsgType type, const QMessageLogContext &context,
    const QString &text)
{
    if (previous)
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

void errorLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString scrubbed = zem::scrubLogText(message);
    ErrorLogState &state = errorLogState();
    QtMessageHandler previous = nullptr;
    QString named;
    if (writingErrorLog) {
        previous = state.previous;
    } else {
        writingErrorLog = true;
        {
            const QMutexLocker lock(&state.mutex);
            previous = state.previous;
            // One line per change of state: the loss is named, with the first word of it;
            // the words that repeat it are left out.
            bool repeat = false;
            // Qt frees statements of a dead connection outside our scopes too (a statement
            // left over from before its close): while a connection is lost, such words repeat
            // that loss and count for the connection lost last.
            QString about;
            if (scopeConnection)
                about = *scopeConnection;
            else if (state.lost.contains(state.lastLost))
                about = state.lastLost;
            else if (!state.lost.isEmpty())
                about = state.lost.constBegin().key();
            if (type != QtDebugMsg && !about.isEmpty() && tellsLostConnection(scrubbed)) {
                const auto found = state.lost.find(about);
                repeat = found != state.lost.end();
                if (repeat) {
                    ++*found;
                } else {
                    state.lost.insert(about, 0);
                    state.lastLost = about;
                    named = lostLine(about);
                }
                anyLost = true;
            }
            if (!state.path.isEmpty() && !named.isEmpty())
                appendErrorLogLine(
                    state.path, state.maxBytes, errorLogLine(QtWarningMsg, context, named));
            if (type != QtDebugMsg && !state.path.isEmpty() && !repeat)
                appendErrorLogLine(
                    state.path, state.maxBytes, errorLogLine(type, context, scrubbed));
        }
        writingErrorLog = false;
    }
    if (!named.isEmpty())
        passOn(previous, QtWarningMsg, context, named);
    passOn(previous, type, context, scrubbed);
}

} // namespace

namespace zem {

QString errorLogPath()
{
    return homeFilePath(QStringLiteral("ZemPanme.log"));
}

void installErrorLog(const QString &path, qint64 maxBytes)
{
    ErrorLogState &state = errorLogState();
    const QMutexLocker lock(&state.mutex);
    state.path = path;
    state.maxBytes = maxBytes;
    state.lost.clear();
    anyLost = false;
    keepPrivate(QFileInfo(path));
    keepPrivate(QFileInfo(path + QStringLiteral(".1")));
    if (!state.installed) {
        state.previous = qInstallMessageHandler(errorLogHandler);
        state.installed = true;
    }
}

void removeErrorLog()
{
    ErrorLogState &state = errorLogState();
    const QMutexLocker lock(&state.mutex);
    if (!state.installed)
        return;
    qInstallMessageHandler(state.previous);
    state.installed = false;
    state.path.clear();
}

void connectionWorks(const QString &connection)
{
    if (!anyLost.load(std::memory_order_relaxed))
        return;
    ErrorLogState &state = errorLogState();
    std::optional<qint64> leftOut;
    {
        const QMutexLocker lock(&state.mutex);
        const auto found = state.lost.constFind(connection);
        if (found != state.lost.constEnd()) {
            leftOut = *found;
            state.lost.erase(found);
        }
        anyLost = !state.lost.isEmpty();
    }
    if (leftOut)
        qInfo("the database connection %s is back (%lld lines of the lost connection left out)",
            qUtf8Printable(connection), *leftOut);
}

void connectionLost(const QString &connection)
{
    ErrorLogState &state = errorLogState();
    {
        const QMutexLocker lock(&state.mutex);
        if (state.lost.contains(connection))
            return;
        state.lost.insert(connection, 0);
        state.lastLost = connection;
        anyLost = true;
    }
    qWarning("%s", qUtf8Printable(lostLine(connection)));
}

LogConnectionScope::LogConnectionScope(const QString &connection)
    : m_connection(connection)
    , m_previous(scopeConnection)
{
    scopeConnection = &m_connection;
}

LogConnectionScope::~LogConnectionScope()
{
    scopeConnection = m_previous;
}

QString scrubLogText(const QString &text)
{
    // A value: quoted, in braces ("{PostgreSQL}") or up to the next blank or ";".
    static const QString key = QStringLiteral(
        "(?:server|driver|uid|pwd|database|host|hostaddr|port|user|password|dbname)");
    static const QString value = QStringLiteral(R"((?:'(?:[^'\\]|\\.)*'|\{[^}]*\}|[^\s;']*))");
    // Two fields or more in a row are a connection text (ours or the client library's).
    static const QRegularExpression connection(
        QStringLiteral(R"(\b%1\s*=\s*%2(?:\s*[;\s]\s*%1\s*=\s*%2)+)").arg(key, value),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression password(
        QStringLiteral(R"(\b(pwd|password|passwd)\s*=\s*%1)").arg(value),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression urlPassword(QStringLiteral(R"(://([^:/@\s]*):[^@/\s]*@)"));
    // Thirteen digits or more, blanks or dashes between groups allowed: a card number.
    static const QRegularExpression card(QStringLiteral(R"(\d(?:[ -]?\d){12,})"));

    QString result = text;
    result.replace(connection, QStringLiteral("[connection]"));
    result.replace(password, QStringLiteral("\\1=***"));
    result.replace(urlPassword, QStringLiteral("://\\1:***@"));
    QString masked;
    qsizetype from = 0;
    for (auto it = card.globalMatch(result); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        masked += QStringView(result).sliced(from, match.capturedStart() - from);
        masked += maskCardNumber(match.captured());
        from = match.capturedEnd();
    }
    masked += QStringView(result).sliced(from);
    return masked;
}

} // namespace zem
