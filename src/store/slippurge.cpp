#include "slippurge.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/recordsql.h"
#include "store/approvalasks.h"
#include "store/heldstore.h"
#include "store/storequery.h"

namespace {

struct PurgeTable
{
    const char *table;
    const char *prefix;
    const char *numberWord;
    const char *keep; // what stays although old
};

// A sale slip stays until a closing settles it, and its lines and money slips with it.
const char keepUnsettledHead[] = "   And   PctSss3<>0 ";
const char keepLinesOfKeptHeads[] = "   And   Not Exists ( Select  1 From    PanChitCs "
                                    " Where   PctYear=PcgYear And PctMon=PcgMon "
                                    "   And   PctDay=PcgDay And PctDate=PcgDate "
                                    "   And   PctChtNo=PcgChtNo ) ";
const char keepMoneyOfKeptHeads[] = "   And   Not Exists ( Select  1 From    PanChitCs "
                                    " Where   PctDate=PmoChtDate And PctChtNo=PmoChtNo ) ";

// In this order; the number condition (above 0) keeps the recovery slip out.
const PurgeTable localSlipTables[] = {
    {"PanChitCs", "Pct", "ChtNo", keepUnsettledHead},
    {"PanGodsCs", "Pcg", "ChtNo", keepLinesOfKeptHeads},
    {"PanMoneyCs", "Pmo", "No", keepMoneyOfKeptHeads},
    {"WatChitCs", "Wct", "ChtNo", ""},
    {"WatGodsCs", "Wcg", "ChtNo", ""},
    {"BdlChitCs", "Bct", "ChtNo", ""},
    {"BdlGodsCs", "Bcg", "ChtNo", ""},
    {"PrtChitCs", "Prt", "ChtNo", ""},
    {"PrtGodsCs", "Prg", "ChtNo", ""},
};
const PurgeTable localClosingTables[] = {
    {"TemDataCs", "Tem", "ChtNo", ""},
    {"TemDepsCs", "Tmd", "ChtNo", "   And   TmdSss3<>0 "},
};
const PurgeTable sharedHeldTables[] = {
    {"TemChit", "Wct", "ChtNo", ""},
    {"TemGods", "Wcg", "ChtNo", ""},
};

// The identity of a slip gone here is kept while the send may still need it: until its
// copy reached the main database and no waiting rewrite names it.
bool purgeSlipIdentities(const QSqlDatabase &db)
{
    return zem::runWrite(db,
        " Delete  From    SlipIdCs "
        " Where   SidMainNo>0 "
        "   And   Not Exists ( Select  1 From    PanChitCs "
        "                      Where   PctYear=SidYear And PctMon=SidMon "
        "                        And   PctDay=SidDay And PctChtNo=SidChtNo ) "
        "   And   Not Exists ( Select  1 From    PctWaitCs Where PcwSlipId=SidId ) ",
        {})
        .ok;
}

template<std::size_t N>
bool purgeTables(const QSqlDatabase &db, const PurgeTable (&tables)[N], const QString &cutoff)
{
    for (const PurgeTable &purge : tables) {
        const QString prefix = QLatin1String(purge.prefix);
        const QString statement = QLatin1String(" Delete  From    ") + purge.table + " Where   "
            + prefix + "Date<=? " + "   And   " + prefix + purge.numberWord + ">0 " + purge.keep;
        if (!zem::runWrite(db, statement, {zem::textParameter(cutoff)}))
            return false;
    }
    return true;
}

// Barcode-payment dates come as yymmdd or yyyymmdd; other lengths are never purged.
bool purgeBarcodePayments(const QSqlDatabase &db, const QString &cutoff)
{
    return zem::runWrite(db,
               " Delete  From    KzbCardCs "
               " Where   (length(rtrim(KzbDate))=6) "
               "   And   (rtrim(KzbDate)<=?) ",
               {zem::textParameter(StrRight(cutoff, 6))})
        && zem::runWrite(db,
            " Delete  From    KzbCardCs "
            " Where   (length(rtrim(KzbDate))=8) "
            "   And   (rtrim(KzbDate)<=?) ",
            {zem::textParameter(cutoff)});
}

// Runs work inside a transaction of db: committed when it succeeds, else rolled back.
template<class Work> bool inTransaction(QSqlDatabase db, Work work)
{
    if (!db.transaction())
        return false;
    if (work() && db.commit())
        return true;
    db.rollback();
    return false;
}

} // namespace

QString zem::purgeCutoffDate(qint32 year, qint32 month)
{
    for (int step = 0; step < 3; ++step) {
        if (--month == 0) {
            month = 12;
            --year;
        }
    }
    return MakeYmd(year, month, 31);
}

bool DbPanmeOldDelete()
{
    const QString cutoff = zem::purgeCutoffDate(giPanYear, giPanMon);
    const bool localDone = inTransaction(PosCn, [&] {
        return purgeTables(PosCn, localSlipTables, cutoff) && purgeSlipIdentities(PosCn)
            && purgeBarcodePayments(PosCn, cutoff) && purgeTables(PosCn, localClosingTables, cutoff);
    });
    if (!localDone)
        return false;
    if (OnOffLineSel != 1)
        return true;
    return inTransaction(MainCn, [&] { return purgeTables(MainCn, sharedHeldTables, cutoff); });
}

bool DbZeroChitDelete()
{
    return zem::runWrite(PosCn,
               " Delete  From    PanChitCs "
               " Where   PctYear=0 "
               "   And   PctMon=0 "
               "   And   PctDay=0 "
               "   And   PctChtNo=0 ")
        && zem::runWrite(PosCn,
            " Delete  From    PanGodsCs "
            " Where   PcgYear=0 "
            "   And   PcgMon=0 "
            "   And   PcgDay=0 "
            "   And   PcgChtNo=0 ")
        && zem::runWrite(PosCn,
            " Delete  From    PanMoneyCs "
            " Where   PmoYear=0 "
            "   And   PmoMon=0 "
            "   And   PmoDay=0 "
            "   And   PmoNo=0 ")
        // The payment's approvals are stored now, in the slip written or deleted with it.
        && zem::dropApprovalAsks()
        // So are its held slips: the save settles them, or nothing is left to resume.
        && zem::dropRecoveryHeldSlips();
}
