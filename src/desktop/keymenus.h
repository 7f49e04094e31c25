#pragma once

#include "desktop/xkeyboard.h"

class QWidget;

// The keys of the sales window's menus, as the key stream sees them: which a scanner sent,
// which the menu bar would keep from the sales entry, and the menu an Alt letter that waited
// opens.
namespace zem::ui {

// A scanner sends printable characters other than a space, and Enter at the end.
bool sentByScanner(const TypedKey &key);

// True for a key of the sales entry's that the sales window's menus would take from taker:
// at the bar holding the keyboard with no menu open (Alt pressed alone), any key but a
// letter that picks a menu, the arrows, Esc and the modifiers; at one of its menus open, a
// digit, the first of a scan. The menus are let go and the key goes to the entry.
bool heldByMenuBar(const TypedKey &key, const QWidget *taker, const QWidget *entry);

// Alt with a menu's letter, handed on after keys that waited (the shortcut it would have
// been is past): opens that menu of entry's bar, as typed at once would. False for another
// key.
bool openMenuOf(const TypedKey &key, QWidget *entry);

// Closes the open menus of entry's bar.
void letGoMenus(const QWidget *entry);

} // namespace zem::ui
