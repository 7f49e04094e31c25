/*
 * Brings the till's sales window up for a test and takes it down again. The order matters:
 * prepareTill creates the tables and sets the global run state, the window is built on top of
 * that, and its first activation must finish before a test touches it. A suite either calls
 * prepareTill and start itself or derives from SalesWindowTest, whose SetUp goes through the same
 * stages and then fixes the sales day.
 */
#include "mainwintest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "mainwin/windowopeners.h"
#include "records/customers.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <optional>

namespace {

// Every test starts with the program's windows, so that one a test replaced does not
// reach the next.
class ProgramWindows : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        zem::windowOpeners() = zem::programWindowOpeners();
    }
};

// The initialiser runs before main, so the listener is in place before the first test starts.
// Append hands the object to googletest, which deletes it.
const bool programWindowsInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramWindows);
    return true;
}();

} // namespace

namespace mainwintest {

void prepareTill(bool online, Devices devices)
{
    ASSERT_TRUE(zem::createLocalTables(PosCn));
    if (online) {
        ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
    }
    LogID = QStringLiteral("demo");
    giSetHandScaner = 1;
    giSetCcNot = 1;
    giSetVan = 3;
    if (devices == Devices::PrinterAndDrawer) {
        PcdName = QStringLiteral("김계산");
        giSetPrint = 1;
        giSetDraw = 1;
        giSetCoin = 0;
    }
}

void start(SdiMainFrm &window, zemtest::WindowDriver *driver)
{
    // Only one driver may answer: a second one would close the caller's windows as strays.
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

void SalesWindowTest::SetUp()
{
    DbTest::SetUp();
    // A skip or fatal failure inside DbTest::SetUp returns only from that function, so it has to
    // be looked for here; the same holds after prepareTill and fillShop.
    if (IsSkipped() || HasFatalFailure() || !db || !db->isReady())
        return;
    prepareTill(true, Devices::Untouched);
    if (HasFatalFailure())
        return;
    fillShop();
    if (HasFatalFailure())
        return;
    window = std::make_unique<SdiMainFrm>();
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("DataRecSendFrm"));
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(zemtest::waitUntil([&] {
        return window->activateState() >= 1 && QApplication::activeModalWidget() == nullptr;
    }));
    // Set after the activation, so this day stands whatever the start-up did to these globals. The
    // text and the three numbers must name the same day.
    gsPanDay = QStringLiteral("20240315");
    giPanYear = 2024;
    giPanMon = 3;
    giPanDay = 15;
}

void SalesWindowTest::TearDown()
{
    // The sale lines and the customer are globals that outlive the window. The window goes before
    // the base class ends the database part.
    PanLineClear(0);
    ClearCstCode();
    window.reset();
    DbTest::TearDown();
}

QStringList SalesWindowTest::logs(qint32 kind)
{
    QStringList rows;
    // PlgSeq settles the order of rows that share a PlgTime.
    QSqlQuery query = zemtest::runSql(MainCn,
        QStringLiteral("Select PlgText2, PlgText1 From PosLogs Where PlgSel=? "
                       "Order By PlgTime, PlgSeq"),
        {kind});
    while (query.next())
        rows << query.value(0).toString() + u'|' + query.value(1).toString();
    return rows;
}

} // namespace mainwintest
