#include "app/common/bytelimit.h"

#include "foundation/text.h"

#include <QLineEdit>

namespace zem::ui {

ByteLimitValidator::ByteLimitValidator(qint32 bytes, QObject *parent)
    : QValidator(parent)
    , m_bytes(bytes)
{
}

QValidator::State ByteLimitValidator::validate(QString &input, int &pos) const
{
    qint32 excess = StrLenB(input) - m_bytes;
    if (excess <= 0)
        return Acceptable;
    // A text given whole (shown back from a record) has its cursor at the end: cut there too.
    int end = qBound(0, pos, int(input.size()));
    int start = end;
    while (excess > 0 && start > 0) {
        int width = 1;
        if (start >= 2 && input.at(start - 1).isLowSurrogate()
            && input.at(start - 2).isHighSurrogate())
            width = 2;
        excess -= StrLenB(input.mid(start - width, width));
        start -= width;
    }
    if (excess > 0)
        return Invalid;
    input.remove(start, end - start);
    pos = start;
    return Acceptable;
}

void limitBytes(QLineEdit *box, qint32 bytes)
{
    box->setValidator(new ByteLimitValidator(bytes, box));
}

} // namespace zem::ui
