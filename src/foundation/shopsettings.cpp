/*
 * Reads and writes shop settings kept as rows of a key table, loads them into global variables,
 * and copies this POS's own settings to a second table and back. Reads go through readRow and
 * writes through storeRow, so the choice of table, the row conversion and the error mark are each
 * handled in one place. The loaders walk tables that pair a key with the address of its variable,
 * and the reset walks the same tables. A write runs inside inOneTransaction, where storeRow looks
 * the row up first and then updates or inserts it. The copy functions combine many storeRow calls
 * in one transaction.
 */
#include "foundation/shopsettings.h"
#include "foundation/resets.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"

#include <QSqlError>

#include <array>
#include <functional>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString tableOf(qint32 selector)
{
    // Only 0 picks the shop-wide table: 1, 2 or -1 all give ZemKorea.
    return selector == 0 ? QStringLiteral("ZemRegistry") : QStringLiteral("ZemKorea");
}

// No function here clears the mark, so an earlier "?" can outlast a good read. A caller that tests
// it has to clear it beforehand.
void markSettingError()
{
    LastErrMark = QStringLiteral("?");
}

// One row of a settings table, converted as the readers convert it.
struct RegRow
{
    qint32 regInt = 0;
    QString regChar;
    QString regText;
    // regSss1 to regSss5 sit at index 0 to 4. No setter here changes them; they are carried so
    // that an update can write them back.
    std::array<qint32, 5> regSss {};
};

// NoRow is a normal answer: readers fall back to defaults and storeRow inserts. Failed must stay
// apart from it, since after a failed statement nobody knows whether the row exists.
enum class Found { Row, NoRow, Failed };

// Reads the row of a key; Failed (and the mark set) when the statement failed.
Found readRow(const QString &key, qint32 selector, RegRow *row)
{
    zem::SqlRead read;
    // A placeholder cannot stand for a table name, so that is put in by arg() from the two fixed
    // names of tableOf; the key itself is bound.
    if (!read.run(MainCn,
            QStringLiteral("Select regInt, regChar, regText, regSss1, regSss2, regSss3, "
                           "regSss4, regSss5 from %1 Where regKey=?")
                .arg(tableOf(selector)),
            {key})) {
        markSettingError();
        return Found::Failed;
    }
    QSqlQuery &query = read.query();
    // The key is the primary key: one row at most.
    if (!query.next())
        return Found::NoRow;
    const zem::SqlRow r(query);
    // The caller's row is touched only from here on. With NoRow or Failed it keeps the values it
    // came with, which is how a fresh RegRow yields 0 and "".
    row->regInt = r.number(QStringLiteral("regInt"));
    row->regChar = r.text(QStringLiteral("regChar"));
    row->regText = r.text(QStringLiteral("regText"));
    for (int i = 0; i < 5; ++i)
        row->regSss[i] = r.number(QStringLiteral("regSss%1").arg(i + 1));
    return Found::Row;
}

// The one column a store changes. storeRow takes the new value as a QVariant and converts it to
// suit this choice.
enum class Column { Int, Char, Text };

// Runs the writes in one transaction on MainCn, rolled back on any failure.
bool inOneTransaction(const std::function<bool()> &writes)
{
    // A QSqlDatabase is a handle, so db is the same connection as MainCn. What readRow reads
    // through MainCn therefore lies inside this transaction too.
    QSqlDatabase db = MainCn;
    // When no transaction can be started, the writes are not run at all. The functions passed in
    // must not call inOneTransaction themselves; they use storeRow and storeChar, which leave the
    // transaction to their caller.
    if (db.transaction()) {
        // The commit is tried only after every write succeeded, and a failed commit is rolled back
        // like a failed write.
        if (writes() && db.commit())
            return true;
        db.rollback();
    }
    markSettingError();
    return false;
}

// Looks the key up and updates its row (every other column written back as read) or
// inserts it (spare columns 0), inside the caller's transaction.
bool storeRow(const QString &key, qint32 selector, Column column, const QVariant &value)
{
    QSqlDatabase db = MainCn;
    RegRow row;
    const Found found = readRow(key, selector, &row);
    // After a failed lookup neither statement is run: an insert might meet an existing key, and an
    // update would write back columns that were never read.
    bool ok = found != Found::Failed;
    if (ok) {
        if (column == Column::Int)
            row.regInt = value.toInt();
        else
            (column == Column::Char ? row.regChar : row.regText) = value.toString();
        QString sql;
        if (found == Found::Row) {
            // Both statements take their placeholders in the same order with regKey last, so the
            // one list of nine values below fits either.
            sql = QStringLiteral("Update %1 Set regInt=?, regChar=?, regText=?, regSss1=?, "
                                 "regSss2=?, regSss3=?, regSss4=?, regSss5=? "
                                 "Where regKey=?")
                      .arg(tableOf(selector));
        } else {
            row.regSss = {};
            sql = QStringLiteral("Insert into %1 (regInt, regChar, regText, regSss1, "
                                 "regSss2, regSss3, regSss4, regSss5, regKey) "
                                 "Values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(tableOf(selector));
        }
        // Empty texts are stored as "", never as NULL.
        const QString empty(u""_s);
        // Qt binds a null QString as NULL, and a text nobody assigned is null: storing a number
        // under a new key leaves both texts that way.
        QVariantList values {row.regInt, row.regChar.isNull() ? empty : row.regChar,
            row.regText.isNull() ? empty : row.regText};
        for (qint32 spare : row.regSss)
            values << spare;
        values << key;
        const zem::SqlWritten written = zem::runWrite(db, sql, values);
        ok = written.ok;
        // Set only when a write was attempted; after a failed lookup it still holds the count of
        // an earlier write.
        giRegAffected = written.affected;
    }
    if (!ok)
        markSettingError();
    return ok;
}

// Texts for regChar pass through StrSqlSafeB with the limit 50 here, for single settings and
// copies alike. Calling storeRow directly with Column::Char would skip that.
bool storeChar(const QString &key, const QString &value, qint32 selector)
{
    return storeRow(key, selector, Column::Char, StrSqlSafeB(value, 50));
}

// One row in a transaction of its own.
bool writeRow(const QString &key, qint32 selector, Column column, const QVariant &value)
{
    // The lambda may capture by reference because inOneTransaction runs it before returning.
    return inOneTransaction([&] { return storeRow(key, selector, column, value); });
}

bool writeChar(const QString &key, const QString &value, qint32 selector)
{
    return inOneTransaction([&] { return storeChar(key, value, selector); });
}

} // namespace

// The outcome of readRow is dropped, so a missing row, a stored 0 and a failed statement all
// return 0; only LastErrMark tells the failure apart.
qint32 RegGetInt(const QString &key, qint32 selector)
{
    RegRow row;
    readRow(key, selector, &row);
    return row.regInt;
}

QString RegGetChar(const QString &key, qint32 selector)
{
    RegRow row;
    readRow(key, selector, &row);
    return row.regChar;
}

QString RegGetText(const QString &key, qint32 selector)
{
    RegRow row;
    readRow(key, selector, &row);
    return row.regText;
}

bool RegSetInt(const QString &key, qint32 value, qint32 selector)
{
    return writeRow(key, selector, Column::Int, value);
}

bool RegSetChar(const QString &key, const QString &value, qint32 selector)
{
    return writeChar(key, value, selector);
}

// The value goes to regText as given, without the limit that RegSetChar applies.
bool RegSetText(const QString &key, const QString &value, qint32 selector)
{
    return writeRow(key, selector, Column::Text, value);
}

// The loaders.

namespace {

// A shop-wide key and its variable: numbers from regInt, texts from regChar; a money
// value from regChar (moneyFromChar) or from regInt.
struct ShopKey
{
    const char *key;
    // The pointer type held here decides the conversion in loadKeys, so changing a variable's type
    // also changes the column it is read from.
    std::variant<qint32 *, QString *, Money *> variable;
    // Looked at for Money variables only. PosBnsMoneyPoint sets it and is parsed from regChar;
    // PosBnsMoneyLow leaves it false and takes regInt as a whole amount.
    bool moneyFromChar = false;
};

// The order counts when a statement fails, because the keys after it are not loaded. A variable
// listed here or in setupPrnCstKeys is both loaded and reset; one left out needs its own code for
// both.
const ShopKey setupShopKeys[] = {
    {"Hanulshop2", &Hanulshop2},
    {"Hanulshop3", &Hanulshop3},
    {"Hanulshop4", &Hanulshop4},
    {"Hanulshop5", &Hanulshop5},
    {"Hanulshop6", &Hanulshop6},
    {"Hanulshop7", &Hanulshop7},
    {"Hanulshop8", &Hanulshop8},
    {"Hanulshop9", &Hanulshop9},
    {"PosGdsUpdate", &PosGdsUpdate},
    {"PosGdsDangaNot", &PosGdsDangaNot},
    {"PosGdsDanga", &PosGdsDanga},
    {"PosHabMove", &PosHabMove},
    {"PosJulGumSize1", &PosJulGumSize1},
    {"PosJulGumSize2", &PosJulGumSize2},
    {"PosJulGumSize3", &PosJulGumSize3},
    {"PosJulGumSize4", &PosJulGumSize4},
    {"PosJulGumSize5", &PosJulGumSize5},
    {"PosJulGumSize6", &PosJulGumSize6},
    {"PosJulRound", &PosJulRound},
    {"PosDateChange", &PosDateChange},
    {"PosPanmeDelYear", &PosPanmeDelYear},
    {"PosPanmeDelMon", &PosPanmeDelMon},
    {"PosCstJumsuUp", &PosCstJumsuUp},
    {"PosCstDisplayNot", &PosCstDisplayNot},
    {"PosCstPrintNot", &PosCstPrintNot},
    {"PosCstJumsu", &PosCstJumsu},
    {"PosCstJumsu2", &PosCstJumsu2},
    {"PosCstJumsuPoint", &PosCstJumsuPoint},
    {"PosBnsMoneyPointSel", &PosBnsMoneyPointSel},
    {"PosBnsMoneyPoint", &PosBnsMoneyPoint, true},
    {"PosBnsMnySel", &PosBnsMnySel},
    {"PosBnsJumsu", &PosBnsJumsu},
    {"PosBnsGum", &PosBnsGum},
    {"PosBnsMoney", &PosBnsMoney},
    {"ZemSetCstIrt", &ZemSetCstIrt},
    {"PosCstPanPrt", &PosCstPanPrt},
    {"PosCstCard", &PosCstCard},
    {"PosGdsBnsPoint", &PosGdsBnsPoint},
    {"PosBnsOisangCard", &PosBnsOisangCard},
    {"PosBnsMoneyCard", &PosBnsMoneyCard},
    {"PosBnsSangpumJa", &PosBnsSangpumJa},
    {"PosBnsSangpumTa", &PosBnsSangpumTa},
    {"PosBnsOisangNot", &PosBnsOisangNot},
    {"PosWriteSpeed", &PosWriteSpeed},
    {"PosPrnFreeze", &PosPrnFreeze},
    {"PosCardFreeze", &PosCardFreeze},
    {"PosCardCnt", &PosCardCnt},
    {"ZemPosPrtCount", &ZemPosPrtCount},
    {"ZemPosPrtSize", &ZemPosPrtSize},
    {"PosMechDisp", &PosMechDisp},
    {"PosDcPrint", &PosDcPrint},
    {"PosPrtTjumsu", &PosPrtTjumsu},
    {"PosChitNoSeq", &PosChitNoSeq},
    {"MoneyTelAutoNot", &MoneyTelAutoNot},
    {"PosBnsMoneyLow", &PosBnsMoneyLow},
};

const ShopKey setupPrnCstKeys[] = {
    {"PosPrnHead1", &PosPrnHead1},
    {"PosPrnHead2", &PosPrnHead2},
    {"PosPrnHead3", &PosPrnHead3},
    {"PosPrnMsg1", &PosPrnMsg1},
    {"PosPrnMsg2", &PosPrnMsg2},
    {"PosPrnMsg3", &PosPrnMsg3},
    {"PosPrnMsg4", &PosPrnMsg4},
    {"PosPrnMsg5", &PosPrnMsg5},
    {"PosCstJumSel", &PosCstJumSel},
    {"PosCstJumDate", &PosCstJumDate},
    {"PosCstJumYoil", &PosCstJumYoil},
    {"PosCstJumMul", &PosCstJumMul},
    {"PosCstJumGumD1", &PosCstJumGumD1},
    {"PosCstJumGumD2", &PosCstJumGumD2},
    {"PosCstJumGumD3", &PosCstJumGumD3},
    {"PosCstJumMulD1", &PosCstJumMulD1},
    {"PosCstJumMulD2", &PosCstJumMulD2},
    {"PosCstJumMulD3", &PosCstJumMulD3},
    {"PosCstJumTime1", &PosCstJumTime1},
    {"PosCstJumMul1", &PosCstJumMul1},
    {"PosCstJumGumT11", &PosCstJumGumT11},
    {"PosCstJumGumT12", &PosCstJumGumT12},
    {"PosCstJumGumT13", &PosCstJumGumT13},
    {"PosCstJumMulT11", &PosCstJumMulT11},
    {"PosCstJumMulT12", &PosCstJumMulT12},
    {"PosCstJumMulT13", &PosCstJumMulT13},
    {"PosCstJumTime2", &PosCstJumTime2},
    {"PosCstJumMul2", &PosCstJumMul2},
    {"PosCstJumGumT21", &PosCstJumGumT21},
    {"PosCstJumGumT22", &PosCstJumGumT22},
    {"PosCstJumGumT23", &PosCstJumGumT23},
    {"PosCstJumMulT21", &PosCstJumMulT21},
    {"PosCstJumMulT22", &PosCstJumMulT22},
    {"PosCstJumMulT23", &PosCstJumMulT23},
    {"PosCstJumTime3", &PosCstJumTime3},
    {"PosCstJumMul3", &PosCstJumMul3},
    {"PosCstJumGumT31", &PosCstJumGumT31},
    {"PosCstJumGumT32", &PosCstJumGumT32},
    {"PosCstJumGumT33", &PosCstJumGumT33},
    {"PosCstJumMulT31", &PosCstJumMulT31},
    {"PosCstJumMulT32", &PosCstJumMulT32},
    {"PosCstJumMulT33", &PosCstJumMulT33},
    {"PosCstPointUpSelt00", &PosCstPointUpSelt00},
    {"PosCstPointUpMulti00", &PosCstPointUpMulti00},
    {"PosCstPointUpAdd00", &PosCstPointUpAdd00},
    {"PosCstPointUpCnt00", &PosCstPointUpCnt00},
    {"PosCstPointUpSelt01", &PosCstPointUpSelt01},
    {"PosCstPointUpMulti01", &PosCstPointUpMulti01},
    {"PosCstPointUpAdd01", &PosCstPointUpAdd01},
    {"PosCstPointUpCnt01", &PosCstPointUpCnt01},
    {"PosCstPointUpSelt02", &PosCstPointUpSelt02},
    {"PosCstPointUpMulti02", &PosCstPointUpMulti02},
    {"PosCstPointUpAdd02", &PosCstPointUpAdd02},
    {"PosCstPointUpCnt02", &PosCstPointUpCnt02},
    {"PosCstPointUpSelt03", &PosCstPointUpSelt03},
    {"PosCstPointUpMulti03", &PosCstPointUpMulti03},
    {"PosCstPointUpAdd03", &PosCstPointUpAdd03},
    {"PosCstPointUpCnt03", &PosCstPointUpCnt03},
    {"PosCstPointUpSelt04", &PosCstPointUpSelt04},
    {"PosCstPointUpMulti04", &PosCstPointUpMulti04},
    {"PosCstPointUpAdd04", &PosCstPointUpAdd04},
    {"PosCstPointUpCnt04", &PosCstPointUpCnt04},
};

// Joins several lambdas into one visitor for std::visit: the using line makes all their call
// operators compete as overloads, and the pointer type picks one.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

// Loads the keys in order; a failing statement ends the load there.
template<std::size_t N> void loadKeys(const ShopKey (&keys)[N])
{
    for (const ShopKey &k : keys) {
        // A new row for each key, so a key without a row sets its variable to 0 or "" and does not
        // inherit the value of the key before.
        RegRow row;
        // Variables already loaded keep their new values, and this one and those after it keep
        // their old ones. readRow has set the mark.
        if (readRow(QString::fromLatin1(k.key), 0, &row) == Found::Failed)
            return;
        std::visit(Overloaded {
                       [&](qint32 *v) { *v = row.regInt; },
                       [&](QString *v) { *v = row.regChar; },
                       [&](Money *v) {
                           *v = k.moneyFromChar ? StrToCur(row.regChar)
                                                : Money::fromInt(row.regInt);
                       },
                   },
            k.variable);
    }
}

// Assigning {} gives each type its own default, so the one generic lambda serves numbers, texts
// and money.
template<std::size_t N> void clearKeys(const ShopKey (&keys)[N])
{
    for (const ShopKey &k : keys)
        std::visit([](auto *v) { *v = {}; }, k.variable);
}

// Reads row 1 of SleDate; false when the statement failed.
bool readSaleDay()
{
    zem::SqlRead read;
    if (!read.run(MainCn,
            QStringLiteral("Select SldSaleSel, SldStDate, SldEdDate, SldSaleGbn1, "
                           "SldSaleGbn2 from SleDate Where SldNo=1 Order by SldNo"))) {
        markSettingError();
        return false;
    }
    QSqlQuery &query = read.query();
    // Without a row the loop does not run and the result is still true: the Sld variables keep
    // their values and GetSetupPrnCst works on with them.
    while (query.next()) {
        const zem::SqlRow r(query);
        SldSaleSel = r.number(QStringLiteral("SldSaleSel"));
        SldStDate = r.text(QStringLiteral("SldStDate"));
        SldEdDate = r.text(QStringLiteral("SldEdDate"));
        SldSaleGbn1 = r.number(QStringLiteral("SldSaleGbn1"));
        SldSaleGbn2 = r.number(QStringLiteral("SldSaleGbn2"));
    }
    return true;
}

} // namespace

void GetSetupShop()
{
    loadKeys(setupShopKeys);
}

// Refreshes the Sld variables only. giSaleDayOn and gsSaleDayText follow at the next
// GetSetupPrnCst.
void GetSetupSaleDay()
{
    readSaleDay();
}

void GetSetupPrnCst()
{
    // Stops before the derived state and the receipt texts, so all of these stay as last loaded.
    if (!readSaleDay())
        return;
    // Dates written yyyymmdd compare correctly as plain numbers. With 20211001 to 20211031 the day
    // 20211020 is inside, and so are both end dates; SldSaleSel 9 turns the period off whatever
    // the dates.
    const qint32 start = StrToLng2(SldStDate);
    const qint32 end = StrToLng2(SldEdDate);
    const qint32 day = StrToLng2(gsPanDay);
    // A business date not yet set lies in no period.
    giSaleDayOn = SldSaleSel != 9 && day > 0 && start <= day && day <= end ? 1 : 0;
    // Only two zero dates give an empty text; if just one is zero the text is still built from
    // both.
    gsSaleDayText = start == 0 && end == 0
        ? QString()
        : FormatYmd(SldStDate) + QStringLiteral("~") + FormatYmd(SldEdDate);
    loadKeys(setupPrnCstKeys);
}

namespace zem {

void resetShopSettings()
{
    clearKeys(setupShopKeys);
    clearKeys(setupPrnCstKeys);
    // The sale-day variables stand in neither key table, so they are reset by name; another
    // variable outside the tables has to be added here.
    SldSaleSel = 0;
    SldStDate.clear();
    SldEdDate.clear();
    SldSaleGbn1 = 0;
    SldSaleGbn2 = 0;
    giSaleDayOn = 0;
    gsSaleDayText.clear();
}
ZEM_MODULE_RESET(resetShopSettings);

} // namespace zem

// Per-POS copies in ZemKorea.

namespace {

constexpr qint32 BackupTable = 1;

// The copied settings after the two connection strings, in the order of the copy:
// the per-POS keys, with giSetPrnWait (no setting: only ever blanked) after gsSetPrnPort.
struct BackupKey
{
    const char *name;
    // Null for giSetPrnWait, so it has to be tested before isPassword or any access to the value.
    const zem::SetupKey *setting = nullptr;
};

const std::vector<BackupKey> &backupKeys()
{
    // Built on first use and kept for the run. The entries point into the list of
    // perPosSetupKeys(), which therefore has to stay in place as long.
    static const std::vector<BackupKey> keys = [] {
        std::vector<BackupKey> list;
        for (const zem::SetupKey &key : zem::perPosSetupKeys()) {
            list.push_back({key.name, &key});
            const auto *text = std::get_if<QString *>(&key.value);
            // Recognises the entry by the address of its variable, not by its name or its text.
            if (text && *text == &gsSetPrnPort)
                list.push_back({"giSetPrnWait"});
        }
        return list;
    }();
    return keys;
}

// A prefix goes directly in front of the name: POS "3" stores this under "3gsSetMainDB".
const QString MainDbKey = QStringLiteral("gsSetMainDB");
const QString PosDbKey = QStringLiteral("gsSetPosDB");
const QString VersionKey = QStringLiteral("gsSetPosVersion");

// Needs an entry whose setting is not null; it follows the pointer without a test.
bool isPassword(const BackupKey &k)
{
    const auto *text = std::get_if<QString *>(&k.setting->value);
    return text && *text == &gsSetPWD;
}

} // namespace

bool SetupBackupSave(const QString &prefix)
{
    // One transaction: a copy half written would be taken back by any checkout.
    return inOneTransaction([&prefix] {
        // The connection strings are encoded and stored in regText through storeRow, which keeps
        // them clear of the limit in storeChar.
        if (!storeRow(prefix + MainDbKey, BackupTable, Column::Text, EncodeSetting(gsSetMainDB))
            || !storeRow(prefix + PosDbKey, BackupTable, Column::Text, EncodeSetting(gsSetPosDB)))
            return false;
        for (const BackupKey &k : backupKeys()) {
            QString value;
            // The giSetPrnWait row is neither created nor changed by a save; SetupBackupClear is
            // what writes it.
            if (!k.setting)
                continue;
            if (auto *number = std::get_if<qint32 *>(&k.setting->value))
                value = LngToStr(**number, 0, 0);
            else if (!isPassword(k)) // the password stays on this PC only
                value = *std::get<QString *>(k.setting->value);
            // For the password, value is still empty here, so a save also blanks whatever its row
            // held.
            if (!storeChar(prefix + QString::fromLatin1(k.name), value, BackupTable))
                return false;
        }
        // The version text is what SetupBackupLoad takes as the sign that a copy exists, so it
        // must not be empty.
        return storeChar(prefix + VersionKey, zem::ProgramVersionText, BackupTable);
    });
}

bool SetupBackupLoad(const QString &prefix)
{
    // Everything is read first, so a failure or a missing copy changes no setting.
    RegRow version;
    // A failed read, a missing row and a version blanked by SetupBackupClear all count as no copy.
    if (readRow(prefix + VersionKey, BackupTable, &version) != Found::Row
        || version.regChar.isEmpty()) {
        markSettingError();
        return false;
    }
    RegRow mainDb;
    RegRow posDb;
    // Only a failed statement stops the load. A missing row passes as an empty text, which then
    // replaces the current setting.
    if (readRow(prefix + MainDbKey, BackupTable, &mainDb) == Found::Failed
        || readRow(prefix + PosDbKey, BackupTable, &posDb) == Found::Failed)
        return false;
    std::vector<QString> values;
    for (const BackupKey &k : backupKeys()) {
        RegRow row;
        if (readRow(prefix + QString::fromLatin1(k.name), BackupTable, &row) == Found::Failed)
            return false;
        // Pushed for every entry, giSetPrnWait and the password included, so that values[i]
        // belongs to backupKeys()[i] in the loop below.
        values.push_back(row.regChar);
    }
    // Nothing from here on returns false, so the settings are replaced together once all reads
    // have succeeded.
    gsSetMainDB = DecodeSetting(mainDb.regText);
    gsSetPosDB = DecodeSetting(posDb.regText);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const BackupKey &k = backupKeys()[i];
        if (!k.setting)
            continue;
        if (auto *number = std::get_if<qint32 *>(&k.setting->value))
            **number = StrToLng(values[i]);
        else if (!isPassword(k))
            *std::get<QString *>(k.setting->value) = values[i];
    }
    return true;
}

// Goes through storeRow and storeChar, so rows are emptied and not deleted, and their regInt and
// spare columns survive. The blank version row makes a later SetupBackupLoad refuse this prefix.
bool SetupBackupClear(const QString &prefix)
{
    return inOneTransaction([&prefix] {
        if (!storeRow(prefix + MainDbKey, BackupTable, Column::Text, QString())
            || !storeRow(prefix + PosDbKey, BackupTable, Column::Text, QString()))
            return false;
        for (const BackupKey &k : backupKeys()) {
            if (!storeChar(prefix + QString::fromLatin1(k.name), QString(), BackupTable))
                return false;
        }
        return storeChar(prefix + VersionKey, QString(), BackupTable);
    });
}
