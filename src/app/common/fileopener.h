#pragma once

#include <QString>

class QWidget;

namespace zem::ui {

// The desktop's opener of files, looked up on the PATH each time a file is opened.
inline const QString FileOpenerProgram = QStringLiteral("xdg-open");

// Opens a file the till wrote with the desktop's program for it; the path goes to the opener
// as an argument, never through a shell. The opener's exit status tells whether a program
// took the file: one that is missing, cannot start or fails has the cashier told noProgramText
// with the file's name and folder. One that has not answered within the wait (an opener that
// stays with the program it started) leaves it unknown, and savedText names the place all the
// same. The window is never held up: the answer comes through the event loop.
void openFileOrSayWhere(
    QWidget *window, const QString &path, const QString &noProgramText, const QString &savedText);

} // namespace zem::ui
