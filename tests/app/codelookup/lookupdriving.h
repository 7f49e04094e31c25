#pragma once

// What the lookup window tests share: the database fixture and driving a window's list.

#include "logic/lookupdb.h"

#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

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
