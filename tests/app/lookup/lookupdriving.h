#pragma once

// What the lookup tests share: their database fixture and driving a window's list.

#include "foundation/runstate.h"
#include "records/masterdb.h"

#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// The lookups on both engines, scale barcodes starting with "21".
class LookupDbTest : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        gsJulBarcode1 = QStringLiteral("21");
    }
    void TearDown() override
    {
        gsJulBarcode1.clear();
        MasterDbTest::TearDown();
    }
};

// Runs the steps once the window's own query has run to its end: a window opened with a
// condition is driven while its query still lets events run.
void whenLoaded(QWidget *w, std::function<void()> steps)
{
    auto *timer = new QTimer(w);
    QObject::connect(timer, &QTimer::timeout, w, [w, timer, steps] {
        if (w->findChild<QLabel *>(QStringLiteral("DataLoadLbl"))->isVisible()
            || w->findChild<QTableView *>(QStringLiteral("vaSpread1"))->model()->rowCount() == 0)
            return;
        timer->stop();
        steps();
    });
    timer->start(20);
}

} // namespace
