#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The FDK agent's terminal commands, run by hand from the settings window: the device
// set-up and the POS registration with its download of the terminal's data. Nothing is
// kept: the result text is only shown.

namespace zem {

// "장치 설정 성공", or the text of the failing step.
QString FdkDeviceSetup();
// "포스인증 완료", two line breaks and one "label :value" line per downloaded field, or
// the text of the failing step. Uses gsSaupNo and gsSetDanId as stored.
QString FdkPosAuth();

// The settings window's buttons for the FDK agent: its object name, caption and
// operation. Each operation returns the text to show (in the result label and a message
// box titled "확인"); an empty text shows nothing.
struct FdkTerminalButton
{
    const char *objectName;
    const char *caption;
    QString (*operation)();
};
const std::array<FdkTerminalButton, 4> &fdkTerminalButtons();
// The text of the button of that object name; empty for any other name.
QString fdkTerminalCommand(const QString &objectName);
// The buttons are offered only with the FDK network and both numbers stored.
bool fdkTerminalButtonsEnabled(qint32 network, const QString &saupNo, const QString &danId);

} // namespace zem
