/*
 * Offers 60 goods slots in six groups of ten and hands back the goods key of the one picked by
 * mouse or keyboard. The constructor fills the widget arrays, indexed by slot, before it calls
 * Form_Load, because the show and paint methods write straight into them. A click and Enter both
 * end in GdsSelectTake, which stores the slot's key and closes the window; other keys except Esc
 * only move m_current.
 */
#include "masters/gdsselectfrm.h"

#include "app/common/ui.h"
#include "entry/goodsselect.h"
#include "foundation/runstate.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

// The bytes run blue, green, red from the high end: in 0xFAE6E6 blue is FA = 250, green and red
// are E6 = 230.
constexpr quint32 SlotGround = 0xFAE6E6; // RGB (230, 230, 250)
constexpr quint32 CurrentGround = 0x008CFF; // RGB (255, 140, 0)
constexpr quint32 SaleDayText = 0xFF00FF; // magenta

// Pads the slot to two digits, so slot 7 with "GdsName%1Cmd" gives GdsName07Cmd.
QString slotName(const char *format, qint32 slot)
{
    return QString::fromLatin1(format).arg(slot, 2, 10, QLatin1Char('0'));
}

} // namespace

GdsSelectFrm::GdsSelectFrm(QWidget *parent)
    : ZemForm("GdsSelectFrm", QStringLiteral("단축키 선택 작업"), parent)
{
    auto *groups = new QGridLayout(this);
    // Groups 1, 3, 5 on the top row, 2, 4, 6 below.
    for (qint32 group = 1; group <= 6; ++group) {
        auto *box = new QGridLayout;
        auto *header = new QLabel(this);
        header->setObjectName(QStringLiteral("GdsGroup%1Lbl").arg(group));
        header->setText(zem::GdsSelectGroupTitle(group));
        header->setFont(tillFont(11, true));
        box->addWidget(header, 0, 0, 1, 3);
        for (qint32 row = 0; row < 10; ++row) {
            // Slots run from 1 to 60, leaving element 0 of the arrays unused: group 3, row 4 gives
            // 2 * 10 + 4 + 1 = 25. The digit label of the tenth row is 10 % 10 = 0.
            const qint32 slot = (group - 1) * 10 + row + 1;
            auto *digit = new QLabel(QString::number((row + 1) % 10), this);
            auto *name = new QPushButton(this);
            name->setObjectName(slotName("GdsName%1Cmd", slot));
            // Without focus on the buttons, keys still reach keyPressEvent after a click.
            name->setFocusPolicy(Qt::NoFocus);
            name->setFlat(true);
            name->setAutoFillBackground(true);
            name->setMinimumWidth(200);
            name->setStyleSheet(QStringLiteral("text-align: left;"));
            auto *price = new QLabel(this);
            price->setObjectName(slotName("GdsPrice%1Lbl", slot));
            price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            price->setAutoFillBackground(true);
            setBackColor(price, ColorWhite);
            price->setMinimumWidth(70);
            box->addWidget(digit, row + 1, 0);
            box->addWidget(name, row + 1, 1);
            box->addWidget(price, row + 1, 2);
            GdsNameCmd[size_t(slot)] = name;
            GdsPriceLbl[size_t(slot)] = price;
            connect(name, &QPushButton::clicked, this, [this, slot] { GdsNameCmd_Click(slot); });
        }
        // Odd groups land in row 0 and even ones in row 1: group 4 gives row 3 % 2 = 1, column 3 /
        // 2 = 1.
        groups->addLayout(box, (group - 1) % 2, (group - 1) / 2);
    }
    resize(ScreenWidth, 620);
    setFocusPolicy(Qt::StrongFocus);
    Form_Load();
}

void GdsSelectFrm::Form_Load()
{
    m_busy = false;
    m_current = 1;
    GdsSelectPaintCurrent();
    // Cleared here so that leaving with Esc does not hand back an earlier pick.
    gcGdsSelectKey = Money();
    GdsSelectShowNames();
    GdsSelectShowPrices();
}

void GdsSelectFrm::GdsSelectShowNames()
{
    for (qint32 slot = 1; slot <= zem::GdsSelectSlots; ++slot)
        GdsNameCmd[size_t(slot)]->setText(zem::GdsSelectSlotAt(slot).caption);
}

void GdsSelectFrm::GdsSelectShowPrices()
{
    for (qint32 slot = 1; slot <= zem::GdsSelectSlots; ++slot) {
        const zem::GdsSelectSlot item = zem::GdsSelectSlotAt(slot);
        GdsSelectPaintPrice(slot, item.saleDay, item.priceText);
    }
}

void GdsSelectFrm::GdsSelectPaintPrice(qint32 slot, bool saleDay, const QString &priceText)
{
    QLabel *label = GdsPriceLbl[size_t(slot)];
    label->setText(priceText);
    setForeColor(label, saleDay ? SaleDayText : ColorBlack);
}

void GdsSelectFrm::GdsSelectPaintCurrent()
{
    for (qint32 slot = 1; slot <= zem::GdsSelectSlots; ++slot)
        setBackColor(GdsNameCmd[size_t(slot)], slot == m_current ? CurrentGround : SlotGround);
}

void GdsSelectFrm::GdsSelectTake(qint32 slot)
{
    if (m_busy)
        return;
    m_busy = true;
    gcGdsSelectKey = zem::GdsSelectSlotAt(slot).key;
    // A slot with a zero key leaves the window open for another choice.
    if (!gcGdsSelectKey.isZero())
        Unload();
    m_busy = false;
}

void GdsSelectFrm::GdsNameCmd_Click(qint32 slot)
{
    GdsSelectTake(slot);
}

void GdsSelectFrm::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        GdsSelectTake(m_current);
        return;
    }
    if (key == Qt::Key_Escape) {
        Unload();
        return;
    }
    // Some keys, such as the arrows, carry no text, and at(0) must not be called on an empty
    // string.
    const QString typed = event->text();
    m_current = zem::GdsSelectMove(m_current, key, typed.isEmpty() ? QChar() : typed.at(0));
    GdsSelectPaintCurrent();
}
