#pragma once

#include <QEvent>
#include <QRect>

class QWidget;

// What a window manager does to the till's windows: whether one frames them, and where the
// frame it draws must stay.
namespace zem::ui {

// Whether a window manager draws the windows' title bars (on X: one runs now). On X it is
// known from the program's start and followed by the display's events: no wait.
bool windowManagerDrawsCaptions();

// A maximized or full-screen window: the manager fits it to the work area itself.
bool placedByManager(const QWidget *window);

// The event a till window is sent once the manager has changed the edges of its frame: on X
// it does so after it moved or resized the window, as the last step of a restore or of its
// placing, with no move or resize for Qt to report.
QEvent::Type frameEdgesChangeEvent();

// The window itself and its frame on the screen as the display last told them or the till
// last asked, the frame's edges as the manager last told them. A widget keeps the edges it
// read at its last move or resize, and a place it asked for until the display reports a
// move, which it does not to the place it reported last: a place the window may not have.
// Without a manager's frame the frame is the window itself.
QRect placeOnScreen(const QWidget *window);
QRect frameOnScreen(const QWidget *window);
// Moves and resizes the window itself (not its frame) from where the display has it.
void setPlaceOnScreen(QWidget *window, const QRect &place);

// What a fit that makes a window smaller does to its largest size.
enum class LargestSize {
    // Narrowed to the room: a manager that places the window again holds to that.
    Narrowed,
    // Left as it is: a window the manager maximizes must fill the work area again.
    Kept,
};

// The frame a window manager draws adds its edges and title bar around the window: a window
// as wide or as tall as the screen is made smaller by them, and its frame moved onto the
// screen. Nothing before the window is framed, nor a window the manager places itself.
void fitFrameOnScreen(QWidget *window, LargestSize largest = LargestSize::Narrowed);

} // namespace zem::ui
