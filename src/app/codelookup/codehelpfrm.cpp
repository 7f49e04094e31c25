/*
 * Runs the search windows for goods, customers and suppliers, which share one body and differ in
 * their captions, lookup kind, preset condition and answer variable. On first activation a window
 * either queries the opener's preset condition or puts the cursor in the first search box. The
 * view button cleans the three texts, has them built into a condition and passes it to Query,
 * which refills the list. Taking a row writes its key to the answer global and closes the window.
 * Form_Load zeroes that global first, so a window left without taking a row hands back zero.
 */
#include "app/codelookup/codehelpfrm.h"

#include "app/common/ui.h"
#include "app/codelookup/launchers.h"
#include "entry/seeksearch.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace zem::ui;
using namespace zem::lookup;

namespace {

// Red sits in the low byte and blue in the high one, so 0x80 is the blue part, 128.
constexpr quint32 FocusColour = 0x80FFFF; // RGB (255, 255, 128)

} // namespace

// Builds the window but leaves its state to Form_Load. The arrays below are indexed by box number
// 0 to 2, and the same number ties a box to its button, its clear button and its F key.
CodeHelpFrm::CodeHelpFrm(const char *name, const QString &caption, LookupKind kind,
    const std::array<const char *, 3> &boxCaptions, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_kind(kind)
{
    static const char *const seekNames[] = {"ZemSeek0Txt", "ZemSeek1Txt", "ZemSeek2Txt"};
    static const char *const seekButtons[] = {"ZemSeek0Btn", "ZemSeek1Btn", "ZemSeek2Btn"};
    static const char *const clearButtons[] = {"ZemCls0Btn", "ZemCls1Btn", "ZemCls2Btn"};
    static const char *const hints[] = {"F1", "F2", "F3"};
    // Auto-default lets Enter press whichever button has the focus. Enter in a search box only
    // moves the focus to the view button, so a second Enter starts the search.
    const auto button = [this](const char *buttonName, const QString &text) {
        auto *b = make<QPushButton>(this, buttonName);
        b->setText(text);
        b->setMinimumHeight(48);
        b->setAutoDefault(true);
        return b;
    };
    auto *top = new QHBoxLayout;
    for (int box = 0; box < 3; ++box) {
        ZemSeekBtn[box] = button(seekButtons[box], QString::fromUtf8(boxCaptions[box]));
        ZemClsBtn[box] = button(clearButtons[box], QStringLiteral("C"));
        ZemClsBtn[box]->setMaximumWidth(48);
        ZemSeekTxt[box] = make<QLineEdit>(this, seekNames[box]);
        ZemSeekTxt[box]->setMinimumHeight(48);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        auto *hint = new QLabel(QString::fromLatin1(hints[box]), this);
        column->addWidget(hint);
        column->addWidget(ZemSeekTxt[box]);
        top->addWidget(ZemSeekBtn[box]);
        top->addWidget(ZemClsBtn[box]);
        top->addLayout(column, 1);
        // box is captured by value, so each handler keeps its own number after the loop has moved
        // on.
        connect(
            ZemSeekBtn[box], &QPushButton::clicked, this, [this, box] { ZemSeekBtn_Click(box); });
        connect(ZemClsBtn[box], &QPushButton::clicked, this, [this, box] { ZemClsBtn_Click(box); });
        events().onKeyDown(
            ZemSeekTxt[box], [this, box](int key, auto) { return ZemSeekTxt_KeyDown(box, key); });
        events().onGotFocus(
            ZemSeekTxt[box], [this, box] { setBackColor(ZemSeekTxt[box], FocusColour); });
        events().onLostFocus(
            ZemSeekTxt[box], [this, box] { setBackColor(ZemSeekTxt[box], ColorWhite); });
    }
    ZemViewBtn = button("ZemViewBtn", QStringLiteral("조회"));
    ZemEnterBtn = button("ZemEnterBtn", QStringLiteral("확인"));
    ZemExitBtn = button("ZemExitBtn", QStringLiteral("닫기"));
    top->addWidget(ZemViewBtn);
    top->addWidget(ZemEnterBtn);
    top->addWidget(ZemExitBtn);
    connect(ZemViewBtn, &QPushButton::clicked, this, &CodeHelpFrm::ZemViewBtn_Click);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &CodeHelpFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &CodeHelpFrm::ZemExitBtn_Click);
    for (QPushButton *b : {ZemViewBtn, ZemEnterBtn, ZemExitBtn})
        events().onKeyDown(b, [this, b](int key, auto) { return ZemBtn_KeyDown(b, key); });

    // Model and grid must get the same column set: TakeRow finds the key by the model's column
    // count.
    m_model = new LookupModel(lookupColumns(kind), this);
    vaSpread1 = makeLookupGrid(this, m_model, lookupColumns(kind));
    events().onKeyDown(vaSpread1, [this](int key, auto) { return vaSpread1_KeyDown(key); });
    events().onKeyPress(vaSpread1, [this](QChar c) { return vaSpread1_KeyPress(c); });
    connect(vaSpread1, &QTableView::doubleClicked, this, &CodeHelpFrm::TakeRow);
    const ListFrames frames = makeListFrames(this);
    DataLoadLbl = frames.dataLoad;
    NoticeLbl = frames.notice;

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(NoticeLbl, 1);
    bottom->addWidget(new QLabel(QStringLiteral("바로가기 1 ~ 0"), this));
    layout->addLayout(bottom);
    resize(ScreenWidth, ScreenHeight - 100);
    // Form_Load runs from the lookups' own constructors: it needs their answer variable.
}

// Calls the pure virtual answer(), so it can run only once the derived part of the object exists.
void CodeHelpFrm::Form_Load()
{
    m_activated = false;
    m_keyPadOpen = false;
    m_takeBusy = false;
    m_seekTexts = {};
    answer() = Money();
}

// A window can be activated again, for instance when the key pad above it closes. The preset query
// must not run then, or it would replace the list the user is working in.
void CodeHelpFrm::Form_Activate()
{
    if (m_activated)
        return;
    // Set before the query, so an activation arriving while the list fills does nothing.
    m_activated = true;
    if (!presetCondition().isEmpty())
        Query(presetCondition());
    else
        ZemSeekTxt[0]->setFocus();
}

// When the texts give no usable search, the list stays as it is and the cursor goes to the box the
// search names.
void CodeHelpFrm::ZemViewBtn_Click()
{
    for (int box = 0; box < 3; ++box)
        m_seekTexts[box] = StrSqlSafeTrim(ZemSeekTxt[box]->text(), 0);
    const LookupSearch search = buildLookupSearch(m_kind, m_seekTexts);
    if (search.status != LookupSearch::Ready) {
        focusBox(search.box);
        return;
    }
    Query(search.condition);
    // Comes after Query because fillList is handed the same label; the text must also tell whether
    // the row cap was reached.
    if (search.wordsCut) {
        NoticeLbl->setText(capNotice(m_model->rowCount() >= LookupRowCap, true));
        NoticeLbl->show();
    }
}

// The lambda holds condition by reference, so it has to run before this call returns; the view
// button passes a member of a local.
void CodeHelpFrm::Query(const zem::SqlCondition &condition)
{
    fillList(vaSpread1, m_model, {DataLoadLbl, NoticeLbl},
        [this, &condition] { return readLookup(m_kind, condition); });
}

// Reached by Enter or a double click in the list and by the confirm button. m_takeBusy drops a
// second call that arrives while the first is still at work.
void CodeHelpFrm::TakeRow()
{
    if (m_takeBusy)
        return;
    m_takeBusy = true;
    const qint32 row = activeRow(vaSpread1);
    if (row >= 1) {
        // Columns count from 1 here, so the column count itself names the last column, which holds
        // the key.
        const Money key = StrToCur(cellText(vaSpread1, row, m_model->columnCount()));
        // A zero key is stored too, but the window stays open, since zero means that nothing was
        // taken.
        answer() = key;
        if (!key.isZero())
            Close();
    } else {
        vaSpread1->setFocus();
    }
    m_takeBusy = false;
}

// Digits 1 to 9 pick that row and 0 picks row 10. With 6 rows listed, 7 leaves the selection alone
// and only moves the focus to the list.
void CodeHelpFrm::JumpRow(QChar character)
{
    const qint32 row = character == QLatin1Char('0') ? 10 : character.digitValue();
    if (row >= 1 && row <= m_model->rowCount())
        setActiveRow(vaSpread1, row);
    vaSpread1->setFocus();
}

void CodeHelpFrm::Close()
{
    Unload();
}

// The text is emptied first, so a pad closed without accepting leaves the box unchanged. A click
// while the pad is already open opens no second one.
void CodeHelpFrm::ZemSeekBtn_Click(int box)
{
    gsKeyPadText.clear();
    if (m_keyPadOpen) {
        vaSpread1->setFocus();
        return;
    }
    m_keyPadOpen = true;
    ShowKeyPadFrm(this);
    m_keyPadOpen = false;
    if (!gsKeyPadText.isEmpty())
        ZemSeekTxt[box]->setText(gsKeyPadText);
    focusBox(box);
}

void CodeHelpFrm::ZemClsBtn_Click(int box)
{
    ZemSeekTxt[box]->clear();
    focusBox(box);
}

void CodeHelpFrm::focusBox(int box)
{
    ZemSeekTxt[box]->setFocus();
}

// Relies on F1 to F3 having consecutive codes: F3 minus F1 gives box 2.
bool CodeHelpFrm::functionKey(int key)
{
    if (key < Qt::Key_F1 || key > Qt::Key_F3)
        return false;
    focusBox(key - Qt::Key_F1);
    return true;
}

bool CodeHelpFrm::ZemSeekTxt_KeyDown(int box, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ZemViewBtn->setFocus();
        return true;
    case Qt::Key_Escape:
        ZemExitBtn->setFocus();
        return true;
    case Qt::Key_Up:
        // Adding 2 steps back with wrap-around: box 0 goes to 2. Subtracting 1 would give -1, as %
        // keeps the sign in C++.
        focusBox((box + 2) % 3);
        return true;
    case Qt::Key_Down:
        focusBox((box + 1) % 3);
        return true;
    default:
        return functionKey(key);
    }
}

// Escape closes from each of the three buttons, while F1 to F3 are left unhandled on the exit
// button.
bool CodeHelpFrm::ZemBtn_KeyDown(QPushButton *button, int key)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return button != ZemExitBtn && functionKey(key);
}

bool CodeHelpFrm::vaSpread1_KeyDown(int key)
{
    // While the loading label shows, these keys are claimed without acting, so no row is taken and
    // the window is not closed from the list in the middle of a fill.
    if (DataLoadLbl->isVisible())
        return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter
            || (key >= Qt::Key_F1 && key <= Qt::Key_F3);
    switch (key) {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TakeRow();
        return true;
    default:
        return functionKey(key);
    }
}

bool CodeHelpFrm::vaSpread1_KeyPress(QChar character)
{
    // Compares with the ASCII digits, because QChar::isDigit would also accept digits of other
    // scripts.
    if (character < QLatin1Char('0') || character > QLatin1Char('9'))
        return false;
    JumpRow(character);
    return true;
}

GdsHelpFrm::GdsHelpFrm(QWidget *parent)
    : CodeHelpFrm("GdsHelpFrm", QStringLiteral("상품 코드 조회"), LookupKind::Goods,
        {"상품명", "규격", "바코드"}, parent)
{
    // From here the virtual calls reach this class's own overrides.
    Form_Load();
}

const zem::SqlCondition &GdsHelpFrm::presetCondition() const
{
    // A reference to the global, read at first activation, so the opener may set it up to that
    // moment.
    return gsGdsHelpWhere;
}

Money &GdsHelpFrm::answer()
{
    // The answer lives outside the window, so the opener can read it after the window is gone.
    return gcGdsHelpKey;
}

CstHelpFrm::CstHelpFrm(QWidget *parent)
    : CodeHelpFrm("CstHelpFrm", QStringLiteral("고객 코드 조회"), LookupKind::Customers,
        {"고객명", "상호", "전화"}, parent)
{
    Form_Load();
}

const zem::SqlCondition &CstHelpFrm::presetCondition() const
{
    return gsCstHelpWhere;
}

Money &CstHelpFrm::answer()
{
    return gcCstHelpKey;
}

TrsHelpFrm::TrsHelpFrm(QWidget *parent)
    : CodeHelpFrm("TrsHelpFrm", QStringLiteral("거래처 코드 조회"), LookupKind::Suppliers,
        {"거래처", "대표", "전화"}, parent)
{
    Form_Load();
}

const zem::SqlCondition &TrsHelpFrm::presetCondition() const
{
    return gsTrsHelpWhere;
}

Money &TrsHelpFrm::answer()
{
    return gcTrsHelpKey;
}
