#pragma once

#include <QRect>

#include <functional>

class QWidget;

// What a window manager does to the till's windows: whether one frames them, and where the
// frame it draws must stay.
namespace zem::ui {

// Whether a window manager draws the windows' title bars (on X: one runs now). On X it is
// known from the program's start and followed by the display's events: no wait.
bool windowManagerDrawsCaptions();

// A maximized or full-screen window: the manager fits it to the work area itself.
bool placedByManager(const QWidget *window);

// The window itself and its frame on the screen as the display last told them or the till
// last asked, the frame's edges as the manager last told them. A widget keeps the edges it
// read at its last move or resize, and a place it asked for until the display reports a
// move, which it does not to the place it reported last: a place the window may not have.
// Without a manager's frame the frame is the window itself.
QRect placeOnScreen(const QWidget *window);
QRect frameOnScreen(const QWidget *window);
// Moves and resizes the window itself (not its frame) from where the display has it.
void setPlaceOnScreen(QWidget *window, const QRect &place);

// Under a window manager, keeps the window's frame on the screen from its show on: the frame
// the manager draws adds its edges and title bar around the window, so a window as wide or
// as tall as the screen is made smaller by them and its frame moved onto the screen. A window
// the manager maximizes or shows full screen is its to place: the largest size a fit narrowed
// is given back, so maximized again it fills the work area. placeRule, given the window's
// place and frame as fitted, gives the place it is asked for instead (the same: none); the
// fit and the rule are one request. Fitted at its show, and on X at each batch of the
// manager's reports on the window (a move or resize, its map, its frame's edges) once it is
// mapped, on the place the latest one tells, unless that report is older than the place the
// fit last asked for: the manager's answer is still to come. Elsewhere at each move or
// resize and at its activation. Once per window.
using PlaceRule
    = std::function<QRect(const QWidget *window, const QRect &place, const QRect &frame)>;
void keepFrameOnScreen(QWidget *window, PlaceRule placeRule = {});

} // namespace zem::ui
