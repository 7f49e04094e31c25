#pragma once

#include "app/common/formevents.h"

#include <QDialog>

#include <initializer_list>

class QAbstractButton;

namespace zem::ui {

// Base of the till's dialog windows. A window builds its controls in its constructor and
// calls its own Form_Load at the end of it; Form_Activate runs once the window is shown and
// active (each show); Unload closes the window, which ends the opener's exec(). Unlike a plain
// dialog, Esc and Enter do nothing unless a handler of the window says so.
class ZemForm : public QDialog
{
    Q_OBJECT
public:
    ZemForm(const char *name, const QString &caption, QWidget *parent = nullptr);

    // Closes the window (the opener's exec() returns).
    void Unload();

protected:
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}

    FormEvents &events() { return *m_events; }
    // The keys every button of a dialog answers alike: Enter presses it, Esc closes the
    // window. Other keys go to the button.
    void useButtonKeys(std::initializer_list<QAbstractButton *> buttons);

    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    // Runs Form_Activate once per show, when the window is active (or has waited long
    // enough for a display that never makes it so).
    void activateOnce();

    FormEvents *m_events;
    bool m_unloaded = false;
    bool m_activationOwed = false;
};

} // namespace zem::ui
