// What every window shares: Korean on Qt's own buttons, a focus that shows, and focus
// handlers that run on a window no window manager ever activated.
#include "desktop/commandguard.h"
#include "app/common/formevents.h"
#include "app/common/ui.h"
#include "desktop/focusrule.h"
#include "desktop/keytrace.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using zemtest::WindowDriver;

namespace {

QStringList buttonTexts(QWidget *box)
{
    QStringList texts;
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
        // The caption strip's close box is drawn, not named.
        if (button->objectName() != QLatin1String("FormCloseBtn"))
            texts << button->text();
    }
    texts.sort();
    return texts;
}

// The boxes name their buttons themselves, whether Qt's translation is installed or not.
TEST(TillScreen, MessageAndInputBoxesSpeakKorean)
{
    QStringList message;
    QStringList input;
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
        message = buttonTexts(w);
        zemtest::pressKey(w, Qt::Key_Return);
    });
    driver.expect(QStringLiteral("InputBox"), [&](QWidget *w) {
        input = buttonTexts(w);
        zemtest::pressKey(w, Qt::Key_Escape);
    });
    zem::ui::messageBox(nullptr, QStringLiteral("* 확인 !"));
    EXPECT_EQ(zem::ui::inputBox(nullptr, QStringLiteral("* 입력 ?"), QStringLiteral("입력"), false),
        QString());
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(message, QStringList {QStringLiteral("확인")});
    EXPECT_EQ(input, (QStringList {QStringLiteral("취소"), QStringLiteral("확인")}));

    QMessageBox question(QMessageBox::Question, QStringLiteral("작업선택"), QStringLiteral("?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    zem::ui::nameButtons(question);
    EXPECT_EQ(buttonTexts(&question),
        (QStringList {QStringLiteral("아니오"), QStringLiteral("예"), QStringLiteral("취소")}));
}

// Qt's own texts (standard buttons of any dialog) come from its Korean translation.
TEST(TillScreen, QtsKoreanTranslationLoads)
{
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath)
        + QStringLiteral("/qtbase_ko.qm");
    if (!QFile::exists(file))
        ZEM_SKIP_OR_FAIL_IN_CI("Qt's Korean translation is not installed (qt6-translations-l10n)");
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_TRUE(zem::ui::loadKoreanTranslation(*app));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), u"확인");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"취소");
}

// A focused control looks unlike the same control without the focus: the cashier sees
// where Enter goes.
TEST(TillScreen, FocusShowsOnEveryControl)
{
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(zem::ui::FocusStyleSheet);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("확인"));
    auto *edit = new QLineEdit;
    auto *check = new QCheckBox(QStringLiteral("영수증"));
    auto *other = new QPushButton(QStringLiteral("취소"));
    for (QWidget *control : std::initializer_list<QWidget *> {button, edit, check, other})
        layout->addWidget(control);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(zemtest::waitUntil([&] { return window.isActiveWindow(); }));
    for (QWidget *control : std::initializer_list<QWidget *> {button, edit, check}) {
        other->setFocus();
        const QImage plain = control->grab().toImage();
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = control->grab().toImage();
        EXPECT_NE(plain, focused) << control->metaObject()->className();
        // The left edge, half-way down, carries the focus colour.
        EXPECT_EQ(focused.pixelColor(1, focused.height() / 2), QColor(0xFF, 0x6A, 0x00))
            << control->metaObject()->className();
    }
    qApp->setStyleSheet(before);
}

// The handlers of a move that brought no focus events run when the window settles it: the
// control left loses its text even when the window had lost the focus itself before.
TEST(TillScreen, FocusHandlersRunWithoutFocusEvents)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    zem::ui::FormEvents events(&window);
    QStringList ran;
    events.onGotFocus(first, [&] { ran << QStringLiteral("got1"); });
    events.onLostFocus(first, [&] {
        ran << QStringLiteral("lost1");
        first->clear();
    });
    events.onGotFocus(second, [&] { ran << QStringLiteral("got2"); });
    const auto activate = [&] {
        QApplication::setActiveWindow(&window);
        return zemtest::waitUntil([&] { return window.isActiveWindow(); });
    };
    const auto deactivate = [&] {
        QApplication::setActiveWindow(nullptr);
        return !window.isActiveWindow();
    };
    window.show();
    ASSERT_TRUE(deactivate());

    first->setFocus();
    events.settle(&window, nullptr);
    first->setText(QStringLiteral("8801"));
    second->setFocus();
    events.settle(&window, first);
    EXPECT_EQ(ran, (QStringList {QStringLiteral("got1"), QStringLiteral("lost1"),
                       QStringLiteral("got2")}));
    EXPECT_TRUE(first->text().isEmpty());

    // Typed into while inactive, after the window had lost the keyboard.
    ran.clear();
    ASSERT_TRUE(activate());
    first->setFocus();
    ASSERT_TRUE(deactivate());
    first->setText(QStringLiteral("8802"));
    second->setFocus();
    events.settle(&window, first);
    EXPECT_EQ(ran, (QStringList {QStringLiteral("got1"), QStringLiteral("lost1"),
                       QStringLiteral("got2")}));
    EXPECT_TRUE(first->text().isEmpty());

    // The keyboard taken from the program and given back: no control was left, and the
    // half of a scan typed before stays.
    ran.clear();
    ASSERT_TRUE(activate());
    first->setFocus();
    first->setText(QStringLiteral("880300"));
    ASSERT_TRUE(deactivate());
    ASSERT_TRUE(activate());
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(ran, QStringList {QStringLiteral("got1")});
    EXPECT_EQ(first->text(), u"880300");

    // Taken away, then given to another window of the program (a dialog whose activation
    // came late): the control is left then, as when that window takes the keyboard at once.
    ran.clear();
    ASSERT_TRUE(deactivate());
    QWidget dialog;
    auto *answer = new QLineEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    answer->setFocus();
    ASSERT_TRUE(zemtest::waitUntil([&] { return answer->hasFocus(); }));
    EXPECT_EQ(ran, QStringList {QStringLiteral("lost1")});
    EXPECT_TRUE(first->text().isEmpty());
}

// A box the display took the keyboard from stores what was typed before anything else acts
// in its window: a click on a button, a key to another control, the keyboard coming back to
// a control without handlers. The keyboard given back to the box itself leaves it be, and so
// does a click that takes no focus, as in an active window (the sale window's key buttons).
TEST(TillScreen, ABoxLeftWhileTheKeyboardWasAwayStoresBeforeAnythingElseActs)
{
    struct Parts
    {
        QWidget *window;
        QLineEdit *other;
        QLineEdit *plain;
        QPushButton *save;
        QPushButton *key;
    };
    struct Case
    {
        const char *name;
        std::function<void(const Parts &)> act;
        QStringList ran;
    };
    const auto activate = [](QWidget *window) {
        QApplication::setActiveWindow(window);
        return zemtest::waitUntil([window] { return window->isActiveWindow(); });
    };
    const QStringList lostThenSave {QStringLiteral("lost 서울시 중구"), QStringLiteral("save")};
    const std::vector<Case> cases {
        {"a click on the save button",
            [](const Parts &p) { QTest::mouseClick(p.save, Qt::LeftButton); }, lostThenSave},
        {"a key to another box", [](const Parts &p) { QTest::keyClick(p.other, Qt::Key_A); },
            {QStringLiteral("lost 서울시 중구"), QStringLiteral("key other")}},
        {"the keyboard back on a control without handlers",
            [&](const Parts &p) {
                p.plain->setFocus();
                ASSERT_TRUE(activate(p.window));
            },
            {QStringLiteral("lost 서울시 중구")}},
        {"the keyboard back on the box, then the click",
            [&](const Parts &p) {
                ASSERT_TRUE(activate(p.window));
                QTest::mouseClick(p.save, Qt::LeftButton);
            },
            lostThenSave},
        {"a click into the box itself",
            [](const Parts &p) {
                QTest::mouseClick(
                    p.window->findChild<QLineEdit *>(QStringLiteral("box")), Qt::LeftButton);
            },
            {}},
        {"a click on a button that takes no focus",
            [](const Parts &p) { QTest::mouseClick(p.key, Qt::LeftButton); },
            {QStringLiteral("key button")}},
        {"keys the box itself gets but leaves to its parents",
            [](const Parts &p) {
                auto *box = p.window->findChild<QLineEdit *>(QStringLiteral("box"));
                for (const Qt::Key key :
                    {Qt::Key_Up, Qt::Key_F5, Qt::Key_PageDown, Qt::Key_Escape})
                    QTest::keyClick(box, key);
            },
            {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("box"));
        Parts parts {&window, new QLineEdit, new QLineEdit, new QPushButton(QStringLiteral("확인")),
            new QPushButton(QStringLiteral("합계"))};
        parts.key->setFocusPolicy(Qt::NoFocus);
        for (QWidget *control :
            std::initializer_list<QWidget *> {box, parts.other, parts.plain, parts.save, parts.key})
            layout->addWidget(control);
        zem::ui::FormEvents events(&window);
        QString stored;
        QStringList ran;
        events.onLostFocus(box, [&] {
            stored = box->text();
            ran << QStringLiteral("lost ") + stored;
        });
        events.onKeyDown(parts.other, [&](int, auto) {
            ran << QStringLiteral("key other");
            return false;
        });
        QObject::connect(parts.save, &QPushButton::clicked, [&] {
            ran << QStringLiteral("save");
            EXPECT_EQ(stored, u"서울시 중구");
        });
        QObject::connect(
            parts.key, &QPushButton::clicked, [&] { ran << QStringLiteral("key button"); });
        window.show();
        ASSERT_TRUE(activate(&window));
        box->setFocus();
        box->setText(QStringLiteral("서울시 중구"));
        QApplication::setActiveWindow(nullptr);
        ASSERT_FALSE(window.isActiveWindow());
        c.act(parts);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(box->text(), u"서울시 중구");
    }
}

// Without a window manager nobody gives the keyboard back to the window under a modal one
// that closes: the program does, so the keys typed next reach its focus.
TEST(TillScreen, TheWindowUnderAClosedDialogIsActiveAgain)
{
    static bool kept = false;
    if (!kept) {
        zem::ui::keepWindowsActive(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        kept = true;
    }
    QDialog window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(zemtest::waitUntil([&] { return window.isActiveWindow(); }));
    edit->setFocus();
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
        // Closed as on a screen without a window manager: nothing is active afterwards.
        QApplication::setActiveWindow(nullptr);
        w->close();
    });
    zem::ui::messageBox(&window, QStringLiteral("* 승인거절 !"));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(zemtest::waitUntil([&] { return window.isActiveWindow(); }));
    EXPECT_TRUE(edit->hasFocus());
}

// One command of a window at a time: one asked for from the event loop of a modal window
// that another opened (a timer, a queued key) does nothing; the next one after it runs.
TEST(TillScreen, AWindowRunsOneCommandAtATime)
{
    zem::ui::CommandGuard guard;
    QStringList ran;
    const auto command = [&](const QString &name, const std::function<void()> &work) {
        const auto entry = guard.enter();
        if (!entry)
            return;
        ran << name;
        work();
    };
    QWidget window;
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
        EXPECT_TRUE(guard.running());
        command(QStringLiteral("second"), [] { });
        w->close();
    });
    command(QStringLiteral("first"),
        [&] { zem::ui::messageBox(&window, QStringLiteral("* 확인 !")); });
    EXPECT_TRUE(driver.done());
    EXPECT_FALSE(guard.running());
    command(QStringLiteral("third"), [] { });
    EXPECT_EQ(ran, (QStringList {QStringLiteral("first"), QStringLiteral("third")}));
}

// The key trace writes what a box shows, never what it hides: a password box's keys, or a
// card or identity number's, are masked.
TEST(TillScreen, KeyTraceMasksHiddenBoxes)
{
    QWidget window;
    auto *plain = new QLineEdit(&window);
    auto *password = new QLineEdit(&window);
    zem::ui::maskPassword(password);
    auto *cardNumber = new QLineEdit(&window);
    zem::ui::hideFromKeyTrace(cardNumber);
    const auto traced = [](const QWidget *box) {
        return zem::ui::tracedText(box, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    };
    EXPECT_EQ(traced(plain), QStringLiteral("'7'"));
    EXPECT_EQ(traced(password), QStringLiteral("'*'"));
    EXPECT_EQ(traced(cardNumber), QStringLiteral("'*'"));
    EXPECT_EQ(zem::ui::tracedText(cardNumber, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")),
        QStringLiteral("Return"));
}

} // namespace
