#include "app/common/zemform.h"

#include "desktop/focusrule.h"
#include "desktop/keystream.h"
#include "app/common/ui.h"
#include "app/common/windowcaption.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>

namespace zem::ui {

ZemForm::ZemForm(const char *name, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_events(new FormEvents(this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFont(tillFont());
    setModal(true);
    showCaptionInside(this);
    keysWaitForReady(this);
}

void ZemForm::Unload()
{
    done(QDialog::Rejected);
}

void ZemForm::useButtonKeys(std::initializer_list<QAbstractButton *> buttons)
{
    for (QAbstractButton *button : buttons) {
        events().onKeyDown(button, [this, button](int key, auto) {
            if (isEnterKey(key)) {
                button->click();
                return true;
            }
            if (key == Qt::Key_Escape) {
                Unload();
                return true;
            }
            return false;
        });
    }
}

void ZemForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_activationOwed = true;
    // After the show has been handled, as an activation comes after the window is up; once
    // the window is active, so that its controls' focus handlers run as it sets the focus.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow())
            activateOnce();
    });
    afterActivationWait(this, ActivationWaitMs, [this] {
        if (m_activationOwed)
            takeKeysUnactivated(this);
        activateOnce();
    });
}

bool ZemForm::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && m_activationOwed)
        QTimer::singleShot(0, this, [this] { activateOnce(); });
    return handled;
}

void ZemForm::activateOnce()
{
    if (!m_activationOwed || !isVisible())
        return;
    m_activationOwed = false;
    Form_Activate();
    // The keys typed meanwhile reach what the activation readied (enabled buttons).
    keysWindowReady(this);
}

void ZemForm::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::closeEvent(event);
}

void ZemForm::keyPressEvent(QKeyEvent *event)
{
    // Neither the dialog's Esc (reject) nor its default button on Enter.
    QWidget::keyPressEvent(event);
}

void ZemForm::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

} // namespace zem::ui
