/*
 * Checks a cheque with the payment network and shows the verdict without closing the window.
 * ZemEnterBtn_Click() copies the boxes into the giSetVanSupyo globals, finds the first required
 * one left blank, and otherwise goes through SupyoCheck() to the approve flow inherited from
 * TenderForm. That flow calls prepareRequest() before sending and takeAnswer() once a result is
 * there, and the verdict reaches the opener through giVanSupyoOk. The holder's number lives in
 * giSetVanSupyoJumin only while an inquiry needs it, so each way out of the inquiry has to clear
 * it.
 */
#include "cardwindows/dialogs/supyofrm.h"

#include "app/common/ui.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "cardwindows/cardcontrols.h"
#include "foundation/cardnetworks.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zem::ui;

namespace {

// Moving the buttons under the frame is what makes them one exclusive group, because Qt groups
// radio buttons by parent. The cheque kind and the face value can therefore each keep a choice of
// their own.
QGroupBox *optionFrame(QWidget *window, const QString &title, const QList<QRadioButton *> &options)
{
    auto *frame = new QGroupBox(title, window);
    auto *row = new QHBoxLayout(frame);
    for (QRadioButton *option : options) {
        option->setParent(frame);
        option->setFont(tillFont(13, true));
        row->addWidget(option);
    }
    return frame;
}

QRadioButton *option(QWidget *window, const char *name, const QString &text)
{
    auto *control = make<QRadioButton>(window, name);
    control->setText(text);
    return control;
}

// The next option of a row, wrapping to the first; nothing when none is chosen.
void nextOption(const QList<QRadioButton *> &options)
{
    for (qsizetype at = 0; at < options.size(); ++at) {
        if (options[at]->isChecked()) {
            // With four options and the last one checked, (3 + 1) % 4 gives 0, the first. The
            // return has to follow at once: if the loop went on, it would meet the option just
            // checked and move the choice again.
            options[(at + 1) % options.size()]->setChecked(true);
            return;
        }
    }
}

// The choice as a number counted from 1, with 0 for none: the third face value checked gives 3.
qint32 chosen(const QList<QRadioButton *> &options)
{
    for (qsizetype at = 0; at < options.size(); ++at) {
        if (options[at]->isChecked())
            return qint32(at + 1);
    }
    return 0;
}

} // namespace

SupyoFrm::SupyoFrm(QWidget *parent)
    : TenderForm("SupyoFrm", QStringLiteral("수표조회"), zem::VanKind::Supyo,
        {"SuCheckCodeLbl", "SuCheckMsg1Lbl", "SuCheckMsg2Lbl"}, {&giVanSupyoOk}, parent)
{
    SuNoTxt = vanDigitBox(this, events(), "SuNoTxt");
    SuDateTxt = vanDigitBox(this, events(), "SuDateTxt");
    SuAccNoTxt = vanDigitBox(this, events(), "SuAccNoTxt");
    SuGumTxt = vanDigitBox(this, events(), "SuGumTxt");
    SuGumTxt->setValidator(nullptr); // the amount keys and the separators of its display
    SuJumin1Txt = vanDigitBox(this, events(), "SuJumin1Txt");
    SuJumin2Txt = vanDigitBox(this, events(), "SuJumin2Txt");
    SuSel1Opt = option(this, "SuSel1Opt", QStringLiteral("자기앞수표"));
    SuSel2Opt = option(this, "SuSel2Opt", QStringLiteral("가계수표"));
    SuSelt1Opt = option(this, "SuSelt1Opt", QStringLiteral("10만원"));
    SuSelt2Opt = option(this, "SuSelt2Opt", QStringLiteral("30만원"));
    SuSelt3Opt = option(this, "SuSelt3Opt", QStringLiteral("50만원"));
    SuSelt4Opt = option(this, "SuSelt4Opt", QStringLiteral("100만원"));
    SuCheckRetLbl = vanReplyLabel(this, "SuCheckRetLbl");
    SuCheckRetLbl->setFont(tillFont(18, true));
    auto *jumin = new QHBoxLayout;
    jumin->addWidget(SuJumin1Txt);
    jumin->addWidget(new QLabel(QStringLiteral("-"), this));
    jumin->addWidget(SuJumin2Txt);
    addRow(QStringLiteral("수표번호"), SuNoTxt,
        QStringLiteral("14 = 수표번호[8]+은행코드[2]+지점코드[4]"));
    addRow(QStringLiteral("발행일자"), SuDateTxt, QStringLiteral("6 = YYMMDD"));
    addRow(QStringLiteral("계좌번호"), SuAccNoTxt,
        QStringLiteral("6 = 자기앞수표(은행코드07,11,16), 가계수표"));
    addRow(QStringLiteral("수표금액"), SuGumTxt, QStringLiteral("가계수표"));
    addRow(QStringLiteral("주민번호"), jumin, QStringLiteral("6-7 = 가계수표"));
    addRow(QStringLiteral("수표종류"),
        optionFrame(this, QStringLiteral("수표종류 (F1)"), {SuSel1Opt, SuSel2Opt}));
    addRow(QStringLiteral("권종코드"),
        optionFrame(this, QStringLiteral("권종코드 (F2)"),
            {SuSelt1Opt, SuSelt2Opt, SuSelt3Opt, SuSelt4Opt}));
    // Chosen at design, each in its own frame.
    SuSel1Opt->setChecked(true);
    // This has to come after the optionFrame() calls. While all six buttons were still children of
    // the window they formed a single group, and this check would have cleared SuSel1Opt.
    SuSelt1Opt->setChecked(true);
    addBoxRow(SuCheckRetLbl);
    // Comes after the last addRow() and addBoxRow(), since the reply rows are placed at the next
    // free row.
    finishLayout(SuNoTxt);
    resize(760, 680);

    const auto widthOnLeave = [this](QLineEdit *box, qint32 width) {
        events().onLostFocus(box, [this, box, width] { markLength(box, width); });
    };
    widthOnLeave(SuNoTxt, 14);
    widthOnLeave(SuDateTxt, 6);
    widthOnLeave(SuAccNoTxt, 6);
    // The amount is reduced to at most 14 digits before it is converted, so separators from an
    // earlier display do not get in the way when the box is left a second time.
    events().onLostFocus(SuGumTxt, [this] {
        setBackColor(SuGumTxt, ColorWhite);
        SuGumTxt->setText(CurFmtInt(StrToCur(StrDigits(SuGumTxt->text(), 14)), 1));
    });
    // The two halves are judged together, so leaving either box recolours both.
    const auto juminOnLeave = [this](QLineEdit *box, qint32 width) {
        events().onLostFocus(box, [this, box, width] {
            setBackColor(box, ColorWhite);
            box->setText(StrDigits(box->text(), width));
            SupyoJuminMark();
        });
    };
    juminOnLeave(SuJumin1Txt, 6);
    juminOnLeave(SuJumin2Txt, 7);
    events().onKeyPress(SuGumTxt, [this](QChar c) { return SuGumTxt_KeyPress(c); });
    for (QLineEdit *box : {SuNoTxt, SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt, SuJumin2Txt})
        events().onKeyDown(box, [this, box](int key, auto) { return Box_KeyDown(box, key); });
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn}) {
        events().onKeyDown(button, [this](int key, auto) {
            if (key != Qt::Key_Escape)
                return false;
            Unload();
            return true;
        });
    }
    Form_Load();
}

void SupyoFrm::Form_Load()
{
    zem::VanSupyoDialogLoad();
}

// Calls SupyoCheck() directly, because ZemEnterBtn_Click() would stop at the empty cheque number.
// The globals are emptied first, as they outlive the window and may still hold an earlier inquiry.
void SupyoFrm::firstShown()
{
    if (zem::vanNetwork() != zem::VanNetwork::Fdk)
        return;
    // The FDK terminal asks for the cheque itself: the inquiry goes out at once, empty.
    giSetVanSupyoGbn = 0;
    giSetVanSupyoKwn = 0;
    giSetVanSupyoNo.clear();
    giSetVanSupyoKyeja.clear();
    giSetVanSupyoDate.clear();
    giSetVanSupyoJumin.clear();
    giSetVanSupyoHab = Money();
    zem::vanSetLines(zem::VanKind::Supyo, QString(), QString(), QString());
    SupyoCheck();
    // Form_Activate() has already put the focus in the cheque number box; this moves it on to the
    // cancel button.
    ZemExitBtn->setFocus();
}

// The base call comes first, so that no request can still answer. Clearing the number here covers
// a window closed while a helper request is out, when takeAnswer() no longer runs.
void SupyoFrm::Form_Unload()
{
    TenderForm::Form_Unload();
    giSetVanSupyoJumin.clear();
}

void SupyoFrm::takeAnswer(bool)
{
    // The holder's number went out with the inquiry; it is kept nowhere after it.
    giSetVanSupyoJumin.clear();
    // Each answer overwrites the flag, so the last one decides: a valid cheque followed by a
    // refused one leaves 0.
    giVanSupyoOk = giVanSupyoResult == 1 ? 1 : 0;
    // Without an answer the "?" set by prepareRequest() stays in the verdict label.
    if (!showAnswer())
        return;
    const bool valid = giVanSupyoResult == 1;
    SuCheckRetLbl->setText(valid ? QStringLiteral("정상") : QStringLiteral("오류"));
    setForeColor(SuCheckRetLbl, valid ? ColorBlue : ColorRed);
}

// The colour is only a hint. With a width of 6, "240131" stays black and "2401" turns red, while
// an empty box stays black because not every cheque needs every field.
void SupyoFrm::markLength(QLineEdit *box, qint32 width)
{
    setBackColor(box, ColorWhite);
    const QString digits = StrDigits(box->text(), width);
    box->setText(digits);
    setForeColor(box, digits.isEmpty() || digits.size() == width ? ColorBlack : ColorRed);
}

// True swallows the key. With giSetKey at 2, "=" enters two zeros and "." three, so 1, "." and "="
// make 100000.
bool SupyoFrm::SuGumTxt_KeyPress(QChar character)
{
    if (giSetKey == 2 && (character == u'=' || character == u'.')) {
        SuGumTxt->insert(character == u'=' ? QStringLiteral("00") : QStringLiteral("000"));
        return true;
    }
    // isDigit() also accepts digits of other scripts, hence the limit to codes below 128.
    // Character 8 is backspace, which has to get through for editing.
    return !(character.isDigit() && character.unicode() < 128) && character != QChar(8);
}

bool SupyoFrm::Box_KeyDown(QLineEdit *box, int key)
{
    struct Moves
    {
        QLineEdit *box;
        QWidget *enter;
        QWidget *down;
        QWidget *up;
    };
    // The columns are the box, then where Enter, Down and Up lead. Enter goes from the date
    // straight to the confirm button because a cheque of the first kind needs nothing more; Down
    // leads on to the household fields.
    const Moves moves[] = {
        {SuNoTxt, SuDateTxt, SuDateTxt, SuJumin1Txt},
        {SuDateTxt, ZemEnterBtn, SuAccNoTxt, SuNoTxt},
        {SuAccNoTxt, SuGumTxt, SuGumTxt, SuDateTxt},
        {SuGumTxt, SuJumin1Txt, SuJumin1Txt, SuAccNoTxt},
        {SuJumin1Txt, SuJumin2Txt, SuNoTxt, SuGumTxt},
        {SuJumin2Txt, ZemEnterBtn, SuNoTxt, SuJumin1Txt},
    };
    switch (key) {
    case Qt::Key_Escape:
        Unload();
        return true;
    case Qt::Key_F1:
        SupyoKindNext();
        return true;
    case Qt::Key_F2:
        SupyoFaceNext();
        return true;
    default:
        break;
    }
    for (const Moves &move : moves) {
        if (move.box != box)
            continue;
        QWidget *to = key == Qt::Key_Return || key == Qt::Key_Enter ? move.enter
            : key == Qt::Key_Down                                   ? move.down
            : key == Qt::Key_Up                                     ? move.up
                                                                    : nullptr;
        // Any other key is reported as not handled, so the box still receives its digits and
        // editing keys.
        if (!to)
            return false;
        to->setFocus();
        return true;
    }
    return false;
}

void SupyoFrm::SupyoKindNext()
{
    nextOption({SuSel1Opt, SuSel2Opt});
}

void SupyoFrm::SupyoFaceNext()
{
    nextOption({SuSelt1Opt, SuSelt2Opt, SuSelt3Opt, SuSelt4Opt});
}

void SupyoFrm::SupyoJuminMark()
{
    const QString first = SuJumin1Txt->text();
    const QString second = SuJumin2Txt->text();
    // A hint for the cashier only: the inquiry goes out whatever the colour.
    const bool whole = first.size() == 6 && second.size() == 7;
    // JuminCheck() is reached only with 6 + 7 = 13 characters; anything shorter, including two
    // empty boxes, is marked red without calling it.
    const quint32 colour = whole && JuminCheck(first + second) ? ColorBlack : ColorRed;
    setForeColor(SuJumin1Txt, colour);
    setForeColor(SuJumin2Txt, colour);
}

// Unlike the base version this does not close the window after a success: a further press asks
// again.
void SupyoFrm::ZemEnterBtn_Click()
{
    // The position in these lists is the code that goes out, so reordering a list changes the
    // request.
    giSetVanSupyoGbn = chosen({SuSel1Opt, SuSel2Opt});
    giSetVanSupyoKwn = chosen({SuSelt1Opt, SuSelt2Opt, SuSelt3Opt, SuSelt4Opt});
    giSetVanSupyoNo = SuNoTxt->text();
    giSetVanSupyoKyeja = SuAccNoTxt->text();
    giSetVanSupyoDate = SuDateTxt->text();
    giSetVanSupyoHab = StrToCur(SuGumTxt->text());
    giSetVanSupyoJumin = SuJumin1Txt->text() + SuJumin2Txt->text();
    zem::vanSetLines(zem::VanKind::Supyo, QString(), QString(), QString());
    // The first blank field in this order gets the focus. Number and date are needed for both
    // kinds; account, amount and holder's number only for kind 2. A household cheque with an
    // account but a zero amount therefore stops at SuGumTxt.
    QLineEdit *missing = nullptr;
    if (giSetVanSupyoNo.isEmpty())
        missing = SuNoTxt;
    else if (giSetVanSupyoDate.isEmpty())
        missing = SuDateTxt;
    else if (giSetVanSupyoGbn == 2) {
        if (giSetVanSupyoKyeja.isEmpty())
            missing = SuAccNoTxt;
        else if (giSetVanSupyoHab.isZero())
            missing = SuGumTxt;
        else if (giSetVanSupyoJumin.isEmpty())
            missing = SuJumin1Txt;
    }
    if (missing) {
        // Nothing goes out: the holder's number does not stay in the block either.
        giSetVanSupyoJumin.clear();
        missing->setFocus();
        return;
    }
    SupyoCheck();
    ZemExitBtn->setFocus();
}

// The shared way in for the button and for firstShown(); the giSetVanSupyo globals must be filled
// before the call.
void SupyoFrm::SupyoCheck()
{
    approve();
}

void SupyoFrm::prepareRequest()
{
    SuCheckRetLbl->setText(QStringLiteral("?"));
    setForeColor(SuCheckRetLbl, ColorBlack);
    // Without this reset, a wait window that ends without a result would leave the previous
    // inquiry's 1 to be taken as the answer to this one.
    giVanSupyoResult = 0;
}

bool openSupyoFrm(QWidget *parent)
{
    return openTenderDialog<SupyoFrm>(giVanSupyoOk, parent);
}
