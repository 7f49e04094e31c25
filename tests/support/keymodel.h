#pragma once

#include <QChar>
#include <QString>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A model of the till's keys: what a sale must hold after a stream of scans and answers, taken
// in the order typed, and random streams to hold it against.
namespace zemtest {

// Keys without a character, as steps of a stream.
inline constexpr char16_t PageUpKey = 0xE000;
inline constexpr char16_t F2Key = 0xE001; // the whole rest by card
inline constexpr char16_t F11Key = 0xE002; // a cash receipt for the cash part
inline constexpr char16_t EscKey = 27;
// The amount typed in the payment window: more than any sale of the streams.
inline const QString PaidAmount = QStringLiteral("500000");
// The phone number a cash receipt is asked for.
inline const QString ReceiptPhone = QStringLiteral("01012345678");

// A key of a stream that is no character of a code: as a failure's message shows it, as
// xdotool names it, and Qt's code of it.
struct NamedKey
{
    char16_t key;
    const char *shown;
    const char *xName;
    int qtKey;
};
inline constexpr NamedKey NamedKeys[] = {
    {u'\r', "[Enter] ", "Return", Qt::Key_Return},
    {u' ', "[Space] ", "space", Qt::Key_Space},
    {EscKey, "[Esc] ", "Escape", Qt::Key_Escape},
    {PageUpKey, "[PgUp] ", "Prior", Qt::Key_PageUp},
    {F2Key, "[F2] ", "F2", Qt::Key_F2},
    {F11Key, "[F11] ", "F11", Qt::Key_F11},
};
// Null for a character of a code.
inline const NamedKey *namedKey(QChar key)
{
    for (const NamedKey &named : NamedKeys) {
        if (key == QChar(named.key))
            return &named;
    }
    return nullptr;
}

// A key as a failure's message shows it.
inline QString keyText(QChar key)
{
    const NamedKey *named = namedKey(key);
    return named ? QString::fromLatin1(named->shown) : QString(key);
}

// How a sale is paid: cash, the whole by card, or cash with a cash receipt.
enum class Tender { Cash, Card, CashReceipt };

// The keys that pay the sale with nothing open, all typed ahead: Space opens the payment;
// cash is the amount, Enter to the write button and Enter there; F2 puts the rest in the card
// box, whose Enter asks for the card window and the next Enter (no instalments) for the
// approval; F11 before the cash asks for the cash receipt, whose window takes the phone
// number and Enter. The sale is then stored and PageUp (printed) or Esc (not) answers the
// receipt choice.
inline QString paymentKeys(Tender tender, bool print)
{
    const QChar answer(print ? PageUpKey : EscKey);
    switch (tender) {
    case Tender::Card:
        return QString(u' ') + QChar(F2Key) + u'\r' + u'\r' + answer;
    case Tender::CashReceipt:
        return QString(u' ') + QChar(F11Key) + PaidAmount + u'\r' + u'\r' + ReceiptPhone + u'\r'
            + answer;
    case Tender::Cash:
        break;
    }
    return QString(u' ') + PaidAmount + u'\r' + u'\r' + answer;
}

// An item of the sales window's menus chosen by keys: Alt with the menu's letter, then the
// keys that choose the item and close the window it opens.
struct MenuItemKeys
{
    QChar menu;
    QString keys;
};
// The About box by its letter, closed by Enter.
inline const MenuItemKeys AboutBoxKeys {u'h', QStringLiteral("a\r")};
// The first utility (the key guide) by Enter on the menu, closed by Esc.
inline const MenuItemKeys FirstUtilityKeys {u'u', QString(u'\r') + QChar(EscKey)};

// Each scan is rung up once; a scan of goods already in the sale opens the merge question, an
// unknown barcode the notice; the next scan closes either as its cancel does; Enter or Space
// alone answers the one open then (a merge), Esc cancels it. The payment keys on the sale with
// nothing open store it with its tender and the receipt choice answered; the next sale starts
// empty. Alt with a menu's letter opens the menu, which the next scan closes; a menu item's
// window is closed by the keys behind it and the scans after it are rung up.
struct KeyModel
{
    struct Line
    {
        QString code;
        qint64 quantity;
        bool operator==(const Line &) const = default;
    };
    // A sale stored, with how it was paid and whether its receipt was printed.
    struct Sale
    {
        std::vector<Line> lines;
        Tender tender = Tender::Cash;
        bool printed = false;
    };
    enum class Open { Nothing, Merge, Notice };

    std::vector<Line> lines;
    std::vector<Sale> paid;
    Open open = Open::Nothing;
    int merges = 0;
    int rungUp = 0;
    int notices = 0;
    int menus = 0;
    int menuItems = 0;
    QString typed; // the stream as typed, for a failure's message

    void scan(const QString &code, bool known)
    {
        typed += code + QStringLiteral("⏎ ");
        open = Open::Nothing;
        if (!known) {
            ++notices;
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
        typed += keyText(key);
        if (open == Open::Merge && key != QChar(EscKey)) {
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
    void pay(Tender tender, bool print)
    {
        for (const QChar key : paymentKeys(tender, print))
            typed += keyText(key);
        paid.push_back({std::move(lines), tender, print});
        lines.clear();
    }
    // The lines of the sales whose receipt was printed, and how many receipts.
    std::vector<Line> linesPrinted(qint64 *receipts = nullptr) const
    {
        std::vector<Line> printed;
        if (receipts)
            *receipts = 0;
        for (const Sale &sale : paid) {
            if (!sale.printed)
                continue;
            printed.insert(printed.end(), sale.lines.cbegin(), sale.lines.cend());
            if (receipts)
                ++*receipts;
        }
        return printed;
    }
    void menu(QChar letter)
    {
        ++menus;
        typed += QStringLiteral("[Alt+") + letter + QStringLiteral("] ");
    }
    void menuItem(const MenuItemKeys &item)
    {
        ++menuItems;
        typed += QStringLiteral("[Alt+") + item.menu + QStringLiteral("] ");
        for (const QChar key : item.keys)
            typed += keyText(key);
    }
};

// A line as counted on a receipt: "code xquantity".
inline std::string lineName(const QString &code, qint64 quantity)
{
    return code.toStdString() + " x" + std::to_string(quantity);
}

// How many times each line (code and quantity) occurs.
inline std::map<std::string, int> countedLines(const std::vector<KeyModel::Line> &lines)
{
    std::map<std::string, int> counted;
    for (const KeyModel::Line &line : lines)
        ++counted[lineName(line.code, line.quantity)];
    return counted;
}

// How many goods lines of each code and quantity of those goods a receipt text prints.
inline std::map<std::string, int> printedLines(
    const QString &text, const std::vector<KeyModel::Line> &goods)
{
    std::map<std::string, int> printed;
    for (const KeyModel::Line &line : goods) {
        for (qint64 quantity = 1; quantity < 10; ++quantity) {
            const qsizetype count
                = text.count(line.code + QStringLiteral("     %1 ").arg(quantity));
            if (count > 0)
                printed[lineName(line.code, quantity)] = int(count);
        }
    }
    return printed;
}

inline void PrintTo(const KeyModel::Line &line, std::ostream *out)
{
    *out << line.code.toStdString() << " x" << line.quantity;
}

// One step of a stream: a key with the pause before it (one of NamedKeys or a character of a
// code; with alt, a menu's letter), or (null key) the main database held for holdMs by another
// program.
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
    bool payments = false; // in cash
    bool cards = false;
    bool cashReceipts = false;
    bool menus = false; // opened by Alt and a letter, closed by the scan behind
    bool menuItems = false; // the About box and the first utility, closed by their keys
};

// Every road at once.
inline constexpr KeyRoads AllKeyRoads
    = {.payments = true, .cards = true, .cashReceipts = true, .menus = true, .menuItems = true};

// The goods a stream scans: two known ones and an unknown barcode.
struct KeyGoods
{
    QString first;
    QString second;
    QString unknown;
};

// A random stream: scans of known goods (goods already in the sale open the merge question),
// an unknown barcode now and then, Enter, Space or Esc alone at an open question, the roads
// asked for, 0-5 ms a key in bursts, pauses, and the main database held for up to 1.5 s.
// Every window opened is closed by the end.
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
    const auto alt = [&](QChar letter) {
        steps.push_back({letter, chance(25) ? between(20, 300) : between(0, 3), 0, true});
    };
    std::vector<Tender> tenders;
    if (roads.payments)
        tenders.push_back(Tender::Cash);
    if (roads.cards)
        tenders.push_back(Tender::Card);
    if (roads.cashReceipts)
        tenders.push_back(Tender::CashReceipt);
    const int scans = between(3, 8);
    const int holdAt = chance(35) ? between(0, scans - 1) : -1;
    for (int scan = 0; scan < scans; ++scan) {
        if (scan == holdAt)
            steps.push_back({QChar(), between(0, 5), between(200, 1500)});
        if (roads.menus && model.open == KeyModel::Open::Nothing && chance(20)) {
            // The work menu or the file menu; the scan typed right behind closes it.
            const QChar letter = chance(50) ? u'm' : u'f';
            alt(letter);
            model.menu(letter);
        } else if (roads.menuItems && model.open == KeyModel::Open::Nothing && chance(15)) {
            // Its window closed by the keys behind it; the scan right behind them.
            const MenuItemKeys &item = chance(50) ? AboutBoxKeys : FirstUtilityKeys;
            alt(item.menu);
            keys(item.keys);
            model.menuItem(item);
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
            const QChar answers[] = {u'\r', u' ', QChar(EscKey)};
            const QChar answer = answers[between(0, 2)];
            keys(QString(answer));
            model.answer(answer);
        }
        if (!tenders.empty() && model.open == KeyModel::Open::Nothing && !model.lines.empty()
            && (chance(30) || scan == scans - 1)) {
            // All typed ahead; the next sale's scans right behind the receipt choice's answer.
            const bool print = chance(50);
            const Tender tender = tenders.size() == 1
                ? tenders.front()
                : tenders[between(0, int(tenders.size()) - 1)];
            keys(paymentKeys(tender, print));
            model.pay(tender, print);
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

// The first stream's seed: ZEMPOS_KEY_STREAM_SEED=N, else byDefault.
inline unsigned keyStreamSeed(unsigned byDefault)
{
    bool ok = false;
    const uint seed = qEnvironmentVariable("ZEMPOS_KEY_STREAM_SEED").toUInt(&ok);
    return ok ? seed : byDefault;
}

} // namespace zemtest
