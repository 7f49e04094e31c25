#pragma once

class QWidget;

// The opener's side of the lookups and the on-screen keyboard: each shows its window
// modally; the caller sets the request before and reads the answer after.
// Answer in gsKeyPadText.
void ShowKeyPadFrm(QWidget *parent);
// Request gGdsHelpCondition, answer gcGdsHelpKey.
void ShowGdsHelpFrm(QWidget *parent);
// Request gCstHelpCondition, answer gcCstHelpKey.
void ShowCstHelpFrm(QWidget *parent);
// Request gTrsHelpCondition, answer gcTrsHelpKey.
void ShowTrsHelpFrm(QWidget *parent);
// Answer in gcKeyListKey.
void ShowKeyListFrm(QWidget *parent);
