#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zem {

// One column of a list as its window's grid shows it.
struct ExtGridColumn
{
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft; // of the data cells: left, right or centre
    bool hidden = false;
    // Amounts and quantities, which the export's number mode sends as numbers. Any other
    // column holds codes and names (a barcode, a number with leading zeros): always text.
    bool figures = false;
};

// A list taken out of a window's grid, without the widget: the columns, and the rows as
// the texts their cells show, in column order. A row with fewer texts than there are
// columns has empty cells after them.
struct ExtGrid
{
    QList<ExtGridColumn> columns;
    QList<QStringList> rows;

    QString cell(qsizetype row, qsizetype column) const { return rows.value(row).value(column); }
};

} // namespace zem
