/*
 * Lets the user set two per-till checkout switches and, while OnOffLineSel is 1, the tax choice
 * for card approvals. The constructor builds the controls and ends with Form_Load, which fills
 * them from the stored settings and from the global PosCardTaxSelt. Saving goes through
 * ZemEnterBtn_Click, which asks for the supervisor code when the tax choice differs, stores the
 * values and closes only when all of that worked. Cancel and Esc go straight to Setup2Close
 * without storing anything.
 */
#include "app/setup2frm.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "session/logon.h"
#include "van/common/vantranrec.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

using namespace zem::ui;

namespace {

qint32 readOption(const char *key)
{
    return StrToLng(GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key)));
}

} // namespace

Setup2Frm::Setup2Frm(QWidget *parent)
    : ZemForm("Setup2Frm", QStringLiteral("환경 설정 작업"), parent)
{
    PrintOnOffChk = make<QCheckBox>(this, "PrintOnOffChk");
    PrintOnOffChk->setText(QStringLiteral("계산시 영수증 출력 선택"));
    SoundOffChk = make<QCheckBox>(this, "SoundOffChk");
    SoundOffChk->setText(QStringLiteral("계산시 음성 출력 안함"));
    CardTaxFme = make<QGroupBox>(this, "CardTaxFme");
    CardTaxFme->setTitle(QStringLiteral("카드승인(세액)"));
    CardTax0Opt = make<QRadioButton>(CardTaxFme, "CardTax0Opt");
    CardTax0Opt->setText(QStringLiteral("없음"));
    CardTax1Opt = make<QRadioButton>(CardTaxFme, "CardTax1Opt");
    CardTax1Opt->setText(QStringLiteral("100%"));
    CardTax2Opt = make<QRadioButton>(CardTaxFme, "CardTax2Opt");
    CardTax2Opt->setText(QStringLiteral("50%"));
    auto *taxRow = new QHBoxLayout(CardTaxFme);
    for (QRadioButton *o : {CardTax0Opt, CardTax1Opt, CardTax2Opt})
        taxRow->addWidget(o);
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("저장 후 종료"));
    ZemEnterBtn->setMinimumHeight(50);
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    ZemExitBtn->setMinimumHeight(50);

    auto *layout = new QGridLayout(this);
    layout->addWidget(PrintOnOffChk, 0, 0, 1, 2);
    layout->addWidget(SoundOffChk, 1, 0, 1, 2);
    layout->addWidget(CardTaxFme, 2, 0, 1, 2);
    layout->addWidget(ZemEnterBtn, 3, 0);
    layout->addWidget(ZemExitBtn, 3, 1);
    resize(420, 260);

    connect(ZemEnterBtn, &QPushButton::clicked, this, &Setup2Frm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &Setup2Frm::ZemExitBtn_Click);
    events().onKeyDown(ZemEnterBtn, [this](int key, auto) { return ZemEnterBtn_KeyDown(key); });
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    // Last, because Form_Load writes to controls that must exist by now.
    Form_Load();
}

void Setup2Frm::Form_Load()
{
    GiSelectPrintOnOff = readOption("GiSelectPrintOnOff");
    PrintOnOffChk->setChecked(GiSelectPrintOnOff == 1);
    GiSelectSoundOff = readOption("GiSelectSoundOff");
    SoundOffChk->setChecked(GiSelectSoundOff == 1);
    // A stored value outside 0 to 2 leaves all three options unmarked; selectedTax then falls back
    // to that same value.
    CardTax0Opt->setChecked(PosCardTaxSelt == 0);
    CardTax1Opt->setChecked(PosCardTaxSelt == 1);
    CardTax2Opt->setChecked(PosCardTaxSelt == 2);
    CardTaxFme->setVisible(OnOffLineSel == 1);
}

void Setup2Frm::Form_Activate()
{
    // Only the first activation moves the focus, so coming back from a message box does not pull
    // it away from where the user was.
    if (m_activated)
        return;
    m_activated = true;
    ZemExitBtn->setFocus();
}

// With nothing marked the current value comes back, so ZemEnterBtn_Click sees no change: a stored
// 5 yields 5, and no code is asked for.
qint32 Setup2Frm::selectedTax() const
{
    if (CardTax0Opt->isChecked())
        return 0;
    if (CardTax1Opt->isChecked())
        return 1;
    if (CardTax2Opt->isChecked())
        return 2;
    return PosCardTaxSelt;
}

void Setup2Frm::ZemEnterBtn_Click()
{
    // The tax choice holds for every checkout of the shop: only a supervisor changes it.
    const qint32 tax = selectedTax();
    // Asked before anything is stored: a code that does not match returns with the settings
    // untouched and the window still open.
    if (OnOffLineSel == 1 && tax != PosCardTaxSelt) {
        const QString answer = inputBox(
            this, QStringLiteral("* 비밀번호를 입력하세요 ?"), QStringLiteral("환경 설정 작업"), true);
        if (!zem::supervisorCodeMatches(answer))
            return;
    }
    GiSelectPrintOnOff = PrintOnOffChk->isChecked() ? 1 : 0;
    GiSelectSoundOff = SoundOffChk->isChecked() ? 1 : 0;
    bool saved = SaveSetupValues(zem::SetupApplication, zem::SetupSection,
        {{QStringLiteral("GiSelectPrintOnOff"), LngToStr(GiSelectPrintOnOff, 0, 0)},
            {QStringLiteral("GiSelectSoundOff"), LngToStr(GiSelectSoundOff, 0, 0)}});
    // The tax is written only after the two switches were stored, and PosCardTaxSelt follows only
    // after its own write worked, so the running program never uses a tax choice that was not
    // stored.
    if (saved && OnOffLineSel == 1) {
        saved = RegSetInt(QStringLiteral("PosCardTaxSelt"), tax, 0);
        if (saved)
            PosCardTaxSelt = tax;
    }
    if (!saved) {
        messageBox(this, SettingsSaveFailedText, QStringLiteral("오류발생"));
        return;
    }
    Setup2Close();
}

void Setup2Frm::ZemExitBtn_Click()
{
    Setup2Close();
}

bool Setup2Frm::ZemEnterBtn_KeyDown(int key)
{
    // Only Esc counts as handled; for other keys false is returned.
    if (key != Qt::Key_Escape)
        return false;
    Setup2Close();
    return true;
}

bool Setup2Frm::ZemExitBtn_KeyDown(int key)
{
    return ZemEnterBtn_KeyDown(key);
}

void Setup2Frm::Setup2Close()
{
    Unload();
}
