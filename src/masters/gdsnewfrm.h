#pragma once

#include "app/common/zemform.h"

class QLabel;
class QPushButton;

// Tells the cashier that an entered code found nothing, found several goods or customers,
// or is a faulty scale barcode: gsGdsNewTitle, gsGdsNewBarcode and giGdsNewCount.
class GdsNewFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit GdsNewFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemExitBtn_Click();

protected:
    void Form_Activate() override;

private:
    QLabel *GdsTitleLbl;
    QLabel *GdsBarcodeLbl;
    QLabel *GdsCountLbl;
    QPushButton *ZemExitBtn;
};

// Asks whether a new line is to be merged with the equal line giGdsRepLine; the answer
// lands in giGdsRepAns (1 merge, 0 not).
class GdsRepeateFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit GdsRepeateFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();

protected:
    void Form_Activate() override;

private:
    QLabel *GdsTitleLbl;
    QLabel *GdsBarcodeLbl;
    QLabel *GdsLineLbl;
    QLabel *GdsNameLbl;
    QLabel *GdsKygLbl;
    QLabel *GdsPriceLbl;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
};
