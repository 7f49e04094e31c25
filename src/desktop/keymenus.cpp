/*
 * Tells which keys the sales window's menus must give up to the sales entry, and opens or closes
 * those menus for the key stream. KeyStream asks heldByMenuBar about a key and its taker; on true,
 * its pump closes the menus with letGoMenus and looks for the taker again. openMenuOf is tried
 * once the entry is the taker, before the key is delivered. Nothing is remembered between calls.
 */
#include "desktop/keymenus.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace zem::ui {

namespace {

// A menu of entry's bar, or one opened from such a menu.
bool menuOfEntry(const QWidget *menu, const QWidget *entry)
{
    // A submenu is reached through its parent menus; a menu with another widget as parent, such as
    // a context menu, ends the walk with false.
    for (const QWidget *parent = menu->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QMenuBar *>(parent))
            return parent->window() == entry;
        if (!qobject_cast<const QMenu *>(parent))
            return false;
    }
    return false;
}

} // namespace

bool sentByScanner(const TypedKey &key)
{
    // Shift is not among them: a capital letter still counts.
    if (key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.text.size() != 1)
        return false;
    const QChar character = key.text.at(0);
    return character.isPrint() && !character.isSpace();
}

bool heldByMenuBar(const TypedKey &key, const QWidget *taker, const QWidget *entry)
{
    if (!taker || (key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const bool digit = key.key >= Qt::Key_0 && key.key <= Qt::Key_9;
    if (qobject_cast<const QMenu *>(taker))
        return digit && sentByScanner(key) && menuOfEntry(taker, entry);
    if (!qobject_cast<const QMenuBar *>(taker) || taker->window() != entry)
        return false;
    switch (key.key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    default:
        // Enter (text "\r") or a digit gives true; "f" gives false and stays with the bar.
        return !(key.text.size() == 1 && key.text.at(0).isLetter());
    }
}

bool openMenuOf(const TypedKey &key, QWidget *entry)
{
    if (!isAltLetter(key.key, key.modifiers))
        return false;
    auto *bar = entry ? entry->findChild<QMenuBar *>() : nullptr;
    if (!bar || !bar->isVisible())
        return false;
    // A title "&File" has the mnemonic Alt+F, equal to a typed Alt and Key_F.
    const QKeySequence typed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key)));
    for (QAction *title : bar->actions()) {
        if (title->menu() && title->isEnabled() && title->isVisible()
            && QKeySequence::mnemonic(title->text()) == typed) {
            bar->setActiveAction(title);
            // As the letter's shortcut opens it: on its first item, so that Enter or Down
            // starts from there.
            for (QAction *item : title->menu()->actions()) {
                if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                    title->menu()->setActiveAction(item);
                    break;
                }
            }
            // True even when no item could be made active: the caller then delivers the key
            // nowhere else.
            return true;
        }
    }
    return false;
}

void letGoMenus(const QWidget *entry)
{
    // Closing a submenu leaves its parent menu as the active popup, so the loop works outwards. A
    // popup that refuses to close must end it, or it would never finish.
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (!qobject_cast<QMenu *>(popup) || !menuOfEntry(popup, entry) || !popup->close())
            break;
    }
}

} // namespace zem::ui
