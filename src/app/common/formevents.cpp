#include "app/common/formevents.h"

#include <QKeyEvent>
#include <QWidget>

namespace zem::ui {

FormEvents::FormEvents(QObject *parent)
    : QObject(parent)
{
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
        if (handlers.keyDown && handlers.keyDown(key->key(), key->modifiers()))
            return true;
        if (handlers.keyPress) {
            QChar character;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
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
        if (handlers.gotFocus)
            handlers.gotFocus();
        return false;
    case QEvent::FocusOut:
        if (handlers.lostFocus)
            handlers.lostFocus();
        return false;
    default:
        return false;
    }
}

} // namespace zem::ui
