#include "payment/tenderdialogs.h"

#include "van/dialogs/tenderdialogs.h"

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
