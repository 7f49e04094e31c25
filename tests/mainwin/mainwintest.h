#pragma once

#include "foundation/money.h"
#include "mainwin/sdimainfrm.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"

#include <QStringList>

#include <memory>

namespace zemtest {
class WindowDriver;
}

namespace mainwintest {

// What the till's start sets besides the connections and the log-on: the cashier's name and
// the printer and the drawer on, or these left as the run state has them.
enum class Devices { PrinterAndDrawer, Untouched };

// Starts the main window as the log-on leaves it: both connections open, the tables there.
void prepareTill(bool online, Devices devices = Devices::PrinterAndDrawer);

// Shows the window and lets its first activation (with the progress window, and whatever
// the driver expects meanwhile) run, until the focus is in the barcode box.
void start(SdiMainFrm &window, zemtest::WindowDriver *driver = nullptr);

using zemtest::won;

// The sales window once its first activation is over, on an on-line shop that the suite
// fills first, with the sales day 2024-03-15; printer, drawer and cashier as the run state
// has them.
class SalesWindowTest : public zemtest::DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The master rows the suite needs before the window starts.
    virtual void fillShop() {}

    // The action-log rows of a kind as "PlgText2|PlgText1", oldest first.
    QStringList logs(qint32 kind);

    std::unique_ptr<SdiMainFrm> window;
};

} // namespace mainwintest
