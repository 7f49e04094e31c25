/*
 * Builds the widgets the tender dialogs have in common and carries one request for them.
 * sendRequest() either starts a request object, whose finished signal later leads to
 * helperAnswered(), or opens a wait window and reports back when that window's call returns.
 * keyIn() and Form_Unload() both give up m_helper, so that typed entry or closing is not followed
 * by its answer.
 */
#include "van/dialogs/tenderform.h"

#include "app/common/ui.h"
#include "foundation/settings.h"
#include "van/nice/forms/nicewaitform.h"
#include "van/windows/vanformparts.h"
#include "van/windows/vanwaitfrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace zem::ui;

TenderForm::TenderForm(const char *name, const QString &caption, zem::VanKind kind,
    const std::array<const char *, 3> &replyNames, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_helper(kind)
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
    SetFocusBtn = make<QPushButton>(this, "SetFocusBtn");
    // Two pixels square, because its job is to take the focus away from the other buttons while a
    // helper request is out.
    SetFocusBtn->setFixedSize(2, 2);
    ZemEnterBtn = vanButton(this, "ZemEnterBtn", QStringLiteral("확인"));
    ZemExitBtn = vanButton(this, "ZemExitBtn", QStringLiteral("취소"));
    connect(ZemExitBtn, &QPushButton::clicked, this, &TenderForm::Unload);
    connect(&m_helper, &zem::VanRequest::finished, this, [this] { helperAnswered(); });
}

QHBoxLayout *TenderForm::buttonRow(const QString &hint)
{
    auto *row = new QHBoxLayout;
    if (!hint.isEmpty())
        row->addWidget(vanCaption(this, hint));
    row->addWidget(SetFocusBtn);
    row->addStretch(1);
    row->addWidget(ZemEnterBtn);
    row->addWidget(ZemExitBtn);
    return row;
}

bool TenderForm::sendRequest()
{
    return sendRequest(m_helper);
}

bool TenderForm::sendRequest(zem::VanRequest &viaHelper)
{
    bool answered = false;
    setBusyCursor(true);
    yield();
    // On this path the result is false and VanWaitLbl is still showing on return, so hiding it
    // falls to the code that takes the answer.
    if (zem::VanRequest::usesHelper()) {
        SetFocusBtn->setFocus();
        VanWaitLbl->show();
        viaHelper.start();
    } else if (!m_driverBusy) {
        // Events can run while the wait window is open; a second call arriving then finds the flag
        // set and returns false without opening another window.
        m_driverBusy = true;
        if (giSetVan == 9)
            showVanNiceWindow(this, viaHelper.kind());
        else
            showVanWaitWindow(this, viaHelper.kind());
        m_driverBusy = false;
        answered = true;
    }
    setBusyCursor(false);
    yield();
    return answered;
}

qint32 TenderForm::keyIn(qint32 (*openEntry)(QWidget *))
{
    if (m_keyInBusy)
        return 0;
    m_keyInBusy = true;
    // Only m_helper is given up; another request object handed to sendRequest() keeps running.
    if (m_helper.isRunning())
        m_helper.giveUp();
    const qint32 taken = openEntry(this);
    m_keyInBusy = false;
    return taken;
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

void TenderForm::Form_Unload()
{
    // A mailbox request still out is given up here; its late answer is caught on the next
    // opening instead of being taken by a closed window.
    m_helper.disconnect(this);
    // The disconnect stands before this call, so a finished signal raised from here on no longer
    // reaches helperAnswered().
    m_helper.giveUp();
}
