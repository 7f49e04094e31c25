#pragma once

// Shared pieces of the tender dialog tests: a fixture with both databases, a settings home
// and a clean block; the KICC agent's request log; steps run once a window's action returned.

#include "support/testsupport.h"
#include "support/vantest.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace dialogtest {

using zemtest::won;

// Runs the step from the event loop, after the window driver's action has returned, so
// that windows it opens are answered by the driver too.
void later(std::function<void()> step);

// Runs the step once the condition holds, checking again from the event loop: a window
// that lets events run inside its own steps finishes them before the step runs.
void when(QObject *context, std::function<bool()> condition, std::function<void()> step);

// The text of a label of the window.
QString labelText(QWidget *window, const char *name);

// A value of the settings mailbox, as the card helper reads it.
QString mailbox(const char *name);

class TenderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // The KICC stand-in, logging each request text.
    std::unique_ptr<vantest::Program> agent(QStringList arguments = {});
    QStringList requests() const;

    std::unique_ptr<zemtest::TempHome> home;
    std::unique_ptr<zemtest::DbFixture> db;
    QString log;
};

} // namespace dialogtest
