/*
 * Adapts the shared lookup window to screen slips. Enter and F4 both end in PrtHelpTakeSlip, which
 * fills the answer variables and closes the window, or in delivery mode runs the delivery
 * selection and empties them again. Showing goods and deleting also empty them, so neither leaves
 * a slip to be handed back.
 */
#include "history/sliplookups/prthelpfrm.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"

#include <QPushButton>
#include <QTableWidget>

PrtHelpFrm::PrtHelpFrm(QWidget *parent)
    : SlipLookupFrm("PrtHelpFrm", QStringLiteral("화면출력 전표 조회"),
        zem::LookupFamily::Screen, parent)
{
    Form_Load();
}

void PrtHelpFrm::Form_Load()
{
    gsPrtHelpDate.clear();
    giPrtHelpChtNo = 0;
    giPrtHelpFlag = 0;
    giPickOk = 0;
    m_deliveryMode = giLookupMode == 9;
    if (giLookupMode == 4)
        setCaption(ZemEnterBtn, "Ent : 불러오기");
    else if (giLookupMode == 9)
        setCaption(ZemEnterBtn, "Ent : 배달출력");
    setCaption(ZemF02Btn, "F2 : 상품보기");
    setCaption(ZemF04Btn, "F4 : 상품출력");
    setCaption(ZemDelBtn, "Del : 삭제");
}

bool PrtHelpFrm::CommandKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        PrtHelpShowGoods();
        return true;
    case Qt::Key_F4:
        PrtHelpPrint();
        return true;
    case Qt::Key_Delete:
        PrtHelpDeleteSlip();
        return true;
    default:
        // F1 and F3 have no action here but count as handled; F5 is left to the grid.
        return key == Qt::Key_F1 || key == Qt::Key_F3;
    }
}

void PrtHelpFrm::PrtHelpTakeSlip(bool deliveryMode)
{
    const zem::LookupRow *slip = activeSlip();
    if (!slip) {
        giPrtHelpFlag = 0;
        grid()->setFocus();
        return;
    }
    gsPrtHelpDate = slip->date;
    giPrtHelpChtNo = slip->chtNo;
    pickAmounts(*slip);
    if (!deliveryMode) {
        if (gsPrtHelpDate.isEmpty() || giPrtHelpChtNo == 0) {
            giPrtHelpFlag = 0; // a later Enter is a reload, not a print
            grid()->setFocus();
            return;
        }
        Unload();
        return;
    }
    // Copied because the selection opens another window, while slip points into m_rows and is
    // valid only until the next reload.
    const zem::LookupRow chosen = *slip;
    const bool written = selectDelivery(4, chosen);
    gsPrtHelpDate.clear();
    giPrtHelpChtNo = 0;
    if (written) {
        Unload();
        return;
    }
    giPrtHelpFlag = 0;
    grid()->setFocus();
}

void PrtHelpFrm::PrtHelpShowGoods()
{
    if (const zem::LookupRow *slip = activeSlip()) {
        gcPickGum1 = slip->total;
        gcPickGum2 = slip->card;
        const zem::LookupRow chosen = *slip;
        showGoods(4, chosen);
    }
    gsPrtHelpDate.clear();
    giPrtHelpChtNo = 0;
    grid()->setFocus();
}

void PrtHelpFrm::PrtHelpPrint()
{
    // Zero copies means no print: the window stays open and the flag is untouched.
    if (askCopies(4) == 0)
        return;
    giPrtHelpFlag = 1;
    PrtHelpTakeSlip(false);
}

void PrtHelpFrm::PrtHelpDeleteSlip()
{
    // With the filter on "전체" the list can hold slips already marked deleted; a nonzero sss9 keeps
    // them from being deleted twice.
    if (const zem::LookupRow *slip = activeSlip(); slip && slip->sss9 == 0) {
        const zem::LookupRow chosen = *slip;
        deleteSlip(chosen);
    }
    gsPrtHelpDate.clear();
    giPrtHelpChtNo = 0;
    grid()->setFocus();
}
