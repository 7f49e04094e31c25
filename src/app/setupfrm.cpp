/*
 * Edits the till's setup: database connections, card network, devices, printer and checkout
 * switches. The settings live in shared globals; SetupToControls copies them to the controls and
 * SetupFromControls copies them back, after which SaveSetupPos stores them. Commands that need a
 * database run between beginDbCommand and endDbCommand, which check the connection fields, block
 * the button and close the connections on both sides. The main connection is rebuilt from the
 * fields before it is opened, so it is the typed one that is used. Most commands first park the
 * focus on SetFocusBtn, so that the text box being edited runs TextBox_LostFocus and is tidied
 * before it is read.
 */
#include "app/setupfrm.h"

#include "app/common/ui.h"
#include "foundation/cardnetworks.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/dates.h"
#include "foundation/text.h"
#include "session/cardissuers.h"
#include "van/fdk/fdkterminal.h"
#include "van/nice/nicesitedown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <span>

using namespace zem::ui;

namespace {

// Per-POS copies live in ZemKorea: any selector other than 0.
constexpr qint32 BackupSelector = 1;

// Builds the object name from group and value: "SetVan" and 4 give "SetVan4Opt".
QString optionName(const char *group, int value)
{
    return QStringLiteral("%1%2Opt").arg(QLatin1String(group)).arg(value);
}

// The position in the array is the value that gets stored, so captions may be reworded but not
// reordered. The buttons are children of the frame because Qt makes radio buttons exclusive among
// siblings: two groups sharing one parent would clear each other.
template<std::size_t N>
void makeOptions(std::array<QRadioButton *, N> &options, QWidget *frame, const char *group,
    const std::array<const char *, N> &captions)
{
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        options[i]->setObjectName(optionName(group, int(i)));
    }
}

// Selects the option of that value; any other value leaves every option cleared.
void selectOption(std::span<QRadioButton *const> options, qint32 value)
{
    // Qt does not let the marked button of an exclusive group be unchecked by code. Exclusivity is
    // therefore off while the marks are set, or a value without an option, such as -1, would leave
    // the old mark standing.
    for (QRadioButton *option : options)
        option->setAutoExclusive(false);
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i]->setChecked(qint32(i) == value);
    for (QRadioButton *option : options)
        option->setAutoExclusive(true);
}

// The reverse of selectOption; a group with nothing marked gives 0.
qint32 selectedOption(std::span<QRadioButton *const> options)
{
    qint32 value = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            value = qint32(i);
    }
    return value;
}

// Both ends are allowed: with last 10 and otherwise 3, a value of 10 stays, while 11 and -1 become
// 3.
qint32 inRange(qint32 value, qint32 last, qint32 otherwise)
{
    return value < 0 || value > last ? otherwise : value;
}

// Only 1 ticks the box. Any other number shows as unticked, and tick then reads it back as 0.
void setTick(QCheckBox *box, qint32 value)
{
    box->setChecked(value == 1);
}

qint32 tick(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked ? 1 : 0;
}

QString shown(qint32 value)
{
    return LngToStr(value, 1, 0);
}

// The driver part is not shown: no server means a local file; with a server a rebuilt text
// keeps the server driver it had.
QString driverFor(const QString &previous, const QString &server)
{
    // With a server given, a local-file driver in the previous text cannot be kept and the
    // Postgres driver is used; another driver found in a complete text stays. The comparison
    // ignores letter case.
    if (server.isEmpty())
        return zem::SqliteDriver;
    const zem::ConnectionText old = zem::splitConnectionText(previous);
    if (old.complete && !old.driver.isEmpty()
        && old.driver.compare(zem::SqliteDriver, Qt::CaseInsensitive) != 0)
        return old.driver;
    return zem::PostgresDriver;
}

// A text that does not split into a complete connection empties all four fields instead of showing
// parts of it.
void showConnection(const QString &text, QLineEdit *server, QLineEdit *db, QLineEdit *id,
    QLineEdit *pass)
{
    const zem::ConnectionText parts = zem::splitConnectionText(text);
    server->setText(parts.complete ? parts.server : QString());
    db->setText(parts.complete ? parts.database : QString());
    id->setText(parts.complete ? parts.user : QString());
    pass->setText(parts.complete ? parts.password : QString());
}

QString builtConnection(const QString &previous, const QLineEdit *server, const QLineEdit *db,
    const QLineEdit *id, const QLineEdit *pass)
{
    // The trimmed host also decides the driver, so a field holding only blanks counts as no server
    // and gives a local file. Note that joinConnectionText takes user and password before the
    // database, unlike the parameters here.
    const QString host = StrTrim(server->text());
    return zem::joinConnectionText(host, driverFor(previous, host), StrTrim(id->text()),
        StrTrim(pass->text()), StrTrim(db->text()));
}

QMessageBox::StandardButton askBox(QWidget *parent, const QString &text, const QString &title)
{
    // On the heap: a message box that follows is never mistaken for this one.
    auto *box = new QMessageBox(QMessageBox::Information, title, text,
        QMessageBox::Yes | QMessageBox::No, parent);
    // The fixed object name and nameButtons make the box and its buttons findable by name.
    box->setObjectName(QStringLiteral("MsgBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    nameButtons(*box);
    // With WA_DeleteOnClose set, exec deletes the box before it returns, so box must not be
    // touched afterwards. Esc counts as No, which is why callers compare with Yes.
    return QMessageBox::StandardButton(box->exec());
}

} // namespace

// Creates the controls first, then the group frames and their layouts, then the signal
// connections, and loads the values last. Text boxes and check boxes start as children of the
// window and move into a frame when they are added to its layout; radio buttons are created inside
// their frame from the start.
SetupFrm::SetupFrm(QWidget *parent)
    : ZemForm("SetupFrm", QStringLiteral("포스 설정 작업"), parent)
{
    // The installer's window holds many more controls than a cashier's: a smaller font
    // keeps its two columns on the till's screen.
    setFont(tillFont(10));
    auto box = [this](const char *name) { return make<QLineEdit>(this, name); };
    auto check = [this](const char *name, const char *caption) {
        auto *c = make<QCheckBox>(this, name);
        c->setText(QString::fromUtf8(caption));
        return c;
    };
    auto button = [this](const char *name, const char *caption) {
        auto *b = make<QPushButton>(this, name);
        b->setText(QString::fromUtf8(caption));
        return b;
    };
    auto frame = [this](const char *caption) {
        auto *f = new QGroupBox(QString::fromUtf8(caption), this);
        return f;
    };
    // The label is created without a parent; the grid's widget takes it over, and the same happens
    // to the field.
    auto labelled = [](QGridLayout *grid, int row, const char *label, QWidget *field) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        grid->addWidget(field, row, 1);
    };

    MainServerTxt = box("MainServerTxt");
    MainDbTxt = box("MainDbTxt");
    MainIdTxt = box("MainIdTxt");
    MainPassTxt = box("MainPassTxt");
    maskPassword(MainPassTxt);
    ZemMainBtn = button("ZemMainBtn", "?");
    PosServerTxt = box("PosServerTxt");
    PosDbTxt = box("PosDbTxt");
    PosIdTxt = box("PosIdTxt");
    PosPassTxt = box("PosPassTxt");
    maskPassword(PosPassTxt);
    ZemPosBtn = button("ZemPosBtn", "?");
    // Both database groups share this layout, with the test button under the four fields.
    auto dbFrame = [&](const char *caption, QLineEdit *s, QLineEdit *d, QLineEdit *i,
                       QLineEdit *p, QPushButton *test) {
        auto *f = frame(caption);
        auto *g = new QGridLayout(f);
        labelled(g, 0, "컴퓨터명", s);
        labelled(g, 1, "DB", d);
        labelled(g, 2, "ID", i);
        labelled(g, 3, "Pass", p);
        g->addWidget(test, 4, 1);
        return f;
    };
    QGroupBox *mainFrame
        = dbFrame("메인 DB", MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt, ZemMainBtn);
    QGroupBox *posFrame = dbFrame("포스 DB", PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt, ZemPosBtn);

    ZemPosNoTxt = box("ZemPosNoTxt");
    ZemIdTxt = box("ZemIdTxt");
    ZemPassTxt = box("ZemPassTxt");
    maskPassword(ZemPassTxt); // a remembered password is never shown
    ScanComTxt = box("ScanComTxt");
    ScanPortTxt = box("ScanPortTxt");
    HanScanerChk = check("HanScanerChk", "스캐너 사용 안함");
    QGroupBox *baseFrame = frame("기본 설정");
    {
        auto *g = new QGridLayout(baseFrame);
        labelled(g, 0, "계산대번호", ZemPosNoTxt);
        labelled(g, 1, "아이디", ZemIdTxt);
        labelled(g, 2, "비밀번호", ZemPassTxt);
        labelled(g, 3, "스캐너설정", ScanComTxt);
        labelled(g, 4, "포트", ScanPortTxt);
        g->addWidget(HanScanerChk, 5, 1);
    }

    QGroupBox *vanFrame = frame("카드밴사");
    // Eleven options for the values 0 to 10; SetupToControls uses the same limit when it checks
    // giSetVan, so the two have to change together.
    makeOptions<11>(SetVanOpt, vanFrame, "SetVan",
        {"?", "KiCC", "?", "없음", "FDK", "SMARTRO", "?", "?", "?", "NiCE", "KiS"});
    Vb6IcChk = check("Vb6IcChk", "VB6IC");
    {
        auto *g = new QGridLayout(vanFrame);
        // Four to a row: option 10 lands in row 2, column 2, which leaves column 3 of that row for
        // Vb6IcChk.
        for (int i = 0; i < 11; ++i)
            g->addWidget(SetVanOpt[i], i / 4, i % 4);
        g->addWidget(Vb6IcChk, 2, 3);
    }

    QGroupBox *signFrame = frame("사인패드");
    makeOptions<2>(SetVanDanOpt, signFrame, "SetVanDan", {"카드설정", "KiS-SP100"});
    SignPortNoTxt = box("SignPortNoTxt");
    Sign0Chk = check("Sign0Chk", "Sign0");
    {
        auto *g = new QHBoxLayout(signFrame);
        g->addWidget(SetVanDanOpt[0]);
        g->addWidget(SetVanDanOpt[1]);
        g->addWidget(new QLabel(QStringLiteral("포트")));
        g->addWidget(SignPortNoTxt);
        g->addWidget(Sign0Chk);
    }

    QGroupBox *otherFrame = frame("기타 설정");
    SaupNoTxt = box("SaupNoTxt");
    DanNoTxt = box("DanNoTxt");
    SetDrawAutoChk = check("SetDrawAutoChk", "돈통 자동 열기 (현금)");
    GdsAddNotChk = check("GdsAddNotChk", "상품 중복 합치기 안함");
    PanLimitChk = check("PanLimitChk", "계산 상한 금액 해제");
    SetPrintMenuChk = check("SetPrintMenuChk", "영수증 출력 선택 금지");
    SetSoundOffChk = check("SetSoundOffChk", "음성 출력 사용 안함");
    CardTableBtn = button("CardTableBtn", "카드사 테이블 생성");
    // Name and caption come from the terminal's own table. The object name matters beyond display:
    // FdkCommand_Click passes it on to tell which command to run.
    for (std::size_t i = 0; i < FdkCmd.size(); ++i) {
        const zem::FdkTerminalButton &b = zem::fdkTerminalButtons()[i];
        FdkCmd[i] = button(b.objectName, b.caption);
    }
    // The order of these four is a rule: NiceCommand_Click uses the position in NiceCmd to pick
    // from its own list of commands.
    NiceCmd[0] = button("NiceInputSnoCmd", "식별번호요청");
    NiceCmd[1] = button("NiceKeyChgCmd", "키교환요청");
    NiceCmd[2] = button("NiceDemonStatCmd", "데몬상태체크");
    NiceCmd[3] = button("NiceSiteDownCmd", "가맹점다운");
    NiceDispLbl = make<QLabel>(this, "NiceDispLbl");
    NiceDispLbl->setWordWrap(true);
    {
        auto *g = new QGridLayout(otherFrame);
        labelled(g, 0, "사업자번호", SaupNoTxt);
        labelled(g, 1, "일련번호", DanNoTxt);
        g->addWidget(new QLabel(QStringLiteral("<-단말기ID")), 1, 2);
        g->addWidget(SetDrawAutoChk, 2, 0);
        g->addWidget(GdsAddNotChk, 2, 1);
        g->addWidget(PanLimitChk, 3, 0);
        g->addWidget(SetPrintMenuChk, 3, 1);
        g->addWidget(SetSoundOffChk, 4, 0);
        g->addWidget(CardTableBtn, 4, 1);
        for (int i = 0; i < 4; ++i) {
            g->addWidget(FdkCmd[i], 5, i);
            g->addWidget(NiceCmd[i], 6, i);
        }
        g->addWidget(NiceDispLbl, 7, 0, 1, 4);
    }

    QGroupBox *posHwFrame = frame("포스");
    makeOptions<6>(SetPosOpt, posHwFrame, "SetPos", {"일반 PC", "?", "?", "?", "?", "?"});
    QGroupBox *keyFrame = frame("키보드");
    makeOptions<5>(SetKeyOpt, keyFrame, "SetKey", {"일반 키보드", "?", "BTC 98키", "?", "?"});
    QGroupBox *printFrame = frame("프린터");
    makeOptions<6>(
        SetPrintOpt, printFrame, "SetPrint", {"없음", "?", "?", "?", "SRP-350", "Prinche-III"});
    PrnPortTxt = box("PrnPortTxt");
    // A flat button stands in for the label, so that a click on it can open the list of ports.
    auto *prnPortLbl = make<QPushButton>(printFrame, "PrnPortLbl");
    prnPortLbl->setText(QStringLiteral("포트"));
    prnPortLbl->setFlat(true);
    connect(prnPortLbl, &QPushButton::clicked, this, &SetupFrm::PrnPortLbl_Click);
    SetPrintBarChk = check("SetPrintBarChk", "93 -> 128");
    QGroupBox *dispFrame = frame("고객용");
    // Not made with makeOptions, because the two options stand for the values 0 and 5 and not for
    // their positions.
    SetDisp0Opt = make<QRadioButton>(dispFrame, "SetDisp0Opt");
    SetDisp0Opt->setText(QStringLiteral("없음"));
    SetDisp5Opt = make<QRadioButton>(dispFrame, "SetDisp5Opt");
    SetDisp5Opt->setText(QStringLiteral("LCD 모니터"));
    QGroupBox *coinFrame = frame("동전지급기");
    makeOptions<3>(SetCoinOpt, coinFrame, "SetCoin", {"없음", "?", "CM-1"});
    CoinPortNoTxt = box("CoinPortNoTxt");
    QGroupBox *drawFrame = frame("돈통");
    makeOptions<3>(SetDrawOpt, drawFrame, "SetDraw", {"없음", "직접 연결", "프린터 연결"});
    QGroupBox *etcFrame = frame("기타");
    DalmaruChk = check("DalmaruChk", "계산화면 달마루 용");
    ZemSaveChk = check("ZemSaveChk", "On/Off 상태 저장");
    ZemWdelChk = check("ZemWdelChk", "대기전표 삭제 가능");
    ZemRbarChk = check("ZemRbarChk", "상품코드 바코드 사용");
    CcNotChk = check("CcNotChk", "자동 CC 안함");
    AdHocBtn = button("AdHocBtn", "Ad Hoc 활성화");

    // Fills a frame three to a row: item 4 goes to row 1, column 1.
    auto flow = [](QGroupBox *f, std::span<QWidget *const> items) {
        auto *g = new QGridLayout(f);
        for (std::size_t i = 0; i < items.size(); ++i)
            g->addWidget(items[i], int(i) / 3, int(i) % 3);
    };
    // Copies an array of radio buttons into a vector of plain widgets, the type flow takes and to
    // which further items can be added.
    auto widgets = [](auto &options) {
        return std::vector<QWidget *>(options.begin(), options.end());
    };
    flow(posHwFrame, widgets(SetPosOpt));
    flow(keyFrame, widgets(SetKeyOpt));
    {
        auto items = widgets(SetPrintOpt);
        items.insert(items.end(), {prnPortLbl, PrnPortTxt, SetPrintBarChk});
        flow(printFrame, items);
    }
    flow(dispFrame, std::vector<QWidget *>{SetDisp0Opt, SetDisp5Opt});
    {
        auto items = widgets(SetCoinOpt);
        items.insert(items.end(), {new QLabel(QStringLiteral("포트")), CoinPortNoTxt});
        flow(coinFrame, items);
    }
    flow(drawFrame, widgets(SetDrawOpt));
    flow(etcFrame,
        std::vector<QWidget *>{DalmaruChk, ZemSaveChk, ZemWdelChk, ZemRbarChk, CcNotChk, AdHocBtn});

    ZemSaveBtn = button("ZemSaveBtn", "메인DB로저장");
    ZemDeleteBtn = button("ZemDeleteBtn", "메인DB삭제");
    ZemLoadBtn = button("ZemLoadBtn", "메인DB에서가져옴");
    ZemHelpBtn = button("ZemHelpBtn", "?");
    ZemEnterBtn = button("ZemEnterBtn", "저장 후 종료");
    ZemExitBtn = button("ZemExitBtn", "취소");
    // An otherwise idle target for the focus: the commands move it here to make the current text
    // box lose it.
    SetFocusBtn = makeFocusSink(this);

    // The printer ports to pick from: the usual names, then this machine's serial ports
    // by their device path (a path is written to as it is).
    PrnPortPnl = make<QWidget>(this, "PrnPortPnl");
    // A plain child widget does not paint its own background unless this is set, so the colour
    // below would not show.
    PrnPortPnl->setAutoFillBackground(true);
    // Colours are given with blue in the high byte: 0xC0FFFF is blue C0, green FF, red FF, a light
    // yellow.
    setBackColor(PrnPortPnl, 0xC0FFFF);
    {
        auto *column = new QVBoxLayout(PrnPortPnl);
        QStringList ports{QStringLiteral("LPT1"), QStringLiteral("LPT2")};
        for (int i = 1; i <= 8; ++i)
            ports << QStringLiteral("COM%1").arg(i);
        // The ports are listed once, while the window is being built; a device plugged in later
        // appears the next time the window is created.
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            ports << info.systemLocation();
        for (const QString &port : ports) {
            auto *b = new QPushButton(port, PrnPortPnl);
            b->setObjectName(QStringLiteral("PrnLptComBtn_") + port);
            // The port is captured by value, since the loop variable is gone by the time of the
            // click.
            connect(b, &QPushButton::clicked, this, [this, port] { PrnLptComBtn_Click(port); });
            column->addWidget(b);
        }
        auto *close = new QPushButton(QStringLiteral("닫기"), PrnPortPnl);
        close->setObjectName(QStringLiteral("PrnLptComBtn_0"));
        // The close button sends an empty port, which PrnLptComBtn_Click takes as no choice made.
        connect(close, &QPushButton::clicked, this, [this] { PrnLptComBtn_Click({}); });
        column->addWidget(close);
    }
    PrnPortPnl->hide();

    auto *left = new QVBoxLayout;
    auto *dbRow = new QHBoxLayout;
    dbRow->addWidget(mainFrame);
    dbRow->addWidget(posFrame);
    left->addLayout(dbRow);
    for (QWidget *f : {baseFrame, vanFrame, signFrame, otherFrame})
        left->addWidget(f);
    auto *right = new QVBoxLayout;
    for (QWidget *f : {posHwFrame, keyFrame, printFrame, dispFrame, coinFrame, drawFrame, etcFrame})
        right->addWidget(f);
    auto *bottom = new QHBoxLayout;
    for (QWidget *b : {ZemSaveBtn, ZemDeleteBtn, ZemLoadBtn, ZemHelpBtn, ZemEnterBtn, ZemExitBtn})
        bottom->addWidget(b);
    bottom->addWidget(SetFocusBtn, 0, Qt::AlignBottom | Qt::AlignRight);
    // The frames scroll when the screen is smaller than they are; the command row stays in
    // sight, and a control reached by Tab is scrolled into view.
    auto *frames = new QWidget;
    auto *columns = new QHBoxLayout(frames);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left);
    columns->addLayout(right);
    auto *scroll = make<QScrollArea>(this, "SetupScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the frames grow with the scroll area; otherwise they would keep their own size and
    // leave the rest of it blank.
    scroll->setWidgetResizable(true);
    scroll->setWidget(frames);
    auto *layout = new QGridLayout(this);
    layout->addWidget(scroll, 0, 0);
    // The port list has a column of its own beside the frames. While it is hidden the layout gives
    // it no room, so the frames get the full width.
    layout->addWidget(PrnPortPnl, 0, 1);
    layout->addLayout(bottom, 1, 0, 1, 2);
    fillWorkArea(this);

    connect(ZemEnterBtn, &QPushButton::clicked, this, &SetupFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &SetupFrm::ZemExitBtn_Click);
    connect(ZemSaveBtn, &QPushButton::clicked, this, &SetupFrm::ZemSaveBtn_Click);
    connect(ZemDeleteBtn, &QPushButton::clicked, this, &SetupFrm::ZemDeleteBtn_Click);
    connect(ZemLoadBtn, &QPushButton::clicked, this, &SetupFrm::ZemLoadBtn_Click);
    connect(ZemMainBtn, &QPushButton::clicked, this, &SetupFrm::ZemMainBtn_Click);
    connect(ZemPosBtn, &QPushButton::clicked, this, &SetupFrm::ZemPosBtn_Click);
    connect(ZemHelpBtn, &QPushButton::clicked, this, &SetupFrm::ZemHelpBtn_Click);
    connect(CardTableBtn, &QPushButton::clicked, this, &SetupFrm::CardTableBtn_Click);
    connect(AdHocBtn, &QPushButton::clicked, this, &SetupFrm::AdHocBtn_Click);
    // Being in this list is what gives a text box its highlight, its tidying on leaving and its
    // Enter key. A new text box has to be added here too.
    for (QLineEdit *b : {MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt, PosServerTxt, PosDbTxt,
             PosIdTxt, PosPassTxt, ZemPosNoTxt, ZemIdTxt, ZemPassTxt, ScanComTxt, ScanPortTxt,
             SignPortNoTxt, SaupNoTxt, DanNoTxt, PrnPortTxt, CoinPortNoTxt}) {
        events().onGotFocus(b, [this, b] { TextBox_GotFocus(b); });
        events().onLostFocus(b, [this, b] { TextBox_LostFocus(b); });
        events().onKeyDown(b, [this, b](int key, auto) { return TextBox_KeyDown(b, key); });
    }
    for (QPushButton *b : FdkCmd)
        connect(b, &QPushButton::clicked, this, [this, b] { FdkCommand_Click(b); });
    for (QPushButton *b : NiceCmd)
        connect(b, &QPushButton::clicked, this, [this, b] { NiceCommand_Click(b); });
    // Must come last: it fills the controls and switches the terminal buttons on or off.
    Form_Load();
}

void SetupFrm::Form_Load()
{
    GetSetupPos();
    SetupToControls();
    // Worked out after SetupToControls, which has by then replaced an out-of-range giSetVan. The
    // buttons follow the loaded settings, not what is being typed: both kinds are judged with the
    // business number and terminal id as loaded, and the Nice ones need both to be filled in.
    const bool fdk = zem::fdkTerminalButtonsEnabled(giSetVan, gsSaupNo, gsSetDanId);
    const bool nice = zem::vanNetwork() == zem::VanNetwork::Nice && !gsSaupNo.isEmpty()
        && !gsSetDanId.isEmpty();
    for (QPushButton *b : FdkCmd)
        b->setEnabled(fdk);
    for (QPushButton *b : NiceCmd)
        b->setEnabled(nice);
}

// Not just a display step: choices outside their range are also corrected in the globals, so that
// the settings in memory agree with the option marked on screen. It runs at loading and again
// after a backup was fetched.
void SetupFrm::SetupToControls()
{
    setTick(DalmaruChk, giSetDalmaru);
    setTick(ZemSaveChk, giSetZemSave);
    setTick(ZemWdelChk, giSetZemWdel);
    setTick(ZemRbarChk, giSetZemRbar);
    showConnection(gsSetMainDB, MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt);
    showConnection(gsSetPosDB, PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt);
    ZemPosNoTxt->setText(shown(giSetPosNo));
    ZemIdTxt->setText(gsSetID);
    ZemPassTxt->setText(gsSetPWD);
    ScanComTxt->setText(gsSetScan);
    ScanPortTxt->setText(shown(giSetScanPort));
    setTick(HanScanerChk, giSetHandScaner);
    // The fallback for the network is 3, the option captioned as none, while the other groups fall
    // back to 0. A stored 11 thus becomes 3.
    giSetVan = inRange(giSetVan, 10, 3);
    selectOption(SetVanOpt, giSetVan);
    giSetVanDan = inRange(giSetVanDan, 1, 0);
    selectOption(SetVanDanOpt, giSetVanDan);
    SignPortNoTxt->setText(shown(giSetSignPortNo));
    setTick(Sign0Chk, giSetSign0);
    giSetPos = inRange(giSetPos, 5, 0);
    selectOption(SetPosOpt, giSetPos);
    giSetKey = inRange(giSetKey, 4, 0);
    selectOption(SetKeyOpt, giSetKey);
    giSetPrint = inRange(giSetPrint, 5, 0);
    selectOption(SetPrintOpt, giSetPrint);
    PrnPortTxt->setText(gsSetPrnPort);
    setTick(SetPrintBarChk, giSetPrnBarcode);
    giSetDisp = inRange(giSetDisp, 7, 0);
    {
        QRadioButton *const display[] = {SetDisp0Opt, SetDisp5Opt};
        // Translates the value to a position among the two options: 0 gives 0, 5 gives 1. Other
        // values in range, such as 3, give -1 and leave both cleared.
        selectOption(display, giSetDisp == 0 ? 0 : giSetDisp == 5 ? 1 : -1);
    }
    giSetCoin = inRange(giSetCoin, 2, 0);
    selectOption(SetCoinOpt, giSetCoin);
    CoinPortNoTxt->setText(shown(giSetCoinPortNo));
    giSetDraw = inRange(giSetDraw, 2, 0);
    selectOption(SetDrawOpt, giSetDraw);
    SaupNoTxt->setText(gsSaupNo);
    DanNoTxt->setText(gsSetDanId);
    setTick(CcNotChk, giSetCcNot);
    setTick(Vb6IcChk, giSetVb6Ic);
    setTick(PanLimitChk, giSetPanmeLimit);
    setTick(GdsAddNotChk, giSetGdsAddNot);
    setTick(SetDrawAutoChk, giSetDrawAuto);
    setTick(SetPrintMenuChk, giSetPrintMenu);
    setTick(SetSoundOffChk, giSetSoundOff);
}

// Stops at the first field holding a semicolon and tells the user; nothing has been changed by
// then. Callers ask this before they rebuild a connection text.
bool SetupFrm::connectionFieldsValid()
{
    for (const QLineEdit *field : {MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt, PosServerTxt,
             PosDbTxt, PosIdTxt, PosPassTxt}) {
        if (field->text().contains(u';')) {
            messageBox(this, QStringLiteral("* 접속 설정에는 ';' 를 쓸 수 없습니다 !"),
                QStringLiteral("오류발생"));
            return false;
        }
    }
    return true;
}

void SetupFrm::MainDbStrMake()
{
    // The old text goes in as well as the fields, because the driver is not on screen and can only
    // be taken from there.
    gsSetMainDB = builtConnection(gsSetMainDB, MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt);
}

void SetupFrm::PosDbStrMake()
{
    gsSetPosDB = builtConnection(gsSetPosDB, PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt);
}

// All or nothing at the start: with a bad connection field it returns false before any global is
// touched. It changes the settings in memory only; SaveSetupPos is what stores them.
bool SetupFrm::SetupFromControls()
{
    if (!connectionFieldsValid())
        return false;
    giSetDalmaru = tick(DalmaruChk);
    giSetZemSave = tick(ZemSaveChk);
    giSetZemWdel = tick(ZemWdelChk);
    giSetZemRbar = tick(ZemRbarChk);
    MainDbStrMake();
    PosDbStrMake();
    giSetPosNo = StrToLng(ZemPosNoTxt->text());
    gsSetID = StrTrim(ZemIdTxt->text());
    gsSetPWD = StrTrim(ZemPassTxt->text());
    gsSetScan = StrTrim(ScanComTxt->text());
    giSetScanPort = StrToLng(ScanPortTxt->text());
    giSetHandScaner = tick(HanScanerChk);
    giSetVan = selectedOption(SetVanOpt);
    giSetVanDan = selectedOption(SetVanDanOpt);
    giSetSignPortNo = StrToLng(SignPortNoTxt->text());
    giSetSign0 = tick(Sign0Chk);
    giSetPos = selectedOption(SetPosOpt);
    giSetKey = selectedOption(SetKeyOpt);
    giSetPrint = selectedOption(SetPrintOpt);
    gsSetPrnPort = StrTrim(PrnPortTxt->text());
    giSetPrnBarcode = tick(SetPrintBarChk);
    // The display has no position to read back: the LCD option means 5, and everything else,
    // including no mark at all, means 0.
    giSetDisp = SetDisp5Opt->isChecked() ? 5 : 0;
    giSetCoin = selectedOption(SetCoinOpt);
    giSetCoinPortNo = StrToLng(CoinPortNoTxt->text());
    giSetDraw = selectedOption(SetDrawOpt);
    gsSaupNo = StrTrim(SaupNoTxt->text());
    gsSetDanId = StrTrim(DanNoTxt->text());
    giSetCcNot = tick(CcNotChk);
    giSetVb6Ic = tick(Vb6IcChk);
    giSetPanmeLimit = tick(PanLimitChk);
    giSetGdsAddNot = tick(GdsAddNotChk);
    giSetDrawAuto = tick(SetDrawAutoChk);
    giSetPrintMenu = tick(SetPrintMenuChk);
    giSetSoundOff = tick(SetSoundOffChk);
    return true;
}

// The highlight lasts until TextBox_LostFocus puts the white back.
void SetupFrm::TextBox_GotFocus(QLineEdit *box)
{
    setBackColor(box, ColorLightYellow);
}

// Enter finishes a field: parking the focus triggers TextBox_LostFocus, so the tidied text shows
// at once. Other keys are not taken.
bool SetupFrm::TextBox_KeyDown(QLineEdit *box, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    SetFocusBtn->setFocus();
    return true;
}

// Tidies the text in steps: trim, fill in a default when empty, raise to capitals, write back. A
// field that never had the focus keeps its text as loaded, without these steps.
void SetupFrm::TextBox_LostFocus(QLineEdit *box)
{
    setBackColor(box, ColorWhite);
    const bool connection = box == MainServerTxt || box == MainDbTxt || box == MainIdTxt
        || box == MainPassTxt || box == PosServerTxt || box == PosDbTxt || box == PosIdTxt
        || box == PosPassTxt;
    // Connection fields keep their quotes: a password may hold one.
    QString text = connection ? StrTrim(box->text()) : StrSqlSafeTrim(box->text());
    // Runs after trimming, so a field of blanks gets its default too: an emptied ScanComTxt
    // becomes "9600,N,8,1" and an emptied CoinPortNoTxt becomes 2. Fields not named here may stay
    // empty.
    if (text.isEmpty()) {
        if (box == ZemPosNoTxt || box == ScanPortTxt)
            text = LngToStr(1, 0, 0);
        else if (box == SignPortNoTxt)
            text = LngToStr(3, 0, 0);
        else if (box == CoinPortNoTxt)
            text = LngToStr(2, 0, 0);
        else if (box == ScanComTxt)
            text = QStringLiteral("9600,N,8,1");
        else if (box == PrnPortTxt)
            text = QStringLiteral("LPT1");
    }
    // A device path (it holds a slash) is a file name: its letter case counts.
    if (box == ScanComTxt || (box == PrnPortTxt && !text.contains(u'/')))
        text = StrUCaseAsc(text);
    // Written only when something changed, because setText moves the cursor and drops the undo
    // history. A typed "com3" in the printer port becomes "COM3"; "/dev/ttyS0" stays as it is.
    if (text != box->text())
        box->setText(text);
}

void SetupFrm::PrnPortLbl_Click()
{
    // Works as a toggle: the same click opens the list and closes it again.
    PrnPortPnl->setVisible(PrnPortPnl->isHidden());
}

void SetupFrm::PrnLptComBtn_Click(const QString &port)
{
    PrnPortPnl->hide();
    if (port.isEmpty()) {
        SetFocusBtn->setFocus();
        return;
    }
    // The port goes in exactly as the button carried it. Focus then moves to the field, so the
    // usual tidying follows when the user leaves it.
    PrnPortTxt->setText(port);
    PrnPortTxt->setFocus();
}

void SetupFrm::ZemEnterBtn_Click()
{
    // Comes first so that the field being edited is trimmed and given its default before its text
    // is checked and copied.
    SetFocusBtn->setFocus();
    if (!connectionFieldsValid())
        return;
    // Stays off while saving, so that a second click cannot start another save; only a failure
    // switches it back on.
    ZemEnterBtn->setEnabled(false);
    // The result can be ignored: the only reason for false is a bad connection field, and that was
    // ruled out just above.
    SetupFromControls();
    // Closing would pass for saved: the window stays so the cashier can try again or cancel.
    if (!SaveSetupPos()) {
        messageBox(this, SettingsSaveFailedText, QStringLiteral("오류발생"));
        ZemEnterBtn->setEnabled(true);
        return;
    }
    Unload();
}

void SetupFrm::ZemExitBtn_Click()
{
    SetFocusBtn->setFocus();
    // This also turns off Esc, since keyPressEvent looks at whether the button is enabled; the
    // closing is not started twice.
    ZemExitBtn->setEnabled(false);
    Unload();
}

void SetupFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves the window as its cancel button does.
    if (event->key() == Qt::Key_Escape && ZemExitBtn->isEnabled()) {
        ZemExitBtn_Click();
        return;
    }
    ZemForm::keyPressEvent(event);
}

void SetupFrm::ZemSaveBtn_Click()
{
    runBackup(Backup::Save, ZemSaveBtn);
}

void SetupFrm::ZemDeleteBtn_Click()
{
    runBackup(Backup::Delete, ZemDeleteBtn);
}

void SetupFrm::ZemLoadBtn_Click()
{
    runBackup(Backup::Load, ZemLoadBtn);
}

// Saves, deletes or fetches the copy of a till's settings kept in the main database. After the
// question is confirmed, everything happens between beginDbCommand and endDbCommand, with one
// failed flag collecting the outcome of the steps.
void SetupFrm::runBackup(Backup kind, QPushButton *button)
{
    // Taken from the field and not from giSetPosNo, so the command works on the till number now on
    // screen. An empty, zero or negative number ends it without a question.
    const qint32 posNo = StrToLng(ZemPosNoTxt->text());
    if (posNo < 1)
        return;
    const QString n = LngToStr2(posNo, 0, 0);
    QString question;
    switch (kind) {
    case Backup::Save:
        question = QStringLiteral("* 설정값을 저장 후 메인PC[") + n + QStringLiteral("]로 저장할까요 ?");
        break;
    case Backup::Delete:
        question = QStringLiteral("* 메인PC[") + n + QStringLiteral("]의 설정값을 삭제할까요 ?");
        break;
    case Backup::Load:
        question = QStringLiteral("* 메인PC[") + n + QStringLiteral("]의 설정값을 불러와서 저장할까요 ?");
        break;
    }
    // Any answer but Yes, closing the box included, leaves before a connection or a setting is
    // touched.
    if (askBox(this, question, QStringLiteral("작업선택")) != QMessageBox::Yes)
        return;
    if (!beginDbCommand(button))
        return;
    // Needed before DbOpen, so that the main database named in the fields is opened and not the
    // one loaded earlier. DbOpen reports success with 0.
    MainDbStrMake();
    bool failed = DbOpen(0, 0) != 0;
    if (!failed) {
        switch (kind) {
        case Backup::Save:
            SetupFromControls();
            // The till's own settings are stored first. If that fails the copy is not attempted,
            // so the main database does not receive settings this till could not store itself.
            failed = !SaveSetupPos() || !SetupBackupSave(n);
            break;
        case Backup::Delete:
            failed = !SetupBackupClear(n);
            break;
        case Backup::Load:
            // A failed fetch skips both the saving and the refresh, so the fields keep what the
            // user had typed.
            failed = !SetupBackupLoad(n);
            if (!failed) {
                failed = !SaveSetupPos();
                // Shows the fetched settings even if storing them failed, since the globals
                // already hold them.
                SetupToControls();
            }
            break;
        }
        // beginDbCommand cleared LastErrMark, so a mark found here was set during this command and
        // counts as a failure even when the calls returned success.
        failed = failed || !LastErrMark.isEmpty();
    }
    endDbCommand(button, failed);
}

void SetupFrm::ZemMainBtn_Click()
{
    testConnection(true);
}

void SetupFrm::ZemPosBtn_Click()
{
    testConnection(false);
}

// Opens the group's connection as the fields stand and closes it again: the fields turn
// blue when it opened, red when not.
void SetupFrm::testConnection(bool main)
{
    // The flag picks the button, the text to rebuild, the arguments of DbOpen and the fields to
    // colour; these have to stay in step.
    QPushButton *button = main ? ZemMainBtn : ZemPosBtn;
    if (!beginDbCommand(button))
        return;
    if (main)
        MainDbStrMake();
    else
        PosDbStrMake();
    const bool opened = DbOpen(main ? 0 : 1, main ? 0 : 1) == 0;
    const std::array<QLineEdit *, 4> fields = main
        ? std::array<QLineEdit *, 4>{MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt}
        : std::array<QLineEdit *, 4>{PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt};
    for (QLineEdit *field : fields)
        setForeColor(field, opened ? 0xFF0000 : ColorRed);
    if (!opened)
        LastErrMark = QStringLiteral("?");
    // Passes false even when the opening failed: the colour of the fields is the answer, and no
    // error box should follow.
    endDbCommand(button, false);
}

void SetupFrm::ZemHelpBtn_Click()
{
    SetFocusBtn->setFocus();
    ZemHelpBtn->setEnabled(false);
    // Can live on the stack: exec returns only once the box is closed, and the button stays off
    // until then.
    QMessageBox box(QMessageBox::Information, QStringLiteral("카드설정"), setupHelpText(),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("MsgBox"));
    nameButtons(box);
    box.exec();
    ZemHelpBtn->setEnabled(true);
}

QString setupHelpText()
{
    static const char *const lines[] = {"", "< KIS >",
        "- 키보드(PP311SM/Speed 115,200) 세팅은 PP301BU 로", "- 사인패드(KIS-SP100/Speed 57,600)",
        "- 최초키다운로드 버튼 활성화",
        "- C:\\\\Program Files\\\\KisAgent\\\\AgndInfo.ini 파일내 KeyDownDate= 값을 삭제한 다음 재실행",
        "", "< KICC >", "- 리더기(ED-947/Speed 57,600,Port 80)", "- 사인패드(EasyPad 서명패드,",
        "           EP-635,EP-635S,EP-622,EP-681,EP-731N/Speed 57,600)",
        "- 소캣에러 #10013 -> 웹서버를 종료할것 (웹서버포트 충돌)", "- EasyCard 서버포트 변경 방법",
        "- C:\\\\Program Files\\\\Kicc\\\\EasyCard2\\\\Setup.ini 파일내 HTTPPORT=포트번호 입력", "",
        "< SMARTRO >", "- 리더기(STM-D541(U)/Speed 115,200)", "- 사인패드(SMT-D123U/Speed 38,400)",
        "- 설정비번6937", "", "< NICE >", "- 리더기(JSF-2600Q/Speed 38,400)", "", "", "", "", ""};
    // The lines hold Korean text as UTF-8 bytes, hence the conversion. Each line gets a newline of
    // its own, so the empty entries appear as blank lines.
    QString text;
    for (const char *line : lines)
        text += QString::fromUtf8(line) + u'\n';
    return text;
}

// Builds the card table in the main database for the current network and the present date and
// time. If the database does not open, CardTableMake is not called and the failure is reported.
void SetupFrm::CardTableBtn_Click()
{
    if (askBox(this, QStringLiteral("* 카드사 테이블을 만들까요 ?"), QStringLiteral("작업선택"))
        != QMessageBox::Yes)
        return;
    if (!beginDbCommand(CardTableBtn))
        return;
    MainDbStrMake();
    // The stored network counts, not the option marked in the window.
    const bool done
        = DbOpen(0, 0) == 0 && zem::CardTableMake(MainCn, giSetVan, TodayYmd(), NowHms());
    endDbCommand(CardTableBtn, !done);
}

// The frame of every command that opens a database: the focus parked, the button off, the
// hourglass, no connection left from before.
bool SetupFrm::beginDbCommand(QPushButton *button)
{
    // Before the check below, so that the fields are tidied by the time they are examined and
    // turned into a connection text.
    SetFocusBtn->setFocus();
    // Leaves before the button and cursor are changed. A caller that gets false therefore just
    // returns and must not call endDbCommand; after true it has to call it on every path.
    if (!connectionFieldsValid())
        return false;
    button->setEnabled(false);
    setBusyCursor(true);
    // Draws the disabled button at once: the database work that follows keeps the event loop from
    // repainting it.
    button->repaint();
    // Removes the mark of an earlier command, which runBackup would otherwise take for a failure
    // of this one.
    LastErrMark.clear();
    zem::closeConnections();
    return true;
}

// Whatever happened, the connection is closed (a failed write was already rolled back).
void SetupFrm::endDbCommand(QPushButton *button, bool failed)
{
    // Comes before the message, which waits for the user: no connection stays open and no
    // hourglass shows during that time. The button comes back only after the message is closed.
    zem::closeConnections();
    setBusyCursor(false);
    if (failed)
        showFailure();
    button->setEnabled(true);
}

void SetupFrm::showFailure()
{
    LastErrMark = QStringLiteral("?");
    messageBox(this, QStringLiteral("* 작업 오류 발생 [") + LastErrMark + QStringLiteral("] !"),
        QStringLiteral("오류발생"));
}

void SetupFrm::AdHocBtn_Click()
{
    // Our database engines need no switch for ad hoc queries.
    messageBox(this, QStringLiteral("* 이 데이터베이스에는 따로 켤 설정이 없습니다."));
}

// All the FDK buttons share this handler, and the button's object name tells
// zem::fdkTerminalCommand which one was pressed.
void SetupFrm::FdkCommand_Click(QPushButton *button)
{
    button->setEnabled(false);
    setBusyCursor(true);
    button->repaint();
    const QString text = zem::fdkTerminalCommand(button->objectName());
    setBusyCursor(false);
    button->setEnabled(true);
    // An empty answer means there is nothing to show, and the label keeps its earlier text.
    if (text.isEmpty())
        return;
    NiceDispLbl->setText(text);
    messageBox(this, text);
}

void SetupFrm::NiceCommand_Click(QPushButton *button)
{
    // The position of the button picks the command: the second one made, NiceKeyChgCmd, has index
    // 1 and runs KeyChg. The search finds its button because the constructor connects only members
    // of NiceCmd to this handler.
    const auto index = std::find(NiceCmd.begin(), NiceCmd.end(), button) - NiceCmd.begin();
    static constexpr zem::NiceSetupCommand commands[] = {zem::NiceSetupCommand::InputSno,
        zem::NiceSetupCommand::KeyChg, zem::NiceSetupCommand::DemonStat,
        zem::NiceSetupCommand::SiteDown};
    button->setEnabled(false);
    setBusyCursor(true);
    button->repaint();
    const zem::NiceSetupAnswer answer = zem::niceSetupCommand(commands[index]);
    setBusyCursor(false);
    button->setEnabled(true);
    // The label is replaced after each command, while the box appears only when the answer brings
    // a text for it.
    NiceDispLbl->setText(answer.label);
    if (!answer.box.isEmpty())
        messageBox(this, answer.box);
}
