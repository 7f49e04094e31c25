#include "app/common/formevents.h"

#include "desktop/tillfilters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zem::ui {

namespace {

bool isTabKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The program's clicks and keys, before any control sees them.
class ActionTap : public QObject
{
public:
    using Tap = std::function<bool(QWidget *receiver, QEvent *event)>;
    ActionTap(QObject *parent, Tap tap)
        : QObject(parent)
        , m_tap(std::move(tap))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            return watched->isWidgetType() && m_tap(static_cast<QWidget *>(watched), event);
        default:
            return false;
        }
    }

private:
    Tap m_tap;
};

} // namespace

FormEvents::FormEvents(QObject *parent)
    : QObject(parent)
{
    // The keyboard that was away comes back: on the control it left, what was typed there
    // stays for the keys that follow; anywhere else (another window, a control without
    // handlers) that control is left now. A watched control's focus event left it already.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!m_keyboardAway || !now || !now->isVisible())
            return;
        if (m_focused && (now == m_focused || m_focused->isAncestorOf(now)))
            setKeyboardAway(false);
        else
            focusMoved(nullptr);
    });
}

void FormEvents::setKeyboardAway(bool away)
{
    if (away == m_keyboardAway)
        return;
    m_keyboardAway = away;
    if (!m_awayFilter) {
        m_awayFilter = new ActionTap(this, [this](QWidget *receiver, QEvent *event) {
            return leaveBeforeActing(receiver, event);
        });
    }
    if (away)
        installTillFilter(TillFilter::KeyboardAway, m_awayFilter);
    else
        removeTillFilter(m_awayFilter);
}

bool FormEvents::leaveBeforeActing(QWidget *receiver, QEvent *event)
{
    if (!m_focused) {
        setKeyboardAway(false);
        return false;
    }
    QWidget *window = m_focused->window();
    if (receiver->window() != window)
        return false;
    // A click has moved the window's focus by now, before the control it hit sees it, though
    // no focus event told of it; a control that takes no focus leaves the focus where it
    // was, as in an active window. A key acts on the control it is sent to, and one the box
    // left unused goes on up to its parents: still the box's key.
    const bool key = event->type() == QEvent::KeyPress;
    const QWidget *target = key ? receiver : window->focusWidget();
    if (target == m_focused || (target && m_focused->isAncestorOf(target)))
        return false;
    if (key && receiver->isAncestorOf(m_focused) && window->focusWidget() == m_focused)
        return false;
    const QPointer<QWidget> alive = receiver;
    focusMoved(nullptr);
    // Closed by the handler: nothing is left to act.
    return alive.isNull();
}

FormEvents::Handlers &FormEvents::handlersOf(QWidget *control)
{
    if (!m_handlers.contains(control)) {
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this,
            [this](QObject *gone) { m_handlers.remove(gone); });
    }
    return m_handlers[control];
}

void FormEvents::onKeyDown(QWidget *control, KeyDown handler)
{
    handlersOf(control).keyDown = std::move(handler);
}

void FormEvents::onKeyPress(QWidget *control, KeyPress handler)
{
    handlersOf(control).keyPress = std::move(handler);
}

void FormEvents::onGotFocus(QWidget *control, Focus handler)
{
    handlersOf(control).gotFocus = std::move(handler);
}

void FormEvents::onLostFocus(QWidget *control, Focus handler)
{
    handlersOf(control).lostFocus = std::move(handler);
}

void FormEvents::onClick(QWidget *control, Focus handler)
{
    handlersOf(control).click = std::move(handler);
}

bool FormEvents::eventFilter(QObject *watched, QEvent *event)
{
    const auto found = m_handlers.constFind(watched);
    if (found == m_handlers.constEnd())
        return false;
    // Copies: a handler may close the window and so remove its own entry.
    const Handlers handlers = *found;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab moves the focus before any control sees a key, as on the forms: no handler
        // can hold it in a box or a focus sink.
        if (isTabKey(*key))
            return false;
        if (handlers.keyDown && handlers.keyDown(key->key(), key->modifiers()))
            return true;
        if (handlers.keyPress) {
            QChar character;
            if (isEnterKey(key->key()))
                character = QChar(13);
            else if (key->key() == Qt::Key_Escape)
                character = QChar(27);
            else if (key->key() == Qt::Key_Backspace)
                character = QChar(8);
            else if (!key->text().isEmpty())
                character = key->text().at(0);
            if (!character.isNull() && handlers.keyPress(character))
                return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        // Its handler ran already when the focus came while the window was inactive.
        if (m_focused != watched)
            focusMoved(static_cast<QWidget *>(watched));
        // A handler that sent the focus on: the control's own focus-in would come after its
        // focus-out and leave a caret blinking in a box without the focus.
        return QApplication::focusWidget() != watched;
    case QEvent::FocusOut: {
        if (m_focused != watched)
            return false;
        // The display took the keyboard from the whole program (another program's window, a
        // window under a closed one given it back late): no control is left yet, and what
        // was typed into this one stays for the keys that follow when it comes back.
        const QWidget *active = QApplication::activeWindow();
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason
            && !(active && active->isVisible())) {
            setKeyboardAway(true);
            return false;
        }
        focusMoved(nullptr);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!handlers.click)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A double click is one click: its second press starts none.
        m_pressed = event->type() == QEvent::MouseButtonPress ? static_cast<QWidget *>(watched)
                                                              : nullptr;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!handlers.click)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *control = static_cast<QWidget *>(watched);
        if (mouse->button() != Qt::LeftButton || m_pressed != control)
            return false;
        m_pressed = nullptr;
        // Released outside the control: no click, as with a button.
        if (control->rect().contains(mouse->position().toPoint()))
            handlers.click();
        return true;
    }
    default:
        return false;
    }
}

void FormEvents::settle(QWidget *window, QWidget *before)
{
    QWidget *now = window->focusWidget();
    if (!m_handlers.contains(now))
        now = nullptr;
    if (now == m_focused)
        return;
    // Left while the window was inactive: what was typed into it since is dropped too.
    if (!m_focused && before != now && m_handlers.contains(before))
        m_focused = before;
    focusMoved(now);
}

void FormEvents::focusMoved(QWidget *control)
{
    // Set first: a handler may move the focus on and settle again.
    QPointer<QWidget> before = m_focused;
    m_focused = control;
    setKeyboardAway(false);
    if (before) {
        const auto found = m_handlers.constFind(before.data());
        if (found != m_handlers.constEnd() && found->lostFocus) {
            const Focus lost = found->lostFocus;
            lost();
        }
    }
    if (!control || m_focused != control)
        return;
    const auto found = m_handlers.constFind(control);
    if (found != m_handlers.constEnd() && found->gotFocus) {
        const Focus got = found->gotFocus;
        got();
    }
}

} // namespace zem::ui
