#pragma once

#include "app/common/ui.h"
#include "app/common/zemform.h"
#include "van/vanrequest.h"

#include <QList>

#include <array>

class QFrame;
class QGridLayout;
class QLabel;
class QLayout;
class QPushButton;

// Where the approve flow of one tender dialog differs from the others': the flag its opener
// reads, and the manual entry behind Ins with its own flag (none for the cheque inquiry).
struct TenderFlow
{
    qint32 *ok;
    qint32 (*openEntry)(QWidget *) = nullptr;
    qint32 *entryOk = nullptr;
};

// What the card, cash-receipt and cheque dialogs share: the rows of captions and boxes, the
// wait notice, the focus holder, the two buttons, the three reply rows, and the approve flow
// around one request: "확인" asks (or closes once approved), the request goes out either
// through the card helper's mailbox or through the wait window of the configured network,
// its answer is shown and taken the same way whichever way it came, and a decline leaves
// the focus in the entry box for another try. Each dialog adds what its request carries and
// what its approval records.
class TenderForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    TenderForm(const char *name, const QString &caption, zem::VanKind kind,
        const std::array<const char *, 3> &replyNames, const TenderFlow &flow, QWidget *parent);

    // Closes the window once approved, else asks.
    virtual void ZemEnterBtn_Click();

protected:
    // A row of the form: a caption, its box (or boxes) and a hint on the right.
    void addRow(QWidget *caption, QWidget *box, const QString &hint = QString());
    void addRow(const QString &caption, QWidget *box, const QString &hint = QString());
    void addRow(const QString &caption, QLayout *boxes, const QString &hint = QString());
    // A row of its own: a box under the boxes, or a line across the whole form.
    void addBoxRow(QWidget *box);
    void addWideRow(QLayout *line);
    // The reply rows under the form's rows, then the wait notice and the button row with
    // "수기승인 : Ins" (with a manual entry), the focus holder and the two buttons. entryBox
    // takes the focus when the window comes up and after a decline.
    void finishLayout(QWidget *entryBox);

    // One request of the dialog, never two at once: the reply rows show "?" while
    // prepareRequest() puts it in the block and it is out. An answer from a wait window is
    // taken at once, a mailbox answer when it comes; either goes to takeAnswer().
    void approve();
    virtual void prepareRequest() = 0;
    // Sends the request standing in the block. True when a wait window ran and has left
    // its result in the block; in helper mode the answer comes later, to whatever listens
    // to the request given.
    bool sendRequest(zem::VanRequest &viaHelper);
    // The answer shown; an approval closes the window after recordApproval(), a decline
    // leaves the focus in the entry box.
    virtual void takeAnswer(bool viaHelper);
    virtual void recordApproval(bool viaHelper);
    // The kind's reply lines in the reply rows once its answer stands in the block
    // (1 approved or valid, 2 declined); false while there is none.
    bool showAnswer();
    // The manual entry behind Ins: a mailbox request still out is given up first, so that
    // its answer cannot land under the typed one (it is caught on the next opening). An
    // approval typed there (the opener answers 1) sets the ok flag and closes the window.
    void keyIn();
    // Another mailbox request of the dialog: the wait notice stays up while it runs, and it
    // is given up when the window closes.
    void trackRequest(zem::VanRequest &request);
    // The wait notice shows while any request of the dialog is out.
    void showWaitWhileRunning();
    void setReplyText(const QString &text);
    // Once, when the window first comes up: the focus in the entry box, firstShown(), then
    // an approval the helper gave after its request was abandoned: the cashier must see it
    // (it is in the action log already) so that it can be cancelled.
    void Form_Activate() override;
    virtual void firstShown();
    void Form_Unload() override;

    std::array<QLabel *, 3> m_reply;
    QFrame *VanWaitLbl;
    QPushButton *SetFocusBtn;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    zem::VanRequest m_helper;
    // The helper's message about an abandoned approval, found when the dialog loaded.
    QString m_orphanMessage;

private:
    void showReplyLines(const QString &code, const QString &line1, const QString &line2);

    TenderFlow m_flow;
    QWidget *m_entryBox = nullptr;
    QGridLayout *m_rows;
    int m_rowCount = 0;
    QList<zem::VanRequest *> m_requests;
    bool m_requestBusy = false;
    bool m_driverBusy = false;
    bool m_keyInBusy = false;
    bool m_activated = false;
};

// Opens a tender dialog with its answer flag at 0; true when it was left at 1.
template<typename Dialog> bool openTenderDialog(qint32 &ok, QWidget *parent)
{
    ok = 0;
    zem::ui::showModal<Dialog>(parent);
    return ok == 1;
}
