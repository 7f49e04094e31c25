#pragma once

#include <QString>

#include <functional>

class QWidget;

// A window that a scan opened (a barcode notice, the merge question) is closed by the next
// scan, never answered by it: a scanner types its next code while the window is up, and that
// code's Enter would press the window's button while the digits went nowhere. The first
// character of a scan that reaches such a window closes it by its cancel path; the keys of
// that scan are kept for the sales entry box they were meant for.
namespace zem::ui {

// Makes window one that a scan closes; cancel is its cancel path. Enter or Space with no
// character before it still answers the window, also while the window is opening.
void closeOnScan(QWidget *window, std::function<void()> cancel);

// Closes the open window that a scan closes, for a code that comes another way (the serial
// scanner hands its code on by itself). False when none is open.
bool closeForScan();

// True from a window's close for a scan until the sales entry takes the scan back; the
// scan's keys and codes wait meanwhile.
bool scanClosePending();
// A key that reaches the sales entry while the keys of a scan wait came after them: a
// character a scan sends joins them (true); any other is the caller's to handle after them.
bool keepScanKey(QChar character);
// The keys kept since, in order ("\r" for an Enter); ends the wait.
QString takeScanKeys();

} // namespace zem::ui
