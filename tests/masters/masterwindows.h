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

// A customer and a goods item as the windows find them stored.
inline CstCodeRec storedCustomer(qint64 key, qint64 no, const QString &barcode, qint32 status = 0)
{
    CstCodeRec rec;
    rec.CcdKey = won(key);
    rec.CcdNo = won(no);
    rec.CcdName = QStringLiteral("김고객");
    rec.CcdEmail = QStringLiteral("김상회");
    rec.CcdBarcode = barcode;
    rec.CcdTel = QStringLiteral("02-123-4567");
    rec.CcdHp = QStringLiteral("010-1234-5678");
    rec.CcdJuso = QStringLiteral("서울시");
    rec.CcdJumsu = won(12345);
    rec.CcdLpDate = QStringLiteral("20240310");
    rec.CcdInDate = QStringLiteral("20240101");
    rec.CcdSss5 = status;
    return rec;
}

inline GdsCodeRec storedGoods(qint64 key, qint64 no, const QString &barcode)
{
    GdsCodeRec rec;
    rec.GcdKey = won(key);
    rec.GcdNo = won(no);
    rec.GcdBarcode = barcode;
    rec.GcdName = QStringLiteral("우유");
    rec.GcdKyg = QStringLiteral("1L");
    rec.GcdDanga = won(1100);
    rec.GcdMech = won(1500);
    rec.GcdTax = 1;
    rec.GcdZTax = 1;
    rec.GcdSaleSel = 1;
    rec.GcdInDate = QStringLiteral("20240101");
    return rec;
}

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
