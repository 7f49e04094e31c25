/*
 * Builds the set of dialog openers once and shares it by reference, so replaced hooks persist.
 */
#include "payment/tenderdialogs.h"

#include "cardwindows/dialogs/tenderdialogs.h"

namespace zem {

TenderDialogs dialogWindows()
{
    return {&openCardFrm, &openMoneyFrm, &openSupyoFrm};
}

TenderDialogs &tenderDialogs()
{
    static TenderDialogs dialogs = dialogWindows();
    return dialogs;
}

} // namespace zem
