#pragma once

#include "app/common/zemform.h"
#include "van/vanrequest.h"

class QLabel;
class QPushButton;

namespace zem {
class VanSignEntry;
}

// One request to the card network per opening: it starts at the first activation and the
// window closes itself when it is answered; the wait is bounded by giSetVanWait. The exit
// button shows only when no driver serves the network.
class VanWaitForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    VanWaitForm(const char *name, const QString &caption, zem::VanKind kind, QWidget *parent);

    void RunDriver();
    void CloseWait();
    void ZemExitBtn_Click();
    bool ZemExitBtn_KeyDown(int key);

protected:
    // The common load: first-activation flag, result and lines cleared, exit button.
    void loadRequest();
    // Whether the exit button shows once the request is prepared: by default only when no
    // driver serves the network.
    virtual bool exitButtonShown(bool served) const { return !served; }
    void Form_Activate() override;
    void closeEvent(QCloseEvent *event) override;
    // The layout of a window with nothing but the wait and its exit button.
    void plainLayout();

    QLabel *VanWaitLbl;
    QPushButton *ZemExitBtn;
    zem::VanRequest m_request;
    bool m_activated = false;
};

class VanCardFrm : public VanWaitForm
{
    Q_OBJECT
public:
    explicit VanCardFrm(QWidget *parent = nullptr);
    void Form_Load();

protected:
    // The same window under another name; the caller loads it.
    VanCardFrm(const char *name, const QString &caption, QWidget *parent);
    void Form_Unload() override;

private:
    QWidget *MtCardLbl;
    QWidget *MtSignLbl;
    QLabel *MtSignDispLbl;
};

class VanMoneyFrm : public VanWaitForm
{
    Q_OBJECT
public:
    explicit VanMoneyFrm(QWidget *parent = nullptr);
    void Form_Load();

protected:
    // The same window under another name; the caller loads it.
    VanMoneyFrm(const char *name, const QString &caption, QWidget *parent);
};

class VanSupyoFrm : public VanWaitForm
{
    Q_OBJECT
public:
    explicit VanSupyoFrm(QWidget *parent = nullptr);
    void Form_Load();

protected:
    // The same window under another name; the caller loads it.
    VanSupyoFrm(const char *name, const QString &caption, QWidget *parent);
};

// The customer keys a number on the sign pad (giVanSignResult 1 and giSetVanSignNo).
class VanSignFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit VanSignFrm(QWidget *parent = nullptr);
    ~VanSignFrm() override;

    void Form_Load();
    void ZemExitBtn_Click();
    bool ZemExitBtn_KeyDown(int key);

protected:
    void Form_Activate() override;

private:
    QLabel *ZemTitleLbl;
    QPushButton *ZemExitBtn;
    zem::VanSignEntry *m_entry;
};

// The openers' side: shows the wait window of the kind and returns the block's result of
// it (giVanCardResult, giVanMoneyResult, giVanSupyoResult, giVanSignResult).
qint32 showVanWaitWindow(QWidget *parent, zem::VanKind kind);
