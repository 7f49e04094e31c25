/*
 * Builds search conditions with bound values, checks code numbers, masks text, runs outside
 * programs and plays sounds. MakeLikeFilter splits its search text through StrSplitAry and so
 * overwrites the words of an earlier mode 1 split. startProgram enters each process that started
 * in one list, and the close and kill calls work from that list after dropping the finished ones.
 * A sound goes from number to name to path to player, and the chain ends silently where one of
 * them is missing.
 */
#include "foundation/utilities.h"

#include "foundation/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <array>
#include <vector>

namespace zem {

// Text and values grow in the same order, which keeps the placeholders matched to their values. No
// parentheses are added, so a condition with an Or at its top level must bring its own, as And
// binds tighter.
SqlCondition &SqlCondition::operator&=(const SqlCondition &other)
{
    if (other.isEmpty())
        return *this;
    text = isEmpty() ? other.text : text + QStringLiteral(" And ") + other.text;
    values += other.values;
    return *this;
}

// Binding is by position, so several conditions must be bound in the order their texts stand in
// the statement.
void SqlCondition::bindTo(QSqlQuery &query) const
{
    for (const QVariant &value : values)
        query.addBindValue(value);
}

} // namespace zem

namespace {

// The value of a character "0".."9", 0 for anything else.
int digitAt(const QString &text, int position)
{
    // Positions start at 1 and are not checked here; the callers test the length first.
    const QChar c = text.at(position - 1);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

// A LIKE pattern that finds the word anywhere, its own pattern characters taken literally.
QString containsPattern(const QString &word)
{
    QString escaped;
    escaped.reserve(word.size() + 2);
    for (const QChar c : word) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

// Makes one Like term and one bound pattern for each word. The search "red 5%" gives two terms
// joined by And, with the values "%red%" and "%5!%%".
zem::SqlCondition MakeLikeFilter(
    const QString &column, const QString &searchText, qint32 removeDash)
{
    // The column is spliced into the statement, so it must look like a column reference.
    static const QRegularExpression columnName(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    // A condition that is always false keeps the caller's statement valid and makes it find no
    // rows.
    if (!columnName.match(column).hasMatch())
        return {QStringLiteral("(1=0)"), {}};

    const QString removed = removeDash != 0 ? QStringLiteral("-") : QStringLiteral(" ");
    const QString term = QStringLiteral("upper(Replace(%1,'%2','')) Like upper(?) Escape '!'")
                             .arg(column, removed);
    zem::SqlCondition result;
    const qint32 count = StrSplitAry(searchText, QStringLiteral(" "), 1);
    QStringList terms;
    // An empty search text splits into 0 words, yet the loop runs once so that the parentheses are
    // not left empty; its pattern "%%" matches every value except null.
    for (qint32 i = 1; i <= std::max(count, 1); ++i) {
        terms << term;
        result.values << containsPattern(count > 0 ? SplitAry200[i] : searchText);
    }
    result.text = QLatin1Char('(') + terms.join(QStringLiteral(" And ")) + QLatin1Char(')');
    return result;
}

// A last digit already present is not read, so the caller compares it with the result. For
// 123456789012 the even places sum to 22 and the odd to 26: 3 * 22 + 26 = 92, giving 8. In the
// short form the odd places are tripled: 1234567 gives 3 * 16 + 12 = 60, and the final % 10 turns
// 10 into 0.
QString EanCheckDigit(const QString &code)
{
    const QString trimmed = StrTrim(code);
    const qint32 length = StrLen(trimmed);
    int tripled = 0;
    int single = 0;
    if (length == 12 || length == 13) {
        for (int p = 1; p <= 12; ++p)
            (p % 2 == 0 ? tripled : single) += digitAt(trimmed, p);
    } else if (length == 7 || length == 8) {
        for (int p = 1; p <= 7; ++p)
            (p % 2 == 1 ? tripled : single) += digitAt(trimmed, p);
    } else {
        return QStringLiteral("X");
    }
    const int check = (10 - (3 * tripled + single) % 10) % 10;
    return QString(QChar(u'0' + check));
}

bool JuminCheck(const QString &number)
{
    if (StrLen(number) != 13)
        return false;
    static constexpr std::array<int, 12> weights {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int p = 1; p <= 12; ++p)
        sum += digitAt(number, p) * weights[p - 1];
    // The difference runs from 1 to 11 and has to become one digit: a remainder of 1 gives 10 and
    // then 0, a remainder of 0 gives 11 and then 1.
    int check = 11 - sum % 11;
    if (check > 9)
        check %= 10;
    return check == digitAt(number, 13);
}

QString MaskText(const QString &text, qint32 mode)
{
    if (text.isEmpty())
        return {};
    const QString star = QStringLiteral("*");
    QString result;
    switch (mode) {
    case 0: {
        int counted = 0;
        // Stars every second two-byte character. ASCII passes through without advancing the count,
        // so 가A나다 becomes 가A*다.
        for (const QChar c : text)
            result += IsDblByteChar(QString(c)) && ++counted % 2 == 0 ? star : QString(c);
        return result;
    }
    case 1:
        for (const QChar c : text)
            result += IsCharBetween(QString(c), QStringLiteral("0"), QStringLiteral("9"))
                ? star
                : QString(c);
        return result;
    case 2: {
        // The head reaches one digit past the first hyphen, which comes a place earlier after
        // "02": 02-1234-5678 becomes 02-1***-5678, and 010-1234-5678 becomes 010-1***-5678.
        const qint32 head = text.startsWith(QStringLiteral("02")) ? 4 : 5;
        return StrLeft(text, head) + QStringLiteral("***-") + StrRight(text, 4);
    }
    default:
        return {};
    }
}

// Outside programs.

namespace {

struct StartedProgram
{
    // Turns null by itself if the process object is deleted elsewhere, so runningPrograms tests it
    // before use.
    QPointer<QProcess> process;
    QString imageName; // file name, lower case, without ".exe"
    QString windowTitle;
};

std::vector<StartedProgram> &startedPrograms()
{
    static std::vector<StartedProgram> programs;
    return programs;
}

QString imageKey(const QString &name)
{
    QString key = QFileInfo(name).fileName().toLower();
    if (key.endsWith(QStringLiteral(".exe")))
        key.chop(4);
    return key;
}

// The programs we started that still run; finished ones are let go on the way.
std::vector<StartedProgram *> runningPrograms()
{
    auto &programs = startedPrograms();
    std::erase_if(programs, [](const StartedProgram &p) {
        if (p.process && p.process->state() != QProcess::NotRunning)
            return false;
        if (p.process)
            p.process->deleteLater();
        return true;
    });
    // These pointers reach into the list itself and hold only until it next grows or is pruned, so
    // callers use them at once and do not keep them.
    std::vector<StartedProgram *> running;
    for (StartedProgram &p : programs)
        running.push_back(&p);
    return running;
}

} // namespace

namespace zem {

QProcess *startProgram(
    const QString &program, const QStringList &arguments, const QString &windowTitle)
{
    // Parented to the application so that the handle goes when the program ends.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(programStartWaitMs)) {
        delete process;
        return nullptr;
    }
    startedPrograms().push_back({process, imageKey(program), windowTitle});
    return process;
}

} // namespace zem

void CloseWindowsByTitle(const QString &title)
{
    gsEnumTitle = title;
    if (gsEnumTitle.isEmpty())
        return; // would match every window
    for (StartedProgram *p : runningPrograms()) {
        // A window title is read into 256 characters, so only 255 are seen.
        if (!p->windowTitle.left(255).contains(gsEnumTitle, Qt::CaseSensitive))
            continue;
        p->process->terminate(); // the close message to its windows (Windows) or SIGTERM
        // The wait is bounded, so a program that stays open cannot hold up the caller for good. It
        // remains in the list, and a later call finds it again.
        p->process->waitForFinished(zem::programCloseWaitMs);
    }
}

void KillProcess(const QString &imageName)
{
    const QString key = imageKey(imageName);
    for (StartedProgram *p : runningPrograms()) {
        if (p->imageName != key)
            continue;
        p->process->kill();
        p->process->waitForFinished(zem::programCloseWaitMs);
    }
}

// Sounds.

namespace {

// A sound's number is its place in this table, counted from 1, so inserting or reordering names
// changes what existing numbers play.
constexpr std::array<const char *, 54> soundTable {"23_Chimes", "23_Chord", "23_Ding", "23_Notify",
    "23_Recycle", "23_Ringin", "23_Ringout", "23_Start", "23_Tada", "beep", "Black", "eGem",
    "eMedal", "eMix", "Explo1", "Explosion", "iAlert", "Stone", "TetrisBottom", "TetrisDead",
    "TetrisDrop", "TetrisLevel", "TetrisLineKill", "TetrisRow", "TetrisStart", "TetrisStop",
    "TetrisTick", "White", "xp_Balloon", "xp_BatteryCritical", "xp_BatteryLow", "xp_CriticalStop",
    "xp_Default", "xp_Ding", "xp_Error", "xp_Exclamation", "xp_HardwareFail", "xp_HardwareInsert",
    "xp_HardwareRemove", "xp_InformationBar", "xp_LogoffSound", "xp_LogonSound", "xp_MenuCommand",
    "xp_Minimize", "xp_Notify", "xp_PopupBlocked", "xp_PrintComplete", "xp_Recycle", "xp_Restore",
    "xp_Ringin", "xp_Ringout", "xp_Shutdown", "xp_Start", "xp_Startup"};

std::unique_ptr<zem::SoundPlayer> &soundPlayer()
{
    static std::unique_ptr<zem::SoundPlayer> player;
    return player;
}

QString &waveFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

namespace zem {

// The player set before is destroyed here; passing null turns sound off, since PlayWaveFile tests
// for a player.
void setSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
    soundPlayer() = std::move(player);
}

QString soundName(qint32 number)
{
    if (number < 1 || number > qint32(soundTable.size()))
        return {};
    return QString::fromLatin1(soundTable[number - 1]);
}

QString waveFolder()
{
    if (!waveFolderOverride().isEmpty())
        return waveFolderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Wave"));
}

void setWaveFolder(const QString &folder)
{
    waveFolderOverride() = folder;
}

} // namespace zem

void PlaySoundNo(qint32 number)
{
    const QString name = zem::soundName(number);
    if (!name.isEmpty())
        PlaySoundName(name);
}

void PlaySoundName(const QString &name)
{
    const QString path = QDir(zem::waveFolder()).filePath(name + QStringLiteral(".wav"));
    if (QFileInfo(path).isFile())
        PlayWaveFile(path);
}

void PlayWaveFile(const QString &path)
{
    if (soundPlayer())
        soundPlayer()->play(path);
}
