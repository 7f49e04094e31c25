#pragma once

class QWidget;

// The opener's side of the lookups and the on-screen keyboard: each shows its window
// modally; the caller sets the request before and reads the answer after.
// Answer in gsKeyPadText.
void ShowKeyPadFrm(QWidget *parent);
// Request gsGdsHelpWhere, answer gcGdsHelpKey.
void ShowGdsHelpFrm(QWidget *parent);
// Request gsCstHelpWhere, answer gcCstHelpKey.
void ShowCstHelpFrm(QWidget *parent);
// Request gsTrsHelpWhere, answer gcTrsHelpKey.
void ShowTrsHelpFrm(QWidget *parent);
// Answer in gcKeyListKey.
void ShowKeyListFrm(QWidget *parent);
