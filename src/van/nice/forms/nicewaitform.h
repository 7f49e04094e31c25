#pragma once

#include "app/common/zemform.h"
#include "van/common/vanrequest.h"

class QPushButton;

// One NICE request per opening: the request runs at the first activation and the window
// closes itself when it is answered (or when the wait of giSetVanWait runs out). The exit
// button gives up a request still running; it is hidden under NICE except on the pad
// window, as the terminal is the customer's to answer.
class NiceWaitForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    NiceWaitForm(const char *name, const QString &caption, zem::VanKind kind, QWidget *parent);

    void ZemExitBtn_Click();
    bool ZemExitBtn_KeyDown(int key);
    // Gives up a request still running and closes the window.
    void CloseWait();
    // Runs the request once.
    void RunDriver();

protected:
    // The common part of the load: result and lines cleared, exit button hidden under NICE.
    void loadRequest(bool keepExitButton);
    void Form_Activate() override;

    QPushButton *ZemExitBtn;
    zem::VanRequest m_request;
    bool m_activated = false;
};

// The NICE window of a card, Kakao Pay or Zero Pay request.
class VanCardNiceFrm : public NiceWaitForm
{
    Q_OBJECT
public:
    explicit VanCardNiceFrm(QWidget *parent = nullptr);
    void Form_Load();

protected:
    void Form_Unload() override;

private:
    QWidget *MtCardLbl;
    QWidget *MtSignLbl;
    class QLabel *MtSignDispLbl;
};

class VanMoneyNiceFrm : public NiceWaitForm
{
    Q_OBJECT
public:
    explicit VanMoneyNiceFrm(QWidget *parent = nullptr);
    void Form_Load();
};

class VanSupyoNiceFrm : public NiceWaitForm
{
    Q_OBJECT
public:
    explicit VanSupyoNiceFrm(QWidget *parent = nullptr);
    void Form_Load();
};

// The number the customer keys on the terminal's pad.
class VanSignNiceFrm : public NiceWaitForm
{
    Q_OBJECT
public:
    explicit VanSignNiceFrm(QWidget *parent = nullptr);
    void Form_Load();
    void NicePadInput();

protected:
    void Form_Activate() override;

private:
    QString m_padFlag = QStringLiteral("0");
};

// The openers' side: shows the window of the kind and returns its result of the block.
qint32 showVanNiceWindow(QWidget *parent, zem::VanKind kind);
