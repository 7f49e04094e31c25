// The customer and supplier of the sale: header boxes, panels and the supplier price box;
// and the building of the customer, panel and launcher controls.
#include "mainwin/sdimainfrm_controls.h"

#include "app/common/datalabel.h"
#include "desktop/keystream.h"
#include "app/common/ui.h"
#include "app/common/wholetext.h"
#include "entry/saleparties.h"
#include "entry/seeksearch.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "mainwin/displaycstfrm.h"
#include "records/customers.h"
#include "records/traders.h"
#include "van/common/vantranrec.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

// The low byte is red and the high byte blue: 0xFF red, 0xFF green, 0x80 blue.
constexpr quint32 NumberFocusColour = 0x80FFFF; // RGB (255, 255, 128)

// Its place comes from the layout; a longer name or address than the place holds (Latin
// capitals are wider than syllables) is drawn narrower, whole.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = make<DataLabel>(parent, name);
    label->setMinimumWidth(120);
    label->setFitWhole(true);
    return label;
}

// A box that shows a name: the start of a long one, as the cashier reads it.
void showFromStart(QLineEdit *box, const QString &text)
{
    // setText() leaves the cursor at the end, which scrolls a long text to its tail; moving the
    // cursor to 0 brings the beginning back into view.
    box->setText(text);
    box->setCursorPosition(0);
}

QLabel *addRow(QFormLayout *form, QWidget *parent, const char *caption, const char *name)
{
    QLabel *label = valueLabel(parent, name);
    form->addRow(QString::fromUtf8(caption), label);
    return label;
}

// Builds a titled box of N radio buttons, N coming from the array passed in, and hands the buttons
// and their group back through the references. The group is a child of the box and is deleted with
// it.
template<std::size_t N>
QGroupBox *optionGroup(QWidget *parent, const QString &title, const char *prefix,
    const QStringList &captions, std::array<QRadioButton *, N> &options, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QGridLayout(box);
    group = new QButtonGroup(box);
    for (std::size_t k = 0; k < N; ++k) {
        // Prefix, index and "Opt" make the object name: "TrsSel" with index 2 becomes
        // "TrsSel2Opt".
        const QByteArray name = QByteArray(prefix) + QByteArray::number(int(k)) + "Opt";
        options[k] = make<QRadioButton>(box, name.constData());
        // value() gives an empty text for an index past the end of the list, so a short caption
        // list leaves blank buttons instead of failing.
        options[k]->setText(captions.value(int(k)));
        // The id is set to the array index because checkedIndex() returns it as the setting's
        // value; without an explicit id Qt hands out negative numbers.
        group->addButton(options[k], int(k));
        // Four buttons to a row: index 5 lands in row 1, column 1, so eight options fill two rows.
        layout->addWidget(options[k], int(k) / 4, int(k) % 4);
    }
    return box;
}

int checkedIndex(QButtonGroup *group)
{
    // checkedId() is -1 when no button is checked; that counts as option 0, so callers get an
    // index that exists.
    return qMax(0, group->checkedId());
}

} // namespace

SdiMainFrm::CstParts::CstParts(SdiMainFrm *window)
    : QObject(window)
    , w(window)
{
}

void SdiMainFrm::CstParts::partiesChanged()
{
    // The recall has changed the customer and supplier behind the window, so both panels are read
    // again from the current state.
    w->CstInfoShow();
    w->TrsInfoShow();
}

void SdiMainFrm::CstParts::clearTotals()
{
    for (QLabel *label : {w->ZemTotHabLbl, w->ZemTotSuLbl, w->ZemRecvLbl, w->ZemSendLbl})
        label->clear();
}

bool SdiMainFrm::CstParts::showMoneyFrm()
{
    // ShowMoneyFrm() returns nothing; the outcome is left in the global giVanMoneyOk, which has to
    // be read right after the window closes. Any value other than 1 counts as not paid.
    w->ShowMoneyFrm();
    return giVanMoneyOk == 1;
}

bool SdiMainFrm::CstParts::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no clicked signal, so the release of the mouse button stands in for it.
    // Returning true ends the event here; everything else goes on to the label.
    if (watched == ZemTrsHelpLbl && event->type() == QEvent::MouseButtonRelease) {
        w->ZemTrsHelpLbl_Click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Runs once, after the window has made its main panel with a vertical layout, the grid, the search
// box, the four insert and edit buttons, m_events and the sale entry: all of them are used here
// without a check. The other methods on customer, supplier and panel go through m_cst, so none of
// them may run before this one.
void SdiMainFrm::buildCstControls()
{
    m_cst = new CstParts(this);
    CstParts &p = *m_cst;
    QWidget *panel = ZemMainPnl;

    // Header: customer and supplier boxes, held-slip marker.
    p.ZemCstNoTxt = make<QLineEdit>(panel, "ZemCstNoTxt");
    p.ZemCstNameTxt = make<QLineEdit>(panel, "ZemCstNameTxt");
    p.ZemCstCompTxt = make<QLineEdit>(panel, "ZemCstCompTxt");
    p.ZemCstHelpBtn = make<QPushButton>(panel, "ZemCstHelpBtn");
    p.ZemCstHelpBtn->setText(QStringLiteral("고객"));
    p.ZemTrsHelpLbl = make<QLabel>(panel, "ZemTrsHelpLbl");
    p.ZemTrsHelpLbl->setText(QStringLiteral("거래처"));
    // The filter is the parts object itself; its eventFilter() turns a release on this label into
    // ZemTrsHelpLbl_Click().
    p.ZemTrsHelpLbl->installEventFilter(&p);
    p.ZemTrsNoTxt = make<QLineEdit>(panel, "ZemTrsNoTxt");
    p.ZemTrsNameTxt = make<QLineEdit>(panel, "ZemTrsNameTxt");
    p.ZemTrsHelpBtn = make<QPushButton>(panel, "ZemTrsHelpBtn");
    p.ZemTrsHelpBtn->setText(QStringLiteral("거래"));
    p.ZemCstNoTxt->setMaxLength(12); // longer than any customer number
    p.ZemTrsNoTxt->setMaxLength(9);
    p.WdpDateLbl = make<QLabel>(panel, "WdpDateLbl");
    p.WdpChtNoLbl = make<QLabel>(panel, "WdpChtNoLbl");
    for (QLineEdit *box : {p.ZemCstNameTxt, p.ZemCstCompTxt, p.ZemTrsNameTxt}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus); // display only: the focus stays with the grid
        keepBoxTextWhole(box);
    }
    // With no focus policy a click leaves the focus in the number box, so the click itself does
    // not set off the box's LostFocus handling.
    for (QPushButton *button : {p.ZemCstHelpBtn, p.ZemTrsHelpBtn})
        button->setFocusPolicy(Qt::NoFocus);
    auto *partyRow = new QHBoxLayout;
    // The stretch factors give each name box twice the share of spare width that a number box
    // gets; the buttons and labels without a factor keep their own size.
    partyRow->addWidget(p.ZemCstNoTxt, 1);
    partyRow->addWidget(p.ZemCstNameTxt, 2);
    partyRow->addWidget(p.ZemCstCompTxt, 2);
    partyRow->addWidget(p.ZemCstHelpBtn);
    partyRow->addWidget(p.ZemTrsHelpLbl);
    partyRow->addWidget(p.ZemTrsNoTxt, 1);
    partyRow->addWidget(p.ZemTrsNameTxt, 2);
    partyRow->addWidget(p.ZemTrsHelpBtn);
    partyRow->addWidget(p.WdpDateLbl);
    partyRow->addWidget(p.WdpChtNoLbl);

    // Customer panel under the grid, across the window: the grid keeps the width that a
    // whole goods name needs, and each value has the place of the longest its column holds.
    p.CstInfoGbx = make<QGroupBox>(panel, "CstInfoGbx");
    p.CstInfoGbx->setTitle(QStringLiteral("고객정보"));
    auto *cstRows = new QVBoxLayout(p.CstInfoGbx);
    cstRows->setSpacing(2);
    // The field lambda below takes this pointer by reference and adds to the row it points to at
    // the time, so each new row must be assigned before its fields are made.
    QHBoxLayout *row = nullptr;
    const auto field = [&](const char *caption, const char *name, const QString &longest,
                           int stretch = 0) {
        QLabel *label = valueLabel(p.CstInfoGbx, name);
        // A pixel or two to spare: the text is laid out in fractions of a pixel.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(longest)
            + 2 * (label->frameWidth() + label->margin()) + 4);
        row->addWidget(new QLabel(QString::fromUtf8(caption), p.CstInfoGbx));
        row->addWidget(label, stretch);
        return label;
    };
    // One Hangul syllable serves as the measure for names and addresses: repeated 15 times, it
    // gives the width of a 15-syllable name.
    const QString syllable(QChar(u'가'));
    row = new QHBoxLayout;
    cstRows->addLayout(row);
    p.CstInfoNoLbl = field("번호", "CstInfoNoLbl", QString(10, u'0'));
    p.CstInfoNameLbl = field("고객명", "CstInfoNameLbl", syllable.repeated(15), 1);
    p.CstInfoCompLbl = field("상호", "CstInfoCompLbl", syllable.repeated(15), 1);
    p.CstInfoDegreeLbl = field("등급", "CstInfoDegreeLbl", QStringLiteral("일반"));
    p.CstInfoBigoLbl = field("구분", "CstInfoBigoLbl", QStringLiteral("보류 거래처연동"));
    row = new QHBoxLayout;
    cstRows->addLayout(row);
    p.CstInfoBarcodeLbl = field("바코드", "CstInfoBarcodeLbl", QString(13, u'0'));
    const QString phone = QStringLiteral("0000-0000-0000");
    p.CstInfoTele1Lbl = field("전화", "CstInfoTele1Lbl", phone, 1);
    p.CstInfoTele2Lbl = field("휴대폰", "CstInfoTele2Lbl", phone, 1);
    p.CstInfoPanmeLbl = field("판매액", "CstInfoPanmeLbl", QStringLiteral("999,999,999"));
    p.CstInfoJumsuLbl = field("고객점수", "CstInfoJumsuLbl", QStringLiteral("9,999,999"));
    row = new QHBoxLayout;
    cstRows->addLayout(row);
    p.CstInfoJusoLbl = field("주소", "CstInfoJusoLbl", syllable.repeated(25), 1);
    p.CstInfoLpDateLbl = field("최종방문", "CstInfoLpDateLbl", QStringLiteral("0000-00-00"));

    // The cast is not checked: the main panel's layout has to be a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(panel->layout());
    layout->insertLayout(1, partyRow);
    // The grid's place is looked up after the party row went in at 1, since that moved it down. A
    // grid that stood at 1 is now at 2, and the customer panel goes in at 3.
    layout->insertWidget(layout->indexOf(vaSpread1) + 1, p.CstInfoGbx);

    // Supplier panel and price box, shown over the grid on demand.
    p.TrsInfoGbx = make<QGroupBox>(panel, "TrsInfoGbx");
    p.TrsInfoGbx->setTitle(QStringLiteral("거래처정보"));
    auto *trsForm = new QFormLayout(p.TrsInfoGbx);
    p.TrsInfoNoLbl = addRow(trsForm, p.TrsInfoGbx, "번호", "TrsInfoNoLbl");
    p.TrsInfoNameLbl = addRow(trsForm, p.TrsInfoGbx, "거래처명", "TrsInfoNameLbl");
    p.TrsInfoPsnLbl = addRow(trsForm, p.TrsInfoGbx, "대표자", "TrsInfoPsnLbl");
    p.TrsInfoSaupNoLbl = addRow(trsForm, p.TrsInfoGbx, "사업자", "TrsInfoSaupNoLbl");
    p.TrsInfoTele1Lbl = addRow(trsForm, p.TrsInfoGbx, "전화번호", "TrsInfoTele1Lbl");
    p.TrsInfoTele2Lbl = addRow(trsForm, p.TrsInfoGbx, "전화번호", "TrsInfoTele2Lbl");
    p.TrsInfoJusoLbl = addRow(trsForm, p.TrsInfoGbx, "주소", "TrsInfoJusoLbl");
    p.TrsInfoBigoLbl = addRow(trsForm, p.TrsInfoGbx, "구분", "TrsInfoBigoLbl");
    p.TrsInfoYMisuLbl = addRow(trsForm, p.TrsInfoGbx, "전일잔액", "TrsInfoYMisuLbl");
    p.TrsInfoNMisuLbl = addRow(trsForm, p.TrsInfoGbx, "현재잔액", "TrsInfoNMisuLbl");
    auto *priceRow = new QHBoxLayout;
    p.TrsPrsSelt0Lbl = valueLabel(p.TrsInfoGbx, "TrsPrsSelt0Lbl");
    p.TrsPrsSelt1Lbl = valueLabel(p.TrsInfoGbx, "TrsPrsSelt1Lbl");
    p.TrsPrsSelt2Lbl = valueLabel(p.TrsInfoGbx, "TrsPrsSelt2Lbl");
    p.TrsPrsSeltBtn = make<QPushButton>(p.TrsInfoGbx, "TrsPrsSeltBtn");
    p.TrsPrsSeltBtn->setText(QStringLiteral("가격"));
    p.TrsPrsSeltBtn->setFocusPolicy(Qt::NoFocus);
    for (QWidget *item :
        {static_cast<QWidget *>(p.TrsPrsSelt0Lbl), static_cast<QWidget *>(p.TrsPrsSelt1Lbl),
            static_cast<QWidget *>(p.TrsPrsSelt2Lbl), static_cast<QWidget *>(p.TrsPrsSeltBtn)})
        priceRow->addWidget(item);
    trsForm->addRow(priceRow);
    // The panel is in no layout, so its place is fixed. It starts at x 430, just where the price
    // box ends (100 + 330), and the two can stand open side by side.
    p.TrsInfoGbx->setGeometry(430, 120, 330, 420);
    // Without its own background the grid underneath would show through between the labels.
    p.TrsInfoGbx->setAutoFillBackground(true);
    p.TrsInfoGbx->hide();

    // One caption list for the two groups of eight price levels; its order has to match the level
    // numbers, because the button index is the level.
    QStringList captions;
    for (int level = 0; level < 8; ++level)
        captions << zem::priceLevelCaption(level);
    p.ZemTrsPriceGbx = make<QGroupBox>(panel, "ZemTrsPriceGbx");
    p.ZemTrsPriceGbx->setTitle(QStringLiteral("거래처가격"));
    auto *priceLayout = new QVBoxLayout(p.ZemTrsPriceGbx);
    priceLayout->addWidget(optionGroup(p.ZemTrsPriceGbx, QStringLiteral("적용가격"), "TrsPrsSelect",
        captions, p.TrsPrsSelectOpt, p.TrsPrsSelectGrp));
    priceLayout->addWidget(optionGroup(p.ZemTrsPriceGbx, QStringLiteral("설정"), "TrsSel",
        {QStringLiteral("기본"), QStringLiteral("설정"), QStringLiteral("자동")}, p.TrsSelOpt,
        p.TrsSelGrp));
    priceLayout->addWidget(optionGroup(
        p.ZemTrsPriceGbx, QStringLiteral("가격"), "TrsPrs", captions, p.TrsPrsOpt, p.TrsPrsGrp));
    p.TrsTpsChk = make<QCheckBox>(p.ZemTrsPriceGbx, "TrsTpsChk");
    p.TrsTpsChk->setText(QStringLiteral("지정가우선"));
    priceLayout->addWidget(p.TrsTpsChk);
    p.ZemTrsPriceGbx->setGeometry(100, 120, 330, 420);
    p.ZemTrsPriceGbx->setAutoFillBackground(true);
    p.ZemTrsPriceGbx->hide();

    m_events->onGotFocus(p.ZemCstNoTxt, [this] { ZemCstNoTxt_GotFocus(); });
    m_events->onLostFocus(p.ZemCstNoTxt, [this] { ZemCstNoTxt_LostFocus(); });
    // The handler's return value tells whether the key is used up: true keeps the character out of
    // the box.
    m_events->onKeyPress(p.ZemCstNoTxt, [this](QChar c) { return ZemCstNoTxt_KeyPress(c); });
    m_events->onKeyDown(p.ZemCstNoTxt, [this](int key, auto) { return ZemCstNoTxt_KeyDown(key); });
    m_events->onGotFocus(p.ZemTrsNoTxt, [this] { ZemTrsNoTxt_GotFocus(); });
    m_events->onLostFocus(p.ZemTrsNoTxt, [this] { ZemTrsNoTxt_LostFocus(); });
    m_events->onKeyPress(p.ZemTrsNoTxt, [this](QChar c) { return ZemTrsNoTxt_KeyPress(c); });
    m_events->onKeyDown(p.ZemTrsNoTxt, [this](int key, auto) { return ZemTrsNoTxt_KeyDown(key); });
    connect(p.ZemCstHelpBtn, &QPushButton::clicked, this, &SdiMainFrm::ZemCstHelpBtn_Click);
    connect(p.ZemTrsHelpBtn, &QPushButton::clicked, this, &SdiMainFrm::ZemTrsHelpBtn_Click);
    connect(p.TrsPrsSeltBtn, &QPushButton::clicked, this, &SdiMainFrm::TrsPrsSeltBtn_Click);

    // Lookup panel over the grid; the search box moves into it.
    p.CdeSeekFme = make<QFrame>(panel, "CdeSeekFme");
    p.CdeSeekFme->setFrameShape(QFrame::Box);
    p.CdeSeekFme->setAutoFillBackground(true);
    auto *seek = new QGridLayout(p.CdeSeekFme);
    p.CdeTitleLbl = make<QLabel>(p.CdeSeekFme, "CdeTitleLbl");
    p.CdeTitleLbl->setFont(tillFont(16, true));
    p.CdeSeekLbl = make<QLabel>(p.CdeSeekFme, "CdeSeekLbl");
    // The box is taken out of the main layout before it changes parent, so that the layout no
    // longer places it.
    layout->removeWidget(CdeSeekTxt);
    CdeSeekTxt->setParent(p.CdeSeekFme);
    CdeSeekTxt->setFont(tillFont(16, true));
    CdeSeekTxt->setMaxLength(zem::SeekTextMax);
    // setParent() hides a widget, so the box has to be shown again; it appears on screen once the
    // frame around it does.
    CdeSeekTxt->show();
    p.CdeSeekTxt = CdeSeekTxt;
    p.CdeMsgLbl = make<QLabel>(p.CdeSeekFme, "CdeMsgLbl");
    p.CdeMsgLbl->setWordWrap(true);
    p.CdeMsgLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    p.CdeMsg2Lbl = make<QLabel>(p.CdeSeekFme, "CdeMsg2Lbl");
    setForeColor(p.CdeMsg2Lbl, 0x0000FF);
    p.CdeF1Btn = make<QPushButton>(p.CdeSeekFme, "CdeF1Btn");
    p.CdeF1Btn->setText(QStringLiteral("F1"));
    p.CdeCloseBtn = make<QPushButton>(p.CdeSeekFme, "CdeCloseBtn");
    p.CdeCloseBtn->setText(QStringLiteral("X"));
    p.MnySignBtn = make<QPushButton>(p.CdeSeekFme, "MnySignBtn");
    p.MnySignBtn->setText(QStringLiteral("사인패드입력(F3)"));
    // Hidden on its own account, so opening the panel does not bring the button up with it.
    p.MnySignBtn->hide();
    // Clicking one of these leaves the focus, and with it the typing, in the search box.
    for (QPushButton *button : {p.CdeF1Btn, p.CdeCloseBtn, p.MnySignBtn})
        button->setFocusPolicy(Qt::NoFocus);
    seek->addWidget(p.CdeTitleLbl, 0, 0, 1, 2);
    seek->addWidget(p.CdeCloseBtn, 0, 2);
    seek->addWidget(p.CdeSeekLbl, 1, 0);
    seek->addWidget(CdeSeekTxt, 1, 1);
    seek->addWidget(p.CdeF1Btn, 1, 2);
    seek->addWidget(p.CdeMsg2Lbl, 2, 0, 1, 3);
    seek->addWidget(p.CdeMsgLbl, 3, 0, 1, 3);
    seek->addWidget(p.MnySignBtn, 4, 0, 1, 3);
    // Covers x 60 to 580; the slip-kind frame starts at 590, which leaves a gap of 10 pixels
    // between them.
    p.CdeSeekFme->setGeometry(60, 110, 520, 400);
    p.CdeSeekFme->hide();

    p.CdeSeek2Fme = make<QFrame>(panel, "CdeSeek2Fme");
    p.CdeSeek2Fme->setFrameShape(QFrame::Box);
    p.CdeSeek2Fme->setAutoFillBackground(true);
    auto *kinds = new QVBoxLayout(p.CdeSeek2Fme);
    p.ChtSeltGrp = new QButtonGroup(p.CdeSeek2Fme);
    static const char *const kindCaptions[]
        = {"판매전표 (F9)", "대기전표 (F10)", "배달전표 (F11)", "화면전표 (F12)"};
    for (int k = 0; k < 4; ++k) {
        // Names and ids count from 1 while the array counts from 0: k = 0 gives "ChtSelt1Opt" with
        // id 1, the F9 kind, and k = 3 gives id 4, the F12 kind. These are the option numbers that
        // SeekPanelKind() takes.
        const QByteArray name = "ChtSelt" + QByteArray::number(k + 1) + "Opt";
        p.ChtSeltOpt[k] = make<QRadioButton>(p.CdeSeek2Fme, name.constData());
        p.ChtSeltOpt[k]->setText(QString::fromUtf8(kindCaptions[k]));
        p.ChtSeltOpt[k]->setFocusPolicy(Qt::NoFocus);
        p.ChtSeltGrp->addButton(p.ChtSeltOpt[k], k + 1);
        kinds->addWidget(p.ChtSeltOpt[k]);
    }
    kinds->addWidget(new QLabel(QStringLiteral("전표번호 입력시 필요 !"), p.CdeSeek2Fme));
    p.CdeSeek2Fme->setGeometry(590, 110, 200, 200);
    p.CdeSeek2Fme->hide();

    m_events->onGotFocus(CdeSeekTxt, [this] { CdeSeekTxt_GotFocus(); });
    m_events->onLostFocus(CdeSeekTxt, [this] { CdeSeekTxt_LostFocus(); });
    m_events->onKeyPress(CdeSeekTxt, [this](QChar c) { return CdeSeekTxt_KeyPress(c); });
    m_events->onKeyDown(CdeSeekTxt, [this](int key, auto) { return CdeSeekTxt_KeyDown(key); });
    connect(p.CdeF1Btn, &QPushButton::clicked, this,
        [this] { seekPanelLookup(&SdiMainFrm::SeekPanelF1); });
    connect(p.CdeCloseBtn, &QPushButton::clicked, this, &SdiMainFrm::SeekPanelClose);

    connect(CstInsBtn, &QPushButton::clicked, this, &SdiMainFrm::CstInsBtn_Click);
    connect(CstEdtBtn, &QPushButton::clicked, this, &SdiMainFrm::CstEdtBtn_Click);
    connect(GdsInsBtn, &QPushButton::clicked, this, &SdiMainFrm::GdsInsBtn_Click);
    connect(GdsEdtBtn, &QPushButton::clicked, this, &SdiMainFrm::GdsEdtBtn_Click);

    // Menus.
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption,
                       std::function<void()> action) {
        // The menu owns the action. The callback is moved into the connected lambda, which lives
        // as long as the connection.
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        // The keys typed behind the item wait for the window it opens, or for its end.
        connect(item, &QAction::triggered, this,
            [action = std::move(action)] { zem::ui::runCommandOfEntry(action); });
    };
    QMenu *work = menuBar()->addMenu(QStringLiteral("작업(&M)"));
    addItem(work, "WorkMenuCodeReceive", QStringLiteral("코드 불러 오기"),
        [this] { WorkMenuCodeReceive_Click(); });
    // The first text is both the object name and the argument that tells WorkMenuReport_Click()
    // which report to open, so it cannot be renamed here alone.
    static const char *const reports[][2] = {{"WorkMenuTerminate", "마감 정산 작업"},
        {"WorkMenuTemWait", "마감 대기 조회"}, {"WorkMenuPanList", "판매 조회 작업"},
        {"WorkMenuPanChit", "판매 전표 조회"}, {"WorkMenuPanGods", "판매 상세 조회"},
        {"WorkMenuCstGods", "고객 상세 조회"}, {"WorkMenuPanTime", "시간 판매 조회"}};
    for (const auto &report : reports) {
        // Made as a string of its own and captured by value, because the menu item is triggered
        // long after this loop has ended.
        const QString item = QString::fromLatin1(report[0]);
        addItem(work, report[0], QString::fromUtf8(report[1]),
            [this, item] { WorkMenuReport_Click(item); });
    }
    QMenu *utils = menuBar()->addMenu(QStringLiteral("유틸(&U)"));
    static const char *const tools[][2] = {{"UtilsMenuKeyHelp", "단축 번호 설명서"},
        {"UtilsMenuCalculate", "계 산 기"}, {"UtilsMenuCalcCoin", "동전 계산기"},
        {"UtilsMenuCalendar", "달     력"}, {"UtilsMenuSetup2", "환경 설정 작업"}};
    for (const auto &tool : tools) {
        // As with the reports, the object name doubles as the key that UtilsMenu_Click() receives.
        const QString item = QString::fromLatin1(tool[0]);
        addItem(
            utils, tool[0], QString::fromUtf8(tool[1]), [this, item] { UtilsMenu_Click(item); });
    }
    QMenu *help = menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    addItem(
        help, "HelpMenuAbout", QStringLiteral("정보(&A)..."), [this] { HelpMenuAbout_Click(); });
    // Qt sizes a menu by its items' texts without their mnemonic marks but cuts a text that
    // is wider with its mark: each menu is widened by the mark, so every item shows whole.
    for (QAction *title : menuBar()->actions()) {
        // An entry of the menu bar that is a plain action has no menu and is passed over.
        QMenu *menu = title->menu();
        if (!menu)
            continue;
        connect(menu, &QMenu::aboutToShow, menu, [menu] {
            const QFontMetrics metrics(menu->font());
            // Takes the widest mark among the items: a text 100 pixels wide with its mark and 92
            // without it needs 8 more, and an item without a mark adds 0.
            int mark = 0;
            for (const QAction *item : menu->actions()) {
                const QString text = item->text();
                mark = qMax(mark,
                    metrics.horizontalAdvance(text)
                        - metrics.horizontalAdvance(QString(text).remove(u'&')));
            }
            // The minimum goes back to 0 before the size is asked for. Otherwise the width set at
            // the last opening would count in the hint, and the menu would grow by the mark each
            // time it opens.
            menu->setMinimumWidth(0);
            menu->setMinimumWidth(menu->sizeHint().width() + mark);
        });
    }

    // Comes last because the recall works on the sale entry and its host and calls back into these
    // parts, whose controls must exist by then.
    p.recall = std::make_unique<zem::SlipRecall>(*m_entry, *m_entryHost, p);
}

// Puts the parts into their starting state: no busy launcher and no held-slip mark. The fields are
// cleared before the panels are drawn, and buildCstControls() must have run.
void SdiMainFrm::cstPartsLoad()
{
    giLookupMode = 0;
    m_cst->busy.fill(0);
    m_cst->WatMarkDate.clear();
    m_cst->WatMarkChtNo = 0;
    WatMarkShow();
    CstInfoShow();
    TrsInfoShow();
}

// Closes whatever panel is open when the grid takes the focus. For the price box this counts as a
// confirmation: its options are applied, not dropped.
void SdiMainFrm::cstPartsGridFocus()
{
    CstParts &p = *m_cst;
    p.CdeSeekFme->hide();
    p.CdeSeek2Fme->hide();
    // Hidden separately from its frame: a child keeps its own shown state and would come back the
    // next time the panel opens.
    p.MnySignBtn->hide();
    if (p.TrsInfoGbx->isVisible())
        p.TrsInfoGbx->hide();
    if (p.ZemTrsPriceGbx->isVisible())
        TrsPriceApply();
}

void SdiMainFrm::CstSelect(Money key, Money no)
{
    // The zem:: is needed: without it the call would find this method again and never end.
    zem::CstSelect(key, no);
    CstInfoShow();
    // Choosing a customer redraws the supplier as well, whereas TrsSelect() leaves the customer
    // panel as it is.
    TrsInfoShow();
}

void SdiMainFrm::TrsSelect(Money key, qint32 no)
{
    // Qualified for the same reason as in CstSelect(): the method and the function share their
    // name and parameters.
    zem::TrsSelect(key, no);
    TrsInfoShow();
}

void SdiMainFrm::CstInfoShow()
{
    CstParts &p = *m_cst;
    // All labels are filled from one set of texts read here, so the header boxes and the panel
    // agree with each other.
    const zem::CstInfoTexts t = zem::cstInfoTexts();
    // This overwrites the number box too, so a number typed there but not yet entered is lost when
    // the panel is redrawn.
    p.ZemCstNoTxt->setText(t.no);
    showFromStart(p.ZemCstNameTxt, t.name);
    showFromStart(p.ZemCstCompTxt, t.comp);
    p.CstInfoNoLbl->setText(t.no);
    p.CstInfoCompLbl->setText(t.comp);
    p.CstInfoNameLbl->setText(t.name);
    p.CstInfoBarcodeLbl->setText(t.barcode);
    p.CstInfoTele1Lbl->setText(t.tele1);
    p.CstInfoTele2Lbl->setText(t.tele2);
    p.CstInfoJusoLbl->setText(t.juso);
    p.CstInfoDegreeLbl->setText(t.degree);
    p.CstInfoBigoLbl->setText(t.bigo);
    p.CstInfoPanmeLbl->setText(t.panme);
    p.CstInfoJumsuLbl->setText(t.jumsu);
    p.CstInfoLpDateLbl->setText(t.lpDate);
}

void SdiMainFrm::TrsInfoShow()
{
    CstParts &p = *m_cst;
    // The supplier's state is brought up to date before the texts are taken from it; the other way
    // round the panel would show the earlier state.
    zem::TrsStateRefresh();
    const zem::TrsInfoTexts t = zem::trsInfoTexts();
    p.ZemTrsNoTxt->setText(t.no);
    showFromStart(p.ZemTrsNameTxt, t.name);
    p.TrsInfoNoLbl->setText(t.no);
    p.TrsInfoNameLbl->setText(t.name);
    p.TrsInfoPsnLbl->setText(t.psn);
    p.TrsInfoSaupNoLbl->setText(t.saupNo);
    p.TrsInfoTele1Lbl->setText(t.tele1);
    p.TrsInfoTele2Lbl->setText(t.tele2);
    p.TrsInfoJusoLbl->setText(t.juso);
    p.TrsInfoBigoLbl->setText(t.bigo);
    p.TrsInfoYMisuLbl->setText(t.yMisu);
    p.TrsInfoNMisuLbl->setText(t.nMisu);
    // The three price labels have a method of their own because TrsPriceApply() redraws them
    // without the rest of the panel.
    TrsPriceLabels();
}

void SdiMainFrm::TrsPriceLabels()
{
    const zem::TrsPriceLabelTexts t = zem::trsPriceLabels();
    m_cst->TrsPrsSelt0Lbl->setText(t.selection);
    m_cst->TrsPrsSelt1Lbl->setText(t.priority);
    m_cst->TrsPrsSelt2Lbl->setText(t.level);
}

// Hands the options of the price box to zem::TrsPriceApply() as numbers: the price in use, the
// kind of setting, the check box as 1 or 0, and the set price level. A group with nothing checked
// passes 0.
void SdiMainFrm::TrsPriceApply()
{
    CstParts &p = *m_cst;
    const bool saved = zem::TrsPriceApply(checkedIndex(p.TrsPrsSelectGrp),
        checkedIndex(p.TrsSelGrp), p.TrsTpsChk->isChecked() ? 1 : 0, checkedIndex(p.TrsPrsGrp));
    // Hidden before the message can open: if the grid takes the focus meanwhile,
    // cstPartsGridFocus() finds the box closed and does not apply it a second time.
    p.ZemTrsPriceGbx->hide();
    TrsPriceLabels();
    // The failure is reported last, when the box is already closed and the labels are redrawn.
    if (!saved)
        messageBox(this, SettingsSaveFailedText, QStringLiteral("확인"), QMessageBox::Critical);
}

void SdiMainFrm::ZemCstNoTxt_GotFocus()
{
    // Each visit starts as not entered; just an Enter during this visit makes the number count.
    m_cst->CstNoEntered = 0;
    // Kept for two uses in ZemCstNoTxt_LostFocus(): to put the old number back, and to see whether
    // a customer was attached before.
    m_cst->CstNoSaveText = StrSqlSafeTrim(m_cst->ZemCstNoTxt->text());
    setBackColor(m_cst->ZemCstNoTxt, NumberFocusColour);
}

void SdiMainFrm::ZemTrsNoTxt_GotFocus()
{
    // The supplier box follows the same scheme as the customer box, with its own flag and saved
    // text.
    m_cst->TrsNoEntered = 0;
    m_cst->TrsNoSaveText = StrSqlSafeTrim(m_cst->ZemTrsNoTxt->text());
    setBackColor(m_cst->ZemTrsNoTxt, NumberFocusColour);
}

namespace {

bool digitOrBackspace(QChar c)
{
    // Compares with '0' to '9' directly, since QChar::isDigit() would also let digits of other
    // scripts through. Backspace arrives as a character too and has to pass, or typing could not
    // be corrected.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b');
}

} // namespace

bool SdiMainFrm::ZemCstNoTxt_KeyPress(QChar character)
{
    // True swallows the character, hence the negation: '7' gives false and goes into the box, 'a'
    // gives true and is dropped.
    return !digitOrBackspace(character);
}

bool SdiMainFrm::ZemTrsNoTxt_KeyPress(QChar character)
{
    return !digitOrBackspace(character);
}

// The customer and supplier number boxes answer the same keys; Enter marks the box's
// number as typed so that leaving it attaches.
bool SdiMainFrm::partyNoKeyDown(int key, int &entered, void (SdiMainFrm::*helpAll)())
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Set before the focus moves: focusGrid() takes the focus from the box, and the LostFocus
        // handler reads this flag to decide between selecting and restoring.
        entered = 1;
        focusGrid();
        return true;
    case Qt::Key_Escape:
        // The flag stays 0, so leaving the box this way brings the saved number back.
        focusGrid();
        return true;
    case Qt::Key_F10:
        // Used up without any effect while a number box has the focus.
        return true;
    case Qt::Key_F1:
        (this->*helpAll)();
        focusGrid();
        return true;
    default:
        // Digits, Backspace and the remaining keys go on to the box's normal handling.
        return false;
    }
}

bool SdiMainFrm::ZemCstNoTxt_KeyDown(int key)
{
    return partyNoKeyDown(key, m_cst->CstNoEntered, &SdiMainFrm::ShowCstHelpAll);
}

bool SdiMainFrm::ZemTrsNoTxt_KeyDown(int key)
{
    return partyNoKeyDown(key, m_cst->TrsNoEntered, &SdiMainFrm::ShowTrsHelpAll);
}

// Decides what becomes of the typed number. With 120 in the box, typing 45 and pressing Enter
// selects customer 45; typing 45 and leaving by Escape or a click elsewhere puts 120 back.
void SdiMainFrm::ZemCstNoTxt_LostFocus()
{
    CstParts &p = *m_cst;
    setBackColor(p.ZemCstNoTxt, ColorWhite);
    if (p.CstNoEntered != 1) {
        p.ZemCstNoTxt->setText(p.CstNoSaveText);
        return;
    }
    // Cleared before the selection, so that a further loss of focus while it runs does not select
    // again.
    p.CstNoEntered = 0;
    const Money number = zem::customerNumberOf(p.ZemCstNoTxt->text());
    // The key is left at its default; the choice is made by the number. CstSelect() then rewrites
    // the box from the customer now in force.
    CstSelect(Money(), number);
    // A removal is logged just when there was something to remove: saved 120 and entered 0 is
    // logged, saved 0 and entered 0 is not.
    if (number.isZero() && !zem::customerNumberOf(p.CstNoSaveText).isZero())
        zem::logCustomerRemoved();
}

// The supplier's counterpart of ZemCstNoTxt_LostFocus(); the number is a qint32 here instead of
// Money, so it is compared with 0 directly.
void SdiMainFrm::ZemTrsNoTxt_LostFocus()
{
    CstParts &p = *m_cst;
    setBackColor(p.ZemTrsNoTxt, ColorWhite);
    if (p.TrsNoEntered != 1) {
        p.ZemTrsNoTxt->setText(p.TrsNoSaveText);
        return;
    }
    p.TrsNoEntered = 0;
    const qint32 number = zem::traderNumberOf(p.ZemTrsNoTxt->text());
    TrsSelect(Money(), number);
    // Looks at the text saved on entry, because TrsSelect() has already rewritten the box.
    if (number == 0 && zem::traderNumberOf(p.TrsNoSaveText) != 0)
        zem::logTraderRemoved();
}

void SdiMainFrm::ZemCstHelpBtn_Click()
{
    ShowCstHelpAll();
    // The grid gets the focus whether or not a customer was chosen.
    focusGrid();
}

void SdiMainFrm::ZemTrsHelpBtn_Click()
{
    ShowTrsHelpAll();
    focusGrid();
}

void SdiMainFrm::ZemTrsHelpLbl_Click()
{
    CstParts &p = *m_cst;
    // isHidden() asks for the panel's own state, whereas isVisible() would also be false when the
    // window around it is not shown.
    if (p.TrsInfoGbx->isHidden()) {
        p.TrsInfoGbx->show();
        // The panel overlaps the grid, so it has to be brought to the front.
        p.TrsInfoGbx->raise();
        return;
    }
    // Closed this way the price box's options are dropped, not applied.
    p.TrsInfoGbx->hide();
    p.ZemTrsPriceGbx->hide();
}

// The first click opens the price box with the current settings, the second one applies what is
// checked there.
void SdiMainFrm::TrsPrsSeltBtn_Click()
{
    CstParts &p = *m_cst;
    if (p.ZemTrsPriceGbx->isHidden()) {
        // A value outside the array checks nothing and leaves the group as it was. Inside it, the
        // value is the index: giSetTrsSel = 2 checks the third option.
        if (giTrsPrsNow >= 0 && giTrsPrsNow < 8)
            p.TrsPrsSelectOpt[giTrsPrsNow]->setChecked(true);
        if (giSetTrsSel >= 0 && giSetTrsSel < 3)
            p.TrsSelOpt[giSetTrsSel]->setChecked(true);
        if (giSetTrsPrs >= 0 && giSetTrsPrs < 8)
            p.TrsPrsOpt[giSetTrsPrs]->setChecked(true);
        // Set on every opening, so a tick left over from a visit that was dropped does not remain.
        p.TrsTpsChk->setChecked(giSetTrsTps == 1);
        p.ZemTrsPriceGbx->show();
        p.ZemTrsPriceGbx->raise();
        return;
    }
    // This hides the box first, so the move to the grid that follows does not apply the options
    // again.
    TrsPriceApply();
    focusGrid();
}
