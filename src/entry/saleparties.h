#pragma once

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

// The customer (gCstCode) and supplier (gTrsCode) of the sale below the window: attaching
// them with their action-log rows, the supplier's balance and working price level, the
// texts of their header boxes and panels, and the supplier price settings.

namespace zem {

inline const QString CustomerReadFailedText
    = QStringLiteral("* 고객 조회 오류발생 - 고객을 다시 선택하세요 !");
inline const QString TraderReadFailedText
    = QStringLiteral("* 거래처 조회 오류발생 - 거래처를 다시 선택하세요 !");
inline const QString TraderBalanceFailedText
    = QStringLiteral("* 거래처 미수금 조회 오류발생 - 잔액을 확인하세요 !");

// Attaches the customer of that key, or of that number when the key is 0; key and
// number 0 detach. A customer linked to a supplier account brings that supplier along.
// A read the database refused attaches none and the cashier is told.
void CstSelect(Money key, Money no);
// The same for the supplier; also its balance (TmsCarry, TmsNow) and giTrsPrsNow.
void TrsSelect(Money key, qint32 no);
// The balance and working price level of gTrsCode (the supplier panel's refresh).
void TrsStateRefresh();

// Whether a customer / supplier of that key is still on file (a lookup answer may be
// stale when another checkout deleted it meanwhile).
bool customerExists(Money key);
bool traderExists(Money key);

// The number-box texts as numbers: a customer number (0 for no number), and a supplier
// number that is 0 outside 0..999999.
Money customerNumberOf(const QString &boxText);
qint32 traderNumberOf(const QString &boxText);
// The removal rows of the number boxes.
void logCustomerRemoved();
void logTraderRemoved();

struct CstInfoTexts
{
    QString no, name, comp, barcode, tele1, tele2, juso, degree, bigo, panme, jumsu, lpDate;
};
CstInfoTexts cstInfoTexts();

struct TrsInfoTexts
{
    QString no, name, psn, saupNo, tele1, tele2, juso, bigo, yMisu, nMisu;
};
TrsInfoTexts trsInfoTexts();

// Price level texts: "판매가#A" .. "지정가", and the option captions "판매A" .. "지정".
QString priceLevelText(qint32 level);
QString priceLevelCaption(qint32 level);
// The three price labels of the supplier panel.
struct TrsPriceLabelTexts
{
    QString selection, priority, level;
};
TrsPriceLabelTexts trsPriceLabels();
// Takes the price box: working level, selection mode, priority and default level; saves
// the last three per POS (one write; false when it failed, the choice then holds for this
// run only) and logs the new state.
[[nodiscard]] bool TrsPriceApply(qint32 now, qint32 selection, qint32 priority, qint32 level);

} // namespace zem
