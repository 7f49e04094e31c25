#include "desktop/xkeyboard.h"

#ifdef ZEM_HAVE_XCB
#include "desktop/keytrace.h"
#include "desktop/xdisplay.h"

#include <QApplication>
#include <QMenuBar>
#include <QSet>

#include <algorithm>
#endif

namespace zem::ui {

#ifdef ZEM_HAVE_XCB
namespace {

// The head of an XInput 2 pointer event as xcb lays it out: where the display has XInput 2,
// Qt reads the mouse through it and the core button events never come.
struct XInputPointerEvent
{
    uint8_t response_type;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t event_type;
    uint16_t deviceid;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
    uint32_t full_sequence;
    int32_t root_x;
    int32_t root_y;
    int32_t event_x;
    int32_t event_y;
    uint16_t buttons_len;
    uint16_t valuators_len;
    uint16_t sourceid;
};
constexpr uint16_t XInputButtonPress = 4, XInputButtonRelease = 5, XInputMotion = 6;

// On X the keys are read in batches and handed on later, after keys read before them may have
// opened a modal window: Qt drops a key whose window that one blocks before any filter sees
// it. The keys for the sales window and for the windows over it are taken as they are read.
class NativeKeys
{
public:
    NativeKeys(XDisplay &display, XKeyTaker taker)
        : m_display(display)
        , m_taker(std::move(taker))
    {
        // Read with the sales window, not on the way of the cashier's first key.
        loadKeyboardMap();
    }

    // True for a key taken here (Qt does not see it).
    bool read(xcb_generic_event_t *event)
    {
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            // A grab (a manager's Alt+Tab) or a focus move between Alt's press and release
            // makes no Alt alone of it.
            m_altAlone = false;
            if (keyTraceOn())
                traceFocus(event);
            return false;
        }
        if (kind == XCB_MAPPING_NOTIFY) {
            m_keysyms.clear();
            return false;
        }
        if (kind == XCB_BUTTON_PRESS) {
            const auto *press = reinterpret_cast<xcb_button_press_event_t *>(event);
            pressed(press->event, press->detail, press->time, true,
                QPointF(press->root_x, press->root_y));
            return false;
        }
        if (kind == XCB_GE_GENERIC) {
            // Told by the pointer Qt reads (a master device) and by the device under it (a
            // slave), whose events a manager's grab of the pointer does not hold back.
            const auto *pointer = reinterpret_cast<XInputPointerEvent *>(event);
            if (!m_display.inputOpcode() || pointer->extension != m_display.inputOpcode())
                return false;
            const bool withQt = pointer->deviceid != pointer->sourceid;
            // The place in 16.16 fixed point.
            constexpr double Fixed = 65536.0;
            if (pointer->event_type == XInputButtonPress)
                pressed(pointer->event, pointer->detail, pointer->time, withQt,
                    QPointF(pointer->root_x / Fixed, pointer->root_y / Fixed));
            else if (withQt
                && (pointer->event_type == XInputButtonRelease
                    || pointer->event_type == XInputMotion))
                pointerWentOn(pointer->time);
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *xkey = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (kind == XCB_KEY_RELEASE) {
            // A release goes with its press: Qt's when Qt had the press.
            if (m_passedCodes.remove(xkey->detail))
                return false;
            if (m_altAlone && xkey->detail == m_altCode) {
                m_altAlone = false;
                m_taker.altAlone(m_altWindow);
            }
            return m_takenCodes.remove(xkey->detail);
        }
        if (m_keysyms.isEmpty())
            loadKeyboardMap();
        TypedKey key;
        bool modifierOnly = false;
        if (!convert(xkey->detail, xkey->state, key, modifierOnly)) {
            if (keyTraceOn())
                traceKeys(QStringLiteral("read code %1, none in the keyboard map: to Qt")
                              .arg(xkey->detail));
            return false;
        }
        QWidget *window = QWidget::find(WId(xkey->event));
        key.window = window ? window->window() : nullptr;
        key.time = xkey->time;
        if (keyTraceOn() && !modifierOnly) {
            key.traced = nextTracedKey();
            traceKeys(QStringLiteral("#%1 read %2 at %3 for %4")
                          .arg(key.traced)
                          .arg(tracedKey(key.key, key.modifiers, key.text))
                          .arg(key.time)
                          .arg(tracedName(key.window)));
        }
        // Alt and Alt with a letter take their place in the stream, so that the menu they open
        // opens after the keys typed before them and before those typed behind. An open menu
        // and the bar holding the keyboard keep their own keys, as do other keys with Alt.
        const bool altAlone = key.key == Qt::Key_Alt && !key.modifiers;
        const bool altLetter = isAltLetter(key.key, key.modifiers);
        const bool menuKey = ((key.modifiers & Qt::AltModifier) && !altLetter)
            || (key.key == Qt::Key_Alt && !altAlone) || QApplication::activePopupWidget()
            || qobject_cast<QMenuBar *>(QApplication::focusWidget());
        m_altAlone = false;
        if (!m_taker.key(key, menuKey, modifierOnly || altAlone)) {
            m_passedCodes.insert(xkey->detail);
            return false;
        }
        m_takenCodes.insert(xkey->detail);
        if (altAlone) {
            // Alt alone counts at its release, when no key came between.
            m_altAlone = true;
            m_altCode = xkey->detail;
            m_altWindow = key.window;
        }
        return true;
    }

private:
    // A press as a device tells it, at its place on the screen; withQt for Qt's.
    void pressed(xcb_window_t id, uint32_t button, xcb_timestamp_t time, bool withQt, QPointF place)
    {
        // The wheel's turns, which Qt makes no press of.
        constexpr uint32_t FirstWheel = 4, LastWheel = 7;
        if (button >= FirstWheel && button <= LastWheel)
            return;
        if (withQt) {
            const auto told = std::find(m_forQt.begin(), m_forQt.end(), time);
            if (told != m_forQt.end()) {
                m_forQt.erase(told);
                m_taker.clickForQt(time, true);
                return;
            }
            pointerWentOn(time);
        }
        // Told by the other device already.
        if (time == m_lastPress)
            return;
        m_lastPress = time;
        QWidget *window = QWidget::find(WId(id));
        if (!window)
            return;
        if (!withQt) {
            // Qt's event of it is to come; a few at most are ever awaited.
            if (m_forQt.size() == 8) {
                m_taker.clickForQt(m_forQt.front(), false);
                m_forQt.pop_front();
            }
            m_forQt.push_back(time);
        }
        // The display's pixels as Qt's.
        m_taker.click(window->window(), time, withQt, place / window->devicePixelRatio());
    }

    // An event of the pointer Qt reads, later than a press Qt's event of which was awaited:
    // the pointer went on without it (the manager kept the click).
    void pointerWentOn(xcb_timestamp_t time)
    {
        while (!m_forQt.isEmpty() && m_forQt.front() < time) {
            m_taker.clickForQt(m_forQt.front(), false);
            m_forQt.pop_front();
        }
    }

    static void traceFocus(xcb_generic_event_t *event)
    {
        auto *focus = reinterpret_cast<xcb_focus_in_event_t *>(event);
        const bool in = (event->response_type & 0x7f) == XCB_FOCUS_IN;
        QWidget *window = QWidget::find(WId(focus->event));
        traceKeys(QStringLiteral("display focus %1 %2 (0x%3, mode %4, detail %5)")
                      .arg(in ? QStringLiteral("in") : QStringLiteral("out"))
                      .arg(tracedName(window ? window->window() : nullptr))
                      .arg(focus->event, 0, 16)
                      .arg(focus->mode)
                      .arg(focus->detail));
    }

    // The key of an X key code as the keyboard map gives it. False for a code without one.
    bool convert(xcb_keycode_t code, uint16_t state, TypedKey &key, bool &modifierOnly) const
    {
        const qsizetype at = qsizetype(code - m_firstCode) * m_perCode;
        if (m_perCode < 2 || code < m_firstCode || at + 1 >= m_keysyms.size())
            return false;
        const xcb_keysym_t plain = m_keysyms[at];
        const xcb_keysym_t shifted = m_keysyms[at + 1];
        if (state & XCB_MOD_MASK_SHIFT)
            key.modifiers |= Qt::ShiftModifier;
        if (state & XCB_MOD_MASK_CONTROL)
            key.modifiers |= Qt::ControlModifier;
        if (state & XCB_MOD_MASK_1)
            key.modifiers |= Qt::AltModifier;
        if (state & XCB_MOD_MASK_4)
            key.modifiers |= Qt::MetaModifier;
        constexpr xcb_keysym_t KeypadFirst = 0xff80, KeypadLast = 0xffbd;
        const bool keypad = shifted >= KeypadFirst && shifted <= KeypadLast;
        xcb_keysym_t symbol = plain;
        if (keypad ? bool(state & XCB_MOD_MASK_2) : bool(state & XCB_MOD_MASK_SHIFT))
            symbol = shifted ? shifted : plain;
        if (plain >= KeypadFirst && plain <= KeypadLast)
            key.modifiers |= Qt::KeypadModifier;
        static const struct
        {
            xcb_keysym_t symbol;
            int key;
            char16_t text;
        } specials[] = {{0xff0d, Qt::Key_Return, 13}, {0xff8d, Qt::Key_Enter, 13},
            {0xff1b, Qt::Key_Escape, 27}, {0xff08, Qt::Key_Backspace, 8}, {0xff09, Qt::Key_Tab, 9},
            {0xfe20, Qt::Key_Backtab, 0}, {0xff50, Qt::Key_Home, 0}, {0xff51, Qt::Key_Left, 0},
            {0xff52, Qt::Key_Up, 0}, {0xff53, Qt::Key_Right, 0}, {0xff54, Qt::Key_Down, 0},
            {0xff55, Qt::Key_PageUp, 0}, {0xff56, Qt::Key_PageDown, 0}, {0xff57, Qt::Key_End, 0},
            {0xff63, Qt::Key_Insert, 0}, {0xffff, Qt::Key_Delete, 127}, {0xff95, Qt::Key_Home, 0},
            {0xff96, Qt::Key_Left, 0}, {0xff97, Qt::Key_Up, 0}, {0xff98, Qt::Key_Right, 0},
            {0xff99, Qt::Key_Down, 0}, {0xff9a, Qt::Key_PageUp, 0}, {0xff9b, Qt::Key_PageDown, 0},
            {0xff9c, Qt::Key_End, 0}, {0xff9e, Qt::Key_Insert, 0}, {0xff9f, Qt::Key_Delete, 127},
            {0xffab, Qt::Key_Plus, u'+'}, {0xffad, Qt::Key_Minus, u'-'},
            {0xffaa, Qt::Key_Asterisk, u'*'}, {0xffaf, Qt::Key_Slash, u'/'},
            {0xffae, Qt::Key_Period, u'.'}, {0xffe9, Qt::Key_Alt, 0}, {0xffea, Qt::Key_Alt, 0}};
        for (const auto &special : specials) {
            if (special.symbol != symbol)
                continue;
            key.key = special.key;
            if (special.text && !(key.modifiers & (Qt::ControlModifier | Qt::AltModifier)))
                key.text = QString(QChar(special.text));
            return true;
        }
        if (symbol >= 0xffbe && symbol <= 0xffc9) { // F1 to F12
            key.key = Qt::Key_F1 + int(symbol - 0xffbe);
            return true;
        }
        if (symbol >= 0xffb0 && symbol <= 0xffb9) { // keypad digits
            key.key = Qt::Key_0 + int(symbol - 0xffb0);
            key.text = QString(QChar(char16_t(u'0' + (symbol - 0xffb0))));
            return true;
        }
        char32_t character = 0;
        if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
            character = symbol;
        else if ((symbol & 0xff000000) == 0x01000000)
            character = symbol & 0x00ffffff;
        if (!character) {
            // Shift, Control, Caps Lock and the like: their effect is in the next key's state.
            modifierOnly = symbol >= 0xfe00;
            return modifierOnly;
        }
        QString text = QString::fromUcs4(&character, 1);
        if ((state & XCB_MOD_MASK_LOCK) && !(state & XCB_MOD_MASK_SHIFT))
            text = text.toUpper();
        key.key = text.toUpper().at(0).unicode();
        if (!(key.modifiers & (Qt::ControlModifier | Qt::AltModifier)))
            key.text = text;
        return true;
    }

    // At the start, and again at the first key after the keyboard's map changed.
    void loadKeyboardMap()
    {
        xcb_connection_t *connection = m_display.connection();
        const xcb_setup_t *setup = xcb_get_setup(connection);
        m_firstCode = setup->min_keycode;
        const auto reply = m_display.wait(xcb_get_keyboard_mapping_reply,
            xcb_get_keyboard_mapping(
                connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1));
        if (!reply)
            return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        m_keysyms = QList<xcb_keysym_t>(
            symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }

    XDisplay &m_display;
    XKeyTaker m_taker;
    QList<xcb_keysym_t> m_keysyms;
    xcb_keycode_t m_firstCode = 0;
    uint8_t m_perCode = 0;
    // The presses told by the device under the pointer whose event from the pointer (Qt's)
    // is still to come, oldest first; the last press told.
    QList<xcb_timestamp_t> m_forQt;
    xcb_timestamp_t m_lastPress = XCB_CURRENT_TIME;
    QSet<xcb_keycode_t> m_passedCodes;
    QSet<xcb_keycode_t> m_takenCodes;
    bool m_altAlone = false;
    xcb_keycode_t m_altCode = 0;
    QPointer<QWidget> m_altWindow;
};

} // namespace
#endif

void watchXKeys(XKeyTaker taker)
{
#ifdef ZEM_HAVE_XCB
    XDisplay *display = XDisplay::instance();
    if (!display || display->keyboard)
        return;
    display->keyboard = [keys = std::make_shared<NativeKeys>(*display, std::move(taker))](
                            xcb_generic_event_t *event) { return keys->read(event); };
#else
    Q_UNUSED(taker);
#endif
}

} // namespace zem::ui
