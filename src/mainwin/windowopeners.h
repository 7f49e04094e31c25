#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The windows the main window's launchers open, by name. A window that is not part of
// the program yet has no opener: its launcher writes one "미지원" row to the action log
// and shows nothing. Each window is wired by its one row in windowopeners.cpp.
namespace zem {

// Shows the window modally over parent (the request variables are set already).
using WindowOpener = std::function<void(QWidget *parent)>;

// The opener of a window, empty when the window is not available.
WindowOpener windowOpener(const QString &window);
// Replaces (or, with an empty opener, removes) the opener of a window; tests answer the
// windows that are not built yet through it.
void setWindowOpener(const QString &window, WindowOpener opener);
// Puts every opener back as the table has it.
void resetWindowOpeners();
// The windows of the table, in its order.
QStringList windowNames();
// Opens the window; false, with the action-log row, when it is not available.
bool openWindow(QWidget *parent, const QString &window);

} // namespace zem
