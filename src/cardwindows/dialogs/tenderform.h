#pragma once

#include "app/common/ui.h"
#include "app/common/zemform.h"
#include "van/vanrequest.h"

#include <QList>

#include <array>
#include <functional>

class QFrame;
class QGridLayout;
class QLabel;
class QLayout;
class QPushButton;

// What the card, cash-receipt and cheque dialogs share: the rows of captions and boxes, the
// wait notice, the focus holder, the two buttons, the three reply rows, and one request sent
// either through the card helper's mailbox or through the wait window of the configured
// network, its answer taken the same way whichever way it came.
class TenderForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    TenderForm(const char *name, const QString &caption, zem::VanKind kind,
        const std::array<const char *, 3> &replyNames, QWidget *parent);

protected:
    // A row of the form: a caption, its box (or boxes) and a hint on the right.
    void addRow(QWidget *caption, QWidget *box, const QString &hint = QString());
    void addRow(const QString &caption, QWidget *box, const QString &hint = QString());
    void addRow(const QString &caption, QLayout *boxes, const QString &hint = QString());
    // A row of its own: a box under the boxes, or a line across the whole form.
    void addBoxRow(QWidget *box);
    void addWideRow(QLayout *line);
    // The reply rows under the form's rows, then the wait notice and the button row with
    // "수기승인 : Ins" (when given), the focus holder and the two buttons.
    void finishLayout(const QString &hint);

    // One request of the dialog, never two at once: the reply rows show "?" while begin
    // puts it in the block and it is out. An answer from a wait window is taken at once,
    // a mailbox answer when it comes; either goes to takeAnswer().
    void runRequest(const std::function<void()> &begin);
    // Sends the request standing in the block. True when a wait window ran and has left
    // its result in the block; in helper mode the answer comes later, to whatever listens
    // to the request given.
    bool sendRequest(zem::VanRequest &viaHelper);
    virtual void takeAnswer(bool viaHelper) = 0;
    // The kind's reply lines in the reply rows once its answer stands in the block
    // (1 approved or valid, 2 declined); false while there is none.
    bool showAnswer();
    // An approval closes the window after take has recorded it; a decline leaves the
    // focus in retryBox for another try.
    void takeApproval(QWidget *retryBox, const std::function<void()> &take);
    // The manual entry behind Ins: a mailbox request still out is given up first, so that
    // its answer cannot land under the typed one (it is caught on the next opening). An
    // approval typed there (the opener answers 1) sets ok and closes the window.
    void keyIn(qint32 (*openEntry)(QWidget *), qint32 &entryOk, qint32 &ok, QWidget *retryBox);
    // An approval the helper gave after its request was abandoned: the cashier must see it
    // (it is in the action log already) so that it can be cancelled.
    void warnOrphanApproval(QWidget *focusAfter);
    // Another mailbox request of the dialog: the wait notice stays up while it runs, and it
    // is given up when the window closes.
    void trackRequest(zem::VanRequest &request);
    // The wait notice shows while any request of the dialog is out.
    void showWaitWhileRunning();
    void setReplyText(const QString &text);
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

    QGridLayout *m_rows;
    int m_rowCount = 0;
    QList<zem::VanRequest *> m_requests;
    bool m_requestBusy = false;
    bool m_driverBusy = false;
    bool m_keyInBusy = false;
};

// Opens a tender dialog with its answer flag at 0; true when it was left at 1.
template<typename Dialog> bool openTenderDialog(qint32 &ok, QWidget *parent)
{
    ok = 0;
    zem::ui::showModal<Dialog>(parent);
    return ok == 1;
}
