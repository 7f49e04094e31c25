#pragma once

#include "masters/cstform.h"

// Changes the customer attached to the sale, gCstCode (caption "고객수정작업").
class CstEditFrm : public zem::masters::CstForm
{
    Q_OBJECT
public:
    explicit CstEditFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    bool CstEditSave();
};

// The opener's side: shows the window modally.
void ShowCstEditFrm(QWidget *parent);
