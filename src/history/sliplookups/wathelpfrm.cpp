#include "history/sliplookups/wathelpfrm.h"

#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"

#include <QPushButton>
#include <QTableWidget>

WatHelpFrm::WatHelpFrm(QWidget *parent)
    : SlipLookupFrm(
        "WatHelpFrm", QStringLiteral("대기 전표 조회"), zem::LookupFamily::Held, parent)
{
    Form_Load();
}

void WatHelpFrm::Form_Load()
{
    gsWatHelpDate.clear();
    giWatHelpPosNo = 0;
    giWatHelpChtNo = 0;
    giWatHelpFlag = 0;
    giPickOk = 0;
    m_deliveryMode = giLookupMode == 9;
    if (giLookupMode == 0)
        setCaption(ZemEnterBtn, "Ent : 불러오기");
    else if (giLookupMode == 9)
        setCaption(ZemEnterBtn, "Ent : 배달출력");
    setCaption(ZemF01Btn, "F5 : 전체대기");
    setCaption(ZemF02Btn, "F2 : 상품보기");
    setCaption(ZemF03Btn, "F3 : 배달출력");
    setCaption(ZemF04Btn, "F4 : 상품출력");
    setCaption(ZemDelBtn, "Del : 삭제");
}

void WatHelpFrm::CommandButton(QPushButton *button)
{
    if (isLoading())
        return;
    if (button == ZemF01Btn)
        WatHelpAllPos();
    else
        SlipLookupFrm::CommandButton(button);
}

bool WatHelpFrm::CommandKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        WatHelpShowGoods();
        return true;
    case Qt::Key_F3:
        WatHelpDelivery();
        return true;
    case Qt::Key_F4:
        WatHelpPrint();
        return true;
    case Qt::Key_F5:
        WatHelpAllPos();
        return true;
    case Qt::Key_Delete:
        WatHelpDeleteSlip();
        return true;
    default:
        return false;
    }
}

void WatHelpFrm::WatHelpTakeSlip(bool deliveryMode)
{
    if (deliveryMode && m_allPos)
        return;
    const zem::LookupRow *slip = activeSlip();
    if (!slip) {
        giWatHelpFlag = 0;
        grid()->setFocus();
        return;
    }
    const zem::LookupRow chosen = *slip;
    gsWatHelpDate = chosen.date;
    giWatHelpPosNo = m_allPos ? chosen.posNo : 0;
    giWatHelpChtNo = chosen.chtNo;
    pickAmounts(chosen);
    if (!deliveryMode) {
        if (gsWatHelpDate.isEmpty() || giWatHelpChtNo == 0) {
            giWatHelpFlag = 0; // a later Enter is a reload, not a print
            return;
        }
        // Another checkout may have taken its slip back already: the shared copy is
        // never updated there.
        if (m_allPos && giWatHelpFlag == 0 && chosen.posNo != giSetPosNo
            && askYesNo(this,
                   QStringLiteral("* 다른 POS의 대기전표는 그 POS에서 사용 중일 수 있습니다. "
                                  "불러올까요 ?"))
                != 1) {
            gsWatHelpDate.clear();
            giWatHelpPosNo = 0;
            giWatHelpChtNo = 0;
            grid()->setFocus();
            return;
        }
        Unload();
        return;
    }
    const bool written = selectDelivery(2, chosen);
    gsWatHelpDate.clear();
    giWatHelpChtNo = 0;
    if (written) {
        Unload();
        return;
    }
    giWatHelpFlag = 0;
    grid()->setFocus();
}

void WatHelpFrm::WatHelpShowGoods()
{
    if (const zem::LookupRow *slip = activeSlip()) {
        const zem::LookupRow chosen = *slip;
        giWatHelpPosNo = m_allPos ? chosen.posNo : 0;
        gcPickGum1 = chosen.total;
        gcPickGum2 = chosen.card;
        showGoods(m_allPos ? 5 : 2, chosen);
    }
    gsWatHelpDate.clear();
    giWatHelpChtNo = 0;
    grid()->setFocus();
}

void WatHelpFrm::WatHelpDelivery()
{
    if (!m_allPos)
        WatHelpTakeSlip(true);
}

void WatHelpFrm::WatHelpPrint()
{
    if (m_allPos)
        return;
    if (askCopies(3) == 0)
        return;
    giWatHelpFlag = 1;
    WatHelpTakeSlip(false);
}

void WatHelpFrm::WatHelpDeleteSlip()
{
    if (m_allPos)
        return;
    if (const zem::LookupRow *slip = activeSlip()) {
        if (giSetZemWdel != 1) {
            zem::ui::messageBox(this, QStringLiteral("* 대기삭제 금지설정 중 !"));
        } else if (slip->sss9 != 1) {
            const zem::LookupRow chosen = *slip;
            deleteSlip(chosen);
        }
    }
    gsWatHelpDate.clear();
    giWatHelpChtNo = 0;
    grid()->setFocus();
}

void WatHelpFrm::WatHelpAllPos()
{
    if (m_allPos)
        return;
    if (OnOffLineSel != 1) {
        zem::ui::messageBox(this, QStringLiteral("* 전체대기는 온라인에서만 가능합니다 !"), {},
            QMessageBox::Critical);
        return;
    }
    m_allPos = true;
    setFamily(zem::LookupFamily::HeldAllPos);
    for (QPushButton *button : {ZemF01Btn, ZemF03Btn, ZemF04Btn, ZemDelBtn})
        button->setText({});
    setCaption(ZemF02Btn, "F2 : 상품보기");
    Refresh();
}
