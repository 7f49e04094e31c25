#include "masters/masterform.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"

#include <QLineEdit>
#include <QPushButton>

using namespace zem::ui;

namespace zem::masters {

MasterForm::MasterForm(const char *name, const QString &caption, QWidget *parent)
    : ZemForm(name, caption, parent)
{
    setFont(tillFont(14));
}

void MasterForm::addBox(QLineEdit *box, std::function<void()> store, bool selectAll)
{
    box->setMinimumHeight(40);
    events().onGotFocus(box, [box, selectAll] {
        setBackColor(box, ColorLightYellow);
        if (selectAll)
            box->selectAll();
    });
    events().onLostFocus(box, [box, store = std::move(store)] {
        setBackColor(box, ColorWhite);
        store();
    });
    events().onKeyDown(box, [this, box](int key, auto) { return boxKeyDown(box, key); });
}

void MasterForm::setMoves(QLineEdit *box, Moves moves)
{
    m_moves.insert(box, moves);
}

bool MasterForm::boxKeyDown(QLineEdit *box, int key)
{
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
    if (target != nullptr)
        target->setFocus();
    return true;
}

void MasterForm::makeButtons()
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
}

void MasterForm::runSave(const std::function<bool()> &save, const QString &failureText)
{
    if (m_busy)
        return;
    m_busy = true;
    ZemEnterBtn->setEnabled(false);
    bool saved = false;
    if (OnOffLineSel == 1) {
        setBusyCursor(true);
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
    if (saved)
        Unload();
}

void MasterForm::focusBox(QLineEdit *box)
{
    box->setFocus();
}

} // namespace zem::masters
