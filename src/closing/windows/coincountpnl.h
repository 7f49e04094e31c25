#pragma once

#include "closing/logic/cashcount.h"

#include <QFrame>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace zem::ui {
class FormEvents;
}

// The nine-denomination cash count: count boxes, amount labels, subtotals and total. The
// closing window keeps its counts in the settings; the calculator window keeps none.
class CoinCountPnl : public QFrame
{
public:
    CoinCountPnl(QWidget *parent, zem::ui::FormEvents &events, bool keepCounts,
        std::function<void()> onEscape);

    // Recomputes from the boxes, shows the values and, when kept, stores the counts.
    void CoinCountCalc();
    // The stored counts into the boxes (kept panel only).
    void CoinCountLoad();
    // Empties every box and label and recomputes.
    void clear();

    QLineEdit *firstBox() const { return m_boxes[0]; }
    const zem::CashCount &count() const { return m_count; }

private:
    bool boxKeyDown(int index, int key);

    std::array<QLineEdit *, zem::CashDenominations> m_boxes{};
    std::array<QLabel *, zem::CashDenominations> m_amounts{};
    std::array<QLabel *, 3> m_subtotals{};
    QLabel *m_total = nullptr;
    zem::CashCount m_count;
    bool m_keep;
    std::function<void()> m_onEscape;
};
