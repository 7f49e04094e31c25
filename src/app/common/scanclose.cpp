#include "app/common/scanclose.h"

#include "app/common/formevents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

#ifdef ZEM_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace zem::ui {

namespace {

QString keptKeys;
bool pending = false;

constexpr QChar Enter(13);

// A scan sends printable characters other than a space and ends with "\r".
bool sentByScan(QChar character)
{
    return character == Enter || (character.isPrint() && !character.isSpace());
}

// The character a key adds to a scan: "\r" for Enter; null for a key no scan sends.
QChar scanCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (isEnterKey(key.key()))
        return Enter;
    const QString text = key.text();
    if (text.size() != 1 || !sentByScan(text.at(0)))
        return {};
    return text.at(0);
}

// Enter or Space handed to the window as if it had the keyboard.
void answerWindow(QWidget *window, QChar typed, QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent key(
        type, typed == Enter ? Qt::Key_Return : Qt::Key_Space, Qt::NoModifier, QString(typed));
    QCoreApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &key);
}

class ScanCloser;

QList<ScanCloser *> &closers()
{
    static QList<ScanCloser *> list;
    return list;
}

// Watches the keys of its window. The application's filter sees a key before the window's
// own handlers, so the Enter that ends the scan never reaches the window's button.
class ScanCloser : public QObject
{
public:
    ScanCloser(QWidget *window, std::function<void()> cancel)
        : QObject(window)
        , m_window(window)
        , m_cancel(std::move(cancel))
    {
        QCoreApplication::instance()->installEventFilter(this);
        closers().append(this);
        // Keys read with the one that opens the window wait for the window that had the
        // input focus, and Qt drops them once the window blocks that one: take them now.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    }
    ~ScanCloser() override { closers().removeOne(this); }

    bool isOpen() const { return !m_closed && m_window && m_window->isVisible(); }
    bool isClosed() const { return m_closed; }
    QWidget *window() const { return m_window; }

    void close()
    {
        m_closed = true;
        pending = true;
        if (!m_opening)
            m_cancel();
    }

    // A key for the window (null: no scan sends it); true when the scan takes it.
    bool takeKey(QChar character)
    {
        if (!m_closed) {
            if (character.isNull() || character == Enter)
                return false;
            keptKeys += character;
            close();
            return true;
        }
        // Keys that were waiting already reach the window while it closes: they are the
        // rest of the scan.
        if (!character.isNull())
            keptKeys += character;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_opening && watched == m_window && event->type() == QEvent::Show) {
            m_opening = false;
            // Closed or answered while opening: once its dialog loop runs.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_closed)
                        m_cancel();
                    else if (!m_answer.isNull() && m_window) {
                        // Space presses a button on its release.
                        answerWindow(m_window, m_answer, QEvent::KeyPress);
                        if (m_window)
                            answerWindow(m_window, m_answer, QEvent::KeyRelease);
                    }
                },
                Qt::QueuedConnection);
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        const bool elsewhere = static_cast<QWidget *>(watched)->window() != m_window;
        // Input for the blocked window while this one opens goes nowhere, as once it is up.
        if (m_opening && elsewhere) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyRelease:
                return true;
            default:
                break;
            }
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        if (m_opening && !m_closed) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!m_answer.isNull())
                return true;
            const QChar typed = scanCharacter(*key);
            if (typed == Enter || (key->key() == Qt::Key_Space && !key->modifiers())) {
                m_answer = typed == Enter ? Enter : QChar(u' ');
                return true;
            }
            // Any other key is dropped, as the blocked window would drop it.
            takeKey(typed);
            return true;
        }
        // Once the window is closed, a key reaching any window before this one is gone is
        // the scan's too: the command that opened the window still runs, and its focus
        // refresh would empty a box that took the key.
        if (!m_closed && elsewhere)
            return false;
        return takeKey(scanCharacter(*static_cast<QKeyEvent *>(event)));
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_cancel;
    bool m_closed = false;
    bool m_opening = true;
    QChar m_answer;
};

ScanCloser *openCloser()
{
    const QList<ScanCloser *> &list = closers();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if ((*it)->isOpen())
            return *it;
    }
    return nullptr;
}

// A window closed for a scan, not yet gone with its opener's return.
ScanCloser *closedCloser()
{
    for (ScanCloser *closer : closers()) {
        if (closer->isClosed())
            return closer;
    }
    return nullptr;
}

#ifdef ZEM_HAVE_XCB
// On X the keys typed while the command that opens the window still runs go to the window
// that had the input focus, and Qt drops them once the modal window blocks that one: the
// first digits of a scan that follows at once. They are the window's keys as well.
class BlockedWindowKeys : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_MAPPING_NOTIFY) {
            m_keysyms.clear();
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        // Closed by a key of this read, the window goes before Qt hands on the keys read
        // with it, and they would go with it.
        ScanCloser *taker = closedCloser();
        if (!taker) {
            taker = openCloser();
            QWidget *window = taker ? taker->window() : nullptr;
            if (!window || QApplication::activeModalWidget() != window || !window->windowHandle()
                || key->event == xcb_window_t(window->windowHandle()->winId()))
                return false;
            // Enter or Space with no character before it answers the window, as it would
            // had the window the keyboard already.
            const QChar typed = character(key->detail, key->state);
            if (typed == Enter || typed == QChar(u' ')) {
                answerWindow(
                    window, typed, kind == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease);
                return true;
            }
        }
        if (kind == XCB_KEY_PRESS)
            taker->takeKey(character(key->detail, key->state));
        return true;
    }

private:
    // The character of a key as the keyboard map gives it; null for any other key.
    QChar character(xcb_keycode_t code, uint16_t state)
    {
        if (state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4))
            return {};
        if (m_keysyms.isEmpty())
            loadKeyboardMap();
        const qsizetype at = qsizetype(code - m_firstCode) * m_perCode;
        if (m_perCode < 2 || code < m_firstCode || at + 1 >= m_keysyms.size())
            return {};
        const xcb_keysym_t plain = m_keysyms[at];
        const xcb_keysym_t shifted = m_keysyms[at + 1];
        constexpr xcb_keysym_t KeypadZero = 0xffb0;
        if ((state & XCB_MOD_MASK_2) && shifted >= KeypadZero && shifted <= KeypadZero + 9)
            return QChar(char16_t(u'0' + (shifted - KeypadZero)));
        const xcb_keysym_t symbol = (state & XCB_MOD_MASK_SHIFT) && shifted ? shifted : plain;
        if (symbol == 0xff0d || symbol == 0xff8d) // Return, keypad Enter
            return Enter;
        if (symbol >= 0x20 && symbol <= 0x7e)
            return QChar(char16_t(symbol));
        return {};
    }

    void loadKeyboardMap()
    {
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        const xcb_setup_t *setup = xcb_get_setup(connection);
        m_firstCode = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(connection,
            xcb_get_keyboard_mapping(
                connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        if (!reply)
            return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        m_keysyms = QList<xcb_keysym_t>(
            symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    QList<xcb_keysym_t> m_keysyms;
    xcb_keycode_t m_firstCode = 0;
    uint8_t m_perCode = 0;
};
#endif

void watchBlockedWindowKeys()
{
#ifdef ZEM_HAVE_XCB
    static const bool installed = [] {
        if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return false;
        QCoreApplication::instance()->installNativeEventFilter(new BlockedWindowKeys);
        return true;
    }();
    Q_UNUSED(installed);
#endif
}

} // namespace

void closeOnScan(QWidget *window, std::function<void()> cancel)
{
    watchBlockedWindowKeys();
    new ScanCloser(window, std::move(cancel));
}

bool closeForScan()
{
    if (ScanCloser *open = openCloser()) {
        open->close();
        return true;
    }
    return false;
}

bool scanClosePending()
{
    return pending;
}

bool keepScanKey(QChar character)
{
    if (!pending || !sentByScan(character))
        return false;
    keptKeys += character;
    return true;
}

QString takeScanKeys()
{
    pending = false;
    return std::exchange(keptKeys, QString());
}

} // namespace zem::ui
