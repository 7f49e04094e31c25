#pragma once

#include "app/common/zemform.h"
#include "van/common/vanrequest.h"

#include <array>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

// What the card, cash-receipt and cheque dialogs share: the wait notice, the focus holder,
// the two buttons, the three reply rows, and one request sent either through the card
// helper's mailbox or through the wait window of the configured network.
class TenderForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    TenderForm(const char *name, const QString &caption, zem::VanKind kind,
        const std::array<const char *, 3> &replyNames, QWidget *parent);

protected:
    // Sends the request standing in the block. True when a wait window ran and has left
    // its result in the block; in helper mode the answer comes later, to helperAnswered()
    // (or to whatever listens to the request given).
    bool sendRequest();
    bool sendRequest(zem::VanRequest &viaHelper);
    virtual void helperAnswered() = 0;
    // The manual entry behind Ins: a mailbox request still out is given up first, so that
    // its answer cannot land under the typed one (it is caught on the next opening).
    // The opener's answer flag, or 0 while the entry is already open.
    qint32 keyIn(qint32 (*openEntry)(QWidget *));
    void showReplyLines(const QString &code, const QString &line1, const QString &line2);
    void setReplyText(const QString &text);
    // "수기승인 : Ins" (when given), the focus holder and the two buttons.
    QHBoxLayout *buttonRow(const QString &hint);
    void Form_Unload() override;

    std::array<QLabel *, 3> m_reply;
    QFrame *VanWaitLbl;
    QPushButton *SetFocusBtn;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    zem::VanRequest m_helper;

private:
    bool m_driverBusy = false;
    bool m_keyInBusy = false;
};
