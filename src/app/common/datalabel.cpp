#include "app/common/datalabel.h"

#include "app/common/wholetext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace zem::ui {

namespace {

// The longest start of text that fits in room, cut between characters and never through
// one: a syllable typed as its letters stays whole.
QString fittingStart(const QFontMetrics &metrics, const QString &text, int room)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0;
         end = characters.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(end)) > room)
            break;
        fits = end;
    }
    return text.left(fits);
}

} // namespace

DataLabel::DataLabel(QWidget *parent)
    : QLabel(parent)
{
    // Data is shown as it is stored: a name holding "<b>" is no markup.
    setTextFormat(Qt::PlainText);
}

void DataLabel::setFitWhole(bool fit)
{
    m_fitWhole = fit;
    update();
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

void DataLabel::setCutAtWords(bool cut)
{
    m_cutAtWords = cut;
    update();
}

QRect DataLabel::textPlace() const
{
    return contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
}

QFont DataLabel::drawnFont() const
{
    if (!m_fitWhole || wordWrap())
        return font();
    // Measured once per text, width and font, not at every paint; the narrower font is the
    // painter's alone, so it asks for no new layout and no other paint.
    const QString whole = text();
    const int room = textPlace().width();
    if (whole != m_fitText || room != m_fitRoom || font() != m_fitFrom) {
        m_fitText = whole;
        m_fitRoom = room;
        m_fitFrom = font();
        m_fitted = fontFitting(font(), whole, room);
    }
    return m_fitted;
}

QString DataLabel::shownText() const
{
    const QString whole = text();
    if (wordWrap() || whole.contains(QLatin1Char('\n')))
        return whole;
    const int room = textPlace().width();
    const QFontMetrics metrics(drawnFont());
    if (!m_cutAtWords)
        return metrics.elidedText(whole, Qt::ElideRight, room);
    // With no word to give way, what fits is still shown rather than nothing.
    if (!whole.contains(QLatin1Char(' ')))
        return fittingStart(metrics, whole, room);
    QString shown = whole;
    const auto dropLastWord = [&shown] {
        qsizetype space = shown.lastIndexOf(QLatin1Char(' '));
        while (space > 0 && shown.at(space - 1) == QLatin1Char(' '))
            --space;
        shown.truncate(qMax<qsizetype>(space, 0));
    };
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room)
        dropLastWord();
    if (shown.size() == whole.size())
        return shown;
    // A dash left at the cut reads as if something follows.
    const auto lastWordIsMark = [&shown] {
        const QString last = shown.mid(shown.lastIndexOf(QLatin1Char(' ')) + 1);
        return std::none_of(last.begin(), last.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    while (!shown.isEmpty() && lastWordIsMark())
        dropLastWord();
    return shown;
}

void DataLabel::paintEvent(QPaintEvent *event)
{
    const QString whole = text();
    if (!wordWrap() && whole.contains(QLatin1Char('\n'))) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect place = textPlace();
    const QFont drawn = drawnFont();
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(drawn);
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap()) {
        // From the first line down, as many as the place holds.
        flags = (flags & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap;
    }
    style()->drawItemText(&painter, place, flags, palette(), isEnabled(), shownText(),
        foregroundRole());
}

} // namespace zem::ui
