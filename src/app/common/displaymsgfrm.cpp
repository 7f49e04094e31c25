#include "app/common/displaymsgfrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

DisplayMsgFrm::DisplayMsgFrm(QWidget *parent)
    : ZemForm("DisplayMsgFrm", QStringLiteral("든든(iii) 정보"), parent)
{
    DispMsgLbl = make<QLabel>(this, "DispMsgLbl");
    DispMsgLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DispMsgLbl->setWordWrap(true);
    DispMsgLbl->setFocusPolicy(Qt::NoFocus);
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("닫기"));
    ZemExitBtn->setMinimumSize(140, 60);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DispMsgLbl, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignHCenter);
    resize(640, 560);
    ZemExitBtn->setFocus();

    connect(ZemExitBtn, &QPushButton::clicked, this, &DisplayMsgFrm::ZemExitBtn_Click);
    useButtonKeys({ZemExitBtn});
    Form_Load();
}

void DisplayMsgFrm::Form_Load()
{
    setWindowTitle(gsDispMsgTitle);
    DispMsgLbl->setText(gsDispMsgText);
}

void DisplayMsgFrm::ZemExitBtn_Click()
{
    Unload();
}

void showMessageWindow(QWidget *parent, const QString &title, const QString &text)
{
    gsDispMsgTitle = title;
    gsDispMsgText = text;
    DisplayMsgFrm window(parent);
    window.exec();
}
