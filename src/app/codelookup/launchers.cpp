/*
 * Each function opens one window through showModal under the given parent and returns nothing
 * itself, so whatever a caller asks or learns passes through globals, not through arguments.
 */
#include "app/codelookup/launchers.h"

#include "app/common/ui.h"
#include "app/codelookup/codehelpfrm.h"
#include "app/codelookup/keylistfrm.h"
#include "app/codelookup/keypadfrm.h"

using zem::ui::showModal;

void ShowKeyPadFrm(QWidget *parent)
{
    showModal<KeyPadFrm>(parent);
}

void ShowGdsHelpFrm(QWidget *parent)
{
    showModal<GdsHelpFrm>(parent);
}

void ShowCstHelpFrm(QWidget *parent)
{
    showModal<CstHelpFrm>(parent);
}

void ShowTrsHelpFrm(QWidget *parent)
{
    showModal<TrsHelpFrm>(parent);
}

void ShowKeyListFrm(QWidget *parent)
{
    showModal<KeyListFrm>(parent);
}
