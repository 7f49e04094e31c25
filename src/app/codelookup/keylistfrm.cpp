/*
 * Lists the shortcut keys of the current keyboard setting and hands back the goods key of the row
 * taken. The list is filled once, on first activation. Enter or a double click stores the key in
 * gcKeyListKey and closes the window, while Escape closes it with the key still at the zero set by
 * Form_Load.
 */
#include "app/codelookup/keylistfrm.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace zem::ui;
using namespace zem::lookup;

KeyListFrm::KeyListFrm(QWidget *parent)
    : ZemForm("KeyListFrm", QStringLiteral("단축키 상품 조회"), parent)
{
    m_model = new LookupModel(keyListColumns(), this);
    vaSpread1 = makeLookupGrid(this, m_model, keyListColumns());
    events().onKeyDown(vaSpread1, [this](int key, auto) { return vaSpread1_KeyDown(key); });
    connect(vaSpread1, &QTableView::doubleClicked, this, &KeyListFrm::KeyListTakeRow);
    const ListFrames frames = makeListFrames(this);
    DataLoadLbl = frames.dataLoad;
    NoticeLbl = frames.notice;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    layout->addWidget(NoticeLbl);
    resize(ScreenWidth - 40, ScreenHeight - 100);
    Form_Load();
}

void KeyListFrm::Form_Load()
{
    m_activated = false;
    m_takeBusy = false;
    gcKeyListKey = Money();
}

void KeyListFrm::Form_Activate()
{
    // Later activations must not refill the list, which would disturb the row selected.
    if (m_activated)
        return;
    m_activated = true;
    KeyListQuery();
}

void KeyListFrm::KeyListQuery()
{
    // The keys of the keyboard in use: the same setting turns typed characters into keys.
    fillList(vaSpread1, m_model, {DataLoadLbl, NoticeLbl}, [] { return readKeyList(giSetKey); });
}

void KeyListFrm::KeyListTakeRow()
{
    if (m_takeBusy)
        return;
    m_takeBusy = true;
    const qint32 row = activeRow(vaSpread1);
    if (row >= 1) {
        // Column 10, counted from 1, holds the goods key, so a change to keyListColumns() must
        // keep it there. A row whose key is zero does not close the window.
        gcKeyListKey = StrToCur(cellText(vaSpread1, row, 10));
        if (!gcKeyListKey.isZero())
            KeyListClose();
    }
    m_takeBusy = false;
}

void KeyListFrm::KeyListClose()
{
    Unload();
}

bool KeyListFrm::vaSpread1_KeyDown(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter and Escape are swallowed while the list loads, so neither takes a row nor closes the
    // window half way.
    if (DataLoadLbl->isVisible())
        return enter || key == Qt::Key_Escape;
    if (key == Qt::Key_Escape) {
        KeyListClose();
        return true;
    }
    if (enter) {
        KeyListTakeRow();
        return true;
    }
    return false;
}
