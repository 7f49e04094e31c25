#pragma once

#include <QLabel>

namespace zem::ui {

// A label that shows data (a goods or customer name, an address): its place comes from the
// layout, never from the text, so a long name cannot widen the window. A line that does not
// fit ends in "…" (or, made to fit whole, is drawn narrower); a wrapped label shows the lines
// its place holds. text() keeps the whole text.
class DataLabel : public QLabel
{
public:
    explicit DataLabel(QWidget *parent = nullptr);

    // A line too long for the place is drawn in a narrower font, whole; font() stays the
    // label's own.
    void setFitWhole(bool fit);
    // A line too long for the place is cut after its last whole word that fits, with no
    // ellipsis: a banner, not data. A line without a space is cut between its characters.
    void setCutAtWords(bool cut);
    // The font the text is drawn in.
    QFont drawnFont() const;
    // The text as drawn in the label's place.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textPlace() const;

    bool m_fitWhole = false;
    bool m_cutAtWords = false;
    // The last fitting measured: of that text, in that width, from that font.
    mutable QString m_fitText;
    mutable int m_fitRoom = -1;
    mutable QFont m_fitFrom;
    mutable QFont m_fitted;
};

} // namespace zem::ui
