#pragma once

// Older-format money rows (PanMoney: the cash receipt of a sale slip) and delivery
// orders (DlvChit), with their read and write sets. Both are numbered within their day
// on the table they land in.

#include "records/recordfields.h"

#include <QSqlQuery>

#define ZEM_PAN_MONEY_COLUMNS(X)                                                                   \
    X(Long, PmoYear)                                                                               \
    X(Long, PmoMon)                                                                                \
    X(Long, PmoDay)                                                                                \
    X(Text, PmoDate)                                                                               \
    X(Long, PmoNo)                                                                                 \
    X(Long, PmoChtNo)                                                                              \
    X(Long, PmoPosNo)                                                                              \
    X(Cur, PmoPsnKey)                                                                              \
    X(Cur, PmoHab)                                                                                 \
    X(Cur, PmoTax)                                                                                 \
    X(Cur, PmoGum)                                                                                 \
    X(Cur, PmoBuga)                                                                                \
    X(Cur, PmoNtx)                                                                                 \
    X(Text, PmoCardNo)                                                                             \
    X(Text, PmoCmitNo)                                                                             \
    X(Text, PmoCmitDate)                                                                           \
    X(Text, PmoWrtDate)                                                                            \
    X(Text, PmoWrtTime)                                                                            \
    X(Long, PmoJunsong)                                                                            \
    X(Long, PmoSss1)                                                                               \
    X(Long, PmoSss2)                                                                               \
    X(Long, PmoSss3)                                                                               \
    X(Long, PmoSss4)                                                                               \
    X(Long, PmoSss5)

#define ZEM_DLV_CHIT_COLUMNS(X)                                                                    \
    X(Long, DlvYear)                                                                               \
    X(Long, DlvMon)                                                                                \
    X(Long, DlvDay)                                                                                \
    X(Text, DlvDate)                                                                               \
    X(Long, DlvNo)                                                                                 \
    X(Long, DlvChtNo)                                                                              \
    X(Long, DlvPosNo)                                                                              \
    X(Cur, DlvPsnKey)                                                                              \
    X(Cur, DlvBdlKey)                                                                              \
    X(Cur, DlvCstKey)                                                                              \
    X(Cur, DlvHab)                                                                                 \
    X(Cur, DlvMoney)                                                                               \
    X(Cur, DlvCard)                                                                                \
    X(Cur, DlvTax)                                                                                 \
    X(Cur, DlvGum)                                                                                 \
    X(Cur, DlvBuga)                                                                                \
    X(Cur, DlvNtx)                                                                                 \
    X(Cur, DlvZTax)                                                                                \
    X(Text, DlvName)                                                                               \
    X(Text, DlvTele)                                                                               \
    X(Text, DlvPost)                                                                               \
    X(Text, DlvJuso)                                                                               \
    X(Text, DlvWrtDate)                                                                            \
    X(Text, DlvWrtTime)                                                                            \
    X(Long, DlvJunsong)                                                                            \
    ZEM_SSS_FIELDS(X, Dlv)

// One cash receipt (or its cancellation) of a sale slip; PmoJunsong 1 on-line, 0 off-line.
struct PanMoneyRec
{
    ZEM_PAN_MONEY_COLUMNS(ZEM_DECLARE_FIELD)
};

// One delivery order; DlvSss5 carries the customer's grade.
struct DlvChitRec
{
    ZEM_DLV_CHIT_COLUMNS(ZEM_DECLARE_FIELD)
};

template<> const zem::RecordLayout<PanMoneyRec> &zem::recordLayout<PanMoneyRec>();
template<> const zem::RecordLayout<DlvChitRec> &zem::recordLayout<DlvChitRec>();

inline PanMoneyRec gPanMoneyR; // read set
inline DlvChitRec gDlvChitR;
inline PanMoneyRec gPanMoneyW; // write set
inline DlvChitRec gDlvChitW;

// Copy the current row of rs by column name; rs is not moved. False when a column is
// missing.
[[nodiscard]] bool ReadPanMoney(const QSqlQuery &rs);
[[nodiscard]] bool ReadDlvChit(const QSqlQuery &rs);

// Set PmoNo / DlvNo of the write record to the day's largest plus one. False when the
// table could not be read.
[[nodiscard]] bool NextPmoNo(qint32 useLocal);
[[nodiscard]] bool NextDlvNo(qint32 useLocal);

// Number the write record and insert it (whatever number it held). A row dated 0 is
// numbered but not written. When another checkout takes the number at the same moment,
// the next one is used. False when the database refused.
[[nodiscard]] bool InsertPanMoney(qint32 useLocal);
[[nodiscard]] bool InsertDlvChit(qint32 useLocal);

void ClearPanMoney();
void ClearDlvChit();
void ClearPanMoneyInst();
void ClearDlvChitInst();

namespace zem {

// Fills the customer part of gDlvChitW from the customer's print fields, cut to the
// column widths: with a customer (key not 0) its number, key, grade and name, "*신규*"
// for a blank name; without one 0 and empty texts.
void setDlvCustomer(Money customerKey, Money customerNo, const QString &name, const QString &tele,
    const QString &post, const QString &juso, qint32 grade);

} // namespace zem
