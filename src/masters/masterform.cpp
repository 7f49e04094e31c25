/*
 * Supplies edit windows with row layout, focus moves, storing of fields and a guarded save. A
 * window calls startRows first, since the row methods need its grid, then adds rows, and ends with
 * finishRows, which puts grid and buttons on the form. Boxes pass through addBox, whose handlers
 * store on leaving and look up key moves in m_moves. runSave works on what has been stored and
 * closes the window after success.
 */
#include "masters/masterform.h"

#include "app/common/bytelimit.h"
#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zem::ui;

namespace zem::masters {

MasterForm::MasterForm(const char *name, const QString &caption, QWidget *parent)
    : ZemForm(name, caption, parent)
{
    setFont(tillFont(14));
}

void MasterForm::startRows(int columns)
{
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn}) {
        button->setMinimumSize(140, 60);
        button->setAutoDefault(true);
    }
    useButtonKeys({ZemEnterBtn, ZemExitBtn});
    connect(ZemExitBtn, &QPushButton::clicked, this, &MasterForm::Unload);
    // The grid belongs to no widget until finishRows adds it to the form's layout.
    m_grid = new QGridLayout;
    m_row = 0;
    m_columns = columns;
}

void MasterForm::addRow(const QString &label, QWidget *field, QWidget *beside)
{
    m_grid->addWidget(new QLabel(label, this), m_row, 0);
    // With four columns a lone field spans 4 - 1 = 3; with a companion it takes one and the
    // companion 4 - 2 = 2. A companion therefore needs at least three columns.
    m_grid->addWidget(field, m_row, 1, 1, beside != nullptr ? 1 : m_columns - 1);
    if (beside != nullptr)
        m_grid->addWidget(beside, m_row, 2, 1, m_columns - 2);
    ++m_row;
}

void MasterForm::addWideRow(QWidget *control)
{
    m_grid->addWidget(control, m_row++, 0, 1, m_columns);
}

void MasterForm::finishRows(int width, int height)
{
    auto *buttons = new QHBoxLayout;
    // The stretch takes up the free width and pushes both buttons to the right.
    buttons->addStretch();
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addLayout(buttons);
    resize(width, height);
}

QGroupBox *MasterForm::makeOptions(
    const char *name, const QString &title, std::initializer_list<Option> options)
{
    auto *frame = make<QGroupBox>(this, name);
    frame->setTitle(title);
    auto *layout = new QHBoxLayout(frame);
    // Each Option carries the address of the caller's pointer, which is filled here. The shared
    // parent frame makes the buttons exclude one another.
    for (const Option &option : options) {
        *option.option = make<QRadioButton>(frame, option.name);
        (*option.option)->setText(option.text);
        layout->addWidget(*option.option);
    }
    return frame;
}

void MasterForm::checkOption(std::initializer_list<QRadioButton *> options, qint32 index)
{
    // The list must not be empty, because the fallback reads element 0.
    const bool inRange = index >= 0 && index < qint32(options.size());
    options.begin()[inRange ? index : 0]->setChecked(true);
}

qint32 MasterForm::checkedOption(std::initializer_list<QRadioButton *> options)
{
    qint32 index = 0;
    for (const QRadioButton *option : options) {
        if (option->isChecked())
            return index;
        ++index;
    }
    return 0;
}

void MasterForm::addBox(QLineEdit *box, std::function<void()> store, bool selectAll)
{
    box->setMinimumHeight(40);
    events().onGotFocus(box, [box, selectAll] {
        setBackColor(box, ColorLightYellow);
        if (selectAll)
            box->selectAll();
    });
    // Leaving a box stores it even when nothing was typed, so a conversion also meets the text it
    // wrote back earlier.
    events().onLostFocus(box, [box, store = std::move(store)] {
        setBackColor(box, ColorWhite);
        store();
    });
    events().onKeyDown(box, [this, box](int key, auto) { return boxKeyDown(box, key); });
}

void MasterForm::bindText(
    QLineEdit *box, QString &field, std::function<QString(const QString &)> convert)
{
    // The handler keeps a reference to field, not a copy, so the field must live as long as the
    // box can lose focus.
    addBox(box, [box, &field, convert = std::move(convert)] {
        field = convert(box->text());
        box->setText(field);
    });
}

void MasterForm::bindText(QLineEdit *box, QString &field, qint32 width)
{
    limitBytes(box, width);
    bindText(box, field, [width](const QString &text) { return StrSqlSafeB(text, width); });
}

void MasterForm::bindMoney(QLineEdit *box, Money &field, Money (*convert)(const QString &),
    QString (*format)(Money, qint32))
{
    addBox(
        box,
        [box, &field, convert, format] {
            field = convert(box->text());
            box->setText(format(field, 0));
        },
        true);
}

void MasterForm::setMoves(QLineEdit *box, Moves moves)
{
    m_moves.insert(box, moves);
}

void MasterForm::setChain(std::initializer_list<QWidget *> chain)
{
    const QList<QWidget *> controls(chain);
    // The last control gets no moves of its own. For the chain A, B, button: A goes on to B and
    // has no way up, B goes on to the button and back up to A. All but the last must be line
    // edits.
    for (qsizetype i = 0; i + 1 < controls.size(); ++i) {
        auto *box = qobject_cast<QLineEdit *>(controls[i]);
        Q_ASSERT(box != nullptr);
        setMoves(box, {controls[i + 1], controls[i + 1], i > 0 ? controls[i - 1] : nullptr});
    }
}

bool MasterForm::boxKeyDown(QLineEdit *box, int key)
{
    // A box without an entry yields Moves with three null targets, so Enter, Down and Up leave the
    // focus where it is.
    const Moves moves = m_moves.value(box);
    QWidget *target = nullptr;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        target = moves.enter;
        break;
    case Qt::Key_Down:
        target = moves.down;
        break;
    case Qt::Key_Up:
        target = moves.up;
        break;
    case Qt::Key_Escape:
        target = ZemEnterBtn;
        break;
    default:
        return false;
    }
    // A move key counts as handled even without a target; other keys returned false above and stay
    // with the box.
    if (target != nullptr)
        target->setFocus();
    return true;
}

bool MasterForm::requiredGiven(
    std::initializer_list<std::pair<const QString *, QLineEdit *>> fields)
{
    // This tests the stored fields, not the text in the boxes, so typed text counts only once its
    // box has been left.
    for (const auto &[field, box] : fields) {
        if (field->isEmpty()) {
            focusBox(box);
            return false;
        }
    }
    return true;
}

void MasterForm::runSave(const std::function<bool()> &save, const QString &failureText)
{
    // The flag stays set while a message box is open, so a call arriving in that time is dropped
    // too.
    if (m_busy)
        return;
    m_busy = true;
    ZemEnterBtn->setEnabled(false);
    bool saved = false;
    if (OnOffLineSel == 1) {
        setBusyCursor(true);
        // repaint draws at once, so the button already looks disabled when save starts.
        ZemEnterBtn->repaint();
        saved = save();
        setBusyCursor(false);
        if (!saved && !failureText.isEmpty())
            messageBox(this, failureText);
    } else {
        messageBox(this, QStringLiteral("오프라인 상태에서는 저장할 수 없습니다."));
    }
    ZemEnterBtn->setEnabled(true);
    m_busy = false;
    // Closing comes last, after button and flag are restored; a failed or off-line save leaves the
    // window open with its entries.
    if (saved)
        Unload();
}

void MasterForm::focusBox(QLineEdit *box)
{
    box->setFocus();
}

void MasterForm::restartLoad()
{
    // Moves no focus by itself; the next Form_Activate does.
    m_activated = false;
    m_busy = false;
}

void MasterForm::Form_Activate()
{
    // Without this check a later activation would pull the cashier back to the first box.
    if (m_activated)
        return;
    m_activated = true;
    if (m_firstBox != nullptr)
        m_firstBox->setFocus();
}

} // namespace zem::masters
