#pragma once

#include "masters/gdsform.h"

// Changes the goods item of the last lookup, gGdsCode (caption "상품수정작업").
class GdsEditFrm : public zem::masters::GdsForm
{
    Q_OBJECT
public:
    explicit GdsEditFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    bool GdsEditSave();
};

// The opener's side: shows the window modally.
void ShowGdsEditFrm(QWidget *parent);
