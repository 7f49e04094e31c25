#include "mainwintest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "mainwin/sdimainfrm.h"
#include "schema/createtables.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QLineEdit>

#include <optional>

namespace mainwintest {

void prepareTill(bool online)
{
    ASSERT_TRUE(zem::createLocalTables(PosCn));
    if (online)
        ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
    LogID = QStringLiteral("demo");
    PcdName = QStringLiteral("김계산");
    giSetHandScaner = 1;
    giSetCcNot = 1;
    giSetPrint = 1;
    giSetDraw = 1;
    giSetCoin = 0;
    giSetVan = 3;
}

void start(SdiMainFrm &window, zemtest::WindowDriver *driver)
{
    // A driver of our own only when none is given: two would both answer the windows.
    std::optional<zemtest::WindowDriver> own;
    if (!driver)
        own.emplace();
    zemtest::WindowDriver &used = driver ? *driver : *own;
    used.allow(QStringLiteral("DataRecSendFrm"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(zemtest::waitUntil([&] { return window.activateState() >= 1; }));
    QApplication::setActiveWindow(&window);
    // The progress window has closed and the focus is in the barcode box.
    ASSERT_TRUE(zemtest::waitUntil([&] {
        return QApplication::activeModalWidget() == nullptr
            && window.focusWidget() == zemtest::control<QLineEdit>(&window, "ZemBarcodeTxt");
    }));
}

} // namespace mainwintest
