#pragma once

#include "app/common/zemform.h"

#include <QString>

class QLineEdit;
class QPushButton;

// On-screen keyboard (caption "숫자 문자 입력"): Latin letters, digits, signs and the 33
// Hangul keys, the jamo composed into syllables as they are tapped. The confirmed text is
// left in gsKeyPadText.
class KeyPadFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit KeyPadFrm(QWidget *parent = nullptr);

    void Form_Load();
    // The one operation behind every character key; isJamo 1 for the Hangul keys.
    void KeyPadAppend(QChar character, qint32 isJamo);
    void KeyBsLbl_Click();
    void KeyDelLbl_Click();
    void KeyPadAccept();
    void KeyPadClose();
    void KeyPadCaretEnd();
    bool KeyGumTxt_KeyDown(int key);

    const QString &keystrokes() const { return m_buffer; }

private:
    QPushButton *tile(const QString &name, const QString &caption);

    QLineEdit *KeyGumTxt;
    QString m_buffer;
};
