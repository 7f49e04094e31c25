#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class QProcess;
class QSqlQuery;

namespace zem {

// A WHERE condition whose outside values travel as bound parameters: text holds "?"
// placeholders, values the values for them in order.
struct SqlCondition
{
    QString text;
    QVariantList values;

    bool isEmpty() const { return text.isEmpty(); }
    // Joins another condition with " And " (an empty side drops out).
    SqlCondition &operator&=(const SqlCondition &other);
    // Binds the values, in order, after whatever the query has bound already.
    void bindTo(QSqlQuery &query) const;
};

} // namespace zem

// Search filters and code checks.

// Rows whose column, with its blanks (removeDash 0) or hyphens (removeDash != 0) taken
// out, contains every blank-separated word of the search text. The words are literal:
// "%", "_" and "!" typed by the user match themselves. Letter case is ignored on both
// engines. The column is a fixed column reference such as "A.GcdName".
zem::SqlCondition MakeLikeFilter(
    const QString &column, const QString &searchText, qint32 removeDash);
// The EAN-13 (12 or 13 characters) or EAN-8 (7 or 8) check digit, "X" for another length.
QString EanCheckDigit(const QString &code);
// A 13-character resident registration number whose last digit checks.
bool JuminCheck(const QString &number);
// Mode 0 names, 1 addresses, 2 telephone numbers; another mode gives "".
QString MaskText(const QString &text, qint32 mode);

// Outside programs. Only programs started through zem::startProgram are ever closed or
// ended here: a process of the same name that someone else started is left alone.

inline QString gsEnumTitle; // the title CloseWindowsByTitle is looking for
// Asks every running program we started whose window title contains the text to close.
void CloseWindowsByTitle(const QString &title);
// Ends every running program we started from a file of this name ("tts.exe"; the ".exe"
// and letter case do not matter, so the same call works where programs have no suffix).
void KillProcess(const QString &imageName);

namespace zem {

// Starts an outside program and keeps its handle. windowTitle is the caption its main
// window shows, for CloseWindowsByTitle. Returns the process, or nullptr when it did not
// start within the wait. The handle stays ours: never delete it.
QProcess *startProgram(
    const QString &program, const QStringList &arguments, const QString &windowTitle = {});
// Bounded waits of the two operations above, in milliseconds.
inline int programStartWaitMs = 10000;
inline int programCloseWaitMs = 3000;

} // namespace zem

// Sounds. Playing never blocks and never reports a failure; without a player (built
// without sound support, or in tests) nothing is heard.

void PlaySoundNo(qint32 number); // 1..54 from the sound table, else nothing
void PlaySoundName(const QString &name); // Wave folder + name + ".wav", when the file exists
void PlayWaveFile(const QString &path);

namespace zem {

// What the sound calls need of a player; the media library registers the real one.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the file and returns at once.
    virtual void play(const QString &path) = 0;
};
void setSoundPlayer(std::unique_ptr<SoundPlayer> player);

// The name of sound number 1..54, "" outside.
QString soundName(qint32 number);
// "Wave" under the program's folder, unless a test set another folder (empty: default).
QString waveFolder();
void setWaveFolder(const QString &folder);

} // namespace zem
