/*
 * Takes a copy count for one of four kinds of slip and stores it in that kind's global. The
 * constructor ends with Form_Load, which reads giPrintSuKind, so the kind must be set before the
 * window is built and stay unchanged until it closes. Kinds 1 and 2 start from their current count
 * and are also saved to the settings; kinds 3 and 4 start at 1 and live only in their globals,
 * where 0 means cancelled. Leaving the box corrects its text, and storeAndClose checks the range
 * again before storing.
 */
#include "app/common/printsufrm.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace zem::ui;

namespace {

// The empty title for an unknown kind is also how Form_Load recognises one.
QString kindTitle(qint32 kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("배달 전표 인쇄 매수");
    case 2:
        return QStringLiteral("외상 전표 인쇄 매수");
    case 3:
        return QStringLiteral("대기 전표 인쇄 매수");
    case 4:
        return QStringLiteral("화면 전표 인쇄 매수");
    default:
        return {};
    }
}

} // namespace

PrintSuFrm::PrintSuFrm(QWidget *parent)
    : ZemForm("PrintSuFrm", QStringLiteral("인쇄매수"), parent)
{
    ZemTitleLbl = make<QLabel>(this, "ZemTitleLbl");
    // Stays only when the kind is unknown; otherwise Form_Load replaces it.
    ZemTitleLbl->setText(QStringLiteral("배달 전표 인쇄 매수"));
    ZemTitleLbl->setFont(tillFont(14, true));
    ZemSuTxt = make<QLineEdit>(this, "ZemSuTxt");
    ZemSuTxt->setAlignment(Qt::AlignRight);
    ZemSuTxt->setMinimumHeight(44);
    ZemSuTxt->setFont(tillFont(16, true));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("확인"));
    ZemExitBtn->setMinimumSize(140, 60);

    auto *layout = new QGridLayout(this);
    layout->addWidget(ZemTitleLbl, 0, 0, 1, 3);
    layout->addWidget(ZemSuTxt, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("장 (1~3)"), this), 1, 1);
    layout->addWidget(ZemExitBtn, 1, 2);
    resize(440, 180);
    setTabOrder(ZemSuTxt, ZemExitBtn);
    ZemSuTxt->setFocus();

    connect(ZemExitBtn, &QPushButton::clicked, this, &PrintSuFrm::ZemExitBtn_Click);
    events().onGotFocus(ZemSuTxt, [this] { ZemSuTxt_GotFocus(); });
    events().onLostFocus(ZemSuTxt, [this] { ZemSuTxt_LostFocus(); });
    events().onKeyDown(ZemSuTxt, [this](int key, auto) { return ZemSuTxt_KeyDown(key); });
    events().onKeyPress(ZemSuTxt, [this](QChar c) { return ZemSuTxt_KeyPress(c); });
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    Form_Load();
}

void PrintSuFrm::Form_Load()
{
    const QString title = kindTitle(giPrintSuKind);
    // An unknown kind leaves the count unfilled, and storeAndClose later matches no case and
    // stores nothing.
    if (title.isEmpty())
        return;
    ZemTitleLbl->setText(title);
    switch (giPrintSuKind) {
    case 1:
        ZemSuTxt->setText(QString::number(giBadalPrintSu));
        break;
    case 2:
        ZemSuTxt->setText(QString::number(giSetOiPrnSu));
        break;
    case 3:
        // A starting value only: storeAndClose or Form_Unload writes the final one as the window
        // closes.
        giWatPrintSu = 1;
        ZemSuTxt->setText(QStringLiteral("1"));
        break;
    case 4:
        giPrtPrintSu = 1;
        ZemSuTxt->setText(QStringLiteral("1"));
        break;
    }
}

void PrintSuFrm::ZemSuTxt_GotFocus()
{
    setBackColor(ZemSuTxt, ColorLightYellow);
    // After the focus change has settled, or the click that gave the focus undoes it.
    QTimer::singleShot(0, ZemSuTxt, [box = ZemSuTxt] { box->selectAll(); });
}

bool PrintSuFrm::ZemSuTxt_KeyPress(QChar character)
{
    // Character 8 is Backspace, let through so that a wrong digit can be deleted. The result is
    // inverted because true means the character is refused.
    const bool taken = (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
        || character == QChar(8);
    return !taken;
}

bool PrintSuFrm::ZemSuTxt_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    // Enter and Esc do not store yet. Moving the focus runs ZemSuTxt_LostFocus, which corrects the
    // text, so the cashier sees the final count before confirming it on the button.
    ZemExitBtn->setFocus();
    return true;
}

void PrintSuFrm::ZemSuTxt_LostFocus()
{
    setBackColor(ZemSuTxt, ColorWhite);
    const qint32 n = StrToLng(ZemSuTxt->text());
    // Out-of-range input becomes 2 rather than the nearest limit: 5 gives 2, not 3.
    ZemSuTxt->setText(n >= 1 && n <= 3 ? QString::number(n) : QStringLiteral("2"));
}

void PrintSuFrm::ZemExitBtn_Click()
{
    storeAndClose(false);
}

bool PrintSuFrm::ZemExitBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    // Esc on the button is the cancel path, so Esc pressed twice from the box cancels: the first
    // press only moves the focus here.
    storeAndClose(true);
    return true;
}

void PrintSuFrm::storeAndClose(bool cancelled)
{
    // The box normally left already, which put its text in range; a click that never
    // took the focus from it must not store anything else.
    qint32 n = StrToLng(ZemSuTxt->text());
    if (n < 1 || n > 3)
        n = 2;
    bool saved = true;
    // Cancelling matters only for kinds 3 and 4, which then get 0. Kinds 1 and 2 store and save
    // the count either way.
    switch (giPrintSuKind) {
    case 1:
        giBadalPrintSu = n;
        saved = SaveSetupValue(zem::SetupApplication, zem::SetupSection,
            QStringLiteral("giBadalPrintSu"), QString::number(n));
        break;
    case 2:
        giSetOiPrnSu = n;
        saved = SaveSetupValue(zem::SetupApplication, zem::SetupSection,
            QStringLiteral("giSetOiPrnSu"), QString::number(n));
        break;
    case 3:
        giWatPrintSu = cancelled ? 0 : n;
        break;
    case 4:
        giPrtPrintSu = cancelled ? 0 : n;
        break;
    }
    // Must be set before Unload, or Form_Unload would take this close for a cancel and reset the
    // count of kinds 3 and 4 to 0.
    m_stored = true;
    // The count holds for this run all the same; the cashier learns it is not kept.
    if (!saved)
        messageBox(this, SettingsSaveFailedText, QStringLiteral("오류발생"));
    Unload();
}

// Closed by its close box, neither "확인" nor Esc: nothing is stored and no slip printed.
void PrintSuFrm::Form_Unload()
{
    if (m_stored)
        return;
    // Kinds 1 and 2 need no reset: their globals still hold the count from before the window
    // opened.
    if (giPrintSuKind == 3)
        giWatPrintSu = 0;
    else if (giPrintSuKind == 4)
        giPrtPrintSu = 0;
}
