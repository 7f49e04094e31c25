/*
 * Asks a question in a modal window and gives back the index of the chosen answer. The constructor
 * makes one button for each answer; clicks, Enter and digits all end in choose, which stores the
 * index and closes the window. askChoice runs the window and reads the index before the window
 * goes out of scope; closing it any other way leaves -1.
 */
#include "app/common/choicefrm.h"

#include "app/common/ui.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

ChoiceFrm::ChoiceFrm(const QString &question, const QStringList &answers, QWidget *parent)
    : ZemForm("ChoiceFrm", QStringLiteral("선택하기"), parent)
{
    ZemTitleLbl = make<QLabel>(this, "ZemTitleLbl");
    ZemTitleLbl->setText(question);
    ZemTitleLbl->setWordWrap(true);
    ZemTitleLbl->setAlignment(Qt::AlignCenter);
    ZemTitleLbl->setFont(tillFont(14, true));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZemTitleLbl, 1);
    for (int i = 0; i < answers.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("ZemAnswerBtn%1").arg(i + 1));
        button->setText(QStringLiteral("%1 : %2").arg(i + 1).arg(answers[i]));
        button->setMinimumHeight(52);
        button->setFont(tillFont(13, true));
        button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 16px;"));
        layout->addWidget(button);
        // i is captured by value, since the loop variable is gone by the time a button is pressed.
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
        events().onKeyDown(button, [this, i](int key, auto) { return buttonKeyDown(i, key); });
        m_buttons << button;
    }
    for (int i = 1; i < m_buttons.size(); ++i)
        setTabOrder(m_buttons[i - 1], m_buttons[i]);
    resize(560, 180 + 60 * int(m_buttons.size()));
    if (!m_buttons.isEmpty())
        m_buttons.last()->setFocus();
}

void ChoiceFrm::Form_Activate()
{
    if (!m_buttons.isEmpty())
        m_buttons.last()->setFocus();
}

void ChoiceFrm::choose(int answer)
{
    m_answer = answer;
    Unload();
}

bool ChoiceFrm::buttonKeyDown(int index, int key)
{
    if (isEnterKey(key)) {
        choose(index);
        return true;
    }
    if (key == Qt::Key_Escape) {
        Unload();
        return true;
    }
    // The ends do not wrap: Up on the first button moves nothing, but the key still counts as
    // handled.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int next = index + (key == Qt::Key_Up ? -1 : 1);
        if (next >= 0 && next < m_buttons.size())
            m_buttons[next]->setFocus();
        return true;
    }
    // The digits of the main keyboard and of the pad alike.
    const int digit = key - Qt::Key_1;
    // Qt's digit codes run on from Key_1, so 3 gives index 2 and 0 gives -1. The limit of 9
    // matters with ten answers: the code after Key_9 is the colon, which would otherwise choose
    // the tenth.
    if (digit >= 0 && digit < m_buttons.size() && digit < 9) {
        choose(digit);
        return true;
    }
    return false;
}

int askChoice(QWidget *parent, const QString &question, const QStringList &answers)
{
    ChoiceFrm window(question, answers, parent);
    window.exec();
    return window.answer();
}
