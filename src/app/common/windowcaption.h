#pragma once

class QWidget;

namespace zem::ui {

// Shows the window's caption inside the window too, as a strip above its controls, and keeps
// it in step with the caption: without a window manager no title bar is drawn, and the
// caption of such a window says what it holds (a lookup's mode, the customer's history, an
// approval or a cancellation). The window's layout is moved down by the strip's height. The
// window also gets an edge of its own, so it stands off whatever it opens over. Under a
// window manager its title bar alone shows the caption: no strip and no edge. Either way,
// when the window opens over the caption (strip or title bar) or the menu bar of the window
// below it moves down to leave that readable. Every till dialog gets this from its base;
// calling it again does nothing more.
void showCaptionInside(QWidget *window);

} // namespace zem::ui
