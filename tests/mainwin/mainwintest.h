#pragma once

class SdiMainFrm;

namespace zemtest {
class WindowDriver;
}

namespace mainwintest {

// Starts the main window as the log-on leaves it: both connections open, the tables there.
void prepareTill(bool online);

// Shows the window and lets its first activation (with the progress window, and whatever
// the driver expects meanwhile) run, until the focus is in the barcode box.
void start(SdiMainFrm &window, zemtest::WindowDriver *driver = nullptr);

} // namespace mainwintest
