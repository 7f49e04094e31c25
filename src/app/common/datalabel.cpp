#include "app/common/datalabel.h"

#include "app/common/wholetext.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace zem::ui {

DataLabel::DataLabel(QWidget *parent)
    : QLabel(parent)
{
    // Data is shown as it is stored: a name holding "<b>" is no markup.
    setTextFormat(Qt::PlainText);
    m_ownFont = font();
}

void DataLabel::setFitWhole(bool fit)
{
    m_fitWhole = fit;
    update();
}

void DataLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The narrower font is the paint's own: it asks for no new layout and no other paint.
        if (m_fitting)
            return;
        m_ownFont = font();
    }
    QLabel::changeEvent(event);
}

// One line and an ellipsis: more room comes from the layout or a minimum size, never from
// the text, so wrapping a long address does not make the window taller either.
QSize DataLabel::minimumSizeHint() const
{
    const int edges = 2 * (frameWidth() + margin());
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + edges,
        fontMetrics().height() + edges};
}

QSize DataLabel::sizeHint() const
{
    return minimumSizeHint();
}

bool DataLabel::hasHeightForWidth() const
{
    return false;
}

void DataLabel::paintEvent(QPaintEvent *event)
{
    const QString whole = text();
    if (!wordWrap() && whole.contains(QLatin1Char('\n'))) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect place = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(),
        margin()));
    // Before the painter takes the widget's font.
    if (m_fitWhole && !wordWrap()) {
        // Measured once per text and width, not at every paint.
        if (whole != m_fitText || place.width() != m_fitRoom || m_ownFont != m_fitFrom) {
            m_fitText = whole;
            m_fitRoom = place.width();
            m_fitFrom = m_ownFont;
            m_fitted = fontFitting(m_ownFont, whole, place.width());
        }
        if (m_fitted != font()) {
            m_fitting = true;
            setFont(m_fitted);
            m_fitting = false;
        }
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    QString shown = whole;
    if (wordWrap()) {
        // From the first line down, as many as the place holds.
        flags = (flags & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap;
    } else {
        shown = fontMetrics().elidedText(whole, Qt::ElideRight, place.width());
    }
    style()->drawItemText(&painter, place, flags, palette(), isEnabled(), shown,
        foregroundRole());
}

} // namespace zem::ui
