/*
 * Lets the user take, print, inspect or delete a delivery slip and returns the choice in
 * gsBdlHelpDate, giBdlHelpChtNo and giBdlHelpFlag. Enter and F4 share one routine and differ only
 * in the flag, 0 for a reload and 1 for a print. That routine closes the window only when both a
 * date and a slip number are set.
 */
#include "history/sliplookups/bdlhelpfrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"

#include <QPushButton>
#include <QTableWidget>

BdlHelpFrm::BdlHelpFrm(QWidget *parent)
    : SlipLookupFrm("BdlHelpFrm", QStringLiteral("배달 전표 조회"),
        zem::LookupFamily::Delivery, parent)
{
    Form_Load();
}

void BdlHelpFrm::Form_Load()
{
    // Cleared first, so leaving without a choice returns an empty date and number 0.
    gsBdlHelpDate.clear();
    giBdlHelpChtNo = 0;
    giBdlHelpFlag = 0;
    if (giLookupMode == 4 || giLookupMode == 9)
        setCaption(ZemEnterBtn, "Ent : 불러오기");
    setCaption(ZemF02Btn, "F2 : 상품보기");
    setCaption(ZemF04Btn, "F4 : 배달출력");
    setCaption(ZemDelBtn, "Del : 삭제");
}

bool BdlHelpFrm::CommandKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        BdlHelpShowGoods();
        return true;
    case Qt::Key_F4:
        BdlHelpTakeSlipForce();
        return true;
    case Qt::Key_Delete:
        BdlHelpDeleteSlip();
        return true;
    default:
        // F1 and F3 count as handled although they do nothing in this window.
        return key == Qt::Key_F1 || key == Qt::Key_F3;
    }
}

void BdlHelpFrm::BdlHelpTakeSlip()
{
    const zem::LookupRow *slip = activeSlip();
    if (!slip) {
        giBdlHelpFlag = 0;
        grid()->setFocus();
        return;
    }
    gsBdlHelpDate = slip->date;
    giBdlHelpChtNo = slip->chtNo;
    gcPickGum1 = slip->total;
    gcPickGum2 = slip->card;
    // A delivery slip made from another slip is printed, never reloaded for delivery.
    static const char *const refusals[] = {"* 배달전표 불러오기 금지 (판매전표있음) !",
        "* 배달전표 불러오기 금지 (대기전표있음) !", "* 배달전표 불러오기 금지 (화면전표있음) !"};
    // In mode 9 a bdlSelt of 2 shows refusals[1] and keeps the window open. F4 has already set the
    // flag to 1 and so passes this test. The range check also keeps the index within the three
    // texts.
    if (giLookupMode == 9 && giBdlHelpFlag == 0 && slip->bdlSelt >= 1 && slip->bdlSelt <= 3) {
        const QString text = QString::fromUtf8(refusals[slip->bdlSelt - 1]);
        gsBdlHelpDate.clear();
        giBdlHelpChtNo = 0;
        giBdlHelpFlag = 0;
        zem::ui::messageBox(this, text);
        grid()->setFocus();
        return;
    }
    if (gsBdlHelpDate.isEmpty() || giBdlHelpChtNo == 0) {
        giBdlHelpFlag = 0; // a later Enter is a reload, not a print
        grid()->setFocus();
        return;
    }
    Unload();
}

void BdlHelpFrm::BdlHelpTakeSlipForce()
{
    giBdlHelpFlag = 1;
    BdlHelpTakeSlip();
}

void BdlHelpFrm::BdlHelpShowGoods()
{
    if (const zem::LookupRow *slip = activeSlip()) {
        gcPickGum1 = slip->total;
        gcPickGum2 = slip->card;
        // Copied so that the call does not depend on the pointer from activeSlip staying valid.
        const zem::LookupRow chosen = *slip;
        showGoods(3, chosen);
    }
    gsBdlHelpDate.clear();
    giBdlHelpChtNo = 0;
    grid()->setFocus();
}

void BdlHelpFrm::BdlHelpDeleteSlip()
{
    // Only a slip whose sss9 is 0 reaches deleteSlip; otherwise the key just clears the result.
    if (const zem::LookupRow *slip = activeSlip(); slip && slip->sss9 == 0) {
        const zem::LookupRow chosen = *slip;
        deleteSlip(chosen);
    }
    gsBdlHelpDate.clear();
    giBdlHelpChtNo = 0;
    grid()->setFocus();
}
