#pragma once

#include <QHash>
#include <QRect>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// The customer's copy of the sales screen on the second monitor: once a second it mirrors
// the sale lines, totals, customer, supplier, clock and, while the payment window asks for
// it, the payment panel with the signature prompt. It takes no input.
class DisplayCstFrm : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayCstFrm(QWidget *parent = nullptr);

    void Form_Load();
    void Timer1_Timer();

    // Where the window goes on the customer's monitor: from its top-left corner, 80 % of
    // its width and 75 % of its height.
    static QRect placeOn(const QRect &monitor);

    // The monitor the window was placed on (not used further).
    qint32 MonitorHandle = 0;

private:
    void ShowOnOffLine();
    QFrame *buildPayPanel();
    // A label that shows data (names, the shop line) elides to its place.
    QLabel *label(const char *name, bool data = false);
    QLineEdit *box(const char *name);
    void setText(const char *name, const QString &text);

    QHash<QString, QWidget *> m_controls;
    QLabel *DisplayTitleLbl;
    QLabel *DisplayBottomLbl;
    QLabel *DisplayBottom1Lbl;
    QLabel *DisplayBottom2Lbl;
    QLabel *ZemOnOffLbl;
    QLineEdit *ZemYoilTxt;
    QTableWidget *vaSpread1;
    std::array<QPushButton *, 18> m_keyButtons {};
    QWidget *DispCashPnl;
    QLabel *CardTitle1Lbl;
    QLabel *CardTitle2Lbl;
    QLabel *MnyTitleLbl;
    QCheckBox *ZemMoneyChk;
    QCheckBox *ZemPrintNotChk;
    QLabel *SignPleaseLbl;
    QTimer *Timer1;
};
