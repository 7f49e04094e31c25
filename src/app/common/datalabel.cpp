#include "app/common/datalabel.h"

#include <QPainter>
#include <QStyle>

namespace zem::ui {

DataLabel::DataLabel(QWidget *parent)
    : QLabel(parent)
{
    // Data is shown as it is stored: a name holding "<b>" is no markup.
    setTextFormat(Qt::PlainText);
}

QSize DataLabel::minimumSizeHint() const
{
    const int edges = 2 * (frameWidth() + margin());
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + edges,
        QLabel::minimumSizeHint().height()};
}

QSize DataLabel::sizeHint() const
{
    return {minimumSizeHint().width(), QLabel::sizeHint().height()};
}

void DataLabel::paintEvent(QPaintEvent *event)
{
    const QString whole = text();
    if (wordWrap() || whole.contains(QLatin1Char('\n'))) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect place = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(),
        margin()));
    const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, place.width());
    style()->drawItemText(&painter, place,
        int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
        shown, foregroundRole());
}

} // namespace zem::ui
