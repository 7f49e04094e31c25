#pragma once

#include <QLabel>

namespace zem::ui {

// A label that shows data (a goods or customer name, an address): its place comes from the
// layout, never from the text, so a long name cannot widen the window. A line that does not
// fit ends in "…"; a wrapped label shows the lines its place holds. text() keeps the whole
// text.
class DataLabel : public QLabel
{
public:
    explicit DataLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zem::ui
