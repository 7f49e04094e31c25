#pragma once

#include "records/masterdb.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <initializer_list>

// Shared steps of the goods and customer window tests.
namespace zemtest {

// Types into the box that has the focus. Hangul goes in as an input method would put it
// (key clicks only carry Latin-1).
inline void typeInto(QWidget *window, const QString &text)
{
    auto *box = qobject_cast<QLineEdit *>(window->focusWidget());
    ASSERT_NE(box, nullptr);
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            box->insert(QString(c));
    }
}

// Types text into a box of the window and leaves it by Enter.
inline void enterText(QWidget *window, const char *name, const QString &text)
{
    auto *box = control<QLineEdit>(window, name);
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        box->del();
    typeInto(window, text);
    QTest::keyClick(box, Qt::Key_Return);
}

inline void answerMessage(WindowDriver &driver, const QString &text)
{
    driver.expect(QStringLiteral("MsgBox"), [text](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), text);
        pressKey(w, Qt::Key_Return);
    });
}

// Shows a window for key-by-key tests, active as on the till.
inline void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

// Where Enter, Down and Up lead from a box of a window; the box itself where the focus stays.
struct BoxMoves
{
    const char *box;
    const char *enter;
    const char *down;
    const char *up;
};

inline void expectMoves(QWidget &window, std::initializer_list<BoxMoves> table)
{
    for (const BoxMoves &moves : table) {
        for (const auto &[key, to] : {std::pair {Qt::Key_Return, moves.enter},
                 std::pair {Qt::Key_Down, moves.down}, std::pair {Qt::Key_Up, moves.up}}) {
            SCOPED_TRACE(std::string(moves.box) + " key " + std::to_string(key));
            control<QLineEdit>(&window, moves.box)->setFocus();
            pressKey(&window, key);
            ASSERT_NE(window.focusWidget(), nullptr);
            EXPECT_EQ(window.focusWidget()->objectName(), QLatin1String(to));
        }
    }
}

} // namespace zemtest
