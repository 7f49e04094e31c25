#pragma once

// The on-screen key buttons, shared by the main window and the customer display that mirrors
// them.

#include "sale/customerdisplay.h"

#include <QString>

namespace mainwin {

inline constexpr int KeyButtonCount = 18;

inline const char *const KeyButtonNames[KeyButtonCount]
    = {"ZemF01Btn", "ZemF02Btn", "ZemF03Btn", "ZemF04Btn", "ZemF05Btn", "ZemF06Btn", "ZemF07Btn",
        "ZemF08Btn", "ZemF09Btn", "ZemF10Btn", "ZemF11Btn", "ZemF12Btn", "ZemPgUpBtn", "ZemPgDnBtn",
        "ZemInsBtn", "ZemDelBtn", "ZemHomeBtn", "ZemEndBtn"};

// The caption setting behind key button `index`.
inline QString *keySlot(int index)
{
    QString *const keySlots[KeyButtonCount] = {&DspKeyF01, &DspKeyF02, &DspKeyF03, &DspKeyF04,
        &DspKeyF05, &DspKeyF06, &DspKeyF07, &DspKeyF08, &DspKeyF09, &DspKeyF10, &DspKeyF11,
        &DspKeyF12, &DspKeyPgUp, &DspKeyPgDn, &DspKeyIns, &DspKeyDel, &DspKeyHome, &DspKeyEnd};
    return keySlots[index];
}

} // namespace mainwin
