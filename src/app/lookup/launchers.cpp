/*
 * Each function opens its own window modally and comes back after it has closed, so the caller can
 * read the answer from the global straight after the call.
 */
#include "app/lookup/launchers.h"

#include "app/common/ui.h"
#include "app/lookup/codehelpfrm.h"
#include "app/lookup/keylistfrm.h"
#include "app/lookup/keypadfrm.h"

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
