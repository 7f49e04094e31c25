#pragma once

#include "app/common/zemform.h"
#include "history/logic/calendarmonth.h"

#include <array>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The desk calendar ("달력"): six weeks of the shown month with lunar dates, the special days
// and memos of the main database (on-line only), and a clock. It only reads.
class CalendarFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit CalendarFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ChtExitCmd_Click();
    void DayFme_Click(int index);
    void PrvCmd_Click();
    void NxtCmd_Click();
    void FPrvCmd_Click();
    void FNxtCmd_Click();
    void dtpWork_CloseUp();
    void Timer1_Timer();

    void CalendarPaintMonth();
    // The shown month, for checks.
    zem::calendar::Day shownMonth() const { return {m_shownYear, m_shownMonth, 1}; }
    zem::calendar::Day selectedDate() const { return m_selected; }

protected:
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct DayCell
    {
        QFrame *frame = nullptr; // DayFme(i)
        QLabel *day = nullptr; // DayLbl(i)
        QLabel *lunarMonth = nullptr; // mMonLbl(i)
        QLabel *lunarDay = nullptr; // mDayLbl(i)
        QLabel *lunarSeparator = nullptr; // between the two when the month is shown
        QLabel *marker1 = nullptr; // DayMo1Lbl(i)
        QLabel *marker2 = nullptr; // DayMo2Lbl(i)
        QLabel *memo = nullptr; // DayMo3Lbl(i)
    };
    void moveMonth(QPushButton *button, int months);
    void paintBackgrounds();

    std::array<DayCell, 43> m_cells; // 1 to 42
    std::array<zem::calendar::Cell, 42> m_layout {};
    QList<zem::calendar::Marker> m_markers;
    QLabel *YearLbl;
    QLabel *MonLbl;
    QLabel *NowTimeLbl;
    QPushButton *FPrvCmd;
    QPushButton *PrvCmd;
    QPushButton *NxtCmd;
    QPushButton *FNxtCmd;
    QPushButton *ChtExitCmd;
    QDateEdit *dtpWork;
    QTimer *Timer1;

    qint32 m_shownYear = 0;
    qint32 m_shownMonth = 0;
    zem::calendar::Day m_selected;
};

// Opens the calendar modally; a second request while it is open is ignored.
void openCalendarFrm(QWidget *parent);
