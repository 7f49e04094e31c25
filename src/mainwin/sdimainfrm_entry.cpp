// The entry boxes, the key map and the sales grid of the cashier's window.
#include "mainwin/sdimainfrm.h"

#include "app/common/datalabel.h"
#include "desktop/keystream.h"
#include "app/common/openers.h"
#include "app/common/ui.h"
#include "entry/keymap.h"
#include "entry/saleentry.h"
#include "entry/seeksearch.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "mainwin/salegridwidget.h"
#include "sale/actionlog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace zem::ui;

namespace {

constexpr quint32 FocusColour = 0xC0FFFF; // RGB (255, 255, 192)
constexpr quint32 RestColour = 0xDCDCDC; // RGB (220, 220, 220)

// What the ringing-up logic asks of the window.
class MainEntryHost : public zem::EntryHost
{
public:
    // The window owns this host through m_entryHost and the host only points back at it, so a host
    // must not be used once its window is gone.
    explicit MainEntryHost(SdiMainFrm *window)
        : m_window(window)
    {
    }

    void focusRefresh() override { m_window->focusRefresh(); }
    void focusSink() override
    {
        // Moving the focus to this button makes the entry box that had it run EntryBox_LostFocus,
        // which reports the loss to m_entry and clears the box. Without such a button the focus
        // stays where it is.
        if (auto *sink = m_window->findChild<QPushButton *>(QStringLiteral("SetFocusBtn")))
            m_window->giveFocus(sink);
    }
    void focusBox(qint32 box) override { m_window->focusEntryBox(box); }
    void clearBarcodeBox() override
    {
        // Clearing a box that holds text emits textChanged, so m_entry also gets BoxTextChanged
        // with an empty text through EntryBox_Change.
        if (auto *box = m_window->findChild<QLineEdit *>(QStringLiteral("ZemBarcodeTxt")))
            box->clear();
    }
    void setBusyCursor(bool busy) override { zem::ui::setBusyCursor(busy); }
    bool cellShowsWhole(qint32 column, const QString &text) const override
    {
        return m_window->saleCellShowsWhole(column, text);
    }
    void showGdsNew(const QString &title, const QString &shownCode, qint32 count,
        const QString &lookupCode) override
    {
        // Rows changed so far exist only in the grid model, so they are drawn before the notice
        // opens over the grid.
        m_window->PanGridDraw();
        zem::windowOpeners().GdsNewFrm(m_window, title, shownCode, count);
        // Goods sharing the barcode: the goods lookup offers them, unless the next scan
        // closed the notice (the lookup would take that scan's keys).
        if (count > 1 && !zem::ui::scanKeysWaiting()) {
            // ShowGdsHelpFrm takes no arguments: its start key and condition travel in globals and
            // must be set before the call. The code is kept beside the condition as the value for
            // its "?", not written into the text.
            gcGdsHelpKey = Money();
            gsGdsHelpWhere = {QStringLiteral("(A.GcdBarcode=?)"), {lookupCode}};
            m_window->ShowGdsHelpFrm();
        }
    }
    // The order counts: checkMainNow runs first, and OnOffLineSel is read only after it has
    // returned true.
    bool mainLostNow() override { return m_window->checkMainNow() && OnOffLineSel == 2; }
    void showKeyList() override { m_window->ShowKeyListFrm(); }
    void showGdsSelect() override { zem::windowOpeners().GdsSelectFrm(m_window); }
    void showGdsRepeate() override
    {
        m_window->PanGridDraw();
        zem::windowOpeners().GdsRepeateFrm(m_window);
    }
    void cstSelect(Money customerKey) override { m_window->CstSelect(customerKey, Money()); }
    void panCalcCheck() override { m_window->PanCalcCheck(); }
    void showGoodsInfo(const QString &name, const QString &stock) override
    {
        if (auto *label = m_window->findChild<QLabel *>(QStringLiteral("GdsInfoNameLbl")))
            label->setText(name);
        if (auto *label = m_window->findChild<QLabel *>(QStringLiteral("GdsInfoJegoLbl")))
            label->setText(stock);
    }
    bool isActivated() override { return m_window->activateState() == 2; }
    void finishActivation() override { m_window->finishActivation(); }

private:
    SdiMainFrm *m_window;
};

QLabel *totalLabel(QWidget *parent, const char *name)
{
    QLabel *label = make<QLabel>(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(tillFont(16, true));
    return label;
}

} // namespace

SdiMainFrm::~SdiMainFrm()
{
    // Both registrations live outside the window, so they are emptied before the window's members
    // go.
    zem::ui::setKeyEntry(nullptr, nullptr);
    zem::setKeptActionRowsHandler({});
    // The boxes lose the focus while the window goes: no handler may run on the sale then.
    delete m_events;
    // The event handlers call into m_entry, which is destroyed with the other members after this
    // body ends. That is why m_events is deleted here by hand, and the null keeps later code from
    // meeting a dangling pointer.
    m_events = nullptr;
}

// Needs ZemMainPnl, ZemBarcodeTxt and m_events to exist already: the barcode box is wired here
// like the other three boxes but not created here.
void SdiMainFrm::buildEntryControls()
{
    m_entryHost = std::make_unique<MainEntryHost>(this);
    // SaleEntry is built on the host, so the host has to be created first.
    m_entry = std::make_unique<zem::SaleEntry>(*m_entryHost);
    ZemSuTxt = make<QLineEdit>(ZemMainPnl, "ZemSuTxt");
    ZemDangaTxt = make<QLineEdit>(ZemMainPnl, "ZemDangaTxt");
    ZemHabTxt = make<QLineEdit>(ZemMainPnl, "ZemHabTxt");
    // Boxes go by number: 1 is the barcode box, 2 to 4 are the three created above, which entryBox
    // must find already set. The handlers capture the number by value, so each keeps its own box
    // after the loop has moved on.
    for (int box = 1; box <= 4; ++box) {
        QLineEdit *edit = entryBox(box);
        edit->setFont(tillFont(16, true));
        edit->setMinimumHeight(44);
        setBackColor(edit, RestColour);
        m_events->onLostFocus(edit, [this, box] { EntryBox_LostFocus(box); });
        // textChanged also fires for setText and clear, so changes made by the code reach
        // EntryBox_Change just as typed ones do.
        connect(edit, &QLineEdit::textChanged, this, [this, box] { EntryBox_Change(box); });
    }
    for (QLineEdit *edit : {ZemSuTxt, ZemDangaTxt, ZemHabTxt})
        edit->setAlignment(Qt::AlignRight);
    m_events->onGotFocus(ZemBarcodeTxt, [this] { ZemBarcodeTxt_GotFocus(); });
    m_events->onGotFocus(ZemSuTxt, [this] { ZemSuTxt_GotFocus(); });
    m_events->onGotFocus(ZemDangaTxt, [this] { ZemDangaTxt_GotFocus(); });
    m_events->onGotFocus(ZemHabTxt, [this] { ZemHabTxt_GotFocus(); });
    m_events->onKeyDown(
        ZemBarcodeTxt, [this](int key, auto) { return ZemBarcodeTxt_KeyDown(key); });
    m_events->onKeyDown(ZemSuTxt, [this](int key, auto) { return ZemSuTxt_KeyDown(key); });
    m_events->onKeyDown(ZemDangaTxt, [this](int key, auto) { return ZemDangaTxt_KeyDown(key); });
    m_events->onKeyDown(ZemHabTxt, [this](int key, auto) { return ZemHabTxt_KeyDown(key); });
    m_events->onKeyPress(ZemBarcodeTxt, [this](QChar ch) { return ZemBarcodeTxt_KeyPress(ch); });
    // Box 1 is left out because its key presses also carry shortcuts and the space command, which
    // ZemBarcodeTxt_KeyPress handles.
    for (int box = 2; box <= 4; ++box)
        m_events->onKeyPress(
            entryBox(box), [this, box](QChar ch) { return EditBox_KeyPress(box, ch); });

    // MainEntryHost::showGoodsInfo finds this label and GdsInfoJegoLbl by these names. If a name
    // changes on one side only, the text is silently no longer shown.
    auto *goodsName = make<DataLabel>(ZemMainPnl, "GdsInfoNameLbl");
    goodsName->setFont(tillFont(14, true));
    goodsName->setFitWhole(true);
    GdsInfoNameLbl = goodsName;
    GdsInfoJegoLbl = totalLabel(ZemMainPnl, "GdsInfoJegoLbl");
    ZemTotSuLbl = totalLabel(ZemMainPnl, "ZemTotSuLbl");
    ZemTotHabLbl = totalLabel(ZemMainPnl, "ZemTotHabLbl");
    ZemRecvLbl = totalLabel(ZemMainPnl, "ZemRecvLbl");
    ZemSendLbl = totalLabel(ZemMainPnl, "ZemSendLbl");
    ZemTotSuLbl->setText(QStringLiteral("0"));
    ZemTotHabLbl->setText(QStringLiteral("0"));
}

// Number 1 and any number outside 2 to 4 give the barcode box, so a wrong number does not yield
// null but acts on that box.
QLineEdit *SdiMainFrm::entryBox(int box) const
{
    switch (box) {
    case 2:
        return ZemSuTxt;
    case 3:
        return ZemDangaTxt;
    case 4:
        return ZemHabTxt;
    default:
        return ZemBarcodeTxt;
    }
}

int SdiMainFrm::ChtLoading() const
{
    return m_entry->ChtLoading;
}

// While the value is 1, ZemBarcodeTxt_KeyDown and keyButtonClick run no command. Whoever sets it
// must set it back on every way out.
void SdiMainFrm::setChtLoading(int loading)
{
    m_entry->ChtLoading = loading;
}

void SdiMainFrm::focusRefresh()
{
    PanGridDraw();
    focusGrid();
}

bool SdiMainFrm::saleCellShowsWhole(int column, const QString &text) const
{
    // The grid counts its columns from 0.
    const int room = vaSpread1->columnWidth(column - 1) - mainwin::saleCellPadding(vaSpread1);
    // Text that fills the room exactly still counts as whole: with a column 100 pixels wide and a
    // padding of 6, a text of 94 pixels passes and one of 95 does not.
    return QFontMetrics(vaSpread1->font()).horizontalAdvance(text) <= room;
}

void SdiMainFrm::focusEntryBox(int box)
{
    PanGridDraw();
    // The focus may not stay: for boxes 2 to 4 the GotFocus handler asks m_entry, and a refusal
    // sends it back through focusRefresh.
    giveFocus(entryBox(box));
}

void SdiMainFrm::ZemBarcodeTxt_GotFocus()
{
    setBackColor(ZemBarcodeTxt, FocusColour);
    // The answer is not looked at here, unlike in editBoxGotFocus: the barcode box is where a
    // refused focus returns to, so it has nowhere to pass it on.
    m_entry->BoxGotFocus(1);
    PanGridDraw();
}

namespace {

void editBoxGotFocus(SdiMainFrm *window, zem::SaleEntry &entry, QLineEdit *edit, int box)
{
    // On a refusal the box is not coloured, and the focus moves on at once, which runs the box's
    // own EntryBox_LostFocus.
    if (!entry.BoxGotFocus(box)) {
        window->focusRefresh();
        return;
    }
    setBackColor(edit, FocusColour);
    window->PanGridDraw();
}

} // namespace

void SdiMainFrm::ZemSuTxt_GotFocus()
{
    editBoxGotFocus(this, *m_entry, ZemSuTxt, 2);
}

void SdiMainFrm::ZemDangaTxt_GotFocus()
{
    editBoxGotFocus(this, *m_entry, ZemDangaTxt, 3);
}

void SdiMainFrm::ZemHabTxt_GotFocus()
{
    editBoxGotFocus(this, *m_entry, ZemHabTxt, 4);
}

void SdiMainFrm::EntryBox_LostFocus(int box)
{
    QLineEdit *edit = entryBox(box);
    setBackColor(edit, RestColour);
    // m_entry hears of the loss first and only then, through the textChanged that clear emits, of
    // the emptied text. Because the text is gone after this, key handlers read it before they run
    // a command that may move the focus.
    m_entry->BoxLostFocus(box);
    edit->clear();
    PanGridDraw();
}

void SdiMainFrm::EntryBox_Change(int box)
{
    m_entry->BoxTextChanged(box, entryBox(box)->text());
    PanGridDraw();
}

bool SdiMainFrm::ZemBarcodeTxt_KeyDown(int key)
{
    // A return of true means the key is used up, false leaves it to the box. The function and page
    // keys land in the default branch and go to keyCommand, while the other commands are run here.
    const zem::EntryCommand command = zem::barcodeKeyCommand(key);
    // F10 never reaches the menu bar.
    if (m_entry->ChtLoading == 1 || m_commandGuard.running())
        return key == Qt::Key_F10;
    if (command == zem::EntryCommand::None)
        return key == Qt::Key_F10;
    // The entry is held until the method returns, so a key that arrives while a command has a
    // window open finds the guard running and starts nothing.
    const auto entry = m_commandGuard.enter();
    switch (command) {
    case zem::EntryCommand::BarcodeEnter:
        BarcodeEnter();
        break;
    case zem::EntryCommand::KeyEscEntry:
        m_entry->KeyEscEntry(ZemBarcodeTxt->text());
        break;
    case zem::EntryCommand::KeyUpLine:
        m_entry->KeyUpLine();
        break;
    case zem::EntryCommand::KeyDownLine:
        m_entry->KeyDownLine();
        break;
    default:
        keyCommand(command);
        break;
    }
    PanGridDraw();
    return true;
}

bool SdiMainFrm::ZemBarcodeTxt_KeyPress(QChar character)
{
    const zem::KeyPressResult result
        = zem::BarcodeKeyPress(character, ZemBarcodeTxt->text(), giSetKey);
    // A shortcut character is swallowed even when the guard refuses the command, so it never ends
    // up in the barcode text.
    if (result.shortcut != 0) {
        if (const auto entry = m_commandGuard.enter())
            m_entry->ShortcutKeyRun(result.shortcut);
        PanGridDraw();
        return true;
    }
    if (result.replaceText) {
        ZemBarcodeTxt->setText(result.text);
        // setText has replaced the whole text, so the cursor is put at its end, without a
        // selection, for the next character.
        ZemBarcodeTxt->end(false);
        return true;
    }
    if (result.space) {
        if (const auto entry = m_commandGuard.enter())
            m_entry->KeySpaceEntry(ZemBarcodeTxt->text());
        return true;
    }
    // The sense turns round: an accepted character returns false, so that the box inserts it
    // itself.
    return !result.accept;
}

namespace {

// Enter, Down and Esc of an edit box; F10 is swallowed.
template<typename Enter, typename Escape>
bool editKeyDown(int key, zem::ui::CommandGuard &commands, Enter enter, Escape escape)
{
    // Tested before the guard, so F10 is swallowed while a command runs as well.
    if (key == Qt::Key_F10)
        return true;
    if (commands.running())
        return false;
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!isEnter && key != Qt::Key_Down && key != Qt::Key_Escape)
        return false;
    const auto entry = commands.enter();
    // Enter and Down share one callback, which is given true for Down and false for either Enter
    // key.
    if (key == Qt::Key_Escape)
        escape();
    else
        enter(key == Qt::Key_Down);
    return true;
}

} // namespace

bool SdiMainFrm::ZemSuTxt_KeyDown(int key)
{
    // Copied before the command runs: the command may move the focus, and losing it clears the
    // box.
    const QString text = ZemSuTxt->text();
    const bool taken = editKeyDown(
        key, m_commandGuard, [&](bool down) { m_entry->SuTxtEnter(text, down); },
        [&] { m_entry->SuTxtEscape(); });
    PanGridDraw();
    return taken;
}

bool SdiMainFrm::ZemDangaTxt_KeyDown(int key)
{
    const QString text = ZemDangaTxt->text();
    // F6 is specific to this box and is handled before editKeyDown, which would pass it on. It is
    // used up even when the guard refuses the command.
    if (key == Qt::Key_F6) {
        if (const auto entry = m_commandGuard.enter())
            m_entry->KeyF06HabEdit(text);
        return true;
    }
    const bool taken = editKeyDown(
        key, m_commandGuard, [&](bool down) { m_entry->DangaTxtEnter(text, down); },
        [&] { m_entry->DangaTxtEscape(); });
    PanGridDraw();
    return taken;
}

bool SdiMainFrm::ZemHabTxt_KeyDown(int key)
{
    const QString text = ZemHabTxt->text();
    const bool taken = editKeyDown(
        key, m_commandGuard, [&](bool down) { m_entry->HabTxtEnter(text, down); },
        [&] { m_entry->HabTxtEscape(); });
    PanGridDraw();
    return taken;
}

bool SdiMainFrm::EditBox_KeyPress(int box, QChar character)
{
    QLineEdit *edit = entryBox(box);
    // The box number goes along so that the check can differ by box. Shortcuts and space have no
    // branch here, unlike in the barcode box.
    const zem::KeyPressResult result = zem::EditKeyPress(box, character, edit->text(), giSetKey);
    if (result.replaceText) {
        edit->setText(result.text);
        edit->end(false);
        return true;
    }
    return !result.accept;
}

void SdiMainFrm::PanGridDraw()
{
    zem::SaleGridModel &grid = m_entry->grid();
    // Only the rows marked since the last call are copied from the model to the widget, so
    // handlers can call this freely after any change. Numbers outside 1 to SaleLineMax are skipped
    // and dropped with the rest.
    for (qint32 row : std::as_const(grid.dirtyRows)) {
        if (row < 1 || row > zem::SaleLineMax)
            continue;
        for (qint32 column = 1; column <= zem::SaleColumnCount; ++column) {
            // The grid counts rows from 0 and its first column is the code.
            QTableWidgetItem *item = vaSpread1->item(row - 1, column - 1);
            if (!item) {
                item = new QTableWidgetItem;
                // setItem hands the new item to the table, which deletes it. Later draws reuse the
                // same item.
                vaSpread1->setItem(row - 1, column - 1, item);
            }
            item->setText(grid.text(row, column));
            const quint32 rgb = grid.color(row, column);
            // Red is the high byte here, the reverse of the box colours at the top: 0x102030 gives
            // red 16, green 32, blue 48.
            item->setForeground(QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
    grid.dirtyRows.clear();
    if (giCurLine >= 1 && giCurLine <= zem::SaleLineMax)
        vaSpread1->setCurrentCell(giCurLine - 1, qMax(0, grid.currentColumn - 1));
    // The four totals share one flag, which is taken back here, so the model has to set it again
    // for a later change to show.
    if (grid.totalsDirty) {
        ZemTotHabLbl->setText(grid.totHab);
        ZemTotSuLbl->setText(grid.totSu);
        ZemRecvLbl->setText(grid.recv);
        ZemSendLbl->setText(grid.send);
        grid.totalsDirty = false;
    }
}
