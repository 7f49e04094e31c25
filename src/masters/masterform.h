#pragma once

#include "app/common/zemform.h"
#include "foundation/money.h"

#include <QHash>

#include <initializer_list>
#include <utility>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zem::masters {

// What the goods and customer windows share: rows of a label and its box, boxes that turn
// light yellow while they have the focus and store their text in the edit buffer when
// left, Enter/Down/Up moving along a fixed order, Esc in a box going to "확인", Enter and
// Esc on the buttons, the first box focused once, required boxes and a save run once at a
// time.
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
    struct Option
    {
        QRadioButton **option;
        const char *name;
        QString text;
    };

    // Makes "확인" and "취소" and the grid of rows, columns wide: a field spans all the
    // columns right of its label, or one when something stands beside it.
    void startRows(int columns);
    void addRow(const QString &label, QWidget *field, QWidget *beside = nullptr);
    // A control over the whole width, in the next row.
    void addWideRow(QWidget *control);
    QGridLayout *rows() { return m_grid; }
    int &row() { return m_row; }
    // The rows over the buttons, and the window's size.
    void finishRows(int width, int height);
    // A frame of radio buttons side by side.
    QGroupBox *makeOptions(
        const char *name, const QString &title, std::initializer_list<Option> options);
    // Checks the option at index, the first one for an index out of range.
    static void checkOption(std::initializer_list<QRadioButton *> options, qint32 index);
    // The index of the option checked, 0 when none is.
    static qint32 checkedOption(std::initializer_list<QRadioButton *> options);

    // A box of the window; store runs when it loses the focus.
    void addBox(QLineEdit *box, std::function<void()> store, bool selectAll = false);
    // A box bound to a text field: left, the field takes the text as convert makes it and
    // the box shows the field back.
    void bindText(QLineEdit *box, QString &field, std::function<QString(const QString &)> convert);
    // A text field of at most width bytes, made safe for the database; the box takes no
    // more than that.
    void bindText(QLineEdit *box, QString &field, qint32 width);
    // A box bound to an amount, shown back as format makes it; all selected when entered.
    void bindMoney(QLineEdit *box, Money &field, Money (*convert)(const QString &),
        QString (*format)(Money, qint32));
    void setMoves(QLineEdit *box, Moves moves);
    // Enter and Down go to the next control of chain, Up to the one before (none for the
    // first); the last one is where the last box goes.
    void setChain(std::initializer_list<QWidget *> chain);
    // The box focused the first time the window is active.
    void setFirstBox(QLineEdit *box) { m_firstBox = box; }
    // Required fields in order: the box of the first one empty takes the focus; true when
    // all are given.
    static bool requiredGiven(
        std::initializer_list<std::pair<const QString *, QLineEdit *>> fields);
    // Runs save with "확인" disabled; a second press while it runs is ignored. Off-line
    // nothing is saved and the cashier is told so; failureText, when given, is shown
    // when the save fails.
    void runSave(const std::function<bool()> &save, const QString &failureText = QString());
    // Focuses a box that is to be filled in.
    static void focusBox(QLineEdit *box);
    // A new load: the first box is focused again and a save may run.
    void restartLoad();

    void Form_Activate() override;

    QPushButton *ZemEnterBtn = nullptr;
    QPushButton *ZemExitBtn = nullptr;

private:
    bool m_busy = false;
    bool m_activated = false;
    bool boxKeyDown(QLineEdit *box, int key);
    QHash<QLineEdit *, Moves> m_moves;
    QGridLayout *m_grid = nullptr;
    int m_row = 0;
    int m_columns = 0;
    QLineEdit *m_firstBox = nullptr;
};

} // namespace zem::masters
