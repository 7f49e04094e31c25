/*
 * Lets the cashier choose between two buttons, by mouse or keyboard, and leaves the choice in the
 * global giPrintOnOffAns before closing. The constructor wires clicks and keys and ends with
 * Form_Load, which keeps both buttons disabled until the first Form_Activate. Keys from either
 * button go through answerKey, which calls the same click methods as the mouse, so the answer is
 * written only there.
 */
#include "app/common/printonofffrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace zem::ui;

PrintOnOffFrm::PrintOnOffFrm(QWidget *parent)
    : ZemForm("PrintOnOffFrm", QStringLiteral("영수증 출력 선택"), parent)
{
    auto *title = new QLabel(QStringLiteral("영수증 출력 선택"), this);
    title->setFont(tillFont(16, true));
    title->setAlignment(Qt::AlignCenter);
    PrintOnBtn = make<QPushButton>(this, "PrintOnBtn");
    PrintOnBtn->setText(QStringLiteral("영수증 출력 하기"));
    PrintOffBtn = make<QPushButton>(this, "PrintOffBtn");
    PrintOffBtn->setText(QStringLiteral("영수증 출력 안함"));
    for (QPushButton *button : {PrintOnBtn, PrintOffBtn}) {
        button->setMinimumSize(240, 64);
        button->setFont(tillFont(14, true));
    }

    auto *layout = new QGridLayout(this);
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(PrintOnBtn, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("PgUp, Ent, ↑"), this), 1, 1);
    layout->addWidget(PrintOffBtn, 2, 0);
    layout->addWidget(new QLabel(QStringLiteral(" Esc, Ent, ↓"), this), 2, 1);
    resize(460, 260);
    setTabOrder(PrintOffBtn, PrintOnBtn);

    connect(PrintOnBtn, &QPushButton::clicked, this, &PrintOnOffFrm::PrintOnBtn_Click);
    connect(PrintOffBtn, &QPushButton::clicked, this, &PrintOnOffFrm::PrintOffBtn_Click);
    events().onKeyDown(PrintOnBtn, [this](int key, auto) { return PrintOnBtn_KeyDown(key); });
    events().onKeyDown(PrintOffBtn, [this](int key, auto) { return PrintOffBtn_KeyDown(key); });
    Form_Load();
}

void PrintOnOffFrm::Form_Load()
{
    m_activated = 0;
    // A disabled button takes neither clicks nor the focus, so no answer can be given before the
    // window is active.
    PrintOnBtn->setEnabled(false);
    PrintOffBtn->setEnabled(false);
}

void PrintOnOffFrm::Form_Activate()
{
    // A later activation stops here, or it would pull the focus back from the button the cashier
    // had moved to.
    if (m_activated != 0)
        return;
    m_activated = 1;
    PrintOnBtn->setEnabled(true);
    PrintOffBtn->setEnabled(true);
    // Comes after the enabling, since a disabled button cannot take the focus. Enter pressed
    // straight away therefore answers 0.
    PrintOffBtn->setFocus();
}

void PrintOnOffFrm::PrintOnBtn_Click()
{
    giPrintOnOffAns = 1;
    Unload();
}

void PrintOnOffFrm::PrintOffBtn_Click()
{
    giPrintOnOffAns = 0;
    Unload();
}

// onPrintOn tells which button had the key. Returns true for each key acted on, false for the
// rest.
bool PrintOnOffFrm::answerKey(int key, bool onPrintOn)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onPrintOn ? PrintOnBtn_Click() : PrintOffBtn_Click();
        return true;
    // Answers 1 from either button, unlike Enter, which follows the focus.
    case Qt::Key_PageUp:
        PrintOnBtn_Click();
        return true;
    case Qt::Key_Escape:
        // From PrintOnBtn, Esc only moves to PrintOffBtn; a second Esc there answers 0.
        if (onPrintOn)
            PrintOffBtn->setFocus();
        else
            PrintOffBtn_Click();
        return true;
    case Qt::Key_Up:
        PrintOnBtn->setFocus();
        return true;
    case Qt::Key_Down:
        PrintOffBtn->setFocus();
        return true;
    default:
        return false;
    }
}

bool PrintOnOffFrm::PrintOnBtn_KeyDown(int key)
{
    return answerKey(key, true);
}

bool PrintOnOffFrm::PrintOffBtn_KeyDown(int key)
{
    return answerKey(key, false);
}
