#pragma once

#include "app/common/zemform.h"

class QLabel;
class QTimer;

// The progress window of the start-up run (tables, send, daily copy, code tables, date file)
// and of the receive-only run (giCodeReceiveOnly 1). Closes itself when the work is done.
class DataRecSendFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit DataRecSendFrm(QWidget *parent = nullptr);
    ~DataRecSendFrm() override;

    void Form_Load();
    void Form_Activate() override;
    void Timer1_Timer();

private:
    void showStep(const QString &text);

    QLabel *ZemMessageLbl;
    QLabel *TblNameLbl;
    QTimer *Timer1;
    int m_activated = 0;
};
