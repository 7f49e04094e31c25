#pragma once

#include <QChar>
#include <QString>

#include <algorithm>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

// A model of the till's keys: what a sale must hold after a stream of scans and answers, taken
// in the order typed, and random streams to hold it against.
namespace zemtest {

// PageUp, a key without a character, as a step of a stream.
inline constexpr char16_t PageUpKey = 0xE000;
// The amount typed in the payment window: more than any sale of the streams.
inline const QString PaidAmount = QStringLiteral("500000");

// Each scan is rung up once; a scan of goods already in the sale opens the merge question, an
// unknown barcode the notice; the next scan closes either as its cancel does; Enter or Space
// alone answers the one open then (a merge), Esc cancels it. Space on the sale with nothing
// open opens the payment: the amount, Enter to the write button and Enter there store the
// sale, and PageUp (printed) or Esc (not) answers the receipt choice; the next sale starts
// empty. Alt with a menu's letter opens the menu, which the next scan closes.
struct KeyModel
{
    struct Line
    {
        QString code;
        qint64 quantity;
        bool operator==(const Line &) const = default;
    };
    enum class Open { Nothing, Merge, Notice };

    std::vector<Line> lines;
    // The sales paid so far, each with whether its receipt was printed.
    std::vector<std::pair<std::vector<Line>, bool>> paid;
    Open open = Open::Nothing;
    int merges = 0;
    int rungUp = 0;
    QString typed; // the stream as typed, for a failure's message

    void scan(const QString &code, bool known)
    {
        typed += code + QStringLiteral("⏎ ");
        open = Open::Nothing;
        if (!known) {
            open = Open::Notice;
            return;
        }
        ++rungUp;
        const bool repeated = std::any_of(
            lines.cbegin(), lines.cend(), [&](const Line &line) { return line.code == code; });
        lines.push_back({code, 1});
        if (repeated)
            open = Open::Merge;
    }
    void answer(QChar key)
    {
        typed += key == u'\r' ? QStringLiteral("[Enter] ")
            : key == u' '     ? QStringLiteral("[Space] ")
                              : QStringLiteral("[Esc] ");
        if (open == Open::Merge && key != QChar(27)) {
            // The new line goes into the last line before it of the same goods.
            const Line added = lines.back();
            lines.pop_back();
            for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
                if (line->code == added.code) {
                    line->quantity += added.quantity;
                    break;
                }
            }
            ++merges;
        }
        open = Open::Nothing;
    }
    void pay(bool print)
    {
        typed += QStringLiteral("[Space] ") + PaidAmount
            + (print ? QStringLiteral("⏎ ⏎ [PgUp] ") : QStringLiteral("⏎ ⏎ [Esc] "));
        paid.emplace_back(std::move(lines), print);
        lines.clear();
    }
    void menu(QChar letter)
    {
        typed += QStringLiteral("[Alt+") + letter + QStringLiteral("] ");
    }
};

inline void PrintTo(const KeyModel::Line &line, std::ostream *out)
{
    *out << line.code.toStdString() << " x" << line.quantity;
}

// One step of a stream: a key with the pause before it ("\r" Enter, " " Space, "\x1b" Esc or
// a character of a code), or (null key) the main database held for holdMs by another program.
struct KeyStep
{
    QChar key;
    int delayMs = 0;
    int holdMs = 0;
    bool alt = false;
};

// What a random stream holds besides scans and answers at questions.
struct KeyRoads
{
    bool payments = false;
    bool menus = false;
};

// The goods a stream scans: two known ones and an unknown barcode.
struct KeyGoods
{
    QString first;
    QString second;
    QString unknown;
};

// A random stream: scans of known goods (goods already in the sale open the merge question),
// an unknown barcode now and then, Enter, Space or Esc alone at an open question, 0-5 ms a
// key in bursts, pauses, and the main database held for up to 1.5 s. Every window opened is
// closed by the end.
inline std::vector<KeyStep> randomKeyStream(
    std::mt19937 &random, const KeyGoods &goods, KeyModel &model, KeyRoads roads = {})
{
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
    };
    const auto between
        = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<KeyStep> steps;
    const auto keys = [&](const QString &text) {
        // A pause before a burst now and then: the till may have caught up.
        int delay = chance(25) ? between(20, 300) : between(0, 5);
        for (const QChar key : text) {
            steps.push_back({key, delay});
            delay = between(0, 5);
        }
    };
    const int scans = between(3, 8);
    const int holdAt = chance(35) ? between(0, scans - 1) : -1;
    for (int scan = 0; scan < scans; ++scan) {
        if (scan == holdAt)
            steps.push_back({QChar(), between(0, 5), between(200, 1500)});
        if (roads.menus && model.open == KeyModel::Open::Nothing && chance(20)) {
            // The work menu or the file menu; the scan typed right behind closes it.
            const QChar letter = chance(50) ? u'm' : u'f';
            steps.push_back({letter, chance(25) ? between(20, 300) : between(0, 3), 0, true});
            model.menu(letter);
        }
        if (chance(15)) {
            keys(goods.unknown + u'\r');
            model.scan(goods.unknown, false);
        } else {
            const QString &code = chance(50) ? goods.first : goods.second;
            keys(code + u'\r');
            model.scan(code, true);
        }
        if (model.open != KeyModel::Open::Nothing && (chance(50) || scan == scans - 1)) {
            const QChar answers[] = {u'\r', u' ', QChar(27)};
            const QChar answer = answers[between(0, 2)];
            keys(QString(answer));
            model.answer(answer);
        }
        if (roads.payments && model.open == KeyModel::Open::Nothing && !model.lines.empty()
            && (chance(30) || scan == scans - 1)) {
            // All typed ahead; the next sale's scans right behind the receipt choice's answer.
            const bool print = chance(50);
            keys(u' ' + PaidAmount + u'\r' + u'\r' + QChar(print ? PageUpKey : u'\x1b'));
            model.pay(print);
        }
    }
    return steps;
}

// How many streams a run holds: ZEMPOS_KEY_STREAMS=N, else byDefault.
inline int keyStreamCount(int byDefault)
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("ZEMPOS_KEY_STREAMS", &ok);
    return ok && count > 0 ? count : byDefault;
}

} // namespace zemtest
