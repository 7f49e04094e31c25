/*
 * Logs requests for windows that cannot be shown and holds the one set of openers all callers
 * share.
 */
#include "app/common/openers.h"

#include "records/poslogs.h"
#include "sale/actionlog.h"

namespace zem {

void logWindowNotAvailable(const char *window)
{
    PosLogNote(PlgState, QStringLiteral("미지원"),
        QString::fromLatin1(window) + QStringLiteral(" not available"), {}, 0, 0, {});
}

WindowOpeners &windowOpeners()
{
    // Built on the first call, so static initialisers elsewhere can use it too.
    static WindowOpeners openers;
    return openers;
}

} // namespace zem
