#pragma once

#include "app/common/zemform.h"

#include <array>

class QLabel;
class QPushButton;

// Picks one goods item of a pack shortcut key (gKeyCode, gKeyCode2) out of its 60 slots;
// the goods key lands in gcGdsSelectKey, 0 when left without a choice.
class GdsSelectFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit GdsSelectFrm(QWidget *parent = nullptr);

    void Form_Load();
    void GdsSelectShowNames();
    void GdsSelectShowPrices();
    void GdsSelectPaintPrice(qint32 slot, bool saleDay, const QString &priceText);
    void GdsSelectPaintCurrent();
    void GdsSelectTake(qint32 slot);
    void GdsNameCmd_Click(qint32 slot);
    qint32 currentSlot() const { return m_current; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::array<QPushButton *, 61> GdsNameCmd {};
    std::array<QLabel *, 61> GdsPriceLbl {};
    qint32 m_current = 1;
    bool m_busy = false;
};
