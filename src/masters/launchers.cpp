/*
 * Opens the goods windows modally, so each function returns only after its window is closed.
 */
#include "masters/launchers.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "masters/gdsnewfrm.h"
#include "masters/gdsselectfrm.h"

void ShowGdsNewFrm(QWidget *parent, const QString &title, const QString &barcode, qint32 count)
{
    // The request is stored before the window is built.
    gsGdsNewTitle = title;
    gsGdsNewBarcode = barcode;
    giGdsNewCount = count;
    GdsNewFrm window(parent);
    window.exec();
}

void ShowGdsRepeateFrm(QWidget *parent)
{
    GdsRepeateFrm window(parent);
    window.exec();
}

void ShowGdsSelectFrm(QWidget *parent)
{
    GdsSelectFrm window(parent);
    window.exec();
}
