#pragma once

#include "sale/saleslots.h"

#include <QSet>
#include <QString>

#include <array>

namespace zem {

// Columns of the sales grid.
enum SaleColumn : qint32 {
    ColCode = 1,
    ColName = 2,
    ColKyg = 3,
    ColSu = 4,
    ColDanga = 5,
    ColHab = 6,
    ColMark = 7,
    ColBigo = 8,
    ColOther = 9,
    SaleColumnCount = 9,
};

// Text colours of the grid, 0xRRGGBB.
inline constexpr quint32 GridBlack = 0x000000;
inline constexpr quint32 GridRed = 0xFF0000;
inline constexpr quint32 GridScaleCode = 0x20B2AA; // RGB (32, 178, 170)

// What the sales grid shows, without a widget: cell texts and colours of rows
// 1..210, the current cell, the row outline and the total labels. The window draws
// the rows named in dirtyRows and the labels when totalsDirty is set, then clears both.
class SaleGridModel
{
public:
    struct Cell
    {
        QString text;
        quint32 color = GridBlack;
        bool outline = false;
    };

    QString text(qint32 row, qint32 column) const { return cell(row, column).text; }
    quint32 color(qint32 row, qint32 column) const { return cell(row, column).color; }
    bool outline(qint32 row, qint32 column) const { return cell(row, column).outline; }
    void setText(qint32 row, qint32 column, const QString &text);
    void setColor(qint32 row, qint32 column, quint32 color);
    void setOutline(qint32 row, qint32 column, bool on);
    void clear();

    qint32 currentRow = 1;
    qint32 currentColumn = 1;
    QString totHab = QStringLiteral("0"); // ZemTotHabLbl
    QString totSu = QStringLiteral("0"); // ZemTotSuLbl
    QString recv; // ZemRecvLbl
    QString send; // ZemSendLbl
    QSet<qint32> dirtyRows;
    bool totalsDirty = false;

private:
    const Cell &cell(qint32 row, qint32 column) const;
    Cell *cellAt(qint32 row, qint32 column);
    std::array<std::array<Cell, SaleColumnCount + 1>, SaleLineMax + 1> m_cells {};
};

// Until the announcer's cue of a sale's start, written off the window's thread at the first
// goods line, stands in the settings file.
void waitForSaleStartCue();

} // namespace zem

// Total quantity of the sale, kept with gcPanHab by the totals refresh.
inline Money gcPanSu;

// True for a trimmed code of 7 or 13 characters that begins with a scale prefix.
bool IsJulBarcode(const QString &code);
// The scale prefix's size setting when the two characters are one of the six prefixes
// (the last of them that matches); -1 when they are none.
qint32 JulPrefixSize(const QString &prefix);
// The action-log text of a line.
QString PanLineLogText(const QString &code, const QString &name, const QString &kyg,
    const QString &su, const QString &danga, const QString &hab);
