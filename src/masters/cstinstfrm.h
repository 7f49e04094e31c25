#pragma once

#include "masters/cstform.h"

// Registers a new member customer from gCstCodeEdit (caption "고객신규등록").
class CstInstFrm : public zem::masters::CstForm
{
    Q_OBJECT
public:
    explicit CstInstFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    bool CstInstSave();
};

// The opener's side: shows the window modally.
void ShowCstInstFrm(QWidget *parent);
