/*
 * Shows the customer a read-only copy of the running sale and, while DspPayShow is set, of the
 * payment. The constructor builds the controls and registers the text ones by name in m_controls;
 * Form_Load() then fills the fixed texts and starts Timer1. Each tick copies shared global slots
 * into the controls, by way of two tables that pair a control name with a slot, and rewrites the
 * grid lines that displayLineTake() reports. SignShown goes the other way: it tells the rest of
 * the program whether the signature prompt is up.
 */
#include "mainwin/displaycstfrm.h"

#include "app/common/datalabel.h"
#include "app/common/ui.h"
#include "entry/displaymirror.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/timings.h"
#include "mainwin/keybuttons.h"
#include "mainwin/salegridwidget.h"
#include "payment/cashfrm.h"
#include "sale/customerdisplay.h"
#include "sale/saleslots.h"
#include "session/mainsession.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace zem::ui;
using namespace mainwin;

namespace {

// Blue is in the high byte, as bgrColor() takes it: 0xAAB220 is red 32, green 178, blue 170, the
// same colour the history lists use for scale barcodes.
constexpr quint32 ScaleCodeColour = 0xAAB220;
// The customer's details keep this width beside the grid, however long they are.
constexpr int CustomerValueWidth = 200;

// The sales-screen mirror: control, slot, mask mode (-1 none).
struct MirrorRow
{
    const char *control;
    // Points at the global string itself, so each tick reads its present text.
    QString *slot;
    // Any value from 0 up is handed to displayMasked() as its mode; -1 copies the text unchanged.
    int mask;
};

// Copied on every tick, payment or not. A control name must match one registered through label()
// or box(), because setText() passes over an unknown name without a word. Mode 0 is used for
// customer names, 1 for the address and 2 for the two phone numbers.
const MirrorRow SaleMirror[] = {
    {"ZemTotHabLbl", &DspTotHab, -1},
    {"ZemTotSuLbl", &DspTotSu, -1},
    {"ZemRecvLbl", &DspRecv, -1},
    {"ZemSendLbl", &DspSend, -1},
    {"ZemCstNoTxt", &DspCstNo, -1},
    {"ZemCstNameTxt", &DspCstName, 0},
    {"ZemCstCompTxt", &DspCstComp, -1},
    {"CstInfoNoLbl", &DspCstInfoNo, -1},
    {"CstInfoCompLbl", &DspCstInfoComp, -1},
    {"CstInfoNameLbl", &DspCstInfoName, 0},
    {"CstInfoDegreeLbl", &DspCstInfoDegree, -1},
    {"CstInfoBarcodeLbl", &DspCstInfoBarcode, -1},
    {"CstInfoTele1Lbl", &DspCstInfoTele1, 2},
    {"CstInfoTele2Lbl", &DspCstInfoTele2, 2},
    {"CstInfoJusoLbl", &DspCstInfoJuso, 1},
    {"CstInfoBigoLbl", &DspCstInfoBigo, -1},
    {"CstInfoPanmeLbl", &DspCstInfoPanme, -1},
    {"CstInfoJumsuLbl", &DspCstInfoJumsu, -1},
    {"CstInfoLpDateLbl", &DspCstInfoLpDate, -1},
    {"ZemTrsNoTxt", &DspTrsNo, -1},
    {"ZemTrsNameTxt", &DspTrsName, -1},
};

// Copied only while the payment panel is up, and also used to blank the panel's texts when it
// opens.
const MirrorRow PayMirror[] = {
    {"ZemTitleLbl", &DspPayTitle, -1},
    {"ZemChtNoLbl", &DspPayChtNo, -1},
    {"CstNameLbl", &DspPayCstName, 0},
    {"CstBigoLbl", &DspPayCstBigo, -1},
    {"TrsNameLbl", &DspPayTrsName, -1},
    {"TrsBigoLbl", &DspPayTrsBigo, -1},
    {"ZemHabTxt", &DspPayHab, -1},
    {"ZemInMoneyTxt", &DspPayInMoney, -1},
    {"ZemRecvTxt", &DspPayRecv, -1},
    {"ZemSendTxt", &DspPaySend, -1},
    {"ZemMoneyTxt", &DspPayMoney, -1},
    {"ZemCardTxt", &DspPayCard, -1},
    {"ZemCard2Txt", &DspPayCard2, -1},
    {"ZemOisangTxt", &DspPayOisang, -1},
    {"ZemCSobiTxt", &DspPayCSobi, -1},
    {"ZemJaSangTxt", &DspPayJaSang, -1},
    {"ZemTaSangTxt", &DspPayTaSang, -1},
    {"ZemPointTxt", &DspPayPoint, -1},
    {"ZemCoinTxt", &DspPayCoin, -1},
    {"CardName1Lbl", &DspCard1Name, -1},
    {"CardGbn1Lbl", &DspCard1Gbn, -1},
    {"CardDate1Lbl", &DspCard1Date, -1},
    {"CardCmit1Lbl", &DspCard1Cmit, -1},
    {"CardName2Lbl", &DspCard2Name, -1},
    {"CardGbn2Lbl", &DspCard2Gbn, -1},
    {"CardDate2Lbl", &DspCard2Date, -1},
    {"CardCmit2Lbl", &DspCard2Cmit, -1},
    {"MnyGbnLbl", &DspMnyGbn, -1},
    {"MnyDateLbl", &DspMnyDate, -1},
    {"MnyCmitLbl", &DspMnyCmit, -1},
    {"CstMoneyLbl", &DspCstMoney, -1},
};

} // namespace

DisplayCstFrm::DisplayCstFrm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DisplayCstFrm"));
    setFont(tillFont());
    setFocusPolicy(Qt::NoFocus);
    // Together with the no-focus policy this keeps the keyboard with the cashier's window when
    // this one appears.
    setAttribute(Qt::WA_ShowWithoutActivating);

    DisplayTitleLbl = label("DisplayTitleLbl", true);
    DisplayTitleLbl->setFont(tillFont(16, true));
    DisplayBottomLbl = label("DisplayBottomLbl");
    DisplayBottom1Lbl = label("DisplayBottom1Lbl");
    DisplayBottom2Lbl = label("DisplayBottom2Lbl");
    ZemOnOffLbl = label("ZemOnOffLbl");
    auto *head = new QHBoxLayout;
    for (const char *name :
        {"ZemPosNoTxt", "ZemLogIdTxt", "ZemLogNameTxt", "ZemDateTxt", "ZemYoilTxt", "ZemTimeTxt"})
        head->addWidget(box(name));
    head->addWidget(ZemOnOffLbl);
    // box() returns the control already made in the loop above; the member is a direct pointer for
    // the tick, which colours it.
    ZemYoilTxt = box("ZemYoilTxt");
    auto *party = new QHBoxLayout;
    for (const char *name :
        {"ZemCstNoTxt", "ZemCstNameTxt", "ZemCstCompTxt", "ZemTrsNoTxt", "ZemTrsNameTxt"})
        party->addWidget(box(name));

    vaSpread1 = make<QTableWidget>(this, "vaSpread1");
    // One row more than the sale lines: the last, at index SaleRows, holds the totals caption.
    vaSpread1->setRowCount(SaleRows + 1);
    setUpSaleGrid(vaSpread1, tillFont(14));
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setFocusPolicy(Qt::NoFocus);

    auto *customer = new QFormLayout;
    static const char *const cstLabels[][2] = {{"CstInfoNoLbl", "번호"}, {"CstInfoCompLbl", "상호"},
        {"CstInfoNameLbl", "고객명"}, {"CstInfoDegreeLbl", "등급"}, {"CstInfoBarcodeLbl", "바코드"},
        {"CstInfoTele1Lbl", "전화"}, {"CstInfoTele2Lbl", "휴대폰"}, {"CstInfoJusoLbl", "주소"},
        {"CstInfoBigoLbl", "구분"}, {"CstInfoPanmeLbl", "판매액"}, {"CstInfoJumsuLbl", "고객점수"},
        {"CstInfoLpDateLbl", "최종방문"}};
    for (const auto &row : cstLabels) {
        QLabel *value = label(row[0], true);
        value->setMinimumWidth(CustomerValueWidth);
        customer->addRow(QString::fromUtf8(row[1]), value);
    }
    // The payment panel and the signature prompt lie over the grid while the payment window
    // asks for them; the customer's details beside it stay in view.
    auto *saleArea = new QGridLayout;
    // The grid, the payment panel and the prompt share cell 0, 0, so which one is seen depends on
    // hide(), show() and raise().
    saleArea->addWidget(vaSpread1, 0, 0);
    DispCashPnl = buildPayPanel();
    DispCashPnl->hide();
    saleArea->addWidget(DispCashPnl, 0, 0);
    SignPleaseLbl = make<QLabel>(this, "SignPleaseLbl");
    SignPleaseLbl->setFont(tillFont(28, true));
    // Without a filled background the grid or the panel would show through the prompt.
    SignPleaseLbl->setAutoFillBackground(true);
    SignPleaseLbl->setAlignment(Qt::AlignCenter);
    SignPleaseLbl->setMargin(16);
    SignPleaseLbl->hide();
    saleArea->addWidget(SignPleaseLbl, 0, 0, Qt::AlignCenter);
    auto *middle = new QHBoxLayout;
    middle->addLayout(saleArea, 1);
    middle->addLayout(customer);

    auto *totals = new QHBoxLayout;
    for (const char *name : {"ZemTotSuLbl", "ZemTotHabLbl", "ZemRecvLbl", "ZemSendLbl"}) {
        QLabel *total = label(name);
        total->setFont(tillFont(20, true));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(total);
    }
    auto *keys = new QGridLayout;
    // Two rows of nine: key 10 lands in row 1, column 1. The buttons are disabled because they
    // only show what the cashier's keys are.
    for (int i = 0; i < 18; ++i) {
        m_keyButtons[i] = make<QPushButton>(this, KeyButtonNames[i]);
        m_keyButtons[i]->setFocusPolicy(Qt::NoFocus);
        m_keyButtons[i]->setEnabled(false);
        keys->addWidget(m_keyButtons[i], i / 9, i % 9);
    }
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DisplayBottomLbl, 1);
    bottom->addWidget(DisplayBottom1Lbl);
    bottom->addWidget(DisplayBottom2Lbl);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DisplayTitleLbl);
    layout->addLayout(head);
    layout->addLayout(party);
    layout->addLayout(middle, 1);
    layout->addLayout(totals);
    layout->addLayout(keys);
    layout->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(zem::timings().tickMs);
    connect(Timer1, &QTimer::timeout, this, &DisplayCstFrm::Timer1_Timer);
    resize(ScreenWidth, ScreenHeight);
    // Must come last, as it writes to the controls made above and starts the timer.
    Form_Load();
}

// The payment window as the customer sees it: each amount under the caption the cashier
// reads it by, the customer and trader lines, the approvals and the two check boxes.
QFrame *DisplayCstFrm::buildPayPanel()
{
    auto *panel = make<QFrame>(this, "DispCashPnl");
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    // label() and box() create their controls as children of the window, so they are moved into
    // the panel here. setParent() hides a widget, hence the show(). Being transparent to the
    // mouse, the check boxes cannot be toggled by touching this screen.
    const auto own = [this, panel](QWidget *control) {
        control->setParent(panel);
        control->setFocusPolicy(Qt::NoFocus);
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
        control->show();
        return control;
    };
    const auto shown = [&](const char *name) { return own(label(name)); };

    auto *head = new QHBoxLayout;
    QWidget *title = shown("ZemTitleLbl");
    title->setFont(tillFont(18, true));
    head->addWidget(title, 1);
    head->addWidget(shown("ZemChtNoLbl"));

    auto *amounts = new QGridLayout;
    int row = 0;
    for (const PayBoxCaption &amount : payBoxCaptions()) {
        QLineEdit *edit = box(amount.box);
        own(edit);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFont(tillFont(14, true));
        auto *caption = new QLabel(QString::fromUtf8(amount.caption), panel);
        caption->setFont(tillFont(13, true));
        const int column = row < 4 ? 0 : 2;
        const int line = row < 4 ? row : row - 4;
        amounts->addWidget(caption, line, column);
        amounts->addWidget(edit, line, column + 1);
        ++row;
    }

    auto *people = new QGridLayout;
    // Caption, name label and remark label; the points row has no remark, which the null entry
    // marks.
    const char *const peopleRows[][3] = {{"고객", "CstNameLbl", "CstBigoLbl"},
        {"거래처", "TrsNameLbl", "TrsBigoLbl"}, {"가능점수", "CstMoneyLbl", nullptr}};
    for (int i = 0; i < 3; ++i) {
        people->addWidget(new QLabel(QString::fromUtf8(peopleRows[i][0]), panel), i, 0);
        people->addWidget(own(label(peopleRows[i][1], true)), i, 1);
        if (peopleRows[i][2])
            people->addWidget(shown(peopleRows[i][2]), i, 2);
    }
    people->setColumnStretch(1, 1);

    // The three titles are kept as members because the tick colours them by the state of their
    // approval.
    CardTitle1Lbl = label("CardTitle1Lbl");
    CardTitle1Lbl->setText(QStringLiteral("카드승인1"));
    CardTitle2Lbl = label("CardTitle2Lbl");
    CardTitle2Lbl->setText(QStringLiteral("카드승인2"));
    MnyTitleLbl = label("MnyTitleLbl");
    MnyTitleLbl->setText(QStringLiteral("현금영수"));
    auto *approvals = new QGridLayout;
    // The cash receipt has no name label, so its first place stays empty and its other columns
    // still line up with the card rows.
    const char *const approvalRows[][4] = {
        {"CardName1Lbl", "CardGbn1Lbl", "CardDate1Lbl", "CardCmit1Lbl"},
        {"CardName2Lbl", "CardGbn2Lbl", "CardDate2Lbl", "CardCmit2Lbl"},
        {nullptr, "MnyGbnLbl", "MnyDateLbl", "MnyCmitLbl"},
    };
    QLabel *approvalTitles[] = {CardTitle1Lbl, CardTitle2Lbl, MnyTitleLbl};
    for (int i = 0; i < 3; ++i) {
        approvals->addWidget(own(approvalTitles[i]), i, 0);
        for (int column = 0; column < 4; ++column) {
            if (approvalRows[i][column])
                approvals->addWidget(shown(approvalRows[i][column]), i, column + 1);
        }
    }

    // The check boxes are not in m_controls; the tick sets them through these members and not
    // through the mirror tables.
    ZemMoneyChk = make<QCheckBox>(panel, "ZemMoneyChk");
    ZemMoneyChk->setText(QStringLiteral("F11 : 현금영수증 발행"));
    ZemPrintNotChk = make<QCheckBox>(panel, "ZemPrintNotChk");
    ZemPrintNotChk->setText(QStringLiteral("F12 : 영수증 발행안함"));
    auto *checks = new QHBoxLayout;
    for (QCheckBox *check : {ZemMoneyChk, ZemPrintNotChk})
        checks->addWidget(own(check));
    checks->addStretch(1);

    // Small enough to lie over the grid without growing the window.
    for (QGridLayout *grid : {amounts, people, approvals})
        grid->setVerticalSpacing(2);
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(4);
    layout->addLayout(head);
    layout->addLayout(amounts);
    layout->addLayout(people);
    layout->addLayout(approvals);
    layout->addLayout(checks);
    layout->addStretch(1);
    return panel;
}

// Finds the label by name or makes it on first use, so the layout code can ask for the same name
// twice and get one control. The data flag counts only on the call that creates it. The map is
// shared with box(), so a name must stand for one kind of control.
QLabel *DisplayCstFrm::label(const char *name, bool data)
{
    const QString key = QString::fromLatin1(name);
    if (auto *existing = qobject_cast<QLabel *>(m_controls.value(key)))
        return existing;
    QLabel *created = data ? make<DataLabel>(this, name) : make<QLabel>(this, name);
    m_controls.insert(key, created);
    return created;
}

// The same lookup for edit boxes, which are made read-only and without focus because they only
// display.
QLineEdit *DisplayCstFrm::box(const char *name)
{
    const QString key = QString::fromLatin1(name);
    if (auto *existing = qobject_cast<QLineEdit *>(m_controls.value(key)))
        return existing;
    QLineEdit *created = make<QLineEdit>(this, name);
    created->setReadOnly(true);
    created->setFocusPolicy(Qt::NoFocus);
    m_controls.insert(key, created);
    return created;
}

// A name that is not in the map gives a null pointer, both casts then fail and nothing happens.
void DisplayCstFrm::setText(const char *name, const QString &text)
{
    QWidget *control = m_controls.value(QString::fromLatin1(name));
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *shown = qobject_cast<QLabel *>(control))
        shown->setText(text);
}

QRect DisplayCstFrm::placeOn(const QRect &monitor)
{
    // Four fifths of the width and three quarters of the height, from the monitor's top left
    // corner: 1920 x 1080 gives 1536 x 810. Multiplying before dividing keeps the integer result
    // from being cut early.
    return {monitor.topLeft(), QSize(monitor.width() * 4 / 5, monitor.height() * 3 / 4)};
}

// Title, banner, till number, cashier and key captions are read here and not by the tick, so a
// later change to them is not picked up by Timer1_Timer().
void DisplayCstFrm::Form_Load()
{
    DisplayTitleLbl->setText(DspTitle);
    DisplayBottomLbl->setText(DspBanner);
    setText("ZemPosNoTxt", QString::number(giSetPosNo));
    setText("ZemLogIdTxt", LogID);
    setText("ZemLogNameTxt", PcdName);
    for (int i = 0; i < 18; ++i)
        m_keyButtons[i]->setText(*keySlot(i));
    DisplayCstClear();
    Timer1->start();
    auto *totals = new QTableWidgetItem(QStringLiteral("***** 합     계 *****"));
    totals->setForeground(bgrColor(255));
    // The tick writes rows 0 to SaleRows - 1, so it leaves this caption alone.
    vaSpread1->setItem(SaleRows, 1, totals);
}

void DisplayCstFrm::ShowOnOffLine()
{
    ZemOnOffLbl->setText(zem::onOffLineText());
    // Magenta when OnOffLineSel is 1, grey otherwise.
    setForeColor(ZemOnOffLbl, OnOffLineSel == 1 ? 0xFF00FF : 0x808080);
}

// Works in two parts. The grid, the header and the sale texts are refreshed on every tick; the
// payment part follows only while DspPayShow is set, and an early return skips it otherwise.
void DisplayCstFrm::Timer1_Timer()
{
    if (giCurLine >= 1 && giCurLine <= SaleRows)
        vaSpread1->setCurrentCell(giCurLine - 1, 0);
    // The gsShw and gcShw arrays are read from index 1 as well. A line that displayLineTake() does
    // not report keeps its cells, which spares rewriting the whole grid on every tick.
    for (qint32 i = 1; i <= SaleRows; ++i) {
        if (!zem::displayLineTake(i))
            continue;
        const QString texts[] = {gsShwBarcode[i], gsShwGdsName[i], gsShwGdsKyg[i],
            CurFmtInt(gcShwSu[i], 1), CurFmtInt(gcShwDanga[i], 1), CurFmtInt(gcShwHab[i], 1),
            giShwDcChk[i] == 1 ? QStringLiteral("할인") : QString(), gsShwBigo[i]};
        for (int column = 0; column < 8; ++column) {
            QTableWidgetItem *item = vaSpread1->item(i - 1, column);
            // Cells start without an item; it is made on the first write and reused afterwards.
            if (!item) {
                item = new QTableWidgetItem;
                vaSpread1->setItem(i - 1, column, item);
            }
            item->setText(texts[column]);
            // The colour is set both ways, because a row that held a scale barcode may now hold an
            // ordinary one and must go back to black.
            if (column == 0)
                item->setForeground(
                    bgrColor(zem::displayScaleCode(gsShwBarcode[i]) ? ScaleCodeColour : 0));
        }
    }
    ShowOnOffLine();
    DisplayBottom1Lbl->setText(DspNowDate);
    DisplayBottom2Lbl->setText(DspNowTime);
    setText("ZemDateTxt", gsPanDate);
    ZemYoilTxt->setText(gsPanYoil);
    // Colours are in blue-green-red order: 255 is red for Sunday, 0xFF0000 is blue for Saturday,
    // and other days are black.
    setForeColor(ZemYoilTxt, gsPanYoil == u"일" ? 255 : gsPanYoil == u"토" ? 0xFF0000 : 0);
    // The first five characters drop the seconds: 14:05:33 shows as 14:05.
    setText("ZemTimeTxt", gsPanTime.left(5));
    for (const MirrorRow &mirror : SaleMirror)
        setText(mirror.control,
            mirror.mask < 0 ? *mirror.slot : zem::displayMasked(*mirror.slot, mirror.mask));

    // The prompt belongs to the payment, so it goes with the panel, and SignShown is cleared to
    // match.
    if (DspPayShow == 0) {
        DispCashPnl->hide();
        SignPleaseLbl->hide();
        SignShown = 0;
        return;
    }
    // True only on the tick that opens the panel, so the last payment's texts, colours and ticks
    // are wiped once. isHidden() looks at the panel's own flag; isVisible() would also be false
    // while the whole window is hidden, and the reset would then run on every tick.
    if (DispCashPnl->isHidden()) {
        for (const MirrorRow &mirror : PayMirror)
            setText(mirror.control, QString());
        for (QLabel *title : {CardTitle1Lbl, CardTitle2Lbl, MnyTitleLbl})
            setForeColor(title, 0);
        ZemMoneyChk->setChecked(false);
        ZemPrintNotChk->setChecked(false);
        DispCashPnl->show();
        DispCashPnl->raise();
    }
    // Request 1 shows the fixed wording and 2 the text in SignText; any other value except 0 shows
    // the prompt with the text it already has.
    if (SignAsk == 1)
        SignPleaseLbl->setText(QStringLiteral("서명 부탁드려요 ^^*"));
    else if (SignAsk == 2)
        SignPleaseLbl->setText(SignText);
    if (SignAsk != 0) {
        SignPleaseLbl->show();
        // Raised after the panel, so the prompt lies on top even when both appear in the same
        // tick.
        SignPleaseLbl->raise();
        SignShown = 1;
    } else {
        SignPleaseLbl->hide();
        SignShown = 0;
    }
    // Runs on the opening tick too, right after the wipe, so the panel does not stay blank until
    // the next one.
    for (const MirrorRow &mirror : PayMirror)
        setText(mirror.control,
            mirror.mask < 0 ? *mirror.slot : zem::displayMasked(*mirror.slot, mirror.mask));
    // A title turns blue once its approval is marked done and goes back to black when the mark is
    // cleared.
    setForeColor(CardTitle1Lbl, DspCard1Done != 0 ? 0xFF0000 : 0);
    setForeColor(CardTitle2Lbl, DspCard2Done != 0 ? 0xFF0000 : 0);
    setForeColor(MnyTitleLbl, DspMnyDone != 0 ? 0xFF0000 : 0);
    // The boxes follow the slots on every tick; only the value 1 counts as checked.
    ZemMoneyChk->setChecked(DspMoneyChk == 1);
    ZemPrintNotChk->setChecked(DspPrintNotChk == 1);
    // Colours come from the state just set: red for the cash receipt and blue for no printed
    // receipt, black when unchecked.
    setForeColor(ZemMoneyChk, ZemMoneyChk->isChecked() ? 255 : 0);
    setForeColor(ZemPrintNotChk, ZemPrintNotChk->isChecked() ? 0xFF0000 : 0);
}
