#pragma once

#include "foundation/money.h"

#include <QString>

class QWidget;

// The opener's side of the goods windows: set the request, show the window modally, leave
// the answer in its variable.
void ShowGdsNewFrm(QWidget *parent, const QString &title, const QString &barcode, qint32 count);
// Answer in giGdsRepAns.
void ShowGdsRepeateFrm(QWidget *parent);
// Answer in gcGdsSelectKey.
void ShowGdsSelectFrm(QWidget *parent);
