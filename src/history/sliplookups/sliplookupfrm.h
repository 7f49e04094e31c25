#pragma once

#include "desktop/commandguard.h"
#include "app/common/zemlistform.h"
#include "history/sliplookups/logic/slipqueries.h"

#include <QList>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;

namespace zem::ui {

// The frame the five slip lookups share on top of the list window: the day ("당일",
// "전일") and slip ("정상", "전체") choices, the query button, the command buttons, the
// grid keys, and the listed slips kept beside the grid rows for the hand-back.
class SlipLookupFrm : public ZemListForm
{
    Q_OBJECT
public:
    SlipLookupFrm(const char *name, const QString &caption, LookupFamily family,
        QWidget *parent = nullptr);

    // The list again with the current choices (F8, the query button).
    void Refresh();
    // F11 and F12: the other choice, then the list again.
    void DateToggle();
    void SeltToggle();
    bool vaSpread1_KeyDown(int key);

    // The slip of the active row; nullptr when there is none (no row, a blank row).
    const LookupRow *activeSlip() const;
    const QList<LookupRow> &slips() const { return m_rows; }

protected:
    void Form_Activate() override;
    // The Enter action (Enter, double-click, ZemEnterBtn).
    virtual void EnterAction() = 0;
    // F1 to F5 and Del; true when the window acts on the key.
    virtual bool CommandKey(int key) = 0;
    // A command button clicked: by default the key it bears (ZemF01Btn F1 ... ZemDelBtn Del).
    virtual void CommandButton(QPushButton *button);
    // The narrowing of a sale-slip list.
    virtual SlipConditions extraConditions() const { return {}; }

    // One key's or button's work at a time; the window's own dispatchers take it.
    zem::ui::CommandGuard m_commandGuard;

    // The goods list of a listed slip (giPickKind kind).
    void showGoods(qint32 kind, const LookupRow &slip);
    // The delivery selection for a listed slip (giPickKind kind); true when it stored a
    // delivery slip (giPickOk 1).
    bool selectDelivery(qint32 kind, const LookupRow &slip);
    // The copy count asked through PrintSuFrm (giPrintSuKind kind); 0 when cancelled.
    qint32 askCopies(qint32 kind);
    // Asks, then marks the slip deleted with its log row and lists again.
    void deleteSlip(const LookupRow &slip);
    // gcPickGum1..4 from a listed slip.
    static void pickAmounts(const LookupRow &slip);

    void setFamily(LookupFamily family) { m_family = family; }
    LookupFamily family() const { return m_family; }
    // The command buttons' row, for a window that adds panels of its own.
    QHBoxLayout *commandRow() const { return m_commands; }
    void setCaption(QPushButton *button, const char *caption);

    QRadioButton *ZemDate0Opt;
    QRadioButton *ZemDate1Opt;
    QRadioButton *ZemSelt0Opt;
    QRadioButton *ZemSelt1Opt;
    QPushButton *ZemViewBtn;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemF01Btn;
    QPushButton *ZemF02Btn;
    QPushButton *ZemF03Btn;
    QPushButton *ZemF04Btn;
    QPushButton *ZemDelBtn;
    QPushButton *ZemExitBtn;

private:
    void fillRow(qint32 row, const LookupRow &slip);

    LookupFamily m_family;
    QList<LookupRow> m_rows;
    QHBoxLayout *m_commands = nullptr;
    bool m_activated = false;
};

} // namespace zem::ui
