#pragma once

#include "cardwindows/vanwaitfrm.h"
#include "foundation/cardnetworks.h"
#include "foundation/settings.h"

// NICE's wait windows are the common ones under their own names: one request per opening,
// run at the first activation, the window closing itself when it is answered (or when the
// wait of giSetVanWait runs out). Under NICE the exit button stays hidden, as the terminal
// is the customer's to answer; the pad window alone keeps it.
template<class Window> class NiceWaitForm : public Window
{
public:
    NiceWaitForm(const char *name, const QString &caption, QWidget *parent)
        : Window(name, caption, parent)
    {
    }

protected:
    bool exitButtonShown(bool) const override { return zem::vanNetwork() != zem::VanNetwork::Nice; }
};

// The NICE window of a card, Kakao Pay or Zero Pay request.
class VanCardNiceFrm : public NiceWaitForm<VanCardFrm>
{
    Q_OBJECT
public:
    explicit VanCardNiceFrm(QWidget *parent = nullptr);
};

class VanMoneyNiceFrm : public NiceWaitForm<VanMoneyFrm>
{
    Q_OBJECT
public:
    explicit VanMoneyNiceFrm(QWidget *parent = nullptr);
};

class VanSupyoNiceFrm : public NiceWaitForm<VanSupyoFrm>
{
    Q_OBJECT
public:
    explicit VanSupyoNiceFrm(QWidget *parent = nullptr);
};

// The number the customer keys on the terminal's pad.
class VanSignNiceFrm : public VanWaitForm
{
    Q_OBJECT
public:
    explicit VanSignNiceFrm(QWidget *parent = nullptr);
    void Form_Load();
    void NicePadInput();

protected:
    bool exitButtonShown(bool) const override { return true; }
    void Form_Activate() override;

private:
    QString m_padFlag = QStringLiteral("0");
};

// The openers' side: shows the window of the kind and returns its result of the block.
qint32 showVanNiceWindow(QWidget *parent, zem::VanKind kind);
