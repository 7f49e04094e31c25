#pragma once

class QWidget;
class QWindow;

// Which window of the till takes the keys once a window closes: the display's focus is handed
// to it as the window unmaps (focuswatch.h), and Qt's activation given back to it after a
// modal window's hide (focusrule.h).
namespace zem::ui {

// The modal window on top, else the window closing was opened over (openedOver), else the
// sales entry's window; only one that is shown. closing is the window on its way out, which
// still counts as shown and modal until its hide is done; null once it has gone. Null for
// none.
QWindow *windowAfterClose(const QWindow *closing, QWindow *openedOver, const QWidget *entry);

} // namespace zem::ui
