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

    // A line too long for the place is drawn in a narrower font, whole; font() is the font
    // drawn with.
    void setFitWhole(bool fit);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_fitWhole = false;
    bool m_fitting = false;
    QFont m_ownFont; // the font set from outside, before any narrowing
    // The last fitting measured: of that text, in that width, from that font.
    QString m_fitText;
    int m_fitRoom = -1;
    QFont m_fitFrom;
    QFont m_fitted;
};

} // namespace zem::ui
