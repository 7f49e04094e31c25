#pragma once

#include "app/common/zemform.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

// A question with more answers than yes and no: one button for each, chosen by its digit
// (1 for the first), by Enter on the button that has the focus or by a click. The focus
// starts on the last answer, so an Enter from habit takes that one; Esc chooses nothing.
class ChoiceFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    ChoiceFrm(const QString &question, const QStringList &answers, QWidget *parent = nullptr);

    // The answer chosen, 0 the first; -1 when the window closed without one.
    int answer() const { return m_answer; }
    void choose(int answer);

protected:
    void Form_Activate() override;

private:
    bool buttonKeyDown(int index, int key);

    QLabel *ZemTitleLbl;
    QList<QPushButton *> m_buttons;
    int m_answer = -1;
};

// The opener's side: the answer chosen, 0 the first, or -1.
int askChoice(QWidget *parent, const QString &question, const QStringList &answers);
