// The keys every dialog button answers alike, from the main keyboard and the numeric pad.
#include "app/common/windowcaption.h"
#include "app/common/zemform.h"
#include "support/windowdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using zemtest::pressKey;

namespace {

// A form with a box and two buttons in which each click appends a word to pressed, so a test can
// read which button fired, in what order and how many times.
class TwoButtonForm : public zem::ui::ZemForm
{
public:
    TwoButtonForm()
        : ZemForm("TwoButtonForm", QStringLiteral("선택하기"))
    {
        box = new QLineEdit(this);
        yes = new QPushButton(QStringLiteral("확인"), this);
        no = new QPushButton(QStringLiteral("취소"), this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(yes);
        layout->addWidget(no);
        connect(yes, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("yes"); });
        connect(no, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("no"); });
        // The box is left out of this list on purpose: the two Box rows of the key table expect
        // Enter and Esc to do nothing there, neither pressing a button nor closing the form.
        useButtonKeys({yes, no});
    }

    QLineEdit *box;
    QPushButton *yes;
    QPushButton *no;
    QStringList pressed;
};

TEST(ZemForm, ButtonKeys)
{
    enum Focus { Yes, No, Box };
    const struct
    {
        const char *what;
        Focus focus;
        int key;
        // The whole list of presses is compared, so a key that pressed its button twice would fail
        // as surely as one that pressed none.
        QStringList pressed;
        bool closed;
    } cases[] = {
        {"Enter presses", Yes, Qt::Key_Return, {QStringLiteral("yes")}, false},
        {"pad Enter presses", Yes, Qt::Key_Enter, {QStringLiteral("yes")}, false},
        {"Enter presses the other", No, Qt::Key_Return, {QStringLiteral("no")}, false},
        {"pad Enter presses the other", No, Qt::Key_Enter, {QStringLiteral("no")}, false},
        {"Esc closes", Yes, Qt::Key_Escape, {}, true},
        {"Esc closes from the other", No, Qt::Key_Escape, {}, true},
        {"Space is the button's own", No, Qt::Key_Space, {QStringLiteral("no")}, false},
        {"a letter does nothing", Yes, Qt::Key_A, {}, false},
        {"a function key does nothing", Yes, Qt::Key_F1, {}, false},
        {"a box is not a button: Enter", Box, Qt::Key_Return, {}, false},
        {"a box is not a button: Esc", Box, Qt::Key_Escape, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own form: Esc closes it, and pressed would carry earlier clicks into
        // the next comparison.
        TwoButtonForm window;
        window.show();
        QWidget *focus = window.box;
        if (c.focus == Yes)
            focus = window.yes;
        else if (c.focus == No)
            focus = window.no;
        focus->setFocus();
        // The call names the window and not a control, so the focus set just above is what tells
        // the Yes, No and Box cases apart.
        pressKey(&window, c.key);
        EXPECT_EQ(window.pressed, c.pressed);
        EXPECT_EQ(window.isVisible(), !c.closed);
    }
}

// The caption shown inside follows the window's caption and pushes the controls below it,
// once however often it is asked for.
TEST(ZemForm, CaptionInsideFollowsTheCaption)
{
    TwoButtonForm form;
    zem::ui::showCaptionInside(&form);
    zem::ui::showCaptionInside(&form);
    form.show();
    EXPECT_EQ(form.findChildren<QLabel *>(QStringLiteral("FormCaptionLbl")).size(), 1);
    zemtest::expectCaptionInside(&form);
    // Both things the inside caption depends on change here after it was built, the title and then
    // the width, so a caption laid out once and left alone would fail the second check.
    form.setWindowTitle(QStringLiteral("판매 전표 조회 (고객없음)"));
    form.resize(form.width() + 40, form.height());
    QApplication::processEvents();
    zemtest::expectCaptionInside(&form);
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("FormCaptionLbl"))->text(),
        u"판매 전표 조회 (고객없음)");
}

} // namespace
