#pragma once

#include "app/common/zemform.h"

class QLabel;
class QPushButton;

// Asks the yes/no question gsYesNoMsg; giYesNoAns is 1 for yes, else 0.
class YesNoFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit YesNoFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();

private:
    QLabel *ZemTitleLbl;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
};

// The opener's side: sets the question, shows the window and hands back giYesNoAns.
qint32 askYesNo(QWidget *parent, const QString &question);
