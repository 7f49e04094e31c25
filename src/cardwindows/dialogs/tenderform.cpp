/*
 * Runs one payment request for a dialog and builds the form around it. approve() lets the dialog
 * prepare the request and sendRequest() picks the route: a wait window leaves its result before
 * the call returns, while the helper answers later through the finished signal. Both routes meet
 * in takeAnswer(), which works on the shared result of the request's kind. A derived constructor
 * adds its rows and then calls finishLayout(), which must happen before the window is activated.
 * Closing gives up whatever request is still tracked.
 */
#include "cardwindows/dialogs/tenderform.h"

#include "cardwindows/nice/nicewaitform.h"
#include "cardwindows/cardcontrols.h"
#include "cardwindows/vanwaitfrm.h"
#include "foundation/cardnetworks.h"
#include "foundation/settings.h"
#include "van/common/vandriver.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace zem::ui;

TenderForm::TenderForm(const char *name, const QString &caption, zem::VanKind kind,
    const std::array<const char *, 3> &replyNames, const TenderFlow &flow, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_helper(kind)
    , m_flow(flow)
    , m_rows(new QGridLayout)
{
    for (std::size_t at = 0; at < m_reply.size(); ++at)
        m_reply[at] = vanReplyLabel(this, replyNames[at]);
    VanWaitLbl = make<QFrame>(this, "VanWaitLbl");
    VanWaitLbl->setFrameShape(QFrame::Box);
    auto *waitText = new QLabel(QStringLiteral("승인 요청 중 ~"), VanWaitLbl);
    waitText->setFont(tillFont(18, true));
    waitText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(VanWaitLbl))->addWidget(waitText);
    VanWaitLbl->hide();
    SetFocusBtn = makeFocusSink(this);
    ZemEnterBtn = vanButton(this, "ZemEnterBtn", QStringLiteral("확인"));
    ZemExitBtn = vanButton(this, "ZemExitBtn", QStringLiteral("취소"));
    // ZemEnterBtn_Click() is virtual, so a click reaches the derived dialog's override.
    connect(ZemEnterBtn, &QPushButton::clicked, this, &TenderForm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &TenderForm::Unload);
    trackRequest(m_helper);
    connect(&m_helper, &zem::VanRequest::finished, this, [this] {
        // The notice is brought up to date first, because takeAnswer() may close the window.
        showWaitWhileRunning();
        takeAnswer(true);
    });
}

void TenderForm::addRow(QWidget *caption, QWidget *box, const QString &hint)
{
    m_rows->addWidget(caption, m_rowCount, 0);
    m_rows->addWidget(box, m_rowCount, 1);
    if (!hint.isEmpty())
        m_rows->addWidget(vanCaption(this, hint), m_rowCount, 2);
    ++m_rowCount;
}

void TenderForm::addRow(const QString &caption, QWidget *box, const QString &hint)
{
    addRow(vanCaption(this, caption), box, hint);
}

void TenderForm::addRow(const QString &caption, QLayout *boxes, const QString &hint)
{
    m_rows->addWidget(vanCaption(this, caption), m_rowCount, 0);
    m_rows->addLayout(boxes, m_rowCount, 1);
    if (!hint.isEmpty())
        m_rows->addWidget(vanCaption(this, hint), m_rowCount, 2);
    ++m_rowCount;
}

void TenderForm::addBoxRow(QWidget *box)
{
    m_rows->addWidget(box, m_rowCount++, 1);
}

void TenderForm::addWideRow(QLayout *line)
{
    m_rows->addLayout(line, m_rowCount++, 0, 1, 3);
}

// Called once, after the dialog's own rows. It gives the window its layout and sets m_entryBox,
// which Form_Activate(), takeAnswer() and keyIn() use without a null check.
void TenderForm::finishLayout(QWidget *entryBox)
{
    m_entryBox = entryBox;
    addRow(QStringLiteral("응답코드"), m_reply[0]);
    addRow(QStringLiteral("응답내용"), m_reply[1]);
    addRow(QStringLiteral("응답내용"), m_reply[2]);
    m_rows->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    if (m_flow.openEntry)
        buttons->addWidget(vanCaption(this, QStringLiteral("수기승인 : Ins")));
    buttons->addWidget(SetFocusBtn);
    buttons->addStretch(1);
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_rows);
    layout->addWidget(VanWaitLbl);
    layout->addLayout(buttons);
}

void TenderForm::ZemEnterBtn_Click()
{
    if (*m_flow.ok == 1)
        Unload();
    else
        approve();
}

// The flag stops a second call from entering while a wait window is still running inside this one.
// It is reset after takeAnswer(), which may have called Unload(), so the object has to outlive its
// own closing.
void TenderForm::approve()
{
    if (m_requestBusy)
        return;
    m_requestBusy = true;
    setReplyText(QStringLiteral("?"));
    prepareRequest();
    if (sendRequest(m_helper))
        takeAnswer(false);
    m_requestBusy = false;
}

// The kind comes from the request passed in, not from m_helper, so a dialog can send a second sort
// of request this way. False means no result to read yet: the helper is still working, or a wait
// window is already open.
bool TenderForm::sendRequest(zem::VanRequest &viaHelper)
{
    bool answered = false;
    setBusyCursor(true);
    if (zem::VanRequest::usesHelper()) {
        // Takes the focus out of the entry box, so keys pressed while waiting do not change it.
        SetFocusBtn->setFocus();
        // Shown before start(), so that a finish signalled during that call can still hide it.
        VanWaitLbl->show();
        viaHelper.start();
    } else if (!m_driverBusy) {
        m_driverBusy = true;
        if (zem::vanNetwork() == zem::VanNetwork::Nice)
            showVanNiceWindow(this, viaHelper.kind());
        else
            showVanWaitWindow(this, viaHelper.kind());
        m_driverBusy = false;
        answered = true;
    }
    setBusyCursor(false);
    return answered;
}

bool TenderForm::showAnswer()
{
    const qint32 result = zem::vanResult(m_helper.kind());
    // Any other value counts as no answer, and the reply rows keep their "?".
    if (result != 1 && result != 2)
        return false;
    const std::array<QString, 3> lines = zem::vanLines(m_helper.kind());
    showReplyLines(lines[0], lines[1], lines[2]);
    return true;
}

// The order matters: the approval is recorded while the window is still open. The ok flag is not
// set here, so whoever fills in the result or overrides recordApproval() must set it for the
// opener to return true.
void TenderForm::takeAnswer(bool viaHelper)
{
    if (!showAnswer())
        return;
    if (zem::vanResult(m_helper.kind()) == 2) {
        m_entryBox->setFocus();
        return;
    }
    recordApproval(viaHelper);
    Unload();
}

void TenderForm::recordApproval(bool) { }

// Only for dialogs whose flow has both openEntry and entryOk, as neither pointer is tested.
void TenderForm::keyIn()
{
    setReplyText(QString());
    *m_flow.entryOk = 0;
    qint32 taken = 0;
    // A nested call skips the entry and leaves taken at 0, so it cannot count as an approval.
    if (!m_keyInBusy) {
        m_keyInBusy = true;
        if (m_helper.isRunning())
            m_helper.giveUp();
        taken = m_flow.openEntry(this);
        m_keyInBusy = false;
    }
    if (taken == 1) {
        *m_flow.ok = 1;
        Unload();
    } else {
        m_entryBox->setFocus();
    }
}

void TenderForm::Form_Activate()
{
    if (m_activated)
        return;
    // Set before anything else, because firstShown() and the message box can open windows whose
    // closing activates this one again.
    m_activated = true;
    m_entryBox->setFocus();
    firstShown();
    if (m_orphanMessage.isEmpty())
        return;
    messageBox(this, m_orphanMessage, QStringLiteral("확인"), QMessageBox::Warning);
    m_entryBox->setFocus();
}

void TenderForm::firstShown() { }

// Only the address is kept, so the request must live as long as the form. The constructor tracks
// m_helper first, which makes it the last to be given up.
void TenderForm::trackRequest(zem::VanRequest &request)
{
    m_requests << &request;
}

// Looks at all tracked requests, so one finishing does not hide the notice while another is out.
void TenderForm::showWaitWhileRunning()
{
    bool running = false;
    for (const zem::VanRequest *request : std::as_const(m_requests))
        running = running || request->isRunning();
    VanWaitLbl->setVisible(running);
}

void TenderForm::showReplyLines(const QString &code, const QString &line1, const QString &line2)
{
    m_reply[0]->setText(code);
    m_reply[1]->setText(line1);
    m_reply[2]->setText(line2);
}

void TenderForm::setReplyText(const QString &text)
{
    showReplyLines(text, text, text);
}

// Each request is disconnected before it is given up, so a signal raised by giving up cannot reach
// takeAnswer(). An override must call this version.
void TenderForm::Form_Unload()
{
    // A mailbox request still out is given up here, the last one asked first; its late
    // answer is caught on the next opening instead of being taken by a closed window.
    for (auto at = m_requests.rbegin(); at != m_requests.rend(); ++at) {
        (*at)->disconnect(this);
        (*at)->giveUp();
    }
}
