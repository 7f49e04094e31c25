#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

namespace zem::ui {

// Enter on the main keyboard or on the numeric pad.
inline bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Routes the key and focus events of a window's controls to the window's handlers, in the
// order a till form expects: key-down first, then the typed character, then the control's
// own handling unless a handler took the key. Tab and Shift+Tab reach no handler: they
// always move the focus.
class FormEvents : public QObject
{
public:
    // Returns true when the key is taken (the control does not see it).
    using KeyDown = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    // Returns true when the character is swallowed.
    using KeyPress = std::function<bool(QChar character)>;
    using Focus = std::function<void()>;

    explicit FormEvents(QObject *parent);

    void onKeyDown(QWidget *control, KeyDown handler);
    void onKeyPress(QWidget *control, KeyPress handler);
    void onGotFocus(QWidget *control, Focus handler);
    void onLostFocus(QWidget *control, Focus handler);
    // A left-button click on a control that has no click of its own (a label): pressed and
    // released on it.
    void onClick(QWidget *control, Focus handler);

    // Runs the focus handlers that a move of the focus inside the window owes but whose
    // events never came: a window that is not active (no window manager gave it the
    // keyboard) moves its focus without any focus event, yet its focus control still takes
    // the keys. Call it after moving the focus, with the window's focus control before.
    void settle(QWidget *window, QWidget *before);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Handlers
    {
        KeyDown keyDown;
        KeyPress keyPress;
        Focus gotFocus;
        Focus lostFocus;
        Focus click;
    };
    Handlers &handlersOf(QWidget *control);
    // Makes the control the one whose got-focus handler ran last, running the lost-focus
    // handler of the one before it; null when the focus left the watched controls.
    void focusMoved(QWidget *control);
    // While the display has the keyboard the whole program's clicks and keys are watched:
    // only then, so the keys of a scan pass nothing more.
    void setKeyboardAway(bool away);
    // A click or key in the window of the control the keyboard left: that control is left
    // first when the click took the focus from it or the key goes to another control.
    // True when the handler closed the receiver and the event is to be dropped.
    bool leaveBeforeActing(QWidget *receiver, QEvent *event);

    QHash<QObject *, Handlers> m_handlers;
    // The watched control that has the focus as far as the handlers know.
    QPointer<QWidget> m_focused;
    // The control a left button went down on, until it comes up.
    QPointer<QWidget> m_pressed;
    // The display took the keyboard from the program while m_focused had it.
    bool m_keyboardAway = false;
    // The program-wide filter of clicks and keys while the keyboard is away.
    QObject *m_awayFilter = nullptr;
};

} // namespace zem::ui
