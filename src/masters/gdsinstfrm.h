#pragma once

#include "masters/gdsform.h"

// Registers a new goods item from gGdsCodeEdit (caption "상품신규등록").
class GdsInstFrm : public zem::masters::GdsForm
{
    Q_OBJECT
public:
    explicit GdsInstFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    bool GdsInstSave();
};

// The opener's side: shows the window modally.
void ShowGdsInstFrm(QWidget *parent);
