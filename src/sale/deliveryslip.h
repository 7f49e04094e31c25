#pragma once

#include "foundation/connections.h"
#include "records/customers.h"
#include "store/sliprecords.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// Delivery slips on the receipt printer: copy 1 for the delivery person, copy 2 the
// customer's receipt, copy 3 the file copy; giBadalPrintSu copies (1 to 3) in one document.

// The delivery slip in gBdlChitCs/gBdlGodsCs (mode 0, honours the receipt switch) or the
// one of that date and number, reloaded (mode 1, adds the reprint line).
void PrtDlvSlipById(const QString &date, qint32 chtNo, qint32 mode);
// An empty delivery form for the customer attached to the sale (gCstCode).
void PrtDlvSlip();

namespace zem {

// Whether the printer model prints documents at all (models 4 and 5).
[[nodiscard]] bool printerPrintsDocuments();
// Whether a print the cashier asked for (a reprint) can go to the printer: the model prints
// documents and the port names a printer. When not, the cashier is told why nothing prints.
[[nodiscard]] bool printerTakesAskedPrint();
// Whether a slip document is printed now: the printer model prints documents, mode 0
// honours the receipt switch, mode 1 (a reprint, asked for) needs a printer that takes it
// and the slip reloaded (reload answers -1).
[[nodiscard]] bool slipPrintAllowed(qint32 mode, const std::function<qint32()> &reload);
// Copies the customer master's current name, phones and address into a slip head or a
// money slip, by the slip's customer key. A payment that met a busy main database
// (mainMetBusy) asks it no more: the slip keeps what it holds.
template<class Slip> void refreshSlipCustomer(Slip &slip)
{
    if (mainMetBusy())
        return;
    LoadCstPrintInfo(slip.CstKey);
    if (mainMetBusy())
        return;
    slip.CstNo = gcCstPrtNo;
    slip.CstName = gsCstPrtName;
    slip.CstJuso = gsCstPrtJuso;
    slip.CstTel = gsCstPrtTel;
    slip.CstHp = gsCstPrtHp;
    slip.CstEmail = gsCstPrtEmail;
}

// The copies of the slip in gBdlChitCs/gBdlGodsCs into PrtDoc, as they stand. sourceLines
// are the goods of the slip it was made from, priced on copy 1; nullptr prints no table.
void buildDeliverySlip(qint32 mode, const ChitLines *sourceLines);
// The copies of the empty form into PrtDoc.
void buildDeliveryForm();

} // namespace zem
