/*
 * Measures text in pixels and narrows a line box's font until its text fits. widestTextWidth turns
 * a byte count into a width through widest characters cached per font, and textWidth is the
 * measure both it and fontFitting rely on. keepBoxTextWhole attaches a BoxFit, which passes the
 * room from lineBoxRoom to fontFitting and sets the resulting font on the box. Narrowing starts
 * from the remembered unnarrowed font, so a shorter text gets its full width back.
 */
#include "app/common/wholetext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QRect>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zem::ui {

namespace {

constexpr char16_t FirstSyllable = 0xAC00;
constexpr char16_t LastSyllable = 0xD7A3;

struct WidestCharacters
{
    QChar singleByte;
    QChar syllable;
};

// Measured once per font: the search runs over every syllable.
WidestCharacters widestCharacters(const QFont &font)
{
    // Entries stay for the whole run, and there is no lock: callers must share one thread.
    static QHash<QString, WidestCharacters> known;
    const QString key = font.key();
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    WidestCharacters widest {QLatin1Char(' '), QChar(FirstSyllable)};
    int singleWidth = 0;
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        const int width = metrics.horizontalAdvance(QChar(c));
        if (width > singleWidth) {
            singleWidth = width;
            widest.singleByte = QChar(c);
        }
    }
    int syllableWidth = 0;
    for (char16_t c = FirstSyllable; c <= LastSyllable; ++c) {
        const int width = metrics.horizontalAdvance(QChar(c));
        if (width > syllableWidth) {
            syllableWidth = width;
            widest.syllable = QChar(c);
        }
    }
    known.insert(key, widest);
    return widest;
}

// A child of its box, so it is deleted with it and m_box needs no null check.
class BoxFit : public QObject
{
public:
    explicit BoxFit(QLineEdit *box)
        : QObject(box)
        , m_box(box)
        , m_font(box->font())
    {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &BoxFit::fit);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // setFont in fit() sends a FontChange back through this filter. Without m_fitting the
        // narrowed font would be stored as the box's own, and the full width would be lost.
        if (event->type() == QEvent::FontChange && !m_fitting) {
            m_font = m_box->font();
            fit();
        } else if (event->type() == QEvent::Resize) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const QFont fitting = fontFitting(m_font, m_box->text(), lineBoxRoom(m_box, m_font));
        // Skips a needless setFont, and the font change it would send, when the fit comes out the
        // same.
        if (fitting == m_box->font())
            return;
        m_fitting = true;
        m_box->setFont(fitting);
        m_fitting = false;
    }

    QLineEdit *m_box;
    QFont m_font; // the box's own, before any narrowing
    bool m_fitting = false;
};

} // namespace

int lineBoxRoom(const QLineEdit *box, const QFont &font)
{
    // As the box lays its text out: the style's contents, its text margins, two pixels
    // either side, and the font's overhang and a pixel for the cursor.
    QStyleOptionFrame panel;
    panel.initFrom(box);
    panel.rect = box->contentsRect();
    panel.lineWidth = box->hasFrame()
        ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box)
        : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, box)
                               .marginsRemoved(box->textMargins());
    const QFontMetrics metrics(font);
    // A bearing counts only when negative, as an overhang. With contents 200 wide and bearings of
    // -1 and 2, the room is 200 - 4 - 1 - 1 - 0 = 194.
    return contents.width() - 2 * 2 - 1 - qMax(0, -metrics.minLeftBearing())
        - qMax(0, -metrics.minRightBearing());
}

void keepBoxTextWhole(QLineEdit *box)
{
    // The box owns it through the parent link. Call once per box: a second one would take a
    // narrowed font for the box's own.
    new BoxFit(box);
}

int textWidth(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // As a label lays it out, which may round up past the advance.
    const int laidOut = metrics
                            .boundingRect(QRect(0, 0, 100000, 1000),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text)
                            .width();
    return qMax(metrics.horizontalAdvance(text), laidOut);
}

int widestTextWidth(const QFont &font, qint32 bytes)
{
    if (bytes <= 0)
        return 0;
    const WidestCharacters widest = widestCharacters(font);
    // Two bytes to a syllable, an odd byte left for a single-byte character: 5 bytes give two
    // syllables and one such character, compared with five single-byte ones.
    QString syllables(bytes / 2, widest.syllable);
    if (bytes % 2)
        syllables += widest.singleByte;
    return qMax(textWidth(font, QString(bytes, widest.singleByte)), textWidth(font, syllables));
}

QFont fontFitting(const QFont &font, const QString &text, int room)
{
    const int needs = textWidth(font, text);
    if (needs <= room || room <= 0)
        return font;
    // With needs 200 and room 150 the search starts at stretch 75, then tries 74, 73 and so on. If
    // even stretch 1 is too wide, that font is returned all the same.
    QFont narrower = font;
    // Rounding may leave it a pixel wide: a step narrower until it fits.
    for (int stretch = qMax(1, 100 * room / needs); stretch >= 1; --stretch) {
        narrower.setStretch(stretch);
        if (textWidth(narrower, text) <= room)
            break;
    }
    return narrower;
}

} // namespace zem::ui
