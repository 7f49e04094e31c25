/*
 * Adapts the shared lookup window to money slips: opening it empties the answer variables, and F4
 * copies the active row's date and number into them and closes.
 */
#include "history/sliplookups/mnyhelpfrm.h"

#include "foundation/runstate.h"

#include <QPushButton>
#include <QTableWidget>

MnyHelpFrm::MnyHelpFrm(QWidget *parent)
    : SlipLookupFrm("MnyHelpFrm", QStringLiteral("현금영수 전표 조회"),
        zem::LookupFamily::Money, parent)
{
    Form_Load();
}

void MnyHelpFrm::Form_Load()
{
    gsMnyHelpDate.clear();
    giMnyHelpChtNo = 0;
    setCaption(ZemEnterBtn, "Ent : 닫기");
    setCaption(ZemF04Btn, "F4 : 출력");
}

bool MnyHelpFrm::CommandKey(int key)
{
    if (key == Qt::Key_F4)
        MnyHelpTakeSlip();
    return key == Qt::Key_F4;
}

void MnyHelpFrm::MnyHelpTakeSlip()
{
    if (const zem::LookupRow *slip = activeSlip()) {
        gsMnyHelpDate = slip->date;
        giMnyHelpChtNo = slip->chtNo;
        // Closing hands the slip back, so without a date and a nonzero number the window stays
        // open.
        if (!gsMnyHelpDate.isEmpty() && giMnyHelpChtNo != 0) {
            Unload();
            return;
        }
    }
    grid()->setFocus();
}
