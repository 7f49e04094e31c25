/*
 * Builds a grid of count boxes, one per cash denomination, with amounts, subtotals and a total
 * beside them. Leaving a box runs CoinCountCalc, which hands all texts to zem::CashCount and
 * writes the results back to the boxes and labels. With keepCounts set, every such calculation
 * also saves the counts.
 */
#include "closing/windows/coincountpnl.h"

#include "app/common/formevents.h"
#include "app/common/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace zem::ui;

namespace {

struct BoxNames
{
    const char *box;
    const char *amount;
    const char *caption;
};

// The order matters: entry i names the widgets for counts[i] and amounts[i] of zem::CashCount.
const BoxNames boxNames[zem::CashDenominations] = {
    {"Zem10MTxt", "Zem10MLbl", "10만원"},
    {"Zem5MTxt", "Zem5MLbl", "5만원"},
    {"Zem1MTxt", "Zem1MLbl", "1만원"},
    {"Zem5000Txt", "Zem5000Lbl", "5000원"},
    {"Zem1000Txt", "Zem1000Lbl", "1000원"},
    {"Zem500Txt", "Zem500Lbl", "500원"},
    {"Zem100Txt", "Zem100Lbl", "100원"},
    {"Zem50Txt", "Zem50Lbl", "50원"},
    {"Zem10Txt", "Zem10Lbl", "10원"},
};

// The row after the last box of each subtotal group holds its subtotal.
const int groupEnds[3] = {2, 4, 8};

} // namespace

CoinCountPnl::CoinCountPnl(QWidget *parent, FormEvents &events, bool keepCounts,
    std::function<void()> onEscape)
    : QFrame(parent)
    , m_keep(keepCounts)
    , m_onEscape(std::move(onEscape))
{
    setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(this);
    const char *subtotalNames[3] = {"ZemTot1Lbl", "ZemTot2Lbl", "ZemTot3Lbl"};
    int row = 0;
    for (int i = 0; i < zem::CashDenominations; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(boxNames[i].caption), this);
        m_boxes[i] = make<QLineEdit>(this, boxNames[i].box);
        m_boxes[i]->setAlignment(Qt::AlignRight);
        m_amounts[i] = make<QLabel>(this, boxNames[i].amount);
        m_amounts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_amounts[i]->setMinimumWidth(140);
        grid->addWidget(caption, row, 0);
        grid->addWidget(m_boxes[i], row, 1);
        grid->addWidget(m_amounts[i], row, 2);
        ++row;
        // Subtotals follow boxes 2, 4 and 8, which makes the groups 0 to 2, 3 to 4 and 5 to 8. The
        // row++ moves the next denomination below the subtotal.
        for (int g = 0; g < 3; ++g) {
            if (groupEnds[g] != i)
                continue;
            m_subtotals[g] = make<QLabel>(this, subtotalNames[g]);
            m_subtotals[g]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(new QLabel(QStringLiteral("소계"), this), row, 1);
            grid->addWidget(m_subtotals[g], row++, 2);
        }
        // A local copy of the pointer, since the handlers capture it by value and run long after
        // this loop has ended.
        QLineEdit *box = m_boxes[i];
        events.onGotFocus(box, [box] {
            setBackColor(box, ColorLightYellow);
            box->selectAll();
        });
        events.onLostFocus(box, [this, box] {
            setBackColor(box, ColorWhite);
            CoinCountCalc();
        });
        events.onKeyPress(box, [](QChar c) {
            return !(c.isDigit() && c.unicode() < 128) && c != u'-' && c != QChar(8);
        });
        events.onKeyDown(box, [this, i](int key, auto) { return boxKeyDown(i, key); });
    }
    m_total = make<QLabel>(this, "ZemTotLbl");
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("합계"), this), row, 1);
    grid->addWidget(m_total, row, 2);
    for (int i = 0; i + 1 < zem::CashDenominations; ++i)
        QWidget::setTabOrder(m_boxes[i], m_boxes[i + 1]);
}

bool CoinCountPnl::boxKeyDown(int index, int key)
{
    const int n = zem::CashDenominations;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // Wraps around: from the last box, (8 + 1) % 9 is 0. For Up, n is added first so that
        // index 0 gives 8 and not a negative index. Moving the focus also triggers the calculation
        // of the box left.
        m_boxes[(index + 1) % n]->setFocus();
        return true;
    case Qt::Key_Up:
        m_boxes[(index + n - 1) % n]->setFocus();
        return true;
    case Qt::Key_Escape:
        if (m_onEscape)
            m_onEscape();
        return true;
    default:
        return false;
    }
}

void CoinCountPnl::CoinCountCalc()
{
    QStringList texts;
    // All boxes are read again, not just the one left, so the totals always match what is shown.
    for (QLineEdit *box : m_boxes)
        texts << box->text();
    m_count = zem::CashCount::fromTexts(texts);
    for (int i = 0; i < zem::CashDenominations; ++i) {
        m_boxes[i]->setText(zem::cashText(m_count.counts[i]));
        m_amounts[i]->setText(zem::cashText(m_count.amounts[i]));
    }
    for (int g = 0; g < 3; ++g)
        m_subtotals[g]->setText(zem::cashText(m_count.subtotals[g]));
    m_total->setText(zem::cashText(m_count.total));
    // A failed save is only reported; the counts and totals stay on screen.
    if (m_keep && !m_count.save())
        messageBox(this, SettingsSaveFailedText, QStringLiteral("오류발생"));
}

void CoinCountPnl::CoinCountLoad()
{
    const QStringList texts = zem::CashCount::storedTexts();
    // value(i) gives an empty text when fewer texts are stored. Only the boxes are filled here;
    // amounts and totals follow with the next CoinCountCalc.
    for (int i = 0; i < zem::CashDenominations; ++i)
        m_boxes[i]->setText(texts.value(i));
}

void CoinCountPnl::clear()
{
    for (QLineEdit *box : m_boxes)
        box->clear();
    for (QLabel *label : m_amounts)
        label->clear();
    for (QLabel *label : m_subtotals)
        label->clear();
    m_total->clear();
    // Resets m_count from the emptied boxes and, with m_keep, saves the empty count too.
    CoinCountCalc();
}
