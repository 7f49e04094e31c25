#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

namespace zem::ui {

// Routes the key and focus events of a window's controls to the window's handlers, in the
// order a till form expects: key-down first, then the typed character, then the control's
// own handling unless a handler took the key.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Handlers
    {
        KeyDown keyDown;
        KeyPress keyPress;
        Focus gotFocus;
        Focus lostFocus;
    };
    Handlers &handlersOf(QWidget *control);

    QHash<QObject *, Handlers> m_handlers;
};

} // namespace zem::ui
