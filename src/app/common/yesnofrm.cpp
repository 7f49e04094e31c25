/*
 * Puts a yes/no question in a modal window and returns the answer through two shared variables:
 * askYesNo writes gsYesNoMsg, the window reads it while being built, and giYesNoAns holds the
 * result once exec() returns.
 */
#include "app/common/yesnofrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

YesNoFrm::YesNoFrm(QWidget *parent)
    : ZemForm("YesNoFrm", QStringLiteral("선택하기"), parent)
{
    ZemTitleLbl = make<QLabel>(this, "ZemTitleLbl");
    ZemTitleLbl->setText(QStringLiteral("확인 취소 선택"));
    ZemTitleLbl->setWordWrap(true);
    ZemTitleLbl->setAlignment(Qt::AlignCenter);
    ZemTitleLbl->setFont(tillFont(14, true));
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn})
        button->setMinimumSize(140, 60);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZemTitleLbl, 1);
    layout->addLayout(buttons);
    resize(420, 220);
    setTabOrder(ZemEnterBtn, ZemExitBtn);
    ZemEnterBtn->setFocus();

    connect(ZemEnterBtn, &QPushButton::clicked, this, &YesNoFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &YesNoFrm::ZemExitBtn_Click);
    useButtonKeys({ZemEnterBtn, ZemExitBtn});
    // Comes last because it replaces the label's initial text with the question.
    Form_Load();
}

void YesNoFrm::Form_Load()
{
    // No is the starting answer, so Esc or closing the window by its frame also counts as no.
    giYesNoAns = 0;
    ZemTitleLbl->setText(gsYesNoMsg);
}

void YesNoFrm::ZemEnterBtn_Click()
{
    // Set before Unload, which ends the opener's exec().
    giYesNoAns = 1;
    Unload();
}

void YesNoFrm::ZemExitBtn_Click()
{
    Unload();
}

qint32 askYesNo(QWidget *parent, const QString &question)
{
    // Must precede the window's construction, which already reads it.
    gsYesNoMsg = question;
    YesNoFrm window(parent);
    window.exec();
    // The result of exec() cannot tell the answers apart, since Unload rejects for both buttons.
    return giYesNoAns;
}
