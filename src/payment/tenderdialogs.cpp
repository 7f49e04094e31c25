#include "payment/tenderdialogs.h"

#include "app/common/ui.h"
#include "foundation/text.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"
#include "van/windows/vanwaitfrm.h"

namespace zem {

namespace {

void tellIfAny(QWidget *parent, const QString &text)
{
    if (!text.isEmpty())
        ui::messageBox(parent, text, QStringLiteral("확인"));
}

void tellRefusal(QWidget *parent, const QString &line2, const QString &line3)
{
    const QString text = StrTrim(line2 + QStringLiteral(" ") + line3);
    if (!text.isEmpty())
        ui::messageBox(parent, QStringLiteral("* ") + text + QStringLiteral(" !"),
            QStringLiteral("확인"), QMessageBox::Critical);
}

} // namespace

TenderDialogs waitWindowDialogs()
{
    TenderDialogs dialogs;
    dialogs.card = [](QWidget *parent) {
        tellIfAny(parent, VanCardDialogLoad().orphanMessage);
        VanCardRequestBegin(QString());
        if (showVanWaitWindow(parent, VanKind::Card) == 1)
            VanCardApprovalTake();
        else
            tellRefusal(parent, giSetVanCardMsg2, giSetVanCardMsg3);
        return true;
    };
    dialogs.money = [](QWidget *parent) {
        tellIfAny(parent, VanMoneyDialogLoad());
        if (showVanWaitWindow(parent, VanKind::Money) == 1) {
            giVanMoneyOk = 1;
            VanMoneyStoreOnCustomer();
        } else {
            tellRefusal(parent, giSetVanMoneyMsg2, giSetVanMoneyMsg3);
        }
        return true;
    };
    dialogs.supyo = [](QWidget *parent) {
        VanSupyoDialogLoad();
        giVanSupyoOk = showVanWaitWindow(parent, VanKind::Supyo) == 1 ? 1 : 0;
        return true;
    };
    return dialogs;
}

TenderDialogs &tenderDialogs()
{
    static TenderDialogs dialogs = waitWindowDialogs();
    return dialogs;
}

} // namespace zem
