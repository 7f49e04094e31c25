#pragma once

// The action log: one PosLogs row per operator action. The writer of the sale engine
// fills gPosLogsW and calls InsertPosLogs(0); the transfer reads waiting local rows
// with ReadPosLogs.

#include "records/recordfields.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#define ZEM_POS_LOGS_COLUMNS(X)                                                                    \
    X(Long, PlgYear)                                                                               \
    X(Long, PlgMon)                                                                                \
    X(Long, PlgDay)                                                                                \
    X(Text, PlgDate)                                                                               \
    X(Long, PlgChtNo)                                                                              \
    X(Text, PlgTime)                                                                               \
    X(Long, PlgNo)                                                                                 \
    X(Long, PlgSeq)                                                                                \
    X(Long, PlgPosNo)                                                                              \
    X(Cur, PlgPsnKey)                                                                              \
    X(Long, PlgSel)                                                                                \
    X(Text, PlgText1)                                                                              \
    X(Text, PlgText2)                                                                              \
    X(Text, PlgText3)                                                                              \
    X(Text, PlgSetDate)                                                                            \
    X(Long, PlgSss1)                                                                               \
    X(Long, PlgSss2)                                                                               \
    X(Long, PlgSss3)                                                                               \
    X(Long, PlgSss4)                                                                               \
    X(Long, PlgSss5)

// One action. PlgSss1 is the sent flag: 1 written on-line, 0 waiting for the transfer.
struct PosLogsRec
{
    ZEM_POS_LOGS_COLUMNS(ZEM_DECLARE_FIELD)
};

template<> const zem::RecordLayout<PosLogsRec> &zem::recordLayout<PosLogsRec>();

inline PosLogsRec gPosLogsR; // read set
inline PosLogsRec gPosLogsW; // write set

// Copies the current row of rs by column name; rs is not moved.
[[nodiscard]] bool ReadPosLogs(const QSqlQuery &rs);

// Sets PlgSeq of gPosLogsW to the group's largest plus one; the group is date, slip
// number, time and PlgNo, whichever POS or cashier wrote it. False when unreadable.
[[nodiscard]] bool NextPlgSeq(qint32 useLocal);

// Rows holding the group and the PlgSeq of gPosLogsW; -1 when unreadable.
qint32 PlgSeqCount(qint32 useLocal);

namespace zem {
// How the row's own commit, outside any transaction, waits: Durable for the server's disk;
// Unflushed not, for the rows of the till's actions (a later durable commit, or the
// server's log writer within a fraction of a second, flushes them, in their order). Inside
// the caller's transaction the row never changes how that commits: it waits for the disk.
enum class LogCommit { Durable, Unflushed };
} // namespace zem

// Numbers gPosLogsW within its group (past every sequence taken, and past one another
// checkout takes at the same moment) and inserts it: outside a transaction in one
// statement, inside the caller's transaction under a savepoint. A row dated 0 is neither
// numbered nor written. False when the database refused.
[[nodiscard]] bool InsertPosLogs(
    qint32 useLocal, zem::LogCommit commit = zem::LogCommit::Durable);

namespace zem {

enum class LogInsert {
    Written,
    Busy, // another connection held the main database or the table past the wait: nothing written
    Refused,
};

// InsertPosLogs(0) for a row that must not hold the till up: outside a transaction it waits
// at most waitMs for a lock that another program or checkout holds, and a row that waited
// that long is Busy, neither written nor logged. Inside the caller's transaction as
// InsertPosLogs. An identity, outside a transaction on PostgreSQL, is recorded on the main
// database in the row's own statement.
LogInsert insertPosLogsWithin(
    qint32 waitMs, LogCommit commit = LogCommit::Durable, const QString &identity = {});

// The connection has a transaction open (whose rows a write of ours would join); not one
// whose line broke.
bool inTransaction(const QSqlDatabase &db);
// MainCn has a transaction open.
bool mainInTransaction();

// Whether a refusal is a lock or busy database that another connection holds.
bool isBusyRefusal(const QSqlDatabase &db, const QSqlError &error);

} // namespace zem

void ClearPosLogs();
void ClearPosLogsInst();

namespace zem {

// Action kinds (PlgSel) that the action-log writers use.
enum PlgKind : qint32 {
    PlgSale = 1, // "판매"
    PlgChange = 2, // "변경", "합체"
    PlgDelete = 3, // "삭제"
    PlgHold = 4, // "대기저장"
    PlgHoldRestore = 5, // "대기복원"
    PlgDrawer = 6, // "동전인출", "돈통열기"
    PlgClosingHoldDelete = 7, // "대기삭제" by the closing
    PlgClosing = 8, // "정산"
    PlgCheckout = 9, // "계산시작", "계산완결", "계산취소"
    PlgSlipDelete = 10, // "배달삭제", "화면삭제", "대기삭제"
    PlgHoldAutoDelete = 11, // "대기삭제(Auto)", "대기삭제"
    PlgStart = 91, // "시작Kassenor(...)", "전환(OffLine)"
    PlgExit = 92, // "종료(...)"
    PlgCustomer = 101, // "고객", "고객삭제", "고객거래삭제"
    PlgPoints = 102, // "점수추가"
    PlgTrader = 103, // "거래", "거래삭제"
    PlgCashReceipt = 108, // "현금영수", "현금취소"
    PlgSaleRestore = 110, // "판매복원", "판매복원M"
    PlgScreen = 201, // "화면출력"
    PlgScreenRestore = 202, // "화면복원"
    PlgDelivery = 301, // "배달전표"
    PlgDeliveryRestore = 302, // "배달복원"
    PlgState = 901, // "상태"
    PlgSetting = 902, // "설정", "설정자동"
    PlgPrint = 903, // "영수증출력" ...
    PlgLoad = 904, // "로드판매" ...
    PlgDeposit = 905, // "중간입금"
    PlgOpeningFloat = 906, // "초기잔액"
};

// Whether the row's slip number (PlgChtNo, with PlgSetDate) names a sale slip of this till's
// numbering: a checkout's completion, points credited, a stored slip loaded back. The other
// kinds name a held, screen, delivery or money slip, or a closing, or nothing.
bool namesSaleSlip(const PosLogsRec &row);

// The day of the sale slip a row names: the slip's own date, or the row's when it has none.
void slipDayOfAction(const PosLogsRec &row, qint32 &year, qint32 &month, qint32 &day);
// Where the sale slip a row names stands on the main database, by the slip's own date (a
// repayment is logged on a later day): its number there, 0 while it has not arrived. A row
// that names no sale slip keeps its number. False when it could not be read.
[[nodiscard]] bool slipOfActionOnMain(const PosLogsRec &row, qint32 &mainNo);

} // namespace zem
