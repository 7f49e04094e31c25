#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"
#include "records/recordfields.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// One row of CstCode (the table's CcdEMail is the field CcdEmail).
#define ZEM_CST_CODE_COLUMNS(X)                                                                    \
    X(Cur, CcdKey)                                                                                 \
    X(Cur, CcdNo)                                                                                  \
    X(Text, CcdName)                                                                               \
    X(Text, CcdBarcode)                                                                            \
    X(Text, CcdBarcdChk)                                                                           \
    X(Long, CcdSex)                                                                                \
    X(Long, CcdDegree)                                                                             \
    X(Text, CcdJumin)                                                                              \
    X(Text, CcdJuminChk)                                                                           \
    X(Text, CcdBirth)                                                                              \
    X(Text, CcdBirthSel)                                                                           \
    X(Text, CcdPost)                                                                               \
    X(Text, CcdJuso)                                                                               \
    X(Text, CcdTel)                                                                                \
    X(Text, CcdHp)                                                                                 \
    X(Text, CcdEmail)                                                                              \
    X(Text, CcdSaupNo)                                                                             \
    X(Text, CcdSaupChk)                                                                            \
    X(Text, CcdUpte)                                                                               \
    X(Text, CcdJongmok)                                                                            \
    X(Text, CcdBank)                                                                               \
    X(Text, CcdBankNo)                                                                             \
    X(Text, CcdBankPsn)                                                                            \
    X(Cur, CcdBruKey)                                                                              \
    X(Text, CcdBruName)                                                                            \
    X(Text, CcdLpDate)                                                                             \
    X(Long, CcdTCnt)                                                                               \
    X(Cur, CcdTPanme)                                                                              \
    X(Cur, CcdTJumsu)                                                                              \
    X(Long, CcdCnt)                                                                                \
    X(Cur, CcdPanme)                                                                               \
    X(Cur, CcdJumsu)                                                                               \
    X(Text, CcdInDate)                                                                             \
    X(Text, CcdUpDate)                                                                             \
    X(Cur, CcdTrsKey)                                                                              \
    X(Text, CcdBigo)                                                                               \
    X(Long, CcdSss1)                                                                               \
    X(Long, CcdSss2)                                                                               \
    X(Long, CcdSss3)                                                                               \
    X(Long, CcdSss4)                                                                               \
    X(Long, CcdSss5)

// CcdSss2: use counter: period (4 digits) and count (2 digits)
// CcdSss3: the date (yyyymmdd) of that count, which tells its year (0: not known)
// CcdSss5: status: 0 normal, 1 deleted, 2 stopped, 3 on hold
struct CstCodeRec
{
    ZEM_CST_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
template<> const zem::RecordLayout<CstCodeRec> &zem::recordLayout<CstCodeRec>();

inline CstCodeRec gCstCode; // the sale's customer
inline CstCodeRec gCstCodeSave; // the history window's copy of gCstCode
inline CstCodeRec gCstCodeEdit; // registration and edit buffer

// Print fields of one customer.
inline Money gcCstPrtNo;
inline QString gsCstPrtName;
inline QString gsCstPrtJuso;
inline QString gsCstPrtTel;
inline QString gsCstPrtHp;
inline QString gsCstPrtEmail;
inline qint32 giCstPrtDegree = 0;
inline QString gsCstPrtBarcode;
inline QString gsCstPrtPost;
inline QString gsCstPrtBank;

class QSqlQuery;

// By key, or by number when key is 0; true when a row was read. Clears nothing.
zem::Loaded LoadCstCode(Money key, Money no);
void GetCstPoint(Money key, Money no, Money &custNo, QString &custName, qint32 &grade,
    Money &salesTotal, Money &points);
// True when the use is granted and counted; false when the limit was reached in
// this period or the count could not be stored. The period names no year: the count
// keeps no date (CcdSss3 0).
[[nodiscard]] bool StepCstUseCount(Money key, const QString &period, qint32 limit);
void LoadCstPrintInfo(Money key);
namespace zem {
// gDlvChitW's customer columns as the main database holds its customer now; left as they
// are when the customer cannot be read there.
void refreshDlvCustomer();
// How the main database answers one on-line use of the point-up rule.
enum class CstUseGrant {
    Granted,
    DayUsedUp, // main's day has reached its limit
    LaterDay, // a count of the day after main's stands (a till ahead sent it late)
};
// The customer's uses of the point-up rule on a day that the main database does not hold
// yet (a till's own, waiting for the send), into uses; false when they could not be read.
using CstUsesWaiting = std::function<bool(Money key, const QDate &day, qint32 &uses)>;
// Whether main's day (the main database's date) has a use of the point-up rule left for the
// customer under limit (false also when the count cannot be read): the payment's look before
// it offers the grade premium. A count whose date (CcdSss3) tells it is of another year
// counts none. The uses waiting of main's day count against the limit too. mainDay, when
// given, gets the day read as main's (invalid when none was read).
[[nodiscard]] bool cstUseCountBelow(Money key, qint32 limit,
    const CstUsesWaiting &waiting = CstUsesWaiting(), QDate *mainDay = nullptr);
// One use of the point-up rule on main's day, granted and counted in one statement only
// while that day's count is below limit and no count of the next day stands: of two
// checkouts at the last use, the one that waits for the other's commit is refused. Any
// other day's count, a year-old one too, starts again at 1. The count keeps main's date
// (CcdSss3). False when the statement failed; else answer tells whether it was granted or
// what refused it (a key without a row: DayUsedUp).
[[nodiscard]] bool grantCstUse(Money key, qint32 limit, CstUseGrant &answer);
// A use of day sent late, its premium given: added to that day's count as it stands, up to
// 99; a count of a later day (a day after the use's and not after the main database's
// date) stays as it is and the use is not counted, so the customer gets no premium past
// that day's limit; any other day's count starts again at 1.
[[nodiscard]] bool countCstUse(Money key, const QDate &day);
// The customer's sales total and points as the main connection holds them now; totals stays
// empty when no row has key. False when they could not be read.
struct CstTotals
{
    Money panme;
    Money jumsu;
};
[[nodiscard]] bool readCstTotals(Money key, std::optional<CstTotals> &totals);
// UpdateCstBank's write, true also when no row has that key (nothing to store).
[[nodiscard]] bool writeCstBank(Money key, const QString &text);
// The cash-receipt number approved at stamp ("yyyymmddhhmmss") for the customer, stored
// unless the main database holds one approved later (its stamps in CstBankStamp). On the
// local copy (off-line) this till's own numbers come in their order: stored as they come.
// True also when a later number stays.
[[nodiscard]] bool storeCstBank(Money key, const QString &text, const QString &stamp);
} // namespace zem
// Stores the first 20 bytes of text as the customer's cash-receipt number.
[[nodiscard]] bool UpdateCstBank(Money key, const QString &text);
void LoadCstPanmeJumsu(Money key);
void ReadCstCode(const QSqlQuery &query);
void ClearCstCode();
void ClearCstCodeEdit();

// Registration writes, on the edit buffer and MainCn.
void NextCstNo();
[[nodiscard]] bool CstKeyIsFree();
[[nodiscard]] bool InsertCstCode();
[[nodiscard]] bool UpdateCstCode();
