#pragma once

#include "app/common/zemform.h"

#include <QHash>

class QLineEdit;
class QPushButton;

namespace zem::masters {

// What the goods and customer windows share: boxes that turn light yellow while they have
// the focus and store their text when left, Enter/Down/Up moving along a fixed order, Esc
// in a box going to "확인", Enter and Esc on the buttons as in every dialog, and a save
// run once at a time.
class MasterForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    MasterForm(const char *name, const QString &caption, QWidget *parent);

protected:
    struct Moves
    {
        QWidget *enter = nullptr; // nullptr: the focus stays
        QWidget *down = nullptr;
        QWidget *up = nullptr;
    };
    // A box of the window; store runs when it loses the focus.
    void addBox(QLineEdit *box, std::function<void()> store, bool selectAll = false);
    void setMoves(QLineEdit *box, Moves moves);
    void makeButtons();
    // Runs save with "확인" disabled; a second press while it runs is ignored. Off-line
    // nothing is saved and the cashier is told so; failureText, when given, is shown
    // when the save fails.
    void runSave(const std::function<bool()> &save, const QString &failureText = QString());
    // Focuses a box that is to be filled in.
    static void focusBox(QLineEdit *box);

    QPushButton *ZemEnterBtn = nullptr;
    QPushButton *ZemExitBtn = nullptr;
    bool m_busy = false;
    bool m_activated = false;

private:
    bool boxKeyDown(QLineEdit *box, int key);
    QHash<QLineEdit *, Moves> m_moves;
};

} // namespace zem::masters
