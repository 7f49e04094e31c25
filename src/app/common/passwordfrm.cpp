/*
 * Asks for a password in a dialog and hands it back through the global gsPassWordText. askPassword
 * builds the window, whose constructor ends in Form_Load, and then runs it until it closes. Of the
 * handlers, only ZemEnterBtn_Click stores the typed text; ZemExitBtn and Escape just close the
 * window, so the caller gets an empty string.
 */
#include "app/common/passwordfrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

PassWordFrm::PassWordFrm(QWidget *parent)
    : ZemForm("PassWordFrm", QStringLiteral("비밀번호입력"), parent)
{
    ZemTitleLbl = make<QLabel>(this, "ZemTitleLbl");
    ZemTitleLbl->setText(QStringLiteral("비밀번호 입력작업 ?"));
    ZemTitleLbl->setFont(tillFont(14, true));
    ZemPassTxt = make<QLineEdit>(this, "ZemPassTxt");
    maskPassword(ZemPassTxt);
    ZemPassTxt->setMinimumHeight(44);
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
    layout->addWidget(ZemTitleLbl);
    layout->addWidget(ZemPassTxt);
    layout->addLayout(buttons);
    resize(420, 240);
    // Tab runs from the field to ZemEnterBtn and on to ZemExitBtn.
    setTabOrder(ZemPassTxt, ZemEnterBtn);
    setTabOrder(ZemEnterBtn, ZemExitBtn);
    ZemPassTxt->setFocus();

    connect(ZemEnterBtn, &QPushButton::clicked, this, &PassWordFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &PassWordFrm::ZemExitBtn_Click);
    useButtonKeys({ZemEnterBtn, ZemExitBtn});
    events().onKeyDown(ZemPassTxt, [this](int key, auto) { return ZemPassTxt_KeyDown(key); });
    events().onKeyPress(ZemPassTxt, [this](QChar c) { return ZemPassTxt_KeyPress(c); });
    events().onGotFocus(ZemPassTxt, [this] { ZemPassTxt_GotFocus(); });
    events().onLostFocus(ZemPassTxt, [this] { ZemPassTxt_LostFocus(); });
    Form_Load();
}

void PassWordFrm::Form_Load()
{
    // Drops the answer of an earlier call; otherwise cancelling would return that password again.
    gsPassWordText.clear();
}

void PassWordFrm::ZemEnterBtn_Click()
{
    // Must come before Unload, because askPassword reads the global as soon as exec returns. What
    // is stored is the result of StrSqlSafe, not the raw field text.
    gsPassWordText = StrSqlSafe(ZemPassTxt->text(), 0);
    Unload();
}

void PassWordFrm::ZemExitBtn_Click()
{
    Unload();
}

void PassWordFrm::ZemPassTxt_GotFocus()
{
    setBackColor(ZemPassTxt, ColorLightYellow);
}

void PassWordFrm::ZemPassTxt_LostFocus()
{
    setBackColor(ZemPassTxt, ColorWhite);
}

bool PassWordFrm::ZemPassTxt_KeyPress(QChar character)
{
    // True for carriage return (13) and Escape (27), whose work ZemPassTxt_KeyDown does; false for
    // characters that belong in the field.
    return character == QChar(13) || character == QChar(27);
}

bool PassWordFrm::ZemPassTxt_KeyDown(int key)
{
    if (isEnterKey(key)) {
        // Enter in the field stores nothing yet: it moves the focus, and the text is taken once
        // the button is clicked.
        ZemEnterBtn->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Unload();
        return true;
    }
    return false;
}

QString askPassword(QWidget *parent)
{
    PassWordFrm window(parent);
    window.exec();
    // The window is a local object, but the answer outlives it in the global.
    return gsPassWordText;
}
