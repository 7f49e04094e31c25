#pragma once

#include "app/common/zemform.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The goods lines of one stored slip, named by the ChitPickResult request (giPickKind,
// gsPickDate, giPickChtNo, giPickPosNo); a view only, closed by Enter, Esc, a double-click
// or its own "닫기".
class GdsListFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit GdsListFrm(QWidget *parent = nullptr);

    void Form_Load();
    void GdsListLoad();
    void GdsListClose();
    bool vaSpread1_KeyDown(int key);

protected:
    void Form_Activate() override;

private:
    QTableWidget *vaSpread1;
    QLabel *DataLoadLbl;
    QPushButton *ZemExitBtn;
    bool m_activated = false;
};

// Shows the goods list modally over parent for the slip in the ChitPickResult request.
void openGdsListFrm(QWidget *parent);
