#include "history/views/calculatefrm.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "history/logic/calculator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

const QString ActKey = QStringLiteral("CalculateAct");

QPushButton *key(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = make<QPushButton>(parent, name);
    button->setText(caption);
    button->setMinimumSize(64, 48);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CalculateFrm::CalculateFrm(QWidget *parent)
    : ZemForm("CalculateFrm", QStringLiteral("계산기"), parent)
{
    setFont(tillFont(12));
    Frame1_0 = make<QGroupBox>(this, "Frame1_0");
    Frame1_1 = make<QGroupBox>(this, "Frame1_1");
    auto *frame2 = make<QGroupBox>(Frame1_0, "Frame1_2");

    CalInputTxt = make<QLineEdit>(Frame1_0, "CalInputTxt");
    CalOutputTxt = make<QLineEdit>(Frame1_0, "CalOutputTxt");
    CalOutputTxt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NotChk = make<QCheckBox>(Frame1_0, "NotChk");
    NotChk->setText(QStringLiteral("MsSQL"));
    CalEnterCmd = make<QPushButton>(Frame1_0, "CalEnterCmd");
    CalEnterCmd->setText(QStringLiteral("확인"));
    CalExitCmd = make<QPushButton>(Frame1_0, "CalExitCmd");
    CalExitCmd->setText(QStringLiteral("취소"));
    CalcUpOpt = make<QRadioButton>(frame2, "CalcUpOpt");
    CalcUpOpt->setText(QStringLiteral("↑"));
    CalcDnOpt = make<QRadioButton>(frame2, "CalcDnOpt");
    CalcDnOpt->setText(QStringLiteral("↓"));
    auto *hint = make<QLabel>(Frame1_0, "DispMsgLbl");
    hint->setText(QStringLiteral("[0]~[9], [·], [+], [-], [*], [/], [(], [)] "));
    auto *keysHint = new QLabel(QStringLiteral("Esc, Enter, PgUp, ↑, ↓"), Frame1_0);

    auto *options = new QHBoxLayout(frame2);
    options->addWidget(CalcUpOpt);
    options->addWidget(CalcDnOpt);
    auto *upper = new QGridLayout(Frame1_0);
    upper->addWidget(new QLabel(QStringLiteral("계산식"), Frame1_0), 0, 0);
    upper->addWidget(CalInputTxt, 0, 1, 1, 3);
    upper->addWidget(new QLabel(QStringLiteral("결   과"), Frame1_0), 1, 0);
    upper->addWidget(CalOutputTxt, 1, 1, 1, 3);
    upper->addWidget(hint, 2, 0, 1, 4);
    upper->addWidget(keysHint, 3, 0, 1, 2);
    upper->addWidget(NotChk, 3, 2);
    upper->addWidget(frame2, 3, 3);
    upper->addWidget(CalEnterCmd, 4, 2);
    upper->addWidget(CalExitCmd, 4, 3);

    NumTxt = make<QPlainTextEdit>(Frame1_1, "NumTxt");
    NumTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTextOption right = NumTxt->document()->defaultTextOption();
    right.setAlignment(Qt::AlignRight);
    NumTxt->document()->setDefaultTextOption(right);
    NumTotTxt = make<QLineEdit>(Frame1_1, "NumTotTxt");
    NumTotTxt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ResultTxt = make<QLineEdit>(Frame1_1, "ResultTxt");
    ResultTxt->setReadOnly(true);
    NumAutoChk = make<QCheckBox>(Frame1_1, "NumAutoChk");
    NumAutoChk->setText(QStringLiteral("편집(F1)"));

    auto *pad = new QGridLayout;
    const char *digitNames[10] = {"Num0Cmd", "Num1Cmd", "Num2Cmd", "Num3Cmd", "Num4Cmd", "Num5Cmd",
        "Num6Cmd", "Num7Cmd", "Num8Cmd", "Num9Cmd"};
    for (int digit = 0; digit <= 9; ++digit) {
        QPushButton *b = key(Frame1_1, digitNames[digit], QString::number(digit));
        connect(b, &QPushButton::clicked, this,
            [this, digit] { NumCmd_Click(QString::number(digit)); });
        if (digit == 0)
            pad->addWidget(b, 3, 0);
        else
            pad->addWidget(b, 2 - (digit - 1) / 3, (digit - 1) % 3);
    }
    QPushButton *dot = key(Frame1_1, "NumDotCmd", QStringLiteral("."));
    QPushButton *sign = key(Frame1_1, "NumSgnCmd", QStringLiteral("+/-"));
    QPushButton *percent = key(Frame1_1, "NumPerCmd", QStringLiteral("%"));
    QPushButton *back = key(Frame1_1, "NumBsCmd", QStringLiteral("←"));
    QPushButton *add = key(Frame1_1, "NumAddCmd", QStringLiteral("＋"));
    QPushButton *sub = key(Frame1_1, "NumSubCmd", QStringLiteral("－"));
    QPushButton *mul = key(Frame1_1, "NumMulCmd", QStringLiteral("×"));
    QPushButton *div = key(Frame1_1, "NumDivCmd", QStringLiteral("÷"));
    QPushButton *equal = key(Frame1_1, "NumEqualCmd", QStringLiteral("="));
    QPushButton *clear = key(Frame1_1, "NumClsCmd", QStringLiteral("C"));
    QPushButton *clearAll = key(Frame1_1, "NumClsAllCmd", QStringLiteral("AC"));
    pad->addWidget(dot, 3, 1);
    pad->addWidget(sign, 3, 2);
    pad->addWidget(clear, 0, 3);
    pad->addWidget(clearAll, 0, 4);
    pad->addWidget(back, 1, 3);
    pad->addWidget(percent, 1, 4);
    pad->addWidget(mul, 2, 3);
    pad->addWidget(div, 2, 4);
    pad->addWidget(add, 3, 3);
    pad->addWidget(sub, 3, 4);
    pad->addWidget(equal, 4, 3, 1, 2);

    auto *lower = new QGridLayout(Frame1_1);
    lower->addWidget(NumTxt, 0, 0, 3, 1);
    lower->addWidget(NumTotTxt, 3, 0);
    lower->addWidget(ResultTxt, 4, 0);
    lower->addLayout(pad, 0, 1, 3, 1);
    lower->addWidget(NumAutoChk, 3, 1);
    lower->addWidget(new QLabel(QStringLiteral("전체삭제(F4),↕(F2)"), Frame1_1), 4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1_0);
    layout->addWidget(Frame1_1, 1);
    setTabOrder(CalInputTxt, CalOutputTxt);

    connect(CalEnterCmd, &QPushButton::clicked, this, &CalculateFrm::CalEnterCmd_Click);
    connect(CalExitCmd, &QPushButton::clicked, this, &CalculateFrm::CalExitCmd_Click);
    connect(dot, &QPushButton::clicked, this, [this] { NumCmd_Click(QStringLiteral(".")); });
    connect(sign, &QPushButton::clicked, this, [this] { NumCmd_Click(QStringLiteral("-")); });
    connect(percent, &QPushButton::clicked, this, [this] { NumCmd_Click(QStringLiteral("%")); });
    connect(back, &QPushButton::clicked, this, &CalculateFrm::NumBsCmd_Click);
    connect(add, &QPushButton::clicked, this, &CalculateFrm::NumAddCmd_Click);
    connect(equal, &QPushButton::clicked, this, &CalculateFrm::NumAddCmd_Click);
    connect(sub, &QPushButton::clicked, this, [this] { NumOpCmd_Click(QStringLiteral("-")); });
    connect(mul, &QPushButton::clicked, this, [this] { NumOpCmd_Click(QStringLiteral("*")); });
    connect(div, &QPushButton::clicked, this, [this] { NumOpCmd_Click(QStringLiteral("/")); });
    connect(clear, &QPushButton::clicked, this, &CalculateFrm::NumClsCmd_Click);
    connect(clearAll, &QPushButton::clicked, this, &CalculateFrm::NumClsCmd_Click);

    events().onGotFocus(CalInputTxt, [this] { CalInputTxt_GotFocus(); });
    events().onGotFocus(CalOutputTxt, [this] { CalOutputTxt_GotFocus(); });
    events().onLostFocus(CalInputTxt, [this] { CalInputTxt_LostFocus(); });
    events().onLostFocus(CalOutputTxt, [this] { CalOutputTxt_LostFocus(); });
    events().onKeyDown(CalInputTxt, [this](int k, auto) { return CalInputTxt_KeyDown(k); });
    events().onKeyDown(CalOutputTxt,
        [this](int k, Qt::KeyboardModifiers m) { return CalOutputTxt_KeyDown(k, m); });
    events().onKeyDown(NumTxt, [this](int k, auto) { return NumTxt_KeyDown(k); });
    events().onKeyPress(NumTxt, [this](QChar c) { return NumTxt_KeyPress(c); });
    resize(560, 700);
    CalInputTxt->setFocus();
    Form_Load();
}

void CalculateFrm::Form_Load()
{
    m_calculateAct
        = StrToLng(GetSetupValue(zem::SetupApplication, zem::SetupSection, ActKey)) != 0 ? 1 : 0;
    (m_calculateAct != 0 ? CalcDnOpt : CalcUpOpt)->setChecked(true);
}

void CalculateFrm::Form_Activate()
{
    if (m_calculateAct != 0)
        NumTxt->setFocus();
}

void CalculateFrm::Form_Unload()
{
    // Only the calculator's start-up choice: not kept, it opens as before next time.
    (void)SaveSetupValue(zem::SetupApplication, zem::SetupSection, ActKey,
        CalcUpOpt->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void CalculateFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CalExitCmd_Click();
        return;
    }
    ZemForm::keyPressEvent(event);
}

void CalculateFrm::CalEnterCmd_Click()
{
    Unload();
}

void CalculateFrm::CalExitCmd_Click()
{
    Unload();
}

void CalculateFrm::CalInputTxt_GotFocus()
{
    setBackColor(CalInputTxt, ColorLightYellow);
    m_firstKeyTaken = false;
}

void CalculateFrm::CalOutputTxt_GotFocus()
{
    setBackColor(CalOutputTxt, ColorLightYellow);
    m_firstKeyTaken = false;
}

void CalculateFrm::CalInputTxt_LostFocus()
{
    setBackColor(CalInputTxt, ColorWhite);
    CalcEvaluate();
}

void CalculateFrm::CalOutputTxt_LostFocus()
{
    setBackColor(CalOutputTxt, ColorWhite);
    CalOutputTxt->setText(CurFmtComma2(CalcStrToCur(CalOutputTxt->text()), 0));
}

void CalculateFrm::CalcEvaluate()
{
    ResultTxt->clear();
    const zem::calc::Evaluation result
        = zem::calc::CalcEvaluate(CalInputTxt->text(), NotChk->isChecked());
    ResultTxt->setText(result.raw);
    NumTotTxt->setText(CurToStr(result.value, 0, 0));
    CalOutputTxt->setText(CurFmtComma2(result.value, 0));
}

bool CalculateFrm::upperKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        CalExitCmd->setFocus();
        CalExitCmd_Click();
        return true;
    case Qt::Key_PageUp:
        CalInputTxt->clear();
        CalInputTxt->setFocus();
        return true;
    case Qt::Key_F2:
        NumTxt->setFocus();
        return true;
    case Qt::Key_F3:
        CalEnterCmd->setFocus();
        return true;
    default:
        return false;
    }
}

bool CalculateFrm::CalInputTxt_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        CalOutputTxt->setFocus();
        return true;
    case Qt::Key_Up:
        return true;
    default:
        return upperKey(key);
    }
}

bool CalculateFrm::CalOutputTxt_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_firstKeyTaken) {
        m_firstKeyTaken = true;
        // The first digit, sign or point typed replaces the whole result.
        const bool replaces = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Plus
            || key == Qt::Key_Minus || key == Qt::Key_Period || key == Qt::Key_Delete
            || (modifiers & Qt::KeypadModifier);
        if (replaces)
            CalOutputTxt->clear();
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        CalEnterCmd->setFocus();
        return true;
    case Qt::Key_Up:
        CalInputTxt->setFocus();
        return true;
    default:
        return upperKey(key);
    }
}

void CalculateFrm::NumCmd_Click(const QString &typed)
{
    NumTxt->setFocus();
    NumTxt->insertPlainText(typed);
}

void CalculateFrm::NumBsCmd_Click()
{
    NumTxt->setFocus();
    QTextCursor cursor = NumTxt->textCursor();
    cursor.deletePreviousChar();
    NumTxt->setTextCursor(cursor);
}

void CalculateFrm::NumAddCmd_Click()
{
    NumTxt->setFocus();
    CalcTapeRecompute();
}

void CalculateFrm::NumOpCmd_Click(const QString &op)
{
    NumTxt->setFocus();
    CalcTapeRecompute();
    NumTxt->insertPlainText(op);
}

void CalculateFrm::NumClsCmd_Click()
{
    NumTxt->clear();
    NumTotTxt->clear();
    CalOutputTxt->clear();
    NumTxt->setFocus();
}

void CalculateFrm::CalcTapeRecompute()
{
    NumTotTxt->clear();
    CalOutputTxt->clear();
    const zem::calc::Tape tape = zem::calc::CalcTapeRecompute(NumTxt->toPlainText());
    if (!tape.hasLines)
        return;
    NumTxt->setPlainText(tape.text);
    NumTxt->moveCursor(QTextCursor::End);
    NumTotTxt->setText(tape.totalText + QStringLiteral("   "));
    CalOutputTxt->setText(tape.totalText);
}

bool CalculateFrm::NumTxt_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!NumAutoChk->isChecked())
            CalcTapeRecompute();
        return false; // the box still adds its line break
    case Qt::Key_F1:
        NumAutoChk->setChecked(!NumAutoChk->isChecked());
        return true;
    case Qt::Key_F4:
        NumClsCmd_Click();
        return true;
    case Qt::Key_F2:
        CalInputTxt->setFocus();
        return true;
    case Qt::Key_F3:
        CalEnterCmd->setFocus();
        return true;
    default:
        return false;
    }
}

bool CalculateFrm::NumTxt_KeyPress(QChar character)
{
    if (character == u'=')
        CalcTapeRecompute();
    return false;
}

void openCalculateFrm(QWidget *parent)
{
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    CalculateFrm window(parent);
    window.exec();
    busy = false;
}
